/*
 * Tests the data module TDM against real database files. It covers settings read and written
 * through GetSetting and SetSetting, reconnection after Disconnect, a chosen cache size, opening
 * in the background through OpeningInBackground, and files that are missing, plain text,
 * truncated, read-only or without the settings table. Most tests build a fresh TestDatabase, open
 * a TDM on it and check the outcome through the TestDatabase's own connection with scalar or
 * execute. Cases that need real permission failures run again in a child process started by
 * runAsNobody. That child finds its prepared database through the kOwnDatabase variable.
 */
#include "core/storage/OpeningInBackground.h"
#include "core/storage/SqlText.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The data module against real database files: the settings store, the connection rules and
// what happens with a missing or damaged file.
Q_DECLARE_METATYPE(fb::ErrorKind)

class TestDataModule : public QObject
{
    Q_OBJECT

    // The database a run in a process of its own works on, made by the run that started it.
    static constexpr const char* kOwnDatabase = "QUILLBOX_TEST_OWN_DATABASE";

    // Runs one test function of this program (one row of it when tag is given) in a process
    // of its own and checks that it passed: as "nobody" when this is root, who passes every
    // permission check. That user can read neither the build folder nor root's temporary
    // folders, so the program, the database and the user's home and runtime folders (where the
    // engine keeps its settings) are laid out in a folder that belongs to it.
    static void runAsNobody(const char* function, const QString& tag = QString())
    {
        // The effective user id decides both whether setpriv is needed and which ids own the
        // folders laid out below.
        const bool asRoot = ::geteuid() == 0;
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (asRoot && setpriv.isEmpty())
            QSKIP("setpriv is not installed, and root writes to read-only files");
        // When not root the child runs as the current user, so the ownership steps below simply
        // keep everything with that user.
        const uid_t nobody = asRoot ? 65534 : ::geteuid();
        const gid_t group = asRoot ? 65534 : ::getegid();
        QTemporaryDir top;
        QVERIFY(top.isValid());
        // 0711 lets the other user pass through the top temporary folder into its own subfolder
        // without listing it or writing to it.
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0711) == 0);
        const QString own = top.path() + QStringLiteral("/nobody");
        const QString program = own + QStringLiteral("/test");
        const QString database = own + QStringLiteral("/db/dbn.ib");
        for (const QString& folder :
             QStringList{own, own + QStringLiteral("/db"), own + QStringLiteral("/home"),
                         own + QStringLiteral("/run"), own + QStringLiteral("/tmp")}) {
            // home, run and tmp become the child's HOME, XDG_RUNTIME_DIR and TMPDIR below, so the
            // engine keeps its settings and temporary files where the child may write.
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody, group) == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        }
        // A copy of the running program, because the other user cannot reach the build folder.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        // The child works on this copy of the empty database given at build time, never on the
        // original.
        QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_EMPTY_DB), database));
        for (const QString& file : {program, database})
            QVERIFY(::chown(QFile::encodeName(file).constData(), nobody, group) == 0);
        QVERIFY(::chmod(QFile::encodeName(program).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(database).constData(), 0600) == 0);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Setting kOwnDatabase makes the child's test function take its own branch instead of
        // calling runAsNobody again.
        env.insert(QLatin1String(kOwnDatabase), database);
        env.insert(QStringLiteral("HOME"), own + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), own + QStringLiteral("/run"));
        env.insert(QStringLiteral("TMPDIR"), own + QStringLiteral("/tmp"));
        // Removed so that the child uses its own engine and lock setup, not a server or lock
        // location inherited from this run.
        for (const char* name : {"FIREBIRD", "FIREBIRD_LOCK", "QUILLBOX_TEST_SERVER"})
            env.remove(QLatin1String(name));
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setWorkingDirectory(own);
        // QtTest selects a single data row when the command line names it as "function:tag".
        const QString test = tag.isEmpty() ? QString::fromLatin1(function)
                                           : QString::fromLatin1(function) + u':' + tag;
        if (asRoot)
            run.start(setpriv, {QStringLiteral("--reuid=%1").arg(nobody),
                                QStringLiteral("--regid=%1").arg(group),
                                QStringLiteral("--clear-groups"), program, test});
        else
            run.start(program, {test});
        // A two-minute limit, so a child that hangs fails this check instead of holding up the
        // run.
        QVERIFY(run.waitForFinished(120000));
        const QByteArray output = run.readAll();
        // An exit code of 0 alone is not enough: the output must show that this very function, and
        // this row when tag is given, passed. A child that ran nothing or skipped therefore fails.
        QByteArray passed = QByteArray("PASS   : TestDataModule::").append(function);
        if (!tag.isEmpty())
            passed += '(' + tag.toUtf8() + ')';
        // The child's merged output becomes the failure message, so its own failed checks show up
        // here.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
                     output.contains(passed),
                 output.constData());
    }

private Q_SLOTS:
    // A key that was never written reads as the text "-1", not as empty text.
    void missingKeyReadsAsMinusOne()
    {
        TestDatabase db;
        auto dm = db.open();
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainTop")), QStringLiteral("-1"));
    }

    // Values chosen to break statement text built by hand: quotes, backslashes, LIKE wildcards,
    // line breaks, an injection fragment and text outside Latin-1, including a character beyond
    // the Basic Multilingual Plane.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("number") << "120";
        // Empty text must come back empty, which keeps it apart from the "-1" of a missing key.
        QTest::newRow("empty text is not missing") << "";
        QTest::newRow("apostrophes") << "O'Brien's ''note''";
        QTest::newRow("backslashes") << R"(C:\temp\ \\ \n)";
        QTest::newRow("percent and underscore") << "100% _done_";
        QTest::newRow("line breaks") << "one\r\ntwo\nthree";
        QTest::newRow("sql fragment") << "'); DELETE FROM USTAWIENIA; --";
        QTest::newRow("polish") << QString::fromUtf8("Zażółć gęślą jaźń ŁÓDŹ");
        QTest::newRow("emoji") << QString::fromUtf8("🦆 note");
    }
    // Each value is written and read back twice, once as the value and once inside the key, since
    // both end up in the statement.
    void valuesRoundTrip()
    {
        QFETCH(QString, value);
        TestDatabase db;
        auto dm = db.open();
        QVERIFY(dm->SetSetting(QStringLiteral("Key"), value));
        QCOMPARE(dm->GetSetting(QStringLiteral("Key")), value);
        // Keys are quoted the same way.
        QVERIFY(dm->SetSetting(value + QStringLiteral("#key"), QStringLiteral("v")));
        QCOMPARE(dm->GetSetting(value + QStringLiteral("#key")), QStringLiteral("v"));
    }

    // A second write with the same key must change the existing row in place: the row count stays
    // at 1 and the ID read after the first write is unchanged.
    void secondWriteUpdatesTheSameRow()
    {
        TestDatabase db;
        auto dm = db.open();
        QVERIFY(dm->SetSetting(QStringLiteral("FormMainWidth"), QStringLiteral("310")));
        const QString id = db.scalar(
            QStringLiteral("SELECT ID FROM USTAWIENIA WHERE Ustawienie = 'FormMainWidth'"));
        QVERIFY(dm->SetSetting(QStringLiteral("FormMainWidth"), QStringLiteral("420")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM USTAWIENIA")), QStringLiteral("1"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT ID FROM USTAWIENIA")), id);
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainWidth")), QStringLiteral("420"));
    }

    // The row is inserted without Wartosc, so that column is NULL; GetSetting must give empty text
    // for it, not "-1".
    void nullValueReadsAsEmptyText()
    {
        TestDatabase db;
        db.execute(QStringLiteral("INSERT INTO USTAWIENIA (Ustawienie) VALUES ('HasloDostepu')"));
        auto dm = db.open();
        const QString value = dm->GetSetting(QStringLiteral("HasloDostepu"));
        QVERIFY(value.isEmpty());
    }

    void writesAreCommittedAtOnce()
    {
        // Another connection sees each write as soon as the operation returns.
        TestDatabase db;
        auto dm = db.open();
        QVERIFY(dm->SetSetting(QStringLiteral("DataSzerokosc"), QStringLiteral("130")));
        // The read goes through the TestDatabase's own connection, not dm's, so it sees only what
        // dm has committed.
        QCOMPARE(db.scalar(QStringLiteral(
                     "SELECT Wartosc FROM USTAWIENIA WHERE Ustawienie = 'DataSzerokosc'")),
                 QStringLiteral("130"));
    }

    // After Disconnect, SetSetting reconnects by itself, reports success and leaves the module
    // connected.
    void statementsReopenAClosedConnection()
    {
        TestDatabase db;
        auto dm = db.open();
        QVERIFY(dm->Disconnect());
        QVERIFY(!dm->isConnected());
        QVERIFY(dm->SetSetting(QStringLiteral("FormMainLeft"), QStringLiteral("7")));
        QVERIFY(dm->isConnected());
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainLeft")), QStringLiteral("7"));
    }

    // The engine's own account of the connection's cache, beside a connection left at its
    // default on the same file.
    void aConnectionKeepsTheCacheSizeItIsGiven()
    {
        // A non-empty QUILLBOX_TEST_SERVER means the run goes through a server, whose shared cache
        // would make the two counts equal.
        if (!qEnvironmentVariableIsEmpty("QUILLBOX_TEST_SERVER"))
            QSKIP("A server keeps one cache for all its connections to a database");
        TestDatabase db;
        // Reads MON$PAGE_BUFFERS inside a transaction on the given module; gives -1 when the query
        // returns no row.
        const auto cachePages = [](TDM& dm) {
            return dm.transact([](DbSession& s) {
                auto query = s.open(QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"));
                return query->fetch() ? query->integer(0) : -1;
            });
        };
        auto plain = db.open();
        auto sized = db.open();
        // The size is set on a closed connection, and the transaction in cachePages then reopens
        // it with 1500 pages.
        QVERIFY(sized->Disconnect());
        sized->setCachePages(1500);
        QCOMPARE(cachePages(*sized), 1500);
        QVERIFY(cachePages(*plain) > 0);
        // The default must differ from 1500, otherwise the first comparison would prove nothing.
        QVERIFY(cachePages(*plain) != 1500);
    }

    void unicodeTextFitsAndSearchIgnoresCase()
    {
        TestDatabase db;
        auto dm = db.open();
        // "ŁÓDŹ żółć " is 10 characters (4 + space + 4 + space), so five copies give the 50
        // checked next.
        const QString title = QString::fromUtf8("ŁÓDŹ żółć ").repeated(5);
        QCOMPARE(title.size(), 50);
        dm->transact([&](DbSession& s) {
            // sql::quoted turns each text into a literal inside the statement; the body is 5000
            // copies of U+0416.
            s.execute(QStringLiteral("INSERT INTO NOTATKI (ID, Tytul, Tresc) VALUES (1, ") +
                      sql::quoted(title) + QStringLiteral(", ") +
                      sql::quoted(QString(5000, QChar(0x0416))) + QStringLiteral(")"));
        });
        // Read back through another connection, so the insert must have been committed and the
        // title stored whole.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Tytul FROM NOTATKI WHERE ID = 1")), title);
        // The lowercase patterns must match the uppercase stored letters, Polish in Tytul and
        // Cyrillic in Tresc, so case folding works beyond ASCII.
        QCOMPARE(db.scalar(QStringLiteral("SELECT ID FROM NOTATKI WHERE Tytul CONTAINING "
                                          "'łódź' AND Tresc CONTAINING 'жжж'")),
                 QStringLiteral("1"));
    }

    void unreachableDatabaseFallsBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << QByteArray() << false;
        // 200 copies of a 15-byte line, 3000 bytes of plain text.
        QTest::newRow("not a database") << QByteArray("just some text\n").repeated(200) << true;
        QTest::newRow("empty file") << QByteArray() << true;
    }
    void unreachableDatabaseFallsBack()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString path = unusableDatabasePath(exists, content);
        TDM dm(path);
        // Connect fails, and every later call still returns a fallback: "-1" for the read, false
        // for the write.
        QVERIFY(!dm.Connect());
        QCOMPARE(dm.GetSetting(QStringLiteral("FormMainTop")), QStringLiteral("-1"));
        QVERIFY(!dm.SetSetting(QStringLiteral("FormMainTop"), QStringLiteral("1")));
        // Disconnect on a module that never opened may report either result, but the module must
        // not be left connected.
        QVERIFY(!dm.Disconnect() || !dm.isConnected());
    }

    // A connection opened on a thread of its own is handed over whole: open and usable, or
    // closed with the kind of its failure; one never taken closes with its opening.
    void openingInTheBackground_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<fb::ErrorKind>("failure");
        // The failure column is checked only on rows that do not connect; Other merely fills it
        // for the good database.
        QTest::newRow("database") << "database" << true << fb::ErrorKind::Other;
        QTest::newRow("missing file") << "missing" << false << fb::ErrorKind::FileMissing;
        QTest::newRow("not a database") << "text" << false << fb::ErrorKind::NotDatabase;
    }
    void openingInTheBackground()
    {
        QFETCH(QString, file);
        QFETCH(bool, connected);
        QFETCH(fb::ErrorKind, failure);
        TestDatabase db;
        // db.connection() is the connection of a working database; the other rows use a missing
        // path or a 3000-byte text file.
        const QString path =
            file == QStringLiteral("database")
                ? db.connection()
                : unusableDatabasePath(file == QStringLiteral("text"),
                                       QByteArray("just some text\n").repeated(200));
        OpeningInBackground opening(path);
        QCOMPARE(opening.databasePath(), path);
        // take hands the opened module over once; the second take at the end gives no module.
        OpeningInBackground::Opened opened = opening.take();
        QVERIFY(opened.dm);
        QCOMPARE(opened.connected, connected);
        QCOMPARE(opened.dm->isConnected(), connected);
        if (connected) {
            QVERIFY(opened.dm->SetSetting(QStringLiteral("FormMainLeft"), QStringLiteral("7")));
            // Read through a fresh module, so the background connection's write must have reached
            // the same file and been committed.
            QCOMPARE(db.open()->GetSetting(QStringLiteral("FormMainLeft")), QStringLiteral("7"));
        } else {
            QCOMPARE(opened.failure, failure);
        }
        QVERIFY(!opening.take().dm);
    }

    // Counts user attachments other than the test's own through MON$ATTACHMENTS, before, during
    // and after an opening that is never taken.
    void anOpeningNotTakenClosesItsConnection()
    {
        TestDatabase db;
        const QString others =
            QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                           "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
        const int before = db.scalar(others).toInt();
        {
            OpeningInBackground opening(db.connection());
            // QTRY_COMPARE waits, because the background thread attaches some time after
            // construction.
            QTRY_COMPARE(db.scalar(others).toInt(), before + 1);
        }
        // A plain compare right after the scope ends, so the destructor has already closed the
        // connection nobody took.
        QCOMPARE(db.scalar(others).toInt(), before);
    }

    void truncatedDatabaseNeverCrashes()
    {
        TestDatabase db;
        {
            auto dm = db.open();
            // Written inside its own scope, so the module is gone and the file closed before it is
            // cut.
            QVERIFY(dm->SetSetting(QStringLiteral("A"), QStringLiteral("1")));
        }
        QFile file(db.path());
        // Keeps only the first third of the file.
        QVERIFY(file.resize(file.size() / 3));
        TDM dm(db.path());
        // The result of Connect is not checked, because either outcome is allowed here.
        dm.Connect();
        // Whatever the engine makes of the damage, each operation ends in a value.
        const QString value = dm.GetSetting(QStringLiteral("A"));
        // Either the setting survived the damage, or the read fell back to "-1".
        QVERIFY(value == QStringLiteral("1") || value == QStringLiteral("-1"));
        // The result is not checked; the call only has to return.
        dm.SetSetting(QStringLiteral("B"), QStringLiteral("2"));
    }

    void databaseWithoutTablesFallsBack()
    {
        TestDatabase db;
        // Lost after the file was opened: a file without the table is refused at its opening.
        auto dm = db.open();
        // Dropped through the test's own connection while dm is already open.
        db.execute(QStringLiteral("DROP TABLE USTAWIENIA"));
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainTop")), QStringLiteral("-1"));
        QVERIFY(!dm->SetSetting(QStringLiteral("FormMainTop"), QStringLiteral("5")));
    }

    // Root writes to read-only files, so as root the check runs again as the unprivileged user
    // "nobody", from a copy of this program in a folder of that user's own.
    void readOnlyFileFallsBack()
    {
        // kOwnDatabase is set only in a child started by runAsNobody, which then works on the file
        // prepared for it.
        QString path = qEnvironmentVariable(kOwnDatabase);
        if (path.isEmpty() && ::geteuid() == 0) {
            runAsNobody("readOnlyFileFallsBack");
            return;
        }
        // Outside a child, a fresh TestDatabase supplies the file and lives until the function
        // ends.
        std::unique_ptr<TestDatabase> db;
        if (path.isEmpty()) {
            db = std::make_unique<TestDatabase>();
            path = db->path();
        }
        // Owner-read only: the file can still be read but not written.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        TDM dm(path);
        dm.Connect();
        QVERIFY(!dm.SetSetting(QStringLiteral("FormMainTop"), QStringLiteral("5")));
        // The read falls back to "-1" as well, so a file that cannot be written is not used at
        // all.
        QCOMPARE(dm.GetSetting(QStringLiteral("FormMainTop")), QStringLiteral("-1"));
    }

    // The kind of a failed open, and of a save that tries the connection again, for real
    // failures as the engine reports them. Each case runs in a process of its own (as "nobody"
    // when this is root), because the engine of a process keeps the lock folder of the first
    // database it opens, and root would pass every permission check.
    void failureKinds_data()
    {
        // setUp names how the child damages its prepared database; kind is the failure that both
        // the open and the save must report.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<fb::ErrorKind>("kind");
        using fb::ErrorKind;
        QTest::newRow("lock folder not writable") << "lock folder" << ErrorKind::LockFolder;
        QTest::newRow("lock folder is a file") << "lock file" << ErrorKind::LockFolder;
        QTest::newRow("read-only folder") << "folder" << ErrorKind::FolderNotWritable;
        QTest::newRow("read-only file") << "file" << ErrorKind::NotWritable;
        QTest::newRow("unreadable file") << "unreadable" << ErrorKind::NotWritable;
        QTest::newRow("not a database") << "text" << ErrorKind::NotDatabase;
        QTest::newRow("missing file") << "missing" << ErrorKind::FileMissing;
        QTest::newRow("server that does not answer") << "closed port" << ErrorKind::ConnectionLost;
    }
    void failureKinds()
    {
        QFETCH(QString, setUp);
        QFETCH(fb::ErrorKind, kind);
        QString path = qEnvironmentVariable(kOwnDatabase);
        // Every row, root or not, goes through a child process, and the parent only checks that
        // the child passed.
        if (path.isEmpty()) {
            runAsNobody("failureKinds", QString::fromUtf8(QTest::currentDataTag()));
            return;
        }
        const QString folder = QFileInfo(path).absolutePath();
        // .dbn.lock beside the database is the lock folder named in the LockFolder reason text.
        const QByteArray lockFolder = QFile::encodeName(folder + QStringLiteral("/.dbn.lock"));
        if (setUp == QStringLiteral("lock folder")) {
            // 0500 leaves the lock folder readable but not writable.
            QVERIFY(::mkdir(lockFolder.constData(), 0500) == 0);
        } else if (setUp == QStringLiteral("lock file")) {
            // A plain file takes the lock folder's name, so no folder can be made there.
            QFile file(QFile::decodeName(lockFolder));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setUp == QStringLiteral("folder")) {
            // 0500: the folder can be listed, but no new files can be made in it.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0500) == 0);
        } else if (setUp == QStringLiteral("file")) {
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0400) == 0);
        } else if (setUp == QStringLiteral("unreadable")) {
            // 0200: write-only, so the file cannot be read; this is still expected as NotWritable.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0200) == 0);
        } else if (setUp == QStringLiteral("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 9000 bytes of text replace the database's content.
            file.write(QByteArray("just some text\n").repeated(600));
        } else if (setUp == QStringLiteral("missing")) {
            QVERIFY(QFile::remove(path));
        } else {
            // Every remaining setUp connects through host and port 1 on the local machine, where
            // this row expects no server to answer.
            path = QStringLiteral("127.0.0.1/1:") + path;
        }

        TDM dm(path);
        fb::ErrorKind opened = fb::ErrorKind::Other;
        // Connect writes the kind of its failure into opened; no row expects Other, so an unfilled
        // value fails the comparison.
        QVERIFY(!dm.Connect(&opened));
        QCOMPARE(opened, kind);
        fb::ErrorKind saved = fb::ErrorKind::Other;
        // transact tries the connection again for the save and must throw an fb::Error of the same
        // kind.
        try {
            dm.transact([](DbSession& db) {
                db.execute(QStringLiteral("UPDATE USTAWIENIA SET Wartosc = '1'"));
            });
            QFAIL("the save went through");
        } catch (const fb::Error& e) {
            saved = e.kind();
        }
        QCOMPARE(saved, kind);
        // The folder is made writable again so the files in it can be removed afterwards.
        if (setUp == QStringLiteral("folder"))
            ::chmod(QFile::encodeName(folder).constData(), 0700);
    }

    void failuresAreLogged()
    {
        TestDatabase db;
        // Lost after the file was opened: a file without the table is refused at its opening.
        auto dm = db.open();
        db.execute(QStringLiteral("DROP TABLE USTAWIENIA"));
        // The warning must begin with the module's "DM - " prefix, name the key and value, and
        // carry the engine's message mentioning USTAWIENIA. ignoreMessage also fails the test if
        // the warning never appears.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^DM - Nie można zapisać ustawienia Key o "
                                              "wartości 5 w konfiguracji! - .*USTAWIENIA"),
                               QRegularExpression::DotMatchesEverythingOption));
        dm->SetSetting(QStringLiteral("Key"), QStringLiteral("5"));
    }

    // execute returns the number of rows a statement changed, and transact passes that number
    // back.
    void updateCountsTheRowsItChanged()
    {
        TestDatabase db;
        db.execute(QStringLiteral("INSERT INTO USTAWIENIA (ID, Ustawienie, Wartosc) VALUES "
                                  "(1, 'a', 'x')"));
        db.execute(QStringLiteral("INSERT INTO USTAWIENIA (ID, Ustawienie, Wartosc) VALUES "
                                  "(2, 'b', 'x')"));
        auto dm = db.open();
        const auto changed = [&](const char* sql) {
            return dm->transact([&](DbSession& s) { return s.execute(QString::fromLatin1(sql)); });
        };
        QCOMPARE(changed("UPDATE USTAWIENIA SET Wartosc = 'y' WHERE Ustawienie = 'none'"), 0);
        QCOMPARE(changed("UPDATE USTAWIENIA SET Wartosc = 'y' WHERE Ustawienie = 'a'"), 1);
        QCOMPARE(changed("UPDATE USTAWIENIA SET Wartosc = 'z'"), 2);
        QCOMPARE(changed("DELETE FROM USTAWIENIA WHERE ID = 2"), 1);
    }
};

// The command-line arguments of this main are how runAsNobody selects a single function or row in
// the child.
QTEST_GUILESS_MAIN(TestDataModule)
#include "TestDataModule.moc"

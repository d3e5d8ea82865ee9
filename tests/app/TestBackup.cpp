/*
 * Runs a copy of the program as a child process on throwaway databases and checks its --backup and
 * --restore commands from outside: exit codes, exact messages on standard output and error, the
 * entries left in the target directories, and what restored files hold. Each case uses
 * installBeside to copy the program next to a test database and run to launch it, which gathers
 * the exit code and both channels. othersIn then lists every directory entry besides the expected
 * names, so any stray file, work folder or node fails the comparison. Writers of notes are
 * separate processes started from the writer program, and one case feeds a writer line by line
 * through its standard input so that commits happen while a backup runs. Data-driven cases choose
 * their branch from a column read with QFETCH.
 */
#include "support/ProgramEnvironment.h"
#include "support/TestDatabase.h"
#include "support/Validation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// "quillbox --backup FILE" and "quillbox --restore BACKUP NEWFILE" as a user runs them: on a
// copy of the program beside its database, while another program writes to it.
class TestBackup : public QObject
{
    Q_OBJECT

    // The shared program environment, without a database named by the variable: each case
    // names its own.
    static QProcessEnvironment environment()
    {
        QProcessEnvironment env = programEnvironment();
        // With the variable gone, a case picks the database in one of three ways: the --database
        // option, setting the variable again itself, or where the program's copy lies.
        env.remove(QStringLiteral("QUILLBOX_DATABASE"));
        return env;
    }

    // A copy of the program in the database's directory: it works on that dbn.ib.
    static QString installBeside(const TestDatabase& db)
    {
        // A copy is made once per directory. Later calls for the same database reuse the existing
        // file, which is why signalEndsTheWorkAndCleansUp can call this for every row.
        const QString program = db.directory() + QStringLiteral("/quillbox");
        if (!QFile::exists(program)) {
            QFile::copy(QStringLiteral(QUILLBOX_PROGRAM), program);
            // The owner's execute bit is ORed onto whatever permissions the copy got, so the copy
            // can be started.
            QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        }
        return program;
    }

    // Outcome of one run. exitCode stays -1 when the program did not end within the time limit,
    // and its output is then left empty. It is -2 when the process ended by a crash or a signal,
    // and otherwise it is the program's own exit code.
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run run(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& env = environment())
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        Run result;
        // The limit is five minutes (300000 ms). On a timeout the process is killed and waited
        // for, so the QProcess is not destroyed while its child still runs.
        if (!process.waitForFinished(300000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        // Mapping a crash to -2 makes any comparison against 0, 1 or 2 fail when the program died
        // by a signal.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // Saves count notes into the database through a program of its own.
    static bool addNotes(const QString& database, int count)
    {
        // The writer gets mode "notes", the database path, a title prefix and a count. The checks
        // in backupWhileAnotherProgramWrites expect titles made of prefix plus index, from 0 to
        // count - 1.
        QProcess writer;
        writer.setProcessEnvironment(environment());
        writer.start(
            QStringLiteral(QUILLBOX_DB_WRITER),
            {QStringLiteral("notes"), database, QStringLiteral("note "), QString::number(count)});
        // False when the writer does not end within two minutes or ends with a nonzero code.
        return writer.waitForFinished(120000) && writer.exitCode() == 0;
    }

    // The names in a directory besides the ones listed, hidden ones included.
    static QStringList othersIn(const QString& directory, const QStringList& known)
    {
        // NoDotAndDotDot drops . and .., while Hidden and System keep dot-folders, fifos, sockets
        // and device nodes in the list. The list is in QDir's default name order, so two listings
        // of one directory compare equal.
        QStringList names = QDir(directory).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot);
        // removeAll drops every copy of each known name, and a known name that is absent is simply
        // ignored.
        for (const QString& name : known)
            names.removeAll(name);
        return names;
    }

private Q_SLOTS:
    // Checks that a backup taken while another process commits is one consistent state that
    // restores whole and validates.
    void backupWhileAnotherProgramWrites()
    {
        TestDatabase db;
        const QString program = installBeside(db);
        // Committed before the backup starts: all of these must be in it.
        QProcess before;
        // 60 notes titled "before 0" to "before 59" are committed and the writer has exited before
        // any backup starts.
        before.setProcessEnvironment(programEnvironment());
        before.start(
            QStringLiteral(QUILLBOX_DB_WRITER),
            {QStringLiteral("notes"), db.path(), QStringLiteral("before "), QStringLiteral("60")});
        QVERIFY(before.waitForFinished(120000));
        QCOMPARE(before.exitCode(), 0);

        // Another program goes on saving notes all through the backup.
        QProcess writer;
        writer.setProcessEnvironment(programEnvironment());
        // The writer's error output is forwarded to the test's own, so the waitForReadyRead calls
        // below wait only for lines on its standard output.
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // In "hold" mode the writer saves 20 notes for each line it reads on standard input and
        // keeps the database open between rounds.
        writer.start(
            QStringLiteral(QUILLBOX_DB_WRITER),
            {QStringLiteral("hold"), db.path(), QStringLiteral("during "), QStringLiteral("20")});
        QVERIFY(writer.waitForStarted());
        // Waits up to a minute for the writer's first line, the sign that it is running, before
        // asking for a round and starting the backup.
        QVERIFY(writer.waitForReadyRead(60000));
        writer.write("more\n");

        // The backup goes into a fresh directory apart from the database, so othersIn can show
        // that only the one file was left there.
        const QString backupFile = freshTestDirectory() + QStringLiteral("/notes.fbk");
        const Run backup = run(program, {QStringLiteral("--backup"), backupFile});
        // On failure the program's error output becomes the message.
        QVERIFY2(backup.exitCode == 0, backup.err.constData());
        QVERIFY(backup.out.contains("Backed up"));
        QVERIFY(QFileInfo(backupFile).size() > 0);
        // No more readable than the database it came from.
        QCOMPARE(QFileInfo(backupFile).permissions() &
                     (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // No temporary or work file may remain beside the backup.
        QCOMPARE(othersIn(QFileInfo(backupFile).absolutePath(), {QStringLiteral("notes.fbk")}),
                 QStringList());

        // A last round is asked for after the backup ended, then closing standard input lets the
        // writer finish, and it must exit with 0.
        writer.write("more\n");
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitCode(), 0);

        // The restore goes into another fresh directory, where only the restored file and a
        // .dbn.lock entry may appear.
        const QString restoreDirectory = freshTestDirectory();
        const QString restored = restoreDirectory + QStringLiteral("/restored.ib");
        const Run restore = run(program, {QStringLiteral("--restore"), backupFile, restored});
        QVERIFY2(restore.exitCode == 0, restore.err.constData());
        QCOMPARE(othersIn(restoreDirectory,
                          {QStringLiteral("restored.ib"), QStringLiteral(".dbn.lock")}),
                 QStringList());

        // The block ends dm's lifetime before the titles are checked and validationReport reads
        // the file.
        QSet<QString> titles;
        {
            TDM dm(restored);
            dm.transact([&](DbSession& s) {
                // Column Tytul holds the titles the writers made, such as "before 7" or "during
                // 3".
                auto query = s.open(QStringLiteral("SELECT Tytul FROM NOTATKI"));
                while (query->fetch())
                    titles.insert(query->text(0));
            });
        }
        // On a missing title the failure message is its index.
        for (int i = 0; i < 60; ++i)
            QVERIFY2(titles.contains(QStringLiteral("before %1").arg(i)),
                     qPrintable(QString::number(i)));
        // The backup is one moment of the file: the notes of the first round were committed
        // before it started, those of the last only after it ended.
        for (int i = 0; i < 20; ++i)
            QVERIFY(titles.contains(QStringLiteral("during %1").arg(i)));
        // A QSet counts each distinct title once, so the bound is on distinct titles: the 60
        // "before" ones plus at most 60 others.
        QVERIFY(titles.size() <= 60 + 60);
        // An empty report means the validation found nothing wrong with the restored file.
        QCOMPARE(validationReport(restored), QString());
    }

    // The backup is of the database the program would open, and says which one that is.
    void backupOfTheChosenDatabase_data()
    {
        // Rows: the database is chosen by the --database option, by the environment variable, or
        // by lying beside the executable.
        QTest::addColumn<QString>("chosenBy");
        QTest::newRow("--database") << "option";
        QTest::newRow("QUILLBOX_DATABASE") << "variable";
        QTest::newRow("beside the executable") << "beside";
    }
    void backupOfTheChosenDatabase()
    {
        QFETCH(QString, chosenBy);
        // beside gets the program copy, and chosen, in another directory, gets 3 notes.
        TestDatabase beside;
        const QString program = installBeside(beside);
        TestDatabase chosen;
        QVERIFY(addNotes(chosen.path(), 3));
        // Example: the "option" row expects "Backed up 3 notes of <chosen path> into <backup
        // file>.". The "beside" row expects 0 notes and beside's path.
        const QString database =
            chosenBy == QStringLiteral("beside") ? beside.path() : chosen.path();
        const int notes = chosenBy == QStringLiteral("beside") ? 0 : 3;
        QStringList arguments;
        QProcessEnvironment env = environment();
        // For the "beside" row neither the option nor the variable is set, so only the program's
        // location can point it at a database.
        if (chosenBy == QStringLiteral("option"))
            arguments << QStringLiteral("--database") << chosen.path();
        else if (chosenBy == QStringLiteral("variable"))
            env.insert(QStringLiteral("QUILLBOX_DATABASE"), chosen.path());
        const QString backupFile = freshTestDirectory() + QStringLiteral("/notes.fbk");
        arguments << QStringLiteral("--backup") << backupFile;

        const Run backup = run(program, arguments, env);
        QVERIFY2(backup.exitCode == 0, backup.err.constData());
        // An exact comparison, so the count, both paths, the period and the final newline all have
        // to match.
        QCOMPARE(QString::fromLocal8Bit(backup.out),
                 QStringLiteral("Backed up %1 notes of %2 into %3.\n")
                     .arg(QString::number(notes), database, backupFile));

        // What the backup holds is that database's notes.
        const QString restored = freshTestDirectory() + QStringLiteral("/restored.ib");
        // The restore itself runs with the default environment; only the backup depended on the
        // chosen database.
        const Run restore = run(program, {QStringLiteral("--restore"), backupFile, restored});
        QVERIFY2(restore.exitCode == 0, restore.err.constData());
        TDM dm(restored);
        // transact passes on the lambda's result, and notes is cast to qint64 so that QCOMPARE
        // sees the same type on both sides.
        QCOMPARE(dm.transact([](DbSession& s) {
            auto query = s.open(QStringLiteral("SELECT COUNT(*) FROM NOTATKI"));
            query->fetch();
            return query->integer(0);
        }),
                 qint64(notes));
    }

    // Only a new file or an earlier backup is written: any other node at the name is refused
    // and left exactly as it was.
    void nodeThatIsNoFileIsRefused_data()
    {
        // Each row puts a different kind of node at the target name; none of them is a regular
        // file.
        QTest::addColumn<QString>("kind");
        QTest::newRow("/dev/null") << "device";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("directory") << "directory";
        QTest::newRow("symbolic link to a backup") << "link";
    }
    void nodeThatIsNoFileIsRefused()
    {
        QFETCH(QString, kind);
        TestDatabase db;
        const QString program = installBeside(db);
        const QString folder = freshTestDirectory();
        // name is encoded before the device row replaces target, so the fifo and socket rows
        // create folder/node. listening stays -1 unless a socket is bound.
        QString target = folder + QStringLiteral("/node");
        const QByteArray name = QFile::encodeName(target);
        int listening = -1;
        if (kind == QStringLiteral("device")) {
            // The device row points at /dev/null itself and leaves folder empty.
            target = QStringLiteral("/dev/null");
        } else if (kind == QStringLiteral("fifo")) {
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        } else if (kind == QStringLiteral("socket")) {
            // bind alone creates the socket's file system node; listen is never called.
            listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // The path and the zero byte after it must fit in sun_path, hence the strict
            // comparison. The zeroed address supplies that zero byte.
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QVERIFY(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        } else if (kind == QStringLiteral("directory")) {
            QVERIFY(QDir().mkdir(target));
        } else {
            // earlier.fbk holds the 14 bytes "earlier backup", and target becomes a symbolic link
            // to it.
            QFile earlier(folder + QStringLiteral("/earlier.fbk"));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier backup");
            earlier.close();
            QVERIFY(QFile::link(earlier.fileName(), target));
        }
        struct stat before = {};
        // lstat looks at the node itself, so for the link row it records the link, not the file it
        // points to.
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &before) == 0);
        // A snapshot of folder's entries, so that the run may add or remove nothing. For the
        // device row the snapshot is empty.
        const QStringList namesBefore = othersIn(folder, {});

        const Run backup = run(program, {QStringLiteral("--backup"), target});
        // The socket's descriptor is closed only after the run; its node stays in folder.
        if (listening >= 0)
            ::close(listening);
        // Expected: exit code 1, nothing on standard output, and an error naming the node
        // ("<target> is a" followed by the kind) and the database that was not backed up.
        QCOMPARE(backup.exitCode, 1);
        QVERIFY(backup.out.isEmpty());
        QVERIFY2(backup.err.contains(QByteArray(QFile::encodeName(target) + " is a")),
                 backup.err.constData());
        QVERIFY(backup.err.contains(
            QByteArray("No backup of " + QFile::encodeName(db.path()) + " was written.")));

        struct stat after = {};
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &after) == 0);
        // Same type and permission bits, same inode and same device number: the node is neither
        // replaced nor changed.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(othersIn(folder, {}), namesBefore);
        // Behind the link, the earlier backup must still hold its 14 bytes.
        if (kind == QStringLiteral("link")) {
            QFile earlier(folder + QStringLiteral("/earlier.fbk"));
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), QByteArray("earlier backup"));
        }
    }

    // A regular file is replaced only when it is a backup the engine made: another notes
    // database, a text or any binary at the name is refused and kept byte for byte.
    void fileThatIsNoBackupIsKept_data()
    {
        // Each row leaves a regular file at the name that the engine did not write as a backup.
        QTest::addColumn<QString>("kind");
        QTest::newRow("another notes database") << "database";
        QTest::newRow("text file") << "text";
        QTest::newRow("binary") << "binary";
        QTest::newRow("empty file") << "empty";
    }
    void fileThatIsNoBackupIsKept()
    {
        QFETCH(QString, kind);
        TestDatabase db;
        const QString program = installBeside(db);
        const QString folder = freshTestDirectory();
        // One fixed name, b.ib, for every row, so only the file's content differs between rows.
        const QString target = folder + QStringLiteral("/b.ib");
        if (kind == QStringLiteral("database")) {
            // other goes out of scope at the end of the block; the copy is made before that.
            TestDatabase other;
            QVERIFY(addNotes(other.path(), 7));
            QVERIFY(QFile::copy(other.path(), target));
        } else {
            // The empty row writes nothing and keeps a zero-byte file. file is closed when the
            // block ends, before the read below.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QStringLiteral("text"))
                file.write("Shopping: milk, bread\n");
            else if (kind == QStringLiteral("binary"))
                for (int i = 0; i < 4096; ++i)
                    file.putChar(char((i * 7919) & 0xFF));
        }
        // Captures the content before the run. "unread" only stands in if the read fails.
        const QByteArray before = [&] {
            QFile file(target);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unread");
        }();

        const Run backup = run(program, {QStringLiteral("--backup"), target});
        QCOMPARE(backup.exitCode, 1);
        QVERIFY(backup.out.isEmpty());
        // The error must begin with this exact sentence about the target.
        QVERIFY2(
            backup.err.startsWith(QByteArray(QFile::encodeName(target) +
                                             " exists and is not a backup: nothing was written.")),
            backup.err.constData());
        QFile after(target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QVERIFY(after.readAll() == before);
        // The folder must end with b.ib alone, so no partial backup is left beside it.
        QCOMPARE(othersIn(folder, {}), QStringList{QStringLiteral("b.ib")});
    }

    // An earlier backup of the name is replaced, and the message says so.
    void replacingAnEarlierBackupSaysSo()
    {
        TestDatabase db;
        const QString program = installBeside(db);
        const QString backupFile = freshTestDirectory() + QStringLiteral("/notes.fbk");
        // The first backup goes to a new path, so its message must not mention a replacement.
        const Run first = run(program, {QStringLiteral("--backup"), backupFile});
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(!first.out.contains("replaced"), first.out.constData());
        struct stat firstFile = {};
        // stat records the inode, so the second run can be shown to put a new file in its place.
        QVERIFY(::stat(QFile::encodeName(backupFile).constData(), &firstFile) == 0);

        // Two notes are added, which makes the second message report 2 notes.
        QVERIFY(addNotes(db.path(), 2));
        const Run second = run(program, {QStringLiteral("--backup"), backupFile});
        QCOMPARE(second.exitCode, 0);
        // The whole message, including the sentence about replacing, must match exactly.
        QCOMPARE(QString::fromLocal8Bit(second.out),
                 QStringLiteral("Backed up 2 notes of %1 into %2. It replaced the earlier backup "
                                "there.\n")
                     .arg(db.path(), backupFile));
        struct stat secondFile = {};
        QVERIFY(::stat(QFile::encodeName(backupFile).constData(), &secondFile) == 0);
        // A different inode: the earlier backup was replaced by a new file rather than overwritten
        // in place.
        QVERIFY(secondFile.st_ino != firstFile.st_ino);
    }

    // A restore runs the engine with the settings of the program's database, its lock
    // directory included, as the program would, and names that database.
    void restoreUsesTheChosenDatabasesSettings()
    {
        // The backup is made from source, so the database that the restore names is a different
        // one.
        TestDatabase source;
        const QString program = installBeside(source);
        const QString backupFile = freshTestDirectory() + QStringLiteral("/notes.fbk");
        QCOMPARE(run(program, {QStringLiteral("--backup"), backupFile}).exitCode, 0);

        TestDatabase chosen;
        const QString lockDirectory = chosen.directory() + QStringLiteral("/.dbn.lock");
        // The chosen database's lock directory is removed, so the isDir check below can only pass
        // if the restore made it again.
        QVERIFY(QDir(lockDirectory).removeRecursively());
        const QString restoreDirectory = freshTestDirectory();
        const QString restored = restoreDirectory + QStringLiteral("/new.ib");
        // --database comes before --restore, so the restore runs with chosen's settings.
        const Run restore = run(program, {QStringLiteral("--database"), chosen.path(),
                                          QStringLiteral("--restore"), backupFile, restored});
        QVERIFY2(restore.exitCode == 0, restore.err.constData());
        QVERIFY2(restore.out.contains(
                     QByteArray("The program's database is " + QFile::encodeName(chosen.path()))),
                 restore.out.constData());
        // The lock directory is back beside the chosen database.
        QVERIFY(QFileInfo(lockDirectory).isDir());
        // The restore directory holds new.ib alone, with no lock entry there.
        QCOMPARE(othersIn(restoreDirectory, {}), QStringList{QStringLiteral("new.ib")});
    }

    // A backup cut short (a copy that stopped half way) restores nothing: the engine's
    // question for the next volume never reaches the user, and the restore fails at once,
    // leaving neither the new file nor its work folder.
    void cutBackupIsAFailedRestore_data()
    {
        // Rows keep the first half or the first three quarters of a whole backup.
        QTest::addColumn<int>("percent");
        QTest::newRow("cut at 50%") << 50;
        QTest::newRow("cut at 75%") << 75;
    }
    void cutBackupIsAFailedRestore()
    {
        QFETCH(int, percent);
        TestDatabase db;
        const QString program = installBeside(db);
        // Seven notes, so the backup holds data beyond an empty database.
        QVERIFY(addNotes(db.path(), 7));
        const QString folder = freshTestDirectory();
        const QString whole = folder + QStringLiteral("/whole.fbk");
        QCOMPARE(run(program, {QStringLiteral("--backup"), whole}).exitCode, 0);
        QFile file(whole);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        QFile cut(folder + QStringLiteral("/cut.fbk"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Integer arithmetic: a 10000-byte backup cut at 75% keeps its first 7500 bytes.
        cut.write(bytes.left(bytes.size() * percent / 100));
        cut.close();

        const QString restoreDirectory = freshTestDirectory();
        const Run restore = run(program, {QStringLiteral("--restore"), cut.fileName(),
                                          restoreDirectory + QStringLiteral("/new.ib")});
        QCOMPARE(restore.exitCode, 1);
        // Nothing at all on standard output, so no question was shown to the user.
        QCOMPARE(QString::fromLocal8Bit(restore.out), QString());
        // The error starts with this sentence and also says that no database was written.
        QVERIFY2(restore.err.startsWith("The backup is incomplete: "), restore.err.constData());
        QVERIFY(restore.err.contains("No database was written."));
        // Only a .dbn.lock entry may remain; the new file and any work folder must be gone.
        QStringList left = othersIn(restoreDirectory, {});
        left.removeAll(QStringLiteral(".dbn.lock"));
        QCOMPARE(left, QStringList());
    }

    // Ctrl+C or SIGTERM ends a backup or a restore that is under way, and nothing of it stays:
    // no file under the name asked for, no work folder.
    void signalEndsTheWorkAndCleansUp_data()
    {
        // Each row pairs an operation with the signal sent while it runs.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("signal");
        QTest::newRow("backup, Ctrl+C") << "backup" << SIGINT;
        QTest::newRow("backup, SIGTERM") << "backup" << SIGTERM;
        QTest::newRow("restore, Ctrl+C") << "restore" << SIGINT;
        QTest::newRow("restore, SIGTERM") << "restore" << SIGTERM;
    }
    void signalEndsTheWorkAndCleansUp()
    {
        QFETCH(QString, operation);
        QFETCH(int, signal);
        // A database big enough that its backup and restore take a while.
        static const TestDatabase big = [] {
            TestDatabase made;
            made.execute(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 10000) DO BEGIN "
                "INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina) VALUES (:i, 'big', "
                "LPAD('', 5000, UUID_TO_CHAR(GEN_UUID())), CURRENT_TIMESTAMP); i = i + 1; END "
                "END"));
            return made;
        }();
        // Also made once. The run's result is not checked here, which is why every row verifies
        // that the file exists.
        static const QString bigBackup = [] {
            const QString file = freshTestDirectory() + QStringLiteral("/big.fbk");
            run(installBeside(big), {QStringLiteral("--backup"), file});
            return file;
        }();
        QVERIFY(QFileInfo(bigBackup).isFile());
        const QString folder = freshTestDirectory();
        // The backup rows write notes.fbk and the restore rows write new.ib, both in a fresh
        // folder.
        const QString target =
            folder + (operation == QStringLiteral("backup") ? QStringLiteral("/notes.fbk")
                                                            : QStringLiteral("/new.ib"));
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(installBeside(big),
                      operation == QStringLiteral("backup")
                          ? QStringList{QStringLiteral("--backup"), target}
                          : QStringList{QStringLiteral("--restore"), bigBackup, target});
        QVERIFY(process.waitForStarted());
        // Under way: the engine writes in the work folder.
        const auto writing = [&] {
            for (const QString& name : othersIn(folder, {})) {
                if (!name.startsWith(QStringLiteral(".quillbox-work-")))
                    continue;
                const QDir work(folder + u'/' + name);
                for (const QFileInfo& file : work.entryInfoList(QDir::Files))
                    if (file.size() > 0)
                        return true;
            }
            return false;
        };
        // Polls for up to 120 s. The wait also ends if the process has already stopped, and the
        // next line then fails the row, because nothing was left running to interrupt.
        QTRY_VERIFY_WITH_TIMEOUT(writing() || process.state() == QProcess::NotRunning, 120000);
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(pid_t(process.processId()), signal);
        // The program has to handle the signal and exit by itself with code 1. Dying by the signal
        // would show up as CrashExit.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QByteArray err = process.readAllStandardError();
        // The error output must report the stop.
        QVERIFY2(err.contains(" was stopped ("), err.constData());
        // The folder must hold no target and no work folder, with only .dbn.lock allowed.
        QStringList left = othersIn(folder, {});
        left.removeAll(QStringLiteral(".dbn.lock"));
        QCOMPARE(left, QStringList());
    }

    // Every failure exits with 1, except a missing file name, which exits with 2.
    void nothingHalfMadeIsLeft_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("backup of a missing database") << "missing database" << 1;
        QTest::newRow("backup onto the database itself") << "onto itself" << 1;
        QTest::newRow("restore of a damaged backup") << "damaged backup" << 1;
        QTest::newRow("restore over an existing file") << "existing target" << 1;
        QTest::newRow("backup without a file name") << "no file name" << 2;
    }
    void nothingHalfMadeIsLeft()
    {
        QFETCH(QString, kind);
        QFETCH(int, exitCode);
        TestDatabase db;
        const QString program = installBeside(db);
        const QString target = freshTestDirectory();
        QStringList arguments;
        // For the rows that leave it empty, the target directory has to end up with nothing but
        // .dbn.lock.
        QStringList expected; // what the target directory holds afterwards
        if (kind == QStringLiteral("missing database")) {
            // The database file is deleted, so the backup has nothing to read.
            QVERIFY(QFile::remove(db.path()));
            arguments = {QStringLiteral("--backup"), target + QStringLiteral("/b.fbk")};
        } else if (kind == QStringLiteral("onto itself")) {
            // The backup target is the database file itself, and the database bytes are compared
            // after the run.
            arguments = {QStringLiteral("--backup"), db.path()};
        } else if (kind == QStringLiteral("damaged backup")) {
            QFile damaged(target + QStringLiteral("/b.fbk"));
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            // 20 bytes of text repeated 500 times give a 10000-byte file that is not a backup.
            damaged.write(QByteArray("not a backup at all\n").repeated(500));
            damaged.close();
            arguments = {QStringLiteral("--restore"), damaged.fileName(),
                         target + QStringLiteral("/new.ib")};
            expected << QStringLiteral("b.fbk");
        } else if (kind == QStringLiteral("existing target")) {
            // A real backup to restore from, and a 7-byte file the restore must leave alone.
            const Run made =
                run(program, {QStringLiteral("--backup"), target + QStringLiteral("/b.fbk")});
            QCOMPARE(made.exitCode, 0);
            QFile existing(target + QStringLiteral("/new.ib"));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("keep me");
            existing.close();
            arguments = {QStringLiteral("--restore"), target + QStringLiteral("/b.fbk"),
                         existing.fileName()};
            expected << QStringLiteral("b.fbk") << QStringLiteral("new.ib");
        } else {
            // --backup with no file name is expected to exit with 2.
            arguments = {QStringLiteral("--backup")};
        }
        // The database bytes are read before the run, or an empty array if the file is missing.
        // They are compared only in the "onto itself" row.
        const QByteArray databaseBefore = [&] {
            QFile file(db.path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const Run result = run(program, arguments);
        QCOMPARE(result.exitCode, exitCode);
        // Every row must explain itself on the error channel and print nothing on standard output.
        QVERIFY(!result.err.trimmed().isEmpty());
        QVERIFY(result.out.isEmpty());
        // Only the expected names and .dbn.lock may remain in the target directory.
        QStringList left = othersIn(target, expected);
        left.removeAll(QStringLiteral(".dbn.lock"));
        QCOMPARE(left, QStringList());
        if (kind == QStringLiteral("existing target")) {
            QFile existing(target + QStringLiteral("/new.ib"));
            QVERIFY(existing.open(QIODevice::ReadOnly));
            QCOMPARE(existing.readAll(), QByteArray("keep me"));
        }
        if (kind == QStringLiteral("onto itself")) {
            QFile file(db.path());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == databaseBefore);
        }
    }
};

// Generates a main that runs the cases with a QCoreApplication, without a display. The moc include
// supplies the meta-object code for the slots declared in this file's class.
QTEST_GUILESS_MAIN(TestBackup)
#include "TestBackup.moc"

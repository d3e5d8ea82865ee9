/*
 * Checks database_location and firebird_environment against hand-built Facts and real files in
 * temporary folders. choose and isDefault take fixed executable, working and home directories, so
 * each table row traces to one literal expected path and Source. The rows expect this order of
 * precedence: option, then environment variable, then a file beside the executable, then the
 * per-user place. The file-making tests read permission bits and inode numbers with stat, so exact
 * modes and the identity of a rewritten file can be compared.
 */
#include "core/settings/DatabaseLocation.h"
#include "core/storage/FirebirdEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace database_location;

// Registers Source with the meta-type system so it can be a test data column and be read back by
// QFETCH.
Q_DECLARE_METATYPE(database_location::Source)

namespace {

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits. A failed stat returns mode_t(-1), which equals none of the expected modes, so a missing
// path fails the comparison.
mode_t modeOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

// A missing or unreadable file reads as an empty array, so the caller's content comparison fails
// instead of the test stopping here.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE here return only from this helper. The failure is still recorded, but the
// calling test goes on to its next step.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the byte count with the size catches a short write, which would leave a template
    // smaller than the test expects.
    QCOMPARE(file.write(content), content.size());
}

} // namespace

// Each private slot is one test. A slot ending in _data fills the rows, and the test of the same
// name runs once for each row.
class TestDatabaseLocation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choose_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Source>("source");
        // The lambda's arguments must keep the order of the addColumn calls above, because the row
        // values are streamed in that order.
        const auto row = [](const char* name, const QString& option, const QString& environment,
                            bool beside, const QString& xdgDataHome, const QString& home,
                            const QString& path, const Source& source) {
            QTest::newRow(name) << option << environment << beside << xdgDataHome << home << path
                                << source;
        };
        // The program lives in /opt/q, runs from /work, for a user whose home is /home/ann.
        const QString home = QStringLiteral("/home/ann");
        // The expected path when no usable XDG_DATA_HOME is given: the home, then .local/share and
        // the program's folder.
        const QString perUser = QStringLiteral("/home/ann/.local/share/quillbox/dbn.ib");
        // Every other fact is set as well, so this row shows that the option beats the variable, a
        // file beside the executable and XDG_DATA_HOME.
        row("option wins over everything", u"/data/a.ib"_s, u"/data/b.ib"_s, true, u"/x"_s, home,
            u"/data/a.ib"_s, Source::Option);
        // A relative option is joined to workingDir: notes/a.ib becomes /work/notes/a.ib.
        row("option relative to the working directory", u"notes/a.ib"_s, u""_s, false, u""_s, home,
            u"/work/notes/a.ib"_s, Source::Option);
        // A host before the colon makes this a server path, which is kept as given and not joined
        // to /work.
        row("option on a server, as given", u"srv:/var/db/dbn.ib"_s, u""_s, true, u""_s, home,
            u"srv:/var/db/dbn.ib"_s, Source::Option);
        row("option with a port", u"127.0.0.1/3051:/db/dbn.ib"_s, u""_s, false, u""_s, home,
            u"127.0.0.1/3051:/db/dbn.ib"_s, Source::Option);
        // The beside flag is true here, so the variable is also expected to beat a file beside the
        // executable.
        row("variable when no option", u""_s, u"/data/b.ib"_s, true, u""_s, home, u"/data/b.ib"_s,
            Source::Environment);
        row("variable relative", u""_s, u"b.ib"_s, false, u""_s, home, u"/work/b.ib"_s,
            Source::Environment);
        row("variable on a server", u""_s, u"srv/3050:/db/dbn.ib"_s, false, u""_s, home,
            u"srv/3050:/db/dbn.ib"_s, Source::Environment);
        // XDG_DATA_HOME is set too, so an existing file beside the executable beats the per-user
        // place. Its path is executableDir plus dbn.ib.
        row("beside the executable when present", u""_s, u""_s, true, u"/x"_s, home,
            u"/opt/q/dbn.ib"_s, Source::BesideExecutable);
        row("per-user under XDG_DATA_HOME", u""_s, u""_s, false, u"/xdg/data"_s, home,
            u"/xdg/data/quillbox/dbn.ib"_s, Source::PerUser);
        row("per-user default under the home", u""_s, u""_s, false, u""_s, home, perUser,
            Source::PerUser);
        // A relative XDG_DATA_HOME is expected to be skipped, so the path falls back to the one
        // under the home.
        row("relative XDG_DATA_HOME is ignored", u""_s, u""_s, false, u"rel/data"_s, home, perUser,
            Source::PerUser);
        // The trailing slash must not double: /xdg/ gives /xdg/quillbox/dbn.ib.
        row("trailing slash of XDG_DATA_HOME", u""_s, u""_s, false, u"/xdg/"_s, home,
            u"/xdg/quillbox/dbn.ib"_s, Source::PerUser);
        // With no place at all the path is empty but the source is still PerUser, so a caller has
        // to test the path, not the source.
        row("no home and no XDG_DATA_HOME: no place", u""_s, u""_s, false, u""_s, u""_s, u""_s,
            Source::PerUser);
    }
    // Only the per-row facts vary. executableDir and workingDir stay at /opt/q and /work, so the
    // expected paths can be written out literally.
    void choose()
    {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(bool, beside);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, home);
        QFETCH(QString, path);
        QFETCH(Source, source);
        Facts facts;
        facts.option = option;
        facts.environment = environment;
        facts.executableDir = QStringLiteral("/opt/q");
        facts.besideExecutableExists = beside;
        facts.dataHome = xdgDataHome;
        facts.home = home;
        facts.workingDir = QStringLiteral("/work");
        const Choice choice = database_location::choose(facts);
        QCOMPARE(choice.path, path);
        QCOMPARE(choice.source, source);
    }

    // Only a database other than the one opened by default is named in the caption.
    void isDefault_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isDefault");
        // With a file beside the executable, that file is the default.
        QTest::newRow("beside the program") << true << u"/opt/q/dbn.ib"_s << true;
        // The per-user file is the default only when no file exists beside the executable, as the
        // next row shows.
        QTest::newRow("the per-user one, none beside")
            << false << u"/h/.local/share/quillbox/dbn.ib"_s << true;
        QTest::newRow("the per-user one, one beside")
            << true << u"/h/.local/share/quillbox/dbn.ib"_s << false;
        // /opt/q/../q/./dbn.ib reduces to /opt/q/dbn.ib, so paths are expected to be compared
        // after resolving dot segments, not as plain strings.
        QTest::newRow("another spelling") << true << u"/opt/q/../q/./dbn.ib"_s << true;
        QTest::newRow("another file") << true << u"/srv/team.ib"_s << false;
        // The same local path behind a host prefix is a server database and never the default.
        QTest::newRow("on a server") << false << u"host:/h/.local/share/quillbox/dbn.ib"_s << false;
    }
    void isDefault()
    {
        QFETCH(bool, beside);
        QFETCH(QString, path);
        QFETCH(bool, isDefault);
        Facts facts;
        // What the user chose is no default, whatever it names.
        facts.option = path;
        facts.executableDir = QStringLiteral("/opt/q");
        facts.besideExecutableExists = beside;
        // No dataHome is set, so the per-user path used in these rows is
        // /h/.local/share/quillbox/dbn.ib.
        facts.home = QStringLiteral("/h");
        facts.workingDir = QStringLiteral("/work");
        QCOMPARE(database_location::isDefault(path, facts), isDefault);
    }

    // A server's database is opened through its server and gets no lock directory of ours.
    void serverPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("remote");
        QTest::newRow("absolute file") << "/home/ann/dbn.ib" << false;
        QTest::newRow("relative file") << "dbn.ib" << false;
        // A colon that comes after a slash lies inside a folder name and does not end a host.
        QTest::newRow("colon inside a folder name") << "/data/a:b/dbn.ib" << false;
        QTest::newRow("relative folder with a colon later") << "./x:y/dbn.ib" << false;
        QTest::newRow("host") << "server:/db/dbn.ib" << true;
        QTest::newRow("host and port") << "127.0.0.1/3051:/db/dbn.ib" << true;
        QTest::newRow("host and service name") << "server/gds_db:/db/dbn.ib" << true;
        // The colons inside the brackets belong to the IPv6 address, so the host ends at the
        // bracket.
        QTest::newRow("IPv6 host and port") << "[::1]/3051:/db/dbn.ib" << true;
        QTest::newRow("alias on a host") << "server:notes" << true;
        QTest::newRow("protocol prefix") << "inet://server:3051//db/dbn.ib" << true;
    }
    void serverPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, remote);
        QCOMPARE(firebird_environment::isRemote(path), remote);
    }

    // A missing template is listed first, so a Created result shows that absent candidates are
    // skipped and the next one is copied.
    void firstStartMakesThePerUserFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("empty.ib"));
        writeFile(source, QByteArray(40000, 'e'));
        // The template is made 0644, so the 0600 checked below proves the copy's mode is set and
        // not carried over.
        QVERIFY(::chmod(QFile::encodeName(source).constData(), 0644) == 0);
        const QString path = dir.filePath(QStringLiteral("home/.local/share/quillbox/dbn.ib"));
        const QStringList templates{dir.filePath(QStringLiteral("missing.ib")), source};

        QString error;
        QCOMPARE(createPerUserDatabase(path, templates, &error), Creation::Created);
        QCOMPARE(contentOf(path), QByteArray(40000, 'e'));
        QCOMPARE(modeOf(path), mode_t(0600));
        // Every folder that had to be made is expected to be private to the owner.
        for (const char* made :
             {"home", "home/.local", "home/.local/share", "home/.local/share/quillbox"})
            QCOMPARE(modeOf(dir.filePath(QLatin1String(made))), mode_t(0700));
        // Only dbn.ib may remain in the folder, which rules out a leftover temporary file from the
        // copy.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("home/.local/share/quillbox")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("dbn.ib")});

        // The user's notes are never replaced, whatever the installation ships later.
        writeFile(path, "the user's notes");
        // The error argument can be left out. An existing file yields AlreadyThere and its content
        // stays untouched.
        QCOMPARE(createPerUserDatabase(path, templates), Creation::AlreadyThere);
        QCOMPARE(contentOf(path), QByteArray("the user's notes"));
    }

    void existingFoldersKeepTheirModes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("empty.ib"));
        writeFile(source, "db");
        const QString share = dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkdir(share));
        // share already exists with 0755. Only the quillbox folder made beneath it is expected to
        // become 0700.
        QVERIFY(::chmod(QFile::encodeName(share).constData(), 0755) == 0);
        QCOMPARE(createPerUserDatabase(share + QStringLiteral("/quillbox/dbn.ib"), {source}),
                 Creation::Created);
        QCOMPARE(modeOf(share), mode_t(0755));
        QCOMPARE(modeOf(share + QStringLiteral("/quillbox")), mode_t(0700));
    }

    void nothingIsMadeWithoutAnInstalledDatabase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("share/quillbox/dbn.ib"));
        QString error;
        // The only candidate does not exist, so no template is found, and the error must name the
        // missing file.
        QCOMPARE(createPerUserDatabase(path, {dir.filePath(QStringLiteral("none.ib"))}, &error),
                 Creation::NoTemplate);
        QVERIFY(error.contains(QStringLiteral("none.ib")));
        // Nothing may be created when no template is found, not even the parent folders.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("share"))));
    }

    void anUncreatableFolderFails()
    {
        // A file where a folder should be stops even root.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("empty.ib"));
        writeFile(source, "db");
        // A plain file named share makes creating the share folder impossible.
        writeFile(dir.filePath(QStringLiteral("share")), "not a folder");
        QString error;
        QCOMPARE(createPerUserDatabase(dir.filePath(QStringLiteral("share/quillbox/dbn.ib")),
                                       {source}, &error),
                 Creation::Failed);
        // The error must mention the path part that could not be made. qPrintable shows the
        // message if the check fails.
        QVERIFY2(error.contains(QStringLiteral("share")), qPrintable(error));
    }

    void installedDatabaseIsFoundFromTheProgram()
    {
        // /opt/q/bin need not exist for this test to pass, so candidates are expected to be
        // derived from the path alone. The first one is the share folder beside bin.
        const QStringList candidates = installedEmptyDatabases(QStringLiteral("/opt/q/bin"));
        QVERIFY(!candidates.isEmpty());
        QCOMPARE(candidates.first(), QStringLiteral("/opt/q/share/quillbox/dbn.ib"));
        QVERIFY(candidates.last().endsWith(QStringLiteral("/share/quillbox/dbn.ib")));
    }

    // The engine's configuration is rewritten when it is not the program's, and left as it is
    // (the same file) when it is: a start does not wait for a safe write it does not need.
    void engineConfigurationIsRewrittenOnlyWhenItDiffers()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // The runtime directory is limited to its owner, the mode that the XDG specification
        // requires for XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The variable is saved and put back after each call, and before the skip below, so other
        // tests see the original environment.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // A file replaced through a new file gets a new inode, while one left alone keeps its
        // inode. ino_t(0) marks a failed stat.
        const auto inodeOf = [](const QString& path) {
            struct stat info = {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };

        const QString directory = firebird_environment::makeConfigurationDirectory();
        qputenv("XDG_RUNTIME_DIR", saved);
        // An empty directory means there is no Firebird installation to configure, so the test is
        // skipped rather than failed.
        if (directory.isEmpty())
            QSKIP("no Firebird installation to configure");
        const QString conf = directory + QStringLiteral("/firebird.conf");
        const QByteArray written = contentOf(conf);
        QVERIFY2(written.contains("ServerMode = SuperClassic"), written.constData());
        const ino_t first = inodeOf(conf);

        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QCOMPARE(firebird_environment::makeConfigurationDirectory(), directory);
        // An unchanged inode shows that the second call left the identical configuration file in
        // place.
        QCOMPARE(inodeOf(conf), first);

        // A different configuration forces a rewrite, and the original content must come back.
        writeFile(conf, "ServerMode = Super\n");
        QCOMPARE(firebird_environment::makeConfigurationDirectory(), directory);
        qputenv("XDG_RUNTIME_DIR", saved);
        QCOMPARE(contentOf(conf), written);
    }
};

// Builds main with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "TestDatabaseLocation.moc"

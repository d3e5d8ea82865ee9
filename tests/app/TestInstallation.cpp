/*
 * Checks the program as it is installed rather than as it is built. A staged `cmake --install`
 * under a temporary DESTDIR must lay out exactly the expected files, with the right modes, icons,
 * metadata and database. A user's first start of the staged program must create a private database
 * copy that another process of the same user can write. The DEB package made by cpack must hold
 * the same files, declare its dependencies, pass apt's dry run and pass lintian. The installed
 * manual page must equal its source and mention every option of --help. QtTest runs the slots in
 * declaration order, and they share `stage_` and `deb_`, so later slots skip when an earlier one
 * left nothing for them.
 */
#include "core/storage/DataModule.h"
#include "gui/web/PublicityLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// The program installed the Linux way: the files an installation lays out, the installed
// program on a user's first start, and the Debian package.
class TestInstallation : public QObject
{
    Q_OBJECT

    static QStringList expectedFiles()
    {
        // The build supplies the module folder, so the library path follows the configured layout.
        // The list is sorted at the end so that it compares equal to the sorted output of
        // filesUnder and to the sorted package listing. Any extra or missing file fails the
        // comparison.
        QStringList files{
            QStringLiteral("usr/bin/quillbox"),
            QStringLiteral("usr/share/applications/example.quillbox.Quillbox.desktop"),
            QStringLiteral("usr/share/metainfo/example.quillbox.Quillbox.metainfo.xml"),
            QStringLiteral("usr/share/quillbox/dbn.ib"),
            QStringLiteral("usr/share/man/man1/quillbox.1.gz"),
            QStringLiteral("usr/share/doc/quillbox/copyright"),
            QStringLiteral("usr/share/doc/quillbox/changelog.gz"),
            QStringLiteral("usr/%1/libquillbox_publicity.so")
                .arg(QLatin1String(QUILLBOX_MODULE_DIR)),
        };
        // Each configured size adds two pictures. With sizes "16,32" this adds four paths, such as
        // usr/share/icons/hicolor/16x16/apps/quillbox-attention.png.
        for (const QString& size : iconSizes()) {
            for (const QString& name :
                 {QStringLiteral("quillbox"), QStringLiteral("quillbox-attention")})
                files
                    << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size, name);
        }
        files.sort();
        return files;
    }

    static QStringList iconSizes()
    {
        // The build passes the sizes as one comma-separated string. QString::split keeps empty
        // parts, so an empty string gives one empty size rather than none.
        return QStringLiteral(QUILLBOX_ICON_SIZES).split(QLatin1Char(','));
    }

    static QStringList filesUnder(const QString& root)
    {
        QStringList files;
        // Hidden and system entries are listed too, so a stray dot-file in the stage fails the
        // comparison. Only files are listed, so empty folders never affect it.
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    static QByteArray run(const QString& program, const QStringList& arguments, int* exitCode,
                          const QString& workingDir = {})
    {
        QProcess process;
        // Merged channels, so a failure message carries both error output and normal output.
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!workingDir.isEmpty())
            process.setWorkingDirectory(workingDir);
        process.start(program, arguments);
        // Waits ten minutes at most. A hung process is killed and then reaped, and an abnormal
        // exit reports -1 instead of an exit code.
        if (!process.waitForFinished(600000)) {
            process.kill();
            process.waitForFinished();
        }
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return process.readAll();
    }

    // Returns false both when the path cannot be stat'ed and when the owner or the permission bits
    // differ. Only the nine permission bits are compared, while the warning also prints the
    // special bits.
    static bool modeAndOwner(const QString& path, mode_t mode, uid_t owner)
    {
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return false;
        if ((info.st_mode & 0777) != mode || info.st_uid != owner) {
            qWarning("%s: mode %o owner %u", qPrintable(path), unsigned(info.st_mode & 07777),
                     unsigned(info.st_uid));
            return false;
        }
        return true;
    }

    // Root of the staged installation, shared by every slot and removed with the test object.
    QTemporaryDir stage_;
    QString deb_; // the package made by packageHoldsTheInstallation

private Q_SLOTS:
    void initTestCase()
    {
        // Every later slot builds its paths under this folder, so an invalid folder stops the run
        // here.
        QVERIFY(stage_.isValid());
        // Other users must reach the staged tree: the installed program runs as one of them.
        QVERIFY(::chmod(QFile::encodeName(stage_.path()).constData(), 0755) == 0);
    }

    void installLaysOutTheFiles()
    {
        // DESTDIR makes the install put its /usr paths under the stage, so the test never writes
        // into the machine's own /usr.
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), stage_.path());
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(QUILLBOX_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(QUILLBOX_BUILD_DIR),
                       QStringLiteral("--prefix"), QStringLiteral("/usr")});
        // Five minutes for the install. Its merged output becomes the failure message.
        QVERIFY(install.waitForFinished(300000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        // An exact match: nothing more, nothing less, and no generated leftovers.
        QCOMPARE(filesUnder(stage_.path()), expectedFiles());
        const QString usr = stage_.path() + QStringLiteral("/usr");
        QVERIFY(QFileInfo(usr + QStringLiteral("/bin/quillbox")).isExecutable());
        // The installed program finds the publicity window's module in the installation.
        const QStringList modules = publicity_loader::modulePaths(usr + QStringLiteral("/bin"));
        QVERIFY2(std::any_of(modules.begin(), modules.end(),
                             [&](const QString& path) {
                                 // Both conditions are needed: a path inside the stage that also
                                 // exists on disk.
                                 return path.startsWith(usr) && QFileInfo::exists(path);
                             }),
                 qPrintable(modules.join(QLatin1Char(' '))));
        // ... and never the one of the build tree it was made in.
        for (const QString& path : modules)
            QVERIFY2(!path.startsWith(QStringLiteral(QUILLBOX_BUILD_DIR)), qPrintable(path));
        // The shipped empty database is only read: each user gets a copy.
        QVERIFY(modeAndOwner(usr + QStringLiteral("/share/quillbox/dbn.ib"), 0644, ::geteuid()));
        // The shipped database must equal the build's empty database byte for byte.
        QFile shipped(usr + QStringLiteral("/share/quillbox/dbn.ib"));
        QFile empty(QStringLiteral(QUILLBOX_EMPTY_DB));
        QVERIFY(shipped.open(QIODevice::ReadOnly) && empty.open(QIODevice::ReadOnly));
        QVERIFY(shipped.readAll() == empty.readAll());

        // The plain picture and the one that asks for attention, at each size.
        for (const QString& size : iconSizes()) {
            for (const QString& name :
                 {QStringLiteral("quillbox"), QStringLiteral("quillbox-attention")}) {
                const QImage icon(
                    usr + QStringLiteral("/share/icons/hicolor/%1x%1/apps/%2.png").arg(size, name));
                // The folder name is the size, so "48" must give a 48x48 image. A missing file
                // loads as a null image of size 0x0 and fails here.
                QVERIFY2(icon.size() == QSize(size.toInt(), size.toInt()), qPrintable(name));
                QVERIFY(icon.hasAlphaChannel());
                // Drawn, not blank: the middle of the note is opaque.
                QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2).alpha(), 255);
            }
            const QString folder =
                usr + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size);
            // The two variants must differ in their pixels, so the attention picture is not a copy
            // of the plain one.
            QVERIFY(QImage(folder + QStringLiteral("quillbox.png")) !=
                    QImage(folder + QStringLiteral("quillbox-attention.png")));
        }

        QFile desktop(usr +
                      QStringLiteral("/share/applications/example.quillbox.Quillbox.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        // Each required entry must appear as a whole line, so an extra space or another value
        // fails.
        const QList<QByteArray> lines = desktop.readAll().split('\n');
        for (const char* line : {"[Desktop Entry]", "Name=Quillbox", "Icon=quillbox",
                                 "Exec=quillbox", "Categories=Utility;", "Type=Application"})
            QVERIFY2(lines.contains(QByteArray(line)), line);

        int code = 0;
        const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        // A missing tool fails rather than skips, so the metadata checks can never pass unseen.
        QVERIFY2(!appstream.isEmpty(), "appstreamcli is not installed (package appstream)");
        QByteArray out =
            run(appstream,
                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                 usr + QStringLiteral("/share/metainfo/example.quillbox.Quillbox.metainfo.xml")},
                &code);
        QVERIFY2(code == 0, out.constData());
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(),
                 "desktop-file-validate is not installed (package desktop-file-utils)");
        out = run(validator,
                  {usr + QStringLiteral("/share/applications/example.quillbox.Quillbox.desktop")},
                  &code);
        // The validator can exit with 0 while still printing hints, so its output must also be
        // empty.
        QVERIFY2(code == 0 && out.trimmed().isEmpty(), out.constData());
    }

    // A user who is not root starts the installed program for the first time: it makes the
    // user's own database from the installed one and keeps the user's data in it.
    void installedProgramKeepsAUsersNotes()
    {
        // Relies on installLaysOutTheFiles having staged the program earlier in this run.
        const QString program = stage_.path() + QStringLiteral("/usr/bin/quillbox");
        if (!QFileInfo::exists(program))
            QSKIP("installLaysOutTheFiles did not install the program");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        const bool asRoot = ::geteuid() == 0;
        if (asRoot && setpriv.isEmpty())
            QSKIP("setpriv is not installed");
        // Under root the program runs as uid and gid 65534 through setpriv, so it is a user other
        // than the owner of the stage. Otherwise the current user plays that role.
        const uid_t user = asRoot ? 65534 : ::geteuid(); // nobody
        const gid_t group = asRoot ? 65534 : ::getegid();

        const QString home = stage_.path() + QStringLiteral("/home");
        // The home belongs to that user with mode 0700. The folders the program makes under it are
        // then made by the user, which the mode and owner checks below rely on.
        QVERIFY(QDir().mkdir(home));
        QVERIFY(::chown(QFile::encodeName(home).constData(), user, group) == 0);
        QVERIFY(::chmod(QFile::encodeName(home).constData(), 0700) == 0);
        // A fresh environment instead of the system one. Only HOME, PATH, the platform, the trace
        // rule and any sanitizer settings reach the program.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        // The offscreen platform lets the window program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Turns on the statement trace on standard error, which the loop below reads.
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("quillbox.db.sql.debug=true"));
        // A user's clean environment, but for the sanitizers' settings of a sanitizer build:
        // the database engine is not instrumented, and its memory would read as leaks.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (qEnvironmentVariableIsSet(name))
                env.insert(QLatin1String(name), qEnvironmentVariable(name));
        }
        // Each call returns a separately owned process. Under root, setpriv switches both ids and
        // clears the supplementary groups before starting the executable, so the child keeps no
        // privilege of the test.
        const auto asUser = [&](const QString& executable, const QStringList& arguments) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(env);
            process->setWorkingDirectory(home);
            if (asRoot) {
                process->start(setpriv, QStringList{QStringLiteral("--reuid=65534"),
                                                    QStringLiteral("--regid=65534"),
                                                    QStringLiteral("--clear-groups"), executable} +
                                            arguments);
            } else {
                process->start(executable, arguments);
            }
            return process;
        };

        auto quillbox = asUser(program, {});
        QByteArray log;
        QDeadlineTimer deadline(60000);
        // Polls in steps of 100 ms and accumulates standard error until the marker appears, the
        // process stops, or the minute runs out. The check after the loop decides which of these
        // happened.
        while (!log.contains("DataSzerokosc") && !deadline.hasExpired() &&
               quillbox->state() != QProcess::NotRunning) {
            quillbox->waitForReadyRead(100);
            log += quillbox->readAllStandardError();
        }
        QVERIFY2(log.contains("DataSzerokosc"), log.constData());

        const QString data = home + QStringLiteral("/.local/share");
        const QString database = data + QStringLiteral("/quillbox/dbn.ib");
        // The trace must name the per-user copy under HOME/.local/share/quillbox, not the database
        // installed under usr/share.
        const QByteArray connected = "-- connected to " + QFile::encodeName(database);
        QVERIFY(log.contains(connected));
        // Every folder the program created on the way is 0700 and belongs to the user. The
        // database file is 0600, closed to everyone else.
        QVERIFY(modeAndOwner(home + QStringLiteral("/.local"), 0700, user));
        QVERIFY(modeAndOwner(data, 0700, user));
        QVERIFY(modeAndOwner(data + QStringLiteral("/quillbox"), 0700, user));
        QVERIFY(modeAndOwner(database, 0600, user));

        // While the program holds it open, another program of the same user stores notes in
        // it: the user's database and its lock folder are fully the user's.
        auto writer = asUser(
            QStringLiteral(QUILLBOX_DB_WRITER),
            {QStringLiteral("notes"), database, QStringLiteral("note "), QStringLiteral("1")});
        // The check below expects the one note stored here to be titled "note 0".
        QVERIFY(writer->waitForFinished(60000));
        QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
        // The program must still be running, so the write happened while it held the database
        // open.
        QCOMPARE(quillbox->state(), QProcess::Running);
        // Killed, not closed, so the note must already be in the file without the program's own
        // shutdown.
        quillbox->kill();
        QVERIFY(quillbox->waitForFinished(30000));

        // Opened by the test process after both children have ended. The transaction returns the
        // first title, or an empty string if the table is empty.
        TDM dm(database);
        QVERIFY(dm.Connect());
        const QString titles = dm.transact([](DbSession& db) {
            auto query = db.open(QStringLiteral("SELECT Tytul FROM NOTATKI"));
            return query->fetch() ? query->text(0) : QString();
        });
        QCOMPARE(titles, QStringLiteral("note 0"));
    }

    void packageHoldsTheInstallation()
    {
        // Removed first, so that the count of packages below sees only the one made now.
        const QString packageDir = QStringLiteral(QUILLBOX_BUILD_DIR "/package");
        QDir(packageDir).removeRecursively();
        int code = 0;
        QByteArray out =
            run(QStringLiteral(QUILLBOX_CPACK), {QStringLiteral("-G"), QStringLiteral("DEB")},
                &code, QStringLiteral(QUILLBOX_BUILD_DIR));
        QVERIFY2(code == 0, out.constData());
        const QStringList debs = QDir(packageDir).entryList({QStringLiteral("quillbox_*.deb")});
        // Exactly one package must match the name pattern.
        QCOMPARE(debs.size(), 1);
        const QString deb = packageDir + QLatin1Char('/') + debs.first();
        // Recorded before the name check, so lintian still runs on a package whose name carries
        // another version.
        deb_ = deb;
        QVERIFY2(debs.first().startsWith(QStringLiteral("quillbox_3.0_")),
                 qPrintable(debs.first()));

        out = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb}, &code);
        QCOMPARE(code, 0);
        QStringList files;
        // Each line of the listing looks like "-rwxr-xr-x root/root 123 … ./usr/bin/quillbox", and
        // only regular files start with '-'. The last field is the path. Dropping everything up to
        // the first '/' turns "./usr/bin/quillbox" into "usr/bin/quillbox", the form expectedFiles
        // uses.
        for (const QByteArray& line : out.split('\n')) {
            if (!line.startsWith('-'))
                continue; // directories and links
            QString path = QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
            files << path.mid(path.indexOf(QLatin1Char('/')) + 1);
        }
        files.sort();
        QCOMPARE(files, expectedFiles());
        // The listing must contain root-owned rwxr-xr-x entries and the program's path.
        QVERIFY2(out.contains("-rwxr-xr-x root/root") && out.contains("./usr/bin/quillbox"),
                 out.constData());

        // `-f` with a field name prints just that control field, here the dependency list.
        out = run(QStringLiteral("dpkg-deb"),
                  {QStringLiteral("-f"), deb, QStringLiteral("Depends")}, &code);
        QCOMPARE(code, 0);
        // The libraries it links (found by dpkg-shlibdeps) and the engine plugin it loads.
        // The web engine comes in through the publicity window's module.
        for (const char* package : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libfbclient2",
                                    "libqt6webenginewidgets6", "firebird3.0-server-core"})
            QVERIFY2(out.contains(package),
                     qPrintable(QString::fromUtf8(out) + QLatin1String(package)));

        // apt accepts it on this system with its dependencies met (a dry run: the machine's
        // own installation is not touched).
        if (::geteuid() != 0)
            QSKIP("apt-get needs root to plan an installation");
        // `-s` only simulates. "Inst quillbox" in the output shows that apt planned to install
        // this package with its dependencies.
        out = run(QStringLiteral("apt-get"),
                  {QStringLiteral("install"), QStringLiteral("-s"),
                   QStringLiteral("--no-install-recommends"), deb},
                  &code);
        QVERIFY2(code == 0 && out.contains("Inst quillbox"), out.constData());
    }

    // Debian's own package checker finds nothing to warn of, let alone an error.
    void packagePassesLintian()
    {
        // Uses the path left by packageHoldsTheInstallation earlier in the run.
        if (deb_.isEmpty())
            QSKIP("packageHoldsTheInstallation made no package");
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty())
            QSKIP("lintian is not installed (package lintian)");
        int code = 0;
        const QByteArray out = run(
            lintian, {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb_}, &code);
        QStringList complaints;
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("E: ") || line.startsWith("W: "))
                complaints << QString::fromUtf8(line);
        }
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));
        QVERIFY2(code == 0, out.constData());
    }

    // The manual page and the changelog are what man and lintian read: gzip data of the
    // sources beside the build, the manual page with every option of --help.
    void documentationIsInstalledReadable()
    {
        const QString usr = stage_.path() + QStringLiteral("/usr");
        const QString page = usr + QStringLiteral("/share/man/man1/quillbox.1.gz");
        if (!QFileInfo::exists(page))
            QSKIP("installLaysOutTheFiles did not install the manual page");
        int code = 0;
        // `-dc` writes the decompressed page to standard output, leaving the file as it is.
        const QByteArray source = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page}, &code);
        QCOMPARE(code, 0);
        QFile original(QStringLiteral(QUILLBOX_SOURCE_DIR "/data/quillbox.1"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The page must equal the source byte for byte, so installing only compressed it.
        QCOMPARE(source, original.readAll());
        const QByteArray help =
            run(QStringLiteral(QUILLBOX_PROGRAM), {QStringLiteral("--help")}, &code);
        QCOMPARE(code, 0);
        // Every option --help lists, as roff writes it (dashes escaped).
        static const QRegularExpression option(QStringLiteral("(?:^|[ ,])(--?[a-z]+)"));
        for (const QString& line : QString::fromUtf8(help).split(QLatin1Char('\n'))) {
            // Only option lines, which are indented by two spaces and start with a dash, are read.
            if (!line.startsWith(QStringLiteral("  -")))
                continue;
            // Only the first 24 characters, the option column, are searched, so dashes inside the
            // descriptions are not taken as options.
            auto matches = option.globalMatch(line.left(24));
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                QString roff = name;
                // "--help" becomes "\-\-help", the way roff source spells it.
                roff.replace(QLatin1Char('-'), QStringLiteral("\\-"));
                QVERIFY2(source.contains(roff.toUtf8()), qPrintable(name));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestInstallation)
#include "TestInstallation.moc"

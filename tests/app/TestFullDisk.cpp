#include "support/ProgramEnvironment.h"
#include "support/TestDatabase.h"
#include "support/Validation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A file system of 6 MB of its own, mounted for the test and taken away after it.
class SmallDisk
{
public:
    SmallDisk() : path_(freshTestDirectory())
    {
        if (::geteuid() != 0) {
            problem_ = QStringLiteral("mounting a small file system needs root");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, "size=6m") != 0)
            problem_ = QStringLiteral("cannot mount a tmpfs: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallDisk()
    {
        if (problem_.isEmpty())
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString problem() const { return problem_; }
    QString file(const QString& name) const { return path_ + u'/' + name; }

    // Writes a file of zeros until the file system has no block left, as `dd` would.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(file(QStringLiteral("fill"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray zeros(4096, '\0');
        while (::write(fd, zeros.constData(), size_t(zeros.size())) > 0) {
        }
        const bool full = errno == ENOSPC;
        // The last part block, byte by byte.
        while (::write(fd, zeros.constData(), 1) > 0) {
        }
        ::close(fd);
        return full;
    }
    bool free() const { return QFile::remove(file(QStringLiteral("fill"))); }

private:
    QString path_;
    QString problem_;
};

// The built program on the database, offscreen, until it traces `stage` ("window built": every
// connection and the engine's shared files are made by then); what it wrote to its error
// channel until then goes to *log.
bool startProgram(QProcess& process, const QString& database, const QByteArray& stage,
                  QByteArray* log = nullptr)
{
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("QUILLBOX_TRACE"), QStringLiteral("1"));
    env.remove(QStringLiteral("QUILLBOX_DATABASE"));
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(QUILLBOX_PROGRAM), {QStringLiteral("--database"), database});
    if (!process.waitForStarted())
        return false;
    QByteArray err;
    while (!err.contains(stage)) {
        if (!process.waitForReadyRead(60000))
            return false;
        err += process.readAllStandardError();
    }
    if (log)
        *log = err;
    return true;
}

// Ends the program as a session manager would; true when it ended by its quit sequence.
bool endsNormally(QProcess& process)
{
    if (process.state() != QProcess::Running) {
        qWarning() << "the program ended by itself:" << process.exitStatus() << process.exitCode();
        return false;
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(60000))
        return false;
    if (process.exitStatus() != QProcess::NormalExit)
        qWarning() << "the program crashed:" << process.readAllStandardError().right(2000);
    return process.exitStatus() == QProcess::NormalExit;
}

} // namespace

// The database on a file system that fills up. The engine maps its lock and event files into
// memory; a page of them without a disk block behind it kills the process on a full disk. The
// program keeps running through every moment a disk may fill, a write fails with a message,
// and once there is space again the notes are saved and the file is sound.
class TestFullDisk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void programSurvivesAFullDisk_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("the disk fills while the program is idle") << "idle";
        QTest::newRow("notes are saved on a full disk") << "save";
        QTest::newRow("the program starts on a full disk") << "start";
    }
    void programSurvivesAFullDisk()
    {
        QFETCH(QString, moment);
        SmallDisk disk;
        if (!disk.problem().isEmpty())
            QSKIP(qPrintable(disk.problem()));
        const QString database = disk.file(QStringLiteral("dbn.ib"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_EMPTY_DB), database));
        QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QProcess program;
        if (moment == QStringLiteral("start")) {
            // The engine's shared files cannot get their blocks: the database is refused as on
            // a full disk, and the program waits on its message instead of dying.
            QVERIFY(disk.fill());
            QByteArray log;
            QVERIFY2(startProgram(program, database, "database opened", &log),
                     qPrintable(QStringLiteral("the program ended (%1, exit code %2)")
                                    .arg(program.exitStatus() == QProcess::CrashExit
                                             ? QStringLiteral("crashed")
                                             : QStringLiteral("normally"))
                                    .arg(program.exitCode())));
            QVERIFY2(log.contains("no disk space"), log.constData());
        } else {
            QVERIFY(startProgram(program, database, "window built"));
        }
        if (moment == QStringLiteral("save")) {
            // Another program saves notes of 500 characters, 20 at each line it reads, until
            // the full disk refuses one: it ends by its failure, not by a signal.
            QProcess writer;
            writer.setProcessEnvironment(programEnvironment());
            writer.start(
                QStringLiteral(QUILLBOX_DB_WRITER),
                {QStringLiteral("hold"), database, QStringLiteral("long "), QStringLiteral("20")});
            QVERIFY(writer.waitForReadyRead(60000));
            QVERIFY(disk.fill());
            for (int round = 0; round < 50 && writer.state() == QProcess::Running; ++round) {
                writer.write("more\n");
                writer.waitForReadyRead(20000);
                writer.readAllStandardOutput();
            }
            writer.waitForFinished(60000);
            QCOMPARE(writer.state(), QProcess::NotRunning);
            QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
            QCOMPARE(writer.exitCode(), 1);
        } else if (moment == QStringLiteral("idle")) {
            QVERIFY(disk.fill());
        }
        // Past the alarm checker's pass and the list's reloads, the engine's clean-ups and the
        // other connections' start.
        QTest::qWait(12000);
        QVERIFY(endsNormally(program));

        // With space again, notes are saved and the file is sound.
        QVERIFY(disk.free());
        QProcess after;
        after.setProcessEnvironment(programEnvironment());
        after.start(
            QStringLiteral(QUILLBOX_DB_WRITER),
            {QStringLiteral("saved"), database, QStringLiteral("after "), QStringLiteral("3")});
        QVERIFY(after.waitForFinished(60000));
        QCOMPARE(after.exitCode(), 0);
        QCOMPARE(validationReport(database), QString());
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "TestFullDisk.moc"

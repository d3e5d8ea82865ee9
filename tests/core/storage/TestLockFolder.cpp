#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Runs a command line of the shell; its exit code (-1 when it did not run).
int shell(const QString& commandLine, const QStringList& runAs = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = runAs;
    if (!runAs.isEmpty())
        arguments << QStringLiteral("--");
    arguments << QStringLiteral("sh") << QStringLiteral("-c") << commandLine;
    const QString program = arguments.takeFirst();
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

// The lock folder of a database shared through a group, beside users who would turn it
// against each other: a member of the group and a user outside it, made by the test, act on
// the folder between the runs of a real second program that opens the database.
class TestLockFolder : public QObject
{
    Q_OBJECT

    QString suffix_ = QString::number(::getpid());
    QString group_ = QStringLiteral("qbxlk") + suffix_;
    QString member_ = QStringLiteral("qbxlkm") + suffix_;
    QString outsider_ = QStringLiteral("qbxlko") + suffix_;
    bool usersMade_ = false;

    QStringList asMember() const
    {
        return {QStringLiteral("runuser"), QStringLiteral("-u"), member_};
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("other local users can only be made by the superuser");
        for (const char* tool : {"useradd", "groupadd", "userdel", "groupdel", "runuser"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty() &&
                QStandardPaths::findExecutable(QLatin1String(tool), {QStringLiteral("/usr/sbin")})
                    .isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
        QCOMPARE(shell(QStringLiteral("groupadd %1 && useradd -M -N -G %1 %2 && useradd -M -N %3")
                           .arg(group_, member_, outsider_)),
                 0);
        usersMade_ = true;
    }
    void cleanupTestCase()
    {
        if (usersMade_)
            shell(QStringLiteral("userdel %1; userdel %2; groupdel %3")
                      .arg(member_, outsider_, group_));
    }

    void refusedOrUsed_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<bool>("asMember");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("reason");

        // In the database's folder, with $VICTIM the path of one of the opener's private files.
        QTest::newRow("no lock folder yet") << QString() << false << true << QString();
        QTest::newRow("a member's link as the folder")
            << QStringLiteral("mkdir mine && ln -s mine .dbn.lock") << true << false
            << QStringLiteral("it is a symbolic link");
        QTest::newRow("a member's link in the folder")
            << QStringLiteral("mkdir .dbn.lock && chmod 3770 .dbn.lock && "
                              "ln -s \"$VICTIM\" .dbn.lock/fb_init")
            << true << false << QStringLiteral("it holds a symbolic link, fb_init");
        QTest::newRow("a member's folder, not sticky")
            << QStringLiteral("mkdir .dbn.lock && chmod 2770 .dbn.lock") << true << false
            << QStringLiteral("not sticky");
        QTest::newRow("an outsider's file in the folder")
            << QStringLiteral("mkdir .dbn.lock && chmod 3770 .dbn.lock && touch .dbn.lock/fb_init "
                              "&& chown $OUTSIDER: .dbn.lock/fb_init")
            << false << false << QStringLiteral("outside the database file's group");
        QTest::newRow("own folder, not sticky: repaired")
            << QStringLiteral("mkdir .dbn.lock && chmod 2770 .dbn.lock") << false << true
            << QString();
    }
    // A folder another user could turn against the opener is refused with its reason, and the
    // opener's private file stays as it was; a sound one (or one the opener may repair) is used
    // and left sticky, so that no member may then replace the opener's lock files.
    void refusedOrUsed()
    {
        QFETCH(QString, attack);
        QFETCH(bool, asMember);
        QFETCH(bool, opens);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const QString shared = dir.filePath(QStringLiteral("shared"));
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        const QString database = shared + QStringLiteral("/dbn.ib");
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_EMPTY_DB), database));
        QFile secret(victim);
        QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("mine") == 4);
        secret.close();
        QCOMPARE(shell(QStringLiteral("chown root:%1 '%2' '%3' && chmod 2770 '%2' && "
                                      "chmod 660 '%3' && chmod 600 '%4'")
                           .arg(group_, shared, database, victim)),
                 0);

        if (!attack.isEmpty()) {
            const QString line = QStringLiteral("cd '%1' && VICTIM='%2' OUTSIDER=%3 && %4")
                                     .arg(shared, victim, outsider_, attack);
            QCOMPARE(shell(line, asMember ? this->asMember() : QStringList()), 0);
        }

        QProcess opener;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        opener.setProcessEnvironment(env);
        opener.start(QStringLiteral(QUILLBOX_DB_WRITER), {QStringLiteral("titles"), database});
        QVERIFY(opener.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(opener.readAllStandardError());
        QVERIFY2((opener.exitCode() == 0) == opens, qPrintable(errors));
        if (!reason.isEmpty())
            QVERIFY2(errors.contains(reason), qPrintable(errors));

        QFile after(victim);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("mine"));
        QCOMPARE(modeOf(victim), 0600);
        if (!opens)
            return;

        const QString lock = shared + QStringLiteral("/.dbn.lock");
        QCOMPARE(modeOf(lock), 03770);
        QVERIFY(QFile::exists(lock + QStringLiteral("/fb_init")));
        // A member of the group cannot put a link in place of the opener's lock file.
        QVERIFY(shell(QStringLiteral("ln -sf '%1' '%2/fb_init'").arg(victim, lock),
                      this->asMember()) != 0);
        QVERIFY(!QFileInfo(lock + QStringLiteral("/fb_init")).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestLockFolder)
#include "TestLockFolder.moc"

/*
 * Tests trusted_path::whyUntrusted on a small tree in a temporary folder. The test lays out
 * owner-only-writable folders and a module, and each row's Arrange function then changes modes,
 * owners or links before the module is checked. An empty reason means trusted, and a non-empty
 * reason is printed when a row fails. Rows that give a file to another user run only as the
 * superuser.
 */
#include "core/settings/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder tree under a temporary folder: <root>/app/lib/module.so, laid out as a case asks.
struct Tree
{
    QString root;
    QString app() const { return root + QStringLiteral("/app"); }
    QString lib() const { return app() + QStringLiteral("/lib"); }
    QString module() const { return lib() + QStringLiteral("/module.so"); }
};

using Arrange = std::function<void(const Tree&)>;

// Like any QVERIFY in a helper, a failure returns only from here, so callers check
// QTest::currentTestFailed.
void setMode(const QString& path, mode_t mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// The user "nobody": someone other than this user and the superuser.
uid_t anotherUser()
{
    const passwd* entry = ::getpwnam("nobody");
    // Falls back to a fixed uid when the system has no nobody entry.
    return entry ? entry->pw_uid : uid_t(65534);
}

void giveAway(const QString& path)
{
    // lchown changes the owner of a link itself rather than its target. gid_t(-1) leaves the group
    // unchanged.
    QVERIFY(::lchown(QFile::encodeName(path).constData(), anotherUser(), gid_t(-1)) == 0);
}

} // namespace

// Lets a std::function be stored as a test data column.
Q_DECLARE_METATYPE(Arrange)

// Which module files count as this user's own code: real folders and files, with modes and
// owners as another user on the machine could leave them.
class TestTrustedPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whyUntrusted_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<bool>("needsRoot");
        QTest::addColumn<bool>("trusted");

        // The base layout unchanged: folders 0755 and module 0644, all owned by this user.
        QTest::newRow("own folders, private") << Arrange([](const Tree&) {}) << false << true;
        QTest::newRow("module writable by everyone")
            << Arrange([](const Tree& t) { setMode(t.module(), 0666); }) << false << false;
        QTest::newRow("folder writable by everyone")
            << Arrange([](const Tree& t) { setMode(t.lib(), 0777); }) << false << false;
        QTest::newRow("parent writable by everyone")
            << Arrange([](const Tree& t) { setMode(t.app(), 0777); }) << false << false;
        // In a sticky folder only an entry's owner can rename or remove it, so a world-writable
        // sticky parent is expected to be trusted.
        QTest::newRow("parent writable by everyone, sticky")
            << Arrange([](const Tree& t) { setMode(t.app(), 01777); }) << false << true;
        QTest::newRow("folder of another user")
            << Arrange([](const Tree& t) { giveAway(t.lib()); }) << true << false;
        QTest::newRow("module of another user")
            << Arrange([](const Tree& t) { giveAway(t.module()); }) << true << false;
        // The sticky bit does not help when the folder inside it already belongs to another user.
        QTest::newRow("sticky parent, folder of another user") << Arrange([](const Tree& t) {
            setMode(t.app(), 01777);
            giveAway(t.lib());
        }) << true << false;
        // The module path becomes a link to a file in a world-writable folder, so the link
        // target's folder has to be checked as well.
        QTest::newRow("link to a module in an open folder") << Arrange([](const Tree& t) {
            QVERIFY(QDir().mkpath(t.root + QStringLiteral("/open")));
            setMode(t.root + QStringLiteral("/open"), 0777);
            QVERIFY(QFile::rename(t.module(), t.root + QStringLiteral("/open/real.so")));
            QVERIFY(QFile::link(t.root + QStringLiteral("/open/real.so"), t.module()));
        }) << false << false;
        QTest::newRow("missing") << Arrange([](const Tree& t) {
            QVERIFY(QFile::remove(t.module()));
        }) << false << false;
    }
    void whyUntrusted()
    {
        QFETCH(Arrange, arrange);
        QFETCH(bool, needsRoot);
        QFETCH(bool, trusted);
        // Changing a file's owner needs the superuser, so these rows are skipped for other users.
        if (needsRoot && ::geteuid() != 0)
            QSKIP("giving a file to another user needs the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Modes are set explicitly so that the umask cannot change what the base layout means.
        setMode(dir.path(), 0755);
        const Tree tree{dir.path()};
        QVERIFY(QDir().mkpath(tree.lib()));
        setMode(tree.app(), 0755);
        setMode(tree.lib(), 0755);
        QFile module(tree.module());
        QVERIFY(module.open(QIODevice::WriteOnly));
        module.close();
        setMode(tree.module(), 0644);
        arrange(tree);
        // A failed QVERIFY inside arrange returns only from the lambda, so the test stops here
        // before checking a half-built tree.
        if (QTest::currentTestFailed())
            return;
        // The temporary folder's own parents must be trustworthy for the case to mean anything.
        QVERIFY2(trusted_path::whyUntrusted(dir.path()).isEmpty(),
                 qPrintable(trusted_path::whyUntrusted(dir.path())));
        const QString why = trusted_path::whyUntrusted(tree.module());
        QVERIFY2(why.isEmpty() == trusted, qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestTrustedPath)
#include "TestTrustedPath.moc"

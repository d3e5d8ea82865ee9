/*
 * Tests instance_name on a real temporary tree. initTestCase makes two empty database files, a
 * symbolic link to one of them and a link to its folder, and the tests name these in several
 * spellings. serviceName is expected to give one bus name for each local file however it is
 * spelled, different names for different files and for server paths, and always a valid bus name.
 * databaseKey and displayName are checked on local and server paths.
 */
#include "core/settings/InstanceName.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The session bus name of a program's database: every way of naming one local file gives one
// name, two files give two, and the name is one the bus accepts.
class TestInstanceName : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    // dir_ lives as long as the test object, so the files made in initTestCase stay for every
    // test.
    QString path(const QString& relative) const { return dir_.filePath(relative); }

private Q_SLOTS:
    // Runs once before all tests. The files stay empty because only their paths matter.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("a/b")));
        for (const char* file : {"a/dbn.ib", "a/b/dbn.ib"}) {
            QFile f(path(QLatin1String(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // On Unix QFile::link makes a symbolic link: link.ib points to a/dbn.ib, and folder points
        // to the folder a.
        QVERIFY(QFile::link(path(QStringLiteral("a/dbn.ib")), path(QStringLiteral("link.ib"))));
        QVERIFY(QFile::link(path(QStringLiteral("a")), path(QStringLiteral("folder"))));
    }

    void sameDatabaseSameName_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("as is") << path(QStringLiteral("a/dbn.ib"));
        QTest::newRow("dot and dot-dot") << path(QStringLiteral("a/./b/../dbn.ib"));
        QTest::newRow("double slash") << dir_.path() + QStringLiteral("//a//dbn.ib");
        QTest::newRow("link to the file") << path(QStringLiteral("link.ib"));
        QTest::newRow("through a linked folder") << path(QStringLiteral("folder/dbn.ib"));
        // This relative spelling is resolved against the current directory, which the test sets to
        // dir_.
        QTest::newRow("relative") << QStringLiteral("a/dbn.ib");
    }
    void sameDatabaseSameName()
    {
        QFETCH(QString, spelling);
        // The current directory is restored before the comparison, so a failing row cannot leave
        // later tests in dir_.
        const QString saved = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        const QString name = instance_name::serviceName(spelling);
        QDir::setCurrent(saved);
        QCOMPARE(name, instance_name::serviceName(path(QStringLiteral("a/dbn.ib"))));
    }

    void otherDatabaseOtherName_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("file in a subfolder") << path(QStringLiteral("a/b/dbn.ib"));
        // The file does not need to exist to get its own name.
        QTest::newRow("not there yet") << path(QStringLiteral("a/new.ib"));
        // The same local path behind a host prefix is another database and must get another name.
        QTest::newRow("same path on a server")
            << QStringLiteral("server:") + path(QStringLiteral("a/dbn.ib"));
    }
    void otherDatabaseOtherName()
    {
        QFETCH(QString, other);
        QVERIFY(instance_name::serviceName(other) !=
                instance_name::serviceName(path(QStringLiteral("a/dbn.ib"))));
    }

    void serverPathIsKeptAsGiven()
    {
        // A server path is kept exactly as given.
        QCOMPARE(instance_name::databaseKey(QStringLiteral("host/3051:/srv/dbn.ib")),
                 QStringLiteral("host/3051:/srv/dbn.ib"));
        // A file that does not exist yet still gets the canonical path of its folder. The
        // temporary folder's own path may pass through a link, so it is canonicalised too.
        QCOMPARE(instance_name::databaseKey(path(QStringLiteral("a/new.ib"))),
                 QDir(dir_.path()).canonicalPath() + QStringLiteral("/a/new.ib"));
    }

    // A well-known bus name: dot-separated elements of letters, digits and underscores, none
    // beginning with a digit, at most 255 characters.
    void nameIsAValidBusName_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("local") << path(QStringLiteral("a/dbn.ib"));
        QTest::newRow("server") << QStringLiteral("host:/srv/dbn.ib");
        // Non-ASCII letters, a space, a hyphen and a colon all fall outside the bus-name alphabet,
        // yet the name must still match.
        QTest::newRow("odd characters") << path(QStringLiteral("ä ö-ü:1.ib"));
    }
    void nameIsAValidBusName()
    {
        QFETCH(QString, database);
        const QString name = instance_name::serviceName(database);
        // The group ends with +, so a name needs at least two dot-separated elements.
        static const QRegularExpression busName(
            QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
        QVERIFY2(busName.match(name).hasMatch(), qPrintable(name));
        QVERIFY(name.size() <= 255);
        QVERIFY(name.startsWith(QStringLiteral("org.quillbox.Quillbox.Db")));
    }

    // The caption and the tray icon name a database the user chose by its file name, and the
    // default one not at all.
    void displayNameNamesTheDatabase_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("name");
        QTest::newRow("the default one")
            << path(QStringLiteral("dbn.ib")) << true << QStringLiteral("Quillbox");
        QTest::newRow("another file")
            << path(QStringLiteral("a/team.ib")) << false << QStringLiteral("Quillbox - team.ib");
        // A colon inside a local file's name is kept in the display name.
        QTest::newRow("colon in a file's name")
            << path(QStringLiteral("a/x:1.ib")) << false << QStringLiteral("Quillbox - x:1.ib");
        QTest::newRow("on a server")
            << QStringLiteral("host:/srv/team.ib") << false << QStringLiteral("Quillbox - team.ib");
        QTest::newRow("on a server, with a port") << QStringLiteral("host/3051:/srv/notes/team.ib")
                                                  << false << QStringLiteral("Quillbox - team.ib");
        // On a server path only the part after the last backslash is shown.
        QTest::newRow("on a Windows server") << QStringLiteral("host:C:\\data\\team.ib") << false
                                             << QStringLiteral("Quillbox - team.ib");
        // A null database gives the bare program name.
        QTest::newRow("none") << QString() << false << QStringLiteral("Quillbox");
    }
    void displayNameNamesTheDatabase()
    {
        QFETCH(QString, database);
        QFETCH(bool, isDefault);
        QFETCH(QString, name);
        QCOMPARE(instance_name::displayName(database, isDefault), name);
    }
};

QTEST_GUILESS_MAIN(TestInstanceName)
#include "TestInstanceName.moc"

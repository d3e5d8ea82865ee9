/*
 * Checks how `server_login` picks the user name and password for a connection. The data-driven
 * test builds an environment from scratch and passes it with each database name to `choose`. The
 * second test changes this process's own state: it puts a password in the real environment, has
 * `takePasswordFromEnvironment` remove it, then checks that `forDatabase` still logs in with it
 * while a child process cannot see it. That state is not restored afterwards.
 */
#include "core/storage/ServerLogin.h"

#include <QProcess>
#include <QtTest>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

// Which user name and password a connection logs in with, for each kind of database name and
// each environment.
class TestServerLogin : public QObject
{
    Q_OBJECT

private slots:
    void loginFollowsTheDatabaseAndTheEnvironment_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("iscUser");     // "-" leaves the variable unset
        QTest::addColumn<QString>("iscPassword"); // "-" leaves the variable unset
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Each row gives its values in the same order as the five columns above.
        const auto row = [](const char* name, const QString& database, const QString& iscUser,
                            const QString& iscPassword, const QString& user,
                            const QString& password) {
            QTest::newRow(name) << database << iscUser << iscPassword << user << password;
        };
        // The expected fallback comes from `builtIn()` itself, so these rows keep passing whatever
        // the built-in login is.
        const QString builtInUser = server_login::builtIn().user;
        const QString builtInPassword = server_login::builtIn().password;
        row("server, both set", u"db.example:/srv/dbn.ib"_s, u"quillbox"_s, u"s3cret"_s,
            u"quillbox"_s, u"s3cret"_s);
        row("server with port, both set", u"127.0.0.1/3051:/srv/dbn.ib"_s, u"anna"_s,
            u"pa:ss word"_s, u"anna"_s, u"pa:ss word"_s);
        row("IPv6 server, both set", u"[::1]:/srv/dbn.ib"_s, u"anna"_s, u"x"_s, u"anna"_s, u"x"_s);
        row("server, none set", u"db.example:/srv/dbn.ib"_s, u"-"_s, u"-"_s, builtInUser,
            builtInPassword);
        // Empty values count as unset, so both parts fall back to the built-in login.
        row("server, both empty", u"db.example:/srv/dbn.ib"_s, u""_s, u""_s, builtInUser,
            builtInPassword);
        // User and password fall back separately: here only the password comes from `builtIn()`.
        row("server, user only", u"db.example:/srv/dbn.ib"_s, u"anna"_s, u"-"_s, u"anna"_s,
            builtInPassword);
        row("server, password only", u"db.example:/srv/dbn.ib"_s, u"-"_s, u"s3cret"_s, builtInUser,
            u"s3cret"_s);
        // For a local file the environment is ignored, even when it sets both variables.
        row("local file, both set", u"/home/anna/.local/share/quillbox/dbn.ib"_s, u"anna"_s,
            u"s3cret"_s, builtInUser, builtInPassword);
        // A colon inside a relative path does not make this a server name, so the built-in login
        // is expected.
        row("relative local file with a colon", u"./notes:old/dbn.ib"_s, u"anna"_s, u"s3cret"_s,
            builtInUser, builtInPassword);
        row("local file, none set", u"/tmp/dbn.ib"_s, u"-"_s, u"-"_s, builtInUser, builtInPassword);
    }
    void loginFollowsTheDatabaseAndTheEnvironment()
    {
        QFETCH(QString, database);
        QFETCH(QString, iscUser);
        QFETCH(QString, iscPassword);
        QFETCH(QString, user);
        QFETCH(QString, password);
        // Only `HOME` and the variables the row sets are present, so variables of the test's own
        // environment cannot change the outcome.
        QProcessEnvironment environment;
        environment.insert(u"HOME"_s, u"/home/anna"_s);
        if (iscUser != u"-"_s)
            environment.insert(u"ISC_USER"_s, iscUser);
        if (iscPassword != u"-"_s)
            environment.insert(u"ISC_PASSWORD"_s, iscPassword);
        const server_login::Login login = server_login::choose(database, environment);
        QCOMPARE(login.user, user);
        QCOMPARE(login.password, password);
    }

    // The server password given in ISC_PASSWORD is taken out of the environment: no child
    // process inherits it, and the process may not be dumped or traced; the login still uses
    // it.
    void thePasswordLeavesTheEnvironment()
    {
        // The process id makes the secret unique, so finding it in the child's output can only
        // mean it leaked.
        const QByteArray secret =
            "env-s3cret-" + QByteArray::number(QCoreApplication::applicationPid());
        qputenv("ISC_PASSWORD", secret);
        qputenv("ISC_USER", "anna");
        server_login::takePasswordFromEnvironment();

        QVERIFY(!qEnvironmentVariableIsSet("ISC_PASSWORD"));
        // `PR_GET_DUMPABLE` gives 0 once the process has been made undumpable.
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        const server_login::Login login = server_login::forDatabase(u"db.example:/srv/dbn.ib"_s);
        QCOMPARE(login.user, u"anna"_s);
        QCOMPARE(login.password, QString::fromLatin1(secret));
        // A password was given, so the user is not to be asked for one.
        QVERIFY(!server_login::mayAskTheUser(u"db.example:/srv/dbn.ib"_s,
                                             server_login::processEnvironment()));

        QProcess child;
        // `env` prints what the child inherited; finding `ISC_USER` there shows the environment
        // did reach the child and only the password was removed.
        child.start(u"env"_s, {});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray seen = child.readAllStandardOutput();
        QVERIFY(seen.contains("ISC_USER=anna"));
        QVERIFY2(!seen.contains(secret), seen.constData());
    }
};

QTEST_GUILESS_MAIN(TestServerLogin)
#include "TestServerLogin.moc"

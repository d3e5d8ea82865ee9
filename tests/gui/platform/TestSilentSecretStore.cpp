#include "gui/platform/SecretStore.h"
#include "support/BareSessionBus.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtTest>

// A secret store that takes calls and never answers: a second program owns the Secret
// Service's name on a private session bus and replies to nothing.
class TestSilentSecretStore : public QObject
{
    Q_OBJECT

    QTemporaryFile config_;
    QProcess bus_;
    QProcess service_;

    void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!secret_store::isBuiltIn())
            QSKIP("built without the secret store");
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        QVERIFY(config_.open());
        config_.write(bareSessionBusConfig());
        config_.flush();
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config_.fileName(),
                    QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QString address;
        QDeadlineTimer deadline(20000);
        while (address.isEmpty() && !deadline.hasExpired() &&
               bus_.state() != QProcess::NotRunning) {
            if (bus_.canReadLine() || bus_.waitForReadyRead(200))
                address = QString::fromUtf8(bus_.readLine()).trimmed();
        }
        QVERIFY2(!address.isEmpty(), "the private session bus did not start");
        // Before anything in this process reaches the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        service_.setProcessEnvironment(env);
        service_.start(QStringLiteral(QUILLBOX_SILENT_SERVICE),
                       {QStringLiteral("org.freedesktop.secrets")});
        QVERIFY(service_.waitForReadyRead(20000));
        QCOMPARE(service_.readLine().trimmed(), QByteArray("ready"));
    }
    void cleanupTestCase()
    {
        stop(service_);
        stop(bus_);
    }

    // The start stops waiting for such a store after a few seconds and goes on without a
    // remembered login (to the login window), saying so in the log; the store's own calls would
    // each wait 25 s, and then report a failure of their own.
    void givesUpOnAStoreThatNeverAnswers()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^the desktop's secret store did not answer within 5 s")));
        QVERIFY(!secret_store::readLogin(QStringLiteral("db.example:/srv/dbn.ib")).has_value());
        QCOMPARE(service_.state(), QProcess::Running);
    }
};

QTEST_MAIN(TestSilentSecretStore)
#include "TestSilentSecretStore.moc"

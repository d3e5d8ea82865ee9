// A second program for tests of services that never answer: it takes the bus name given as
// its argument on the session bus, accepts every call to every object and never replies.
// Prints "ready" once the name is its own.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {

class Silent : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    // Handled, and no reply is ever sent: the caller waits until its own time limit.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    Silent silent;
    if (!bus.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath) ||
        !bus.registerService(app.arguments().at(1)))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

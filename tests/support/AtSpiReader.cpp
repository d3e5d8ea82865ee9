/*
 * Finds an object in another process's accessibility tree and lists the names of its cells. The
 * constructor asks the desktop's session bus for the accessibility bus address, then keeps its own
 * named connection to that bus in bus_; every later query is a blocking call on it with a
 * ten-second limit. itemNames walks the registry's children to the application whose bus service
 * belongs to the given pid, searches it depth-first by accessible name with find, and keeps the
 * children whose role name fits. A failed or empty reply becomes an empty list or string rather
 * than an error, so a missing object reads as not found.
 */
#include "support/AtSpiReader.h"

#include "support/XDesktop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// The interface that carries GetChildren, GetRoleName and the Name property read below.
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
// Limit for every blocking call here; a peer that never replies stalls the caller this long for
// each call, and one search can make many calls.
constexpr int kCallTimeoutMs = 10000;
// Deep enough for a main window's widgets; a list's cells are not searched.
constexpr int kDepth = 12;

} // namespace

// The connection name includes this object's address, so two readers alive at once neither share
// nor replace each other's named connection.
AtSpiReader::AtSpiReader(const XDesktop& desktop)
    : connectionName_(QStringLiteral("atspi-reader-%1").arg(quintptr(this)))
{
    const QString sessionAddress =
        desktop.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QString sessionName = connectionName_ + QStringLiteral("-session");
    QString address;
    {
        // A temporary connection under its own name, closed again once the address is known; only
        // the accessibility bus connection is kept.
        QDBusConnection session = QDBusConnection::connectToBus(sessionAddress, sessionName);
        if (!session.isConnected()) {
            whyNot_ = QStringLiteral("no session bus at %1").arg(sessionAddress);
            // Returning here skips the disconnect further down, so the named connection is dropped
            // before leaving.
            QDBusConnection::disconnectFromBus(sessionName);
            return;
        }
        // Asking for the address starts the accessibility bus (at-spi-bus-launcher).
        const QDBusMessage reply =
            session.call(QDBusMessage::createMethodCall(
                             QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                             QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                         QDBus::Block, kCallTimeoutMs);
        // The address is the reply's first argument; an error reply or one without arguments
        // leaves address empty and records the error text.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            address = reply.arguments().first().toString();
        else
            whyNot_ = QStringLiteral("no accessibility bus: %1").arg(reply.errorMessage());
    }
    QDBusConnection::disconnectFromBus(sessionName);
    // Empty whenever the lookup failed, with whyNot_ already set.
    if (address.isEmpty())
        return;
    bus_.emplace(QDBusConnection::connectToBus(address, connectionName_));
    if (!bus_->isConnected()) {
        whyNot_ = QStringLiteral("the accessibility bus at %1 did not answer").arg(address);
        return;
    }
    // Set only once both buses answered; children, name and roleName use bus_ without a check, so
    // itemNames refuses to run before this.
    ready_ = true;
}

// The connection object is released before its name is removed from Qt's connections.
AtSpiReader::~AtSpiReader()
{
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
}

QProcessEnvironment AtSpiReader::programEnvironment(const XDesktop& desktop)
{
    QProcessEnvironment env = desktop.environment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return env;
}

// The reply's first argument is an array of (service name, object path) structures, each turned
// into an Object; an error reply yields an empty list.
QList<AtSpiReader::Object> AtSpiReader::children(const Object& object) const
{
    const QDBusMessage reply =
        bus_->call(QDBusMessage::createMethodCall(object.service, object.path, kAccessible,
                                                  QStringLiteral("GetChildren")),
                   QDBus::Block, kCallTimeoutMs);
    QList<Object> result;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return result;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        result.append({service, path.path()});
    }
    list.endArray();
    return result;
}

// Reads Name through the standard properties interface; the value comes wrapped in a variant and
// is unwrapped to a string, empty on any failure.
QString AtSpiReader::name(const Object& object) const
{
    const QDBusMessage reply =
        bus_->call(QDBusMessage::createMethodCall(object.service, object.path,
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Get"))
                       << kAccessible << QStringLiteral("Name"),
                   QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

QString AtSpiReader::roleName(const Object& object) const
{
    const QDBusMessage reply =
        bus_->call(QDBusMessage::createMethodCall(object.service, object.path, kAccessible,
                                                  QStringLiteral("GetRoleName")),
                   QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

// Depth-first: each child is tested by name before its own subtree, and the first match in that
// order wins. With depth 12, children down to twelve levels below from are tested; find(x, 1)
// tests x's children and then calls find with 0, which returns at once.
std::optional<AtSpiReader::Object> AtSpiReader::find(const Object& from, const QString& objectName,
                                                     int depth) const
{
    if (depth == 0)
        return std::nullopt;
    for (const Object& child : children(from)) {
        if (name(child) == objectName)
            return child;
        if (const std::optional<Object> found = find(child, objectName, depth - 1))
            return found;
    }
    return std::nullopt;
}

std::optional<QStringList> AtSpiReader::itemNames(qint64 pid, const QString& objectName) const
{
    if (!ready_)
        return std::nullopt;
    const Object registry{QStringLiteral("org.a11y.atspi.Registry"),
                          QStringLiteral("/org/a11y/atspi/accessible/root")};
    // Each registered application is a child of the registry root; the one wanted is picked by
    // asking the bus daemon for the process id behind its service name.
    for (const Object& application : children(registry)) {
        if (bus_->interface()->servicePid(application.service).value() != pid)
            continue;
        const std::optional<Object> object = find(application, objectName, kDepth);
        // The first application of that pid settles the answer: without the object there is no
        // value, and other applications are not searched.
        if (!object)
            return std::nullopt;
        QStringList names;
        for (const Object& item : children(*object)) {
            // The cells a screen reader reads: not the headers, nor the table's corner.
            const QString role = roleName(item);
            // Role names are matched by substring, so any role whose name contains cell or item
            // counts.
            if (role.contains(QStringLiteral("cell")) || role.contains(QStringLiteral("item")))
                names.append(name(item));
        }
        return names;
    }
    return std::nullopt;
}

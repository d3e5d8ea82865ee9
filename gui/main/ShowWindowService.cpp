/*
 * Offers this program's window on the D-Bus session bus and asks other running copies about
 * theirs. offer registers the object before the name and removes the object again if the name is
 * already taken. bus_ and serviceName_ are set only when both steps succeed, and the destructor
 * undoes both only in that case. The static askToShow and otherWindows act as clients: they call
 * Show or Geometry on other programs' names, with bus auto-start turned off and a blocking wait.
 * Geometry answers through a callback that the owner installs with setGeometrySource.
 */
#include "gui/main/ShowWindowService.h"

#include "core/settings/InstanceName.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLoggingCategory>

namespace {
// Informational lines only when asked for (QT_LOGGING_RULES="quillbox.show.info=true").
Q_LOGGING_CATEGORY(lcShow, "quillbox.show", QtWarningMsg)
} // namespace

ShowWindowService::ShowWindowService(QObject* parent) : QObject(parent) {}

ShowWindowService::~ShowWindowService()
{
    // serviceName_ is empty unless offer succeeded, so a program that never held the name
    // unregisters nothing.
    if (serviceName_.isEmpty())
        return;
    bus_.unregisterObject(kObjectPath);
    bus_.unregisterService(serviceName_);
}

bool ShowWindowService::offer(const QDBusConnection& bus, const QString& serviceName)
{
    if (!bus.isConnected()) {
        qCInfo(lcShow) << "no session bus: --show cannot reach this program";
        return false;
    }
    // registerObject and registerService are non-const, so they work on a copy of the connection
    // that refers to the same bus.
    QDBusConnection connection = bus;
    // The object first: a caller that sees the name can call it at once.
    if (!connection.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(lcShow) << "cannot offer" << kObjectPath << "on the session bus";
        return false;
    }
    if (!connection.registerService(serviceName)) {
        // Removes the object again, so a program that lost the name race exports nothing on the
        // bus.
        connection.unregisterObject(kObjectPath);
        qCInfo(lcShow).noquote() << "another program of this database holds" << serviceName
                                 << "and answers --show";
        return false;
    }
    bus_ = connection;
    serviceName_ = serviceName;
    return true;
}

bool ShowWindowService::askToShow(const QDBusConnection& bus, const QString& serviceName,
                                  int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, kObjectPath, kInterface,
                                                       QStringLiteral("Show"));
    // Nothing is to be started by the bus: the caller starts the program itself.
    call.setAutoStartService(false);
    // Waits up to timeoutMs for the reply. An error reply, such as no owner for the name or a
    // timeout, counts as no answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    qCInfo(lcShow).noquote() << "no running program answered at" << serviceName << ":"
                             << reply.errorName();
    return false;
}

void ShowWindowService::Show()
{
    Q_EMIT showRequested();
}

QRect ShowWindowService::Geometry() const
{
    // When no source has been set, the answer is an invalid, empty rectangle.
    return geometry_ ? geometry_() : QRect();
}

QList<QRect> ShowWindowService::otherWindows(const QDBusConnection& bus, const QString& ownName,
                                             int timeoutMs)
{
    QList<QRect> windows;
    if (!bus.isConnected() || !bus.interface())
        return windows;
    // A failed listing of bus names yields an empty list, so no windows are found.
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString& name : names) {
        // Only names with the instance prefix are asked, and this program's own name is left out.
        if (!name.startsWith(QLatin1String(instance_name::kServicePrefix)) || name == ownName)
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(name, kObjectPath, kInterface,
                                                           QStringLiteral("Geometry"));
        call.setAutoStartService(false);
        // Each name can cost up to timeoutMs, so the total wait grows with the number of programs.
        const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        const QRect window = qdbus_cast<QRect>(reply.arguments().constFirst());
        // Invalid rectangles, such as those from a program with no geometry source, are dropped.
        if (window.isValid())
            windows << window;
    }
    return windows;
}

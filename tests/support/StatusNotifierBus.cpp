/*
 * Acts as a status-notifier host by running dbus-send through the caller's runner and reading its
 * printed reply as text. Watcher properties come from the fixed watcher name and path; item calls
 * split the item string at its first slash into bus name and object path. Results are found by
 * matching text in the reply, so a failed run, which gives an empty string, reads as false, as no
 * items or as an empty property.
 */
#include "support/StatusNotifierBus.h"

#include <QRegularExpression>

namespace status_notifier_bus {

namespace {

QString watcherProperty(const Runner& run, const QString& name)
{
    return run(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.kde.StatusNotifierWatcher"),
                QStringLiteral("/StatusNotifierWatcher"),
                QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                QStringLiteral("string:org.kde.StatusNotifierWatcher"),
                QStringLiteral("string:") + name});
}

} // namespace

bool hostRegistered(const Runner& run)
{
    return watcherProperty(run, QStringLiteral("IsStatusNotifierHostRegistered"))
        .contains(QStringLiteral("boolean true"));
}

QStringList items(const Runner& run)
{
    const QString reply = watcherProperty(run, QStringLiteral("RegisteredStatusNotifierItems"));
    QStringList items;
    // Each registered item appears in the reply as a quoted string; the capture is the text
    // between the quotes, and an empty quoted string does not match.
    const QRegularExpression item(QStringLiteral("string \"([^\"]+)\""));
    for (auto it = item.globalMatch(reply); it.hasNext();)
        items << it.next().captured(1);
    return items;
}

bool activate(const Runner& run, const QString& item)
{
    // For ":1.5/StatusNotifierItem" the destination is ":1.5" and the path "/StatusNotifierItem";
    // slash <= 0 rejects a string with no slash or one starting with it, where no bus name would
    // be left.
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    // Activate is sent with coordinates 0, 0; success means only that the runner's output is not
    // null, and SwaySession::run returns a null string on any failure.
    return !run(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=") + item.left(slash), item.mid(slash),
                 QStringLiteral("org.kde.StatusNotifierItem.Activate"), QStringLiteral("int32:0"),
                 QStringLiteral("int32:0")})
                .isNull();
}

QString property(const Runner& run, const QString& item, const QString& name)
{
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return {};
    const QString reply = run(QStringLiteral("dbus-send"),
                              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=") + item.left(slash), item.mid(slash),
                               QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                               QStringLiteral("string:org.kde.StatusNotifierItem"),
                               QStringLiteral("string:") + name});
    // Only a string-typed variant matches; a property of another type gives an empty result.
    const QRegularExpressionMatch value =
        QRegularExpression(QStringLiteral("variant\\s+string \"([^\"]*)\"")).match(reply);
    return value.hasMatch() ? value.captured(1) : QString();
}

} // namespace status_notifier_bus

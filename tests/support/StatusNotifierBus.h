#pragma once

// What a status-notifier host (a panel's tray) reads and sends over the session bus, as the
// dbus-send tool run by the given runner on a desktop's bus does it: whether a host is there,
// the items registered with the watcher, a click on an item, and an item's properties.

#include <QString>
#include <QStringList>
#include <functional>

namespace status_notifier_bus {

// Runs a program on the desktop and gives its standard output ("" on failure).
using Runner = std::function<QString(const QString& program, const QStringList& arguments)>;

bool hostRegistered(const Runner& run);
// Bus name and path of each item.
QStringList items(const Runner& run);
// What the host sends for a left click on the item.
bool activate(const Runner& run, const QString& item);
// A string property of the item ("Status", "Title", ...); empty when it cannot be read.
QString property(const Runner& run, const QString& item, const QString& name);

} // namespace status_notifier_bus

#pragma once

// A QMenu offered to a desktop panel over the com.canonical.dbusmenu protocol: the panel reads
// the entries (GetLayout), draws the menu itself and sends back which entry was clicked
// (Event), which triggers the entry's action here. Status-notifier panels show a tray icon's
// menu this way.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QMenu;

// An entry and its properties.
struct DBusMenuItem
{
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemList = QList<DBusMenuItem>;

// Properties a panel should drop from an entry.
struct DBusMenuItemKeys
{
    int id = 0;
    QStringList properties;
};
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;

// An entry with its properties and the entries under it.
struct DBusMenuLayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// A click, hover or other doing of the user as a panel reports it.
struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

Q_DECLARE_METATYPE(DBusMenuItem)
Q_DECLARE_METATYPE(DBusMenuItemKeys)
Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuEvent)

class DBusMenuExporter : public QObject
{
    Q_OBJECT
public:
    // The menu's entries get the ids 1, 2, ... in their order; 0 is the menu itself.
    explicit DBusMenuExporter(QMenu* menu, QObject* parent = nullptr);

    // Offers the menu at path on bus.
    bool exportOn(QDBusConnection bus, const QString& path);

    // The entries as the protocol describes them, for the adaptor.
    DBusMenuLayoutItem layout(int parentId, int depth, const QStringList& propertyNames) const;
    DBusMenuItemList groupProperties(const QList<int>& ids, const QStringList& propertyNames) const;
    QVariant property(int id, const QString& name) const;
    // Acts on a clicked entry; false for an id that names no entry.
    bool event(int id, const QString& eventId);
    uint revision() const { return revision_; }

signals:
    void layoutUpdated(uint revision, int parent);

private:
    QAction* action(int id) const;
    QVariantMap properties(int id, const QStringList& names) const;

    QPointer<QMenu> menu_;
    uint revision_ = 1;
};

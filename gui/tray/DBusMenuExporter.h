#pragma once

// A QMenu offered to a desktop panel over the com.canonical.dbusmenu protocol: the panel reads
// the entries (GetLayout, GetGroupProperties, GetProperty), draws the menu itself and sends
// back which entry was clicked (Event, or EventGroup for several events at once), which
// triggers the entry's action here. Status-notifier panels show a tray icon's menu this way.
// An id that names no entry is an error for the calls about one entry, and listed among the
// id errors of the calls about several.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QHash>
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
    // 0 is the menu itself; each entry gets an id of its own (1, 2, ...) when first offered
    // and keeps it while it is in the menu, so a click the panel sends for a menu it read
    // before an entry came or went still reaches the entry it showed.
    explicit DBusMenuExporter(QMenu* menu, QObject* parent = nullptr);

    // Offers the menu at path on bus.
    bool exportOn(QDBusConnection bus, const QString& path);
    // The bus the menu is offered on.
    QDBusConnection bus() const { return bus_; }

    // The entries as the protocol describes them, for the adaptor.
    // Whether the id names the menu or one of its entries.
    bool contains(int id) const;
    DBusMenuLayoutItem layout(int parentId, int depth, const QStringList& propertyNames) const;
    // The entries of ids (every entry and the menu when ids is empty); ids that name none
    // are left out.
    DBusMenuItemList groupProperties(const QList<int>& ids, const QStringList& propertyNames) const;
    // A property of an entry, its default when not set ("enabled" and "visible" true, "type"
    // "standard", "label" empty); invalid for an unknown entry or property.
    QVariant property(int id, const QString& name) const;
    // Acts on a clicked entry; false for an id that names no entry.
    bool event(int id, const QString& eventId);
    uint revision() const { return revision_; }

signals:
    void layoutUpdated(uint revision, int parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action(int id) const;
    int idOf(QAction* action) const;
    QList<QAction*> entries() const;
    QVariantMap properties(int id, const QStringList& names) const;

    QPointer<QMenu> menu_;
    QDBusConnection bus_{QString()};
    uint revision_ = 1;
    bool layoutPending_ = false;
    // Filled as entries are first offered; ids are never given twice.
    mutable QHash<QAction*, int> ids_;
    mutable int lastId_ = 0;
};

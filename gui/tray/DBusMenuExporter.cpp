/*
 * Makes a QMenu readable and clickable over D-Bus. The stream operators turn the protocol's
 * structures into D-Bus arguments and back. DBusMenuAdaptor is the object the bus calls: it checks
 * each id against the exporter, answers an unknown one with an error reply, and passes everything
 * else to DBusMenuExporter. The exporter gives each QAction an id on first sight, builds
 * properties and layouts from the live menu, and turns the menu's action events into at most one
 * LayoutUpdated per turn of the event loop, each with a higher revision.
 */
#include "gui/tray/DBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QTimer>

// Each structure's fields are written and read in the same order; a read operator that differs
// from its write operator would misread every argument that follows.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

// Sent as (ias): an id and the names of the properties to drop.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys)
{
    argument.beginStructure();
    argument << keys.id << keys.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys)
{
    argument.beginStructure();
    argument >> keys.id >> keys.properties;
    argument.endStructure();
    return argument;
}

// (ia{sv}av): the children travel as variants, each holding an entry of the same shape.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Children are cleared first, so an item that is read into twice keeps none of its earlier
// children; each child variant is cast with this same operator, so the whole tree is read.
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.children << qdbus_cast<DBusMenuLayoutItem>(child.variant());
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Sent as (isvu): id, event name, event data, timestamp.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

namespace {

// Runs in the exporter's constructor before the adaptor exists, so the bus can marshal these types
// once the object is registered.
void registerTypes()
{
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<DBusMenuItemList>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<DBusMenuItemKeysList>();
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
    // For the id lists of GetGroupProperties, EventGroup and AboutToShowGroup.
    qDBusRegisterMetaType<QList<int>>();
    // The bus finds the types of an adaptor's parameters by the names they are written with:
    // a list known only as QList<...> leaves the method or signal that takes it unexported.
    qRegisterMetaType<DBusMenuItemList>("DBusMenuItemList");
    qRegisterMetaType<DBusMenuItemKeysList>("DBusMenuItemKeysList");
    qRegisterMetaType<DBusMenuEventList>("DBusMenuEventList");
}

// The value a property has on an entry that does not set it.
QVariant defaultValue(const QString& name)
{
    if (name == QLatin1String("enabled") || name == QLatin1String("visible"))
        return true;
    if (name == QLatin1String("type"))
        return QStringLiteral("standard");
    if (name == QLatin1String("label"))
        return QString();
    // Any other name gets an invalid value, which GetProperty turns into an error reply.
    return {};
}

// A mnemonic's ampersand becomes the protocol's underscore; a literal underscore is doubled.
QString protocolLabel(const QString& text)
{
    // Example: "&Open_file" becomes "_Open__file", and "A&&B" becomes "A&B"; a trailing lone "&"
    // fails the bounds check and is copied as it is.
    QString label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_'))
            label += QStringLiteral("__");
        else if (c == QLatin1Char('&') && i + 1 < text.size())
            label += text.at(++i) == QLatin1Char('&') ? QStringLiteral("&")
                                                      : QLatin1Char('_') + text.at(i);
        else
            label += c;
    }
    return label;
}

} // namespace

class DBusMenuAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuAdaptor(DBusMenuExporter* exporter)
        : QDBusAbstractAdaptor(exporter), exporter_(exporter)
    {
        // Only the connection below carries a signal to the bus, and it renames the exporter's
        // layoutUpdated to the protocol's LayoutUpdated.
        setAutoRelaySignals(false);
        connect(exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
    }

    uint version() const { return 3; }
    QString textDirection() const
    {
        return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                     : QStringLiteral("ltr");
    }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   const QDBusMessage& call, DBusMenuLayoutItem& layout)
    {
        // The 0 is never sent: known() has already switched the call to a delayed reply and sent
        // an error.
        if (!known(parentId, call))
            return 0;
        layout = exporter_->layout(parentId, recursionDepth, propertyNames);
        // The panel compares this revision with the ones in LayoutUpdated to tell whether its copy
        // is current.
        return exporter_->revision();
    }
    // Unknown ids are left out of the result without an error reply.
    DBusMenuItemList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames)
    {
        return exporter_->groupProperties(ids, propertyNames);
    }
    QDBusVariant GetProperty(int id, const QString& name, const QDBusMessage& call)
    {
        if (!known(id, call))
            return QDBusVariant(0);
        const QVariant value = exporter_->property(id, name);
        if (!value.isValid()) {
            refuse(call, QStringLiteral("menu entry %1 has no property %2").arg(id).arg(name));
            return QDBusVariant(0);
        }
        return QDBusVariant(value);
    }
    // Data and timestamp do not change what a click does.
    void Event(int id, const QString& eventId, const QDBusVariant& /*data*/, uint /*timestamp*/,
               const QDBusMessage& call)
    {
        if (known(id, call))
            exporter_->event(id, eventId);
    }
    QList<int> EventGroup(const DBusMenuEventList& events)
    {
        // Events for known ids are still carried out when others in the same group fail.
        QList<int> idErrors;
        for (const DBusMenuEvent& event : events) {
            if (!exporter_->event(event.id, event.eventId))
                idErrors << event.id;
        }
        return idErrors;
    }
    // The entries never change on being opened: nothing to update.
    bool AboutToShow(int id, const QDBusMessage& call)
    {
        // Called only for its error reply on an unknown id.
        known(id, call);
        return false;
    }
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
    {
        idErrors.clear();
        for (const int id : ids) {
            if (!exporter_->contains(id))
                idErrors << id;
        }
        // The empty return list means no entry needs updating; unknown ids go back through
        // idErrors.
        return {};
    }

Q_SIGNALS:
    void ItemsPropertiesUpdated(const DBusMenuItemList& updatedProps,
                                const DBusMenuItemKeysList& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // Whether the id names an entry; when not, the caller gets an error in place of a reply.
    bool known(int id, const QDBusMessage& call)
    {
        if (exporter_->contains(id))
            return true;
        refuse(call, QStringLiteral("no menu entry %1").arg(id));
        return false;
    }

    // Answers the call with an InvalidArgs error; what the method returns is not sent.
    void refuse(const QDBusMessage& call, const QString& why)
    {
        // A delayed reply stops the bus from sending the slot's return value, so the caller
        // receives only the error.
        call.setDelayedReply(true);
        exporter_->bus().send(call.createErrorReply(QDBusError::InvalidArgs, why));
    }

    DBusMenuExporter* exporter_;
};

DBusMenuExporter::DBusMenuExporter(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu)
{
    registerTypes();
    // The adaptor is a child of the exporter and is deleted with it; it must exist before
    // exportOn, because ExportAdaptors exports only adaptors that are already attached.
    new DBusMenuAdaptor(this);
    // A panel holds a copy of the entries: an entry that comes, goes or changes is a new
    // layout for it to read, one for all the changes of a moment.
    menu->installEventFilter(this);
}

bool DBusMenuExporter::exportOn(QDBusConnection bus, const QString& path)
{
    // Stored before registration, because refuse() sends its error replies on this connection.
    bus_ = bus;
    return bus_.registerObject(path, this, QDBusConnection::ExportAdaptors);
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == menu_ && (type == QEvent::ActionAdded || type == QEvent::ActionRemoved ||
                             type == QEvent::ActionChanged)) {
        // The removed action loses its id; because lastId_ only grows, a re-added action gets a
        // new one. Example: a and b hold 1 and 2; a is removed and added back, and it becomes 3.
        if (type == QEvent::ActionRemoved)
            ids_.remove(static_cast<QActionEvent*>(event)->action());
        // Many changes in one turn, such as adding three actions, start one zero-delay timer,
        // raise the revision once (1 to 2) and send one signal.
        if (!layoutPending_) {
            layoutPending_ = true;
            QTimer::singleShot(0, this, [this] {
                layoutPending_ = false;
                ++revision_;
                emit layoutUpdated(revision_, 0);
            });
        }
    }
    // The filter only watches; every event still reaches the menu.
    return QObject::eventFilter(watched, event);
}

QList<QAction*> DBusMenuExporter::entries() const
{
    // menu_ is a QPointer, so once the menu is deleted this list is empty and only id 0 remains
    // known.
    return menu_ ? menu_->actions() : QList<QAction*>();
}

int DBusMenuExporter::idOf(QAction* action) const
{
    // Const methods assign ids too (ids_ and lastId_ are mutable), so the first query that walks
    // the menu numbers its entries in menu order.
    auto found = ids_.find(action);
    if (found == ids_.end())
        found = ids_.insert(action, ++lastId_);
    return found.value();
}

QAction* DBusMenuExporter::action(int id) const
{
    // Ids start at 1 and 0 is the root, so zero and negative ids name no action.
    if (id <= 0)
        return nullptr;
    // A linear search that asks for each entry's id and so assigns ids to entries not seen before.
    for (QAction* entry : entries()) {
        if (idOf(entry) == id)
            return entry;
    }
    return nullptr;
}

bool DBusMenuExporter::contains(int id) const
{
    return id == 0 || action(id) != nullptr;
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList& names) const
{
    QVariantMap all;
    if (id == 0) {
        // The root has only this property; the rest of its description is its children.
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (const QAction* entry = action(id)) {
        // A separator gets only a type, with no label or enabled state. Properties equal to their
        // defaults are left out, and the panel supplies the defaults.
        if (entry->isSeparator()) {
            all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            all.insert(QStringLiteral("label"), protocolLabel(entry->text()));
            if (!entry->isEnabled())
                all.insert(QStringLiteral("enabled"), false);
        }
        if (!entry->isVisible())
            all.insert(QStringLiteral("visible"), false);
    }
    // An empty list of names asks for every property that is set.
    if (names.isEmpty())
        return all;
    QVariantMap asked;
    for (const QString& name : names) {
        // Names that are not set are omitted here, not filled with defaults; only property() fills
        // defaults.
        if (all.contains(name))
            asked.insert(name, all.value(name));
    }
    return asked;
}

DBusMenuLayoutItem DBusMenuExporter::layout(int parentId, int depth,
                                            const QStringList& propertyNames) const
{
    DBusMenuLayoutItem item;
    item.id = parentId;
    item.properties = properties(parentId, propertyNames);
    // The menu is one level deep: only the root has entries under it.
    if (parentId == 0 && depth != 0) {
        for (QAction* entry : entries()) {
            const int id = idOf(entry);
            item.children << DBusMenuLayoutItem{id, properties(id, propertyNames), {}};
        }
    }
    return item;
}

DBusMenuItemList DBusMenuExporter::groupProperties(const QList<int>& ids,
                                                   const QStringList& propertyNames) const
{
    QList<int> asked = ids;
    // An empty id list means every entry: the root first, then each entry in menu order.
    if (asked.isEmpty()) {
        asked << 0;
        for (QAction* entry : entries())
            asked << idOf(entry);
    }
    DBusMenuItemList items;
    for (const int id : asked) {
        if (contains(id))
            items << DBusMenuItem{id, properties(id, propertyNames)};
    }
    return items;
}

QVariant DBusMenuExporter::property(int id, const QString& name) const
{
    if (!contains(id))
        return {};
    // The full set of properties, so the default fills in only when the entry does not set this
    // one.
    const QVariant value = properties(id, {}).value(name);
    return value.isValid() ? value : defaultValue(name);
}

bool DBusMenuExporter::event(int id, const QString& eventId)
{
    // Events on the root are accepted and do nothing.
    if (id == 0)
        return true;
    QAction* entry = action(id);
    if (!entry)
        return false;
    // Only "clicked" on an enabled entry that is not a separator triggers anything; other events
    // on a known id still return true.
    if (eventId == QLatin1String("clicked") && entry->isEnabled() && !entry->isSeparator()) {
        // After the reply has gone: the action may end the program.
        QMetaObject::invokeMethod(entry, &QAction::trigger, Qt::QueuedConnection);
    }
    return true;
}

#include "DBusMenuExporter.moc"

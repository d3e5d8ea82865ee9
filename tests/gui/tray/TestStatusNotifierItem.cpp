/*
 * Tests the tray's status-notifier item end to end over a private D-Bus session, with a
 * PanelWatcher standing in for the panel. PanelWatcher owns the watcher service on a named
 * connection of its own, records the items that register with it, and calls the item's properties
 * and menu methods over the bus as a separate peer would. Each test builds a Tray on a fresh
 * window and waits until the watcher has recorded the registration. It then reads properties,
 * sends Activate, Event, EventGroup or Introspect calls, and checks the replies through the
 * describe helpers or through signal spies. init puts the watcher on the bus before every test,
 * and cleanup drops the window before taking the watcher off, so a test starts with an empty
 * registration list and a present panel unless it calls leave itself.
 */
#include "NotificationBus.h"
#include "gui/platform/Icons.h"
#include "gui/tray/DBusMenuExporter.h"
#include "gui/tray/StatusNotifierItem.h"
#include "gui/tray/Tray.h"

#include <QAction>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMenu>
#include <QSignalSpy>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>
#include <memory>

namespace {

// The menu interface's name, used both for menu calls and to pick that interface out of the
// introspection XML.
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Declared ahead because the QDBusArgument overload and this one call each other when values nest.
QString describe(const QVariant& value);

// A reply's value as text, whatever its D-Bus type: (structures), [arrays], {maps} and
// <variants>.
QString describe(const QDBusArgument& argument)
{
    // Collects the rendered elements or entries of an array, structure or map before they are
    // joined.
    QStringList parts;
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
        // A basic value is unwrapped and printed by the QVariant overload, so a string gets its
        // quotes, e.g. "New note".
        return describe(argument.asVariant());
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        // Streaming the variant out advances the argument past it, so the next element can be read
        // from the same argument.
        argument >> inner;
        return QLatin1Char('<') + describe(inner.variant()) + QLatin1Char('>');
    }
    case QDBusArgument::ArrayType:
        // Each recursive describe call consumes one element from the same argument; atEnd turns
        // true once all are read, e.g. an id-error list of one unknown id prints as [99].
        argument.beginArray();
        while (!argument.atEnd())
            parts << describe(argument);
        argument.endArray();
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    case QDBusArgument::StructureType:
        // A structure prints its fields in wire order, e.g. a GetGroupProperties entry as (4,
        // {"label": <"Close">}).
        argument.beginStructure();
        while (!argument.atEnd())
            parts << describe(argument);
        argument.endStructure();
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    case QDBusArgument::MapType:
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // The key is read in its own statement because the two operands of + are not ordered
            // in C++, and the key must be read off the stream before the value.
            const QString key = describe(argument);
            parts << key + QStringLiteral(": ") + describe(argument);
            argument.endMapEntry();
        }
        argument.endMap();
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    default:
        // Any other current type, such as the unknown type past the end of the data, prints as
        // "?".
        return QStringLiteral("?");
    }
}

QString describe(const QVariant& value)
{
    // Compound values arrive as QDBusArgument and are walked above; the checks run in this order
    // so that only plain values reach toString.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return describe(value.value<QDBusArgument>());
    // A v-typed reply, such as GetProperty's, arrives as QDBusVariant and prints wrapped in <>,
    // e.g. <true> or <"standard">.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return QLatin1Char('<') + describe(value.value<QDBusVariant>().variant()) +
               QLatin1Char('>');
    // A string list prints its items joined without quotes.
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return QLatin1Char('[') + value.toStringList().join(QStringLiteral(", ")) +
               QLatin1Char(']');
    if (value.metaType() == QMetaType::fromType<QString>())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    // Other values use QVariant's text form, e.g. a bool as true and an unsigned revision as 1; a
    // type that has none prints as an empty string.
    return value.toString();
}

QString describe(const QDBusMessage& reply)
{
    // Every error reply prints as the same word, whatever its name, so the table only tells
    // failure from success.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("error");
    QStringList parts;
    // Arguments are joined by spaces, e.g. GetLayout's revision and root give 1 (2, {...}, []); a
    // reply with no arguments, like Event's, gives an empty string.
    for (const QVariant& argument : reply.arguments())
        parts << describe(argument);
    return parts.join(QStringLiteral(" "));
}

// Builds EventGroup's single argument: each (id, event id) pair becomes one event with the data 0
// wrapped in a variant and the timestamp 0, matching the a(isvu) signature.
QVariant events(const QList<std::pair<int, QString>>& clicks)
{
    DBusMenuEventList list;
    for (const auto& [id, eventId] : clicks)
        list << DBusMenuEvent{id, eventId, QDBusVariant(0), 0};
    return QVariant::fromValue(list);
}

} // namespace

// A panel's StatusNotifierWatcher, on a connection of its own: it records the items that
// register with it and says whether a host (the panel that draws them) is there.
class PanelWatcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // Connecting under the name "panel" to the private bus's address gives a connection separate
    // from the program's session connection, so every call goes through the daemon like a real
    // panel's.
    explicit PanelWatcher(const QString& address)
        : connection_(QDBusConnection::connectToBus(address, QStringLiteral("panel")))
    {}
    // The service and object are released before the named connection is dropped.
    ~PanelWatcher() override
    {
        leave();
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
    }

    // Exporting slots, signals and properties makes RegisterStatusNotifierItem and both properties
    // reachable; the service name is only claimed once the object is in place, and false comes
    // back if either step fails.
    bool come()
    {
        return connection_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllSignals |
                                              QDBusConnection::ExportAllProperties) &&
               connection_.registerService(StatusNotifierItem::kWatcherService);
    }
    // Releasing the watcher name is how the tests make the panel go away; the object is
    // unregistered too, so a later come can register it again at the same path.
    void leave()
    {
        connection_.unregisterService(StatusNotifierItem::kWatcherService);
        connection_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }

    // A host is always reported present while the watcher is on the bus.
    bool hostRegistered() const { return true; }
    QStringList items() const { return registered; }

    // What the panel reads and calls, as a panel would: over the bus, from another connection.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {})
    {
        // BlockWithGui keeps the event loop running while waiting, which the tray in this same
        // process needs in order to answer; without it the call would only end at the 5000 ms
        // timeout with no reply.
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return connection_.call(message, QDBus::BlockWithGui, 5000);
    }
    QVariant property(const QString& service, const QString& name)
    {
        // Reads one property of the item interface at the item path through the standard
        // Properties.Get call.
        const QDBusMessage reply =
            call(service, StatusNotifierItem::kItemPath,
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.kde.StatusNotifierItem"), name});
        // An error or empty reply gives an invalid QVariant, so a failed read compares as an empty
        // string or a zero value rather than crashing.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // Get wraps its answer in a variant, which is unwrapped here.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    QDBusConnection& connection() { return connection_; }

    // Service names in the order the items registered; the watcher lives across tests, so init
    // clears this.
    QStringList registered;
    QStringList statuses;  // NewStatus as received
    int layoutUpdates = 0; // the menu's LayoutUpdated as received

public Q_SLOTS:
    // Exported through ExportAllSlots, so the name must be the watcher interface's method name.
    void RegisterStatusNotifierItem(const QString& service) { registered << service; }
    void RegisterStatusNotifierHost(const QString&) {}
    // This and layoutUpdated are exported too, but the tests use them as local receivers for
    // signals subscribed with connection_.connect.
    void newStatus(const QString& status) { statuses << status; }
    void layoutUpdated(uint, int) { ++layoutUpdates; }

Q_SIGNALS:
    void StatusNotifierHostRegistered();

private:
    QDBusConnection connection_;
};

// The tray icon as a status-notifier panel meets it: registered with the panel's watcher,
// read and clicked over a private session bus (dbus-daemon), as XFCE's or KDE's panel would.
class TestStatusNotifierItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The private bus is started once for all tests; the session connection checked next is the
    // one on which the test later finds the item's name.
    void initTestCase()
    {
        QVERIFY(bus_.start());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // One watcher serves every test, connected to the same private bus.
        watcher_ = std::make_unique<PanelWatcher>(bus_.address());
    }

    void init()
    {
        // Cleared because the watcher is shared; layoutUpdates is not cleared here, and the one
        // test that reads it resets it itself.
        watcher_->registered.clear();
        watcher_->statuses.clear();
        QVERIFY(watcher_->come());
        // Each test gets a fresh window, which owns any Tray created with new.
        window_ = std::make_unique<QWidget>();
    }

    void cleanup()
    {
        // Destroying the window first also destroys trays it owns, and only then is the watcher
        // taken off, so the next init's come can register it again.
        window_.reset();
        watcher_->leave();
    }

    // Up before the program, the panel gets an item named and drawn at every size, with the
    // right byte order.
    void aPanelThatIsThereGetsTheItem()
    {
        Tray tray(window_.get(), true);
        QVERIFY(tray.usesStatusNotifierItem());
        QVERIFY(tray.isHosted());
        // Registration reaches the watcher asynchronously over the bus, so the count is polled.
        QTRY_COMPARE(watcher_->registered.size(), 1);
        const QString item = watcher_->registered.first();
        // The name the item registered is its own service name, the one the panel then addresses.
        QCOMPARE(item, tray.statusNotifierItem()->serviceName());

        QCOMPARE(watcher_->property(item, QStringLiteral("Id")).toString(),
                 QStringLiteral("Quillbox"));
        QCOMPARE(watcher_->property(item, QStringLiteral("Title")).toString(),
                 QStringLiteral("Quillbox"));
        QCOMPARE(watcher_->property(item, QStringLiteral("Status")).toString(),
                 QStringLiteral("Active"));
        QCOMPARE(watcher_->property(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
                 StatusNotifierItem::kMenuPath);
        const auto toolTip =
            qdbus_cast<StatusNotifierToolTip>(watcher_->property(item, QStringLiteral("ToolTip")));
        QCOMPARE(toolTip.title, QStringLiteral("Quillbox"));

        const auto pictures = qdbus_cast<StatusNotifierPixmaps>(
            watcher_->property(item, QStringLiteral("IconPixmap")));
        // Every listed size must be offered both at that size and at double it, e.g. 22 gives 22
        // and 44.
        for (const int size : icons::kTrayIconSizes) {
            for (const int side : {size, 2 * size}) {
                const auto found =
                    std::find_if(pictures.begin(), pictures.end(),
                                 [side](const StatusNotifierPixmap& p) { return p.width == side; });
                QVERIFY2(found != pictures.end(), qPrintable(QString::number(side)));
                QCOMPARE(found->height, side);
                // Four bytes per pixel, so a 22-pixel picture holds 22 * 22 * 4 = 1936 bytes.
                QCOMPARE(found->bytes.size(), qsizetype(side) * side * 4);
                // Each pixel is ARGB as a big-endian number.
                const QImage drawn =
                    icons::applicationIcon(side).convertToFormat(QImage::Format_ARGB32);
                const auto* bytes = reinterpret_cast<const uchar*>(found->bytes.constData());
                for (const QPoint at : {QPoint(side / 2, side / 2), QPoint(side / 3, side / 4)}) {
                    // Row-major offset: the centre (11, 11) of a 22-pixel picture starts at (11 *
                    // 22 + 11) * 4 = 1012.
                    const int offset = (at.y() * side + at.x()) * 4;
                    // Read as a big-endian 32-bit number, the four bytes compare directly with
                    // QImage's pixel value for ARGB32.
                    QCOMPARE(qFromBigEndian<quint32>(bytes + offset), drawn.pixel(at));
                }
            }
        }
    }

    // A running alarm turns the item's status to NeedsAttention, with the note and the red
    // clock as its attention picture and the alarms' titles in its tooltip, and back.
    void runningAlarmsAskForAttention()
    {
        Tray tray(window_.get(), true);
        QTRY_COMPARE(watcher_->registered.size(), 1);
        const QString item = watcher_->registered.first();
        // Subscribes the watcher's connection to the item's NewStatus signal, which is delivered
        // to newStatus and recorded in statuses.
        QVERIFY(watcher_->connection().connect(
            item, StatusNotifierItem::kItemPath, QStringLiteral("org.kde.StatusNotifierItem"),
            QStringLiteral("NewStatus"), watcher_.get(), SLOT(newStatus(QString))));

        // The icon theme's pictures by name, for hosts that draw them at their own size.
        QCOMPARE(watcher_->property(item, QStringLiteral("IconName")).toString(),
                 QStringLiteral("quillbox"));
        QCOMPARE(watcher_->property(item, QStringLiteral("AttentionIconName")).toString(),
                 QStringLiteral("quillbox-attention"));

        tray.showRunningAlarms({QStringLiteral("Milk"), QStringLiteral("Bread")});
        // Exactly one status change is expected for starting alarms.
        QTRY_COMPARE(watcher_->statuses, QStringList{QStringLiteral("NeedsAttention")});
        // Hosts that draw the plain name whatever the status get the attention picture so.
        QCOMPARE(watcher_->property(item, QStringLiteral("IconName")).toString(),
                 QStringLiteral("quillbox-attention"));
        QCOMPARE(watcher_->property(item, QStringLiteral("Status")).toString(),
                 QStringLiteral("NeedsAttention"));
        const auto toolTip =
            qdbus_cast<StatusNotifierToolTip>(watcher_->property(item, QStringLiteral("ToolTip")));
        QCOMPARE(toolTip.title, QStringLiteral("Quillbox - alarms running"));
        QCOMPARE(toolTip.text, QStringLiteral("Milk\nBread"));
        const auto pictures = qdbus_cast<StatusNotifierPixmaps>(
            watcher_->property(item, QStringLiteral("AttentionIconPixmap")));
        const auto picture22 =
            std::find_if(pictures.begin(), pictures.end(),
                         [](const StatusNotifierPixmap& p) { return p.width == 22; });
        QVERIFY(picture22 != pictures.end());
        const QImage attention = icons::attentionImage(22).convertToFormat(QImage::Format_ARGB32);
        // The whole 22-pixel attention picture is decoded pixel by pixel and compared with the
        // drawn image, so every pixel's byte order is checked, not just a sample.
        QImage decoded(22, 22, QImage::Format_ARGB32);
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 22; ++x) {
                decoded.setPixel(x, y,
                                 qFromBigEndian<quint32>(
                                     reinterpret_cast<const uchar*>(picture22->bytes.constData()) +
                                     (y * 22 + x) * 4));
            }
        }
        QCOMPARE(decoded, attention);

        // An empty list ends the attention state: a second NewStatus, Active, is expected, and the
        // name and tooltip return to their plain values.
        tray.showRunningAlarms({});
        QTRY_COMPARE(watcher_->statuses.size(), 2);
        QCOMPARE(watcher_->statuses.last(), QStringLiteral("Active"));
        QCOMPARE(watcher_->property(item, QStringLiteral("IconName")).toString(),
                 QStringLiteral("quillbox"));
        QCOMPARE(
            qdbus_cast<StatusNotifierToolTip>(watcher_->property(item, QStringLiteral("ToolTip")))
                .title,
            QStringLiteral("Quillbox"));
    }

    // The panel's clicks: Activate is the click, two at once a double click that counts once;
    // the menu's entries are read and clicked over the menu protocol.
    void thePanelsClicksAndMenu()
    {
        Tray tray(window_.get(), true);
        QTRY_COMPARE(watcher_->registered.size(), 1);
        const QString item = watcher_->registered.first();
        QSignalSpy clicked(&tray, &Tray::clicked);
        // Activate carries the click's x and y, both 0 here.
        const auto activate = [&] {
            return watcher_->call(item, StatusNotifierItem::kItemPath,
                                  QStringLiteral("org.kde.StatusNotifierItem"),
                                  QStringLiteral("Activate"), {0, 0});
        };
        // Both Activates are answered, yet the spy must count only one click.
        QCOMPARE(activate().type(), QDBusMessage::ReplyMessage);
        QCOMPARE(activate().type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(clicked.size(), 1);

        // Asks for the whole layout from the root 0, at unlimited depth and with all properties.
        const QDBusMessage layoutReply = watcher_->call(
            item, StatusNotifierItem::kMenuPath, QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QCOMPARE(layoutReply.type(), QDBusMessage::ReplyMessage);
        // The reply is the layout's revision followed by the root entry, whose children are the
        // menu's entries.
        QCOMPARE(layoutReply.signature(), QStringLiteral("u(ia{sv}av)"));
        const auto layout = qdbus_cast<DBusMenuLayoutItem>(layoutReply.arguments().at(1));
        QStringList entries;
        int newNoteId = -1;
        for (const DBusMenuLayoutItem& entry : layout.children) {
            // A separator has no label, so its type stands in, giving "separator".
            entries << entry.properties
                           .value(QStringLiteral("label"),
                                  entry.properties.value(QStringLiteral("type")))
                           .toString();
            // The New note entry's id is taken from the layout rather than assumed.
            if (entry.properties.value(QStringLiteral("label")) == QStringLiteral("New note"))
                newNoteId = entry.id;
        }
        QCOMPARE(entries, (QStringList{QStringLiteral("Open"), QStringLiteral("New note"),
                                       QStringLiteral("separator"), QStringLiteral("Close")}));

        QSignalSpy newNote(tray.newNoteAction(), &QAction::triggered);
        QSignalSpy closed(tray.closeAction(), &QAction::triggered);
        // The timestamp is written as 0u so the argument is an unsigned int and the call's
        // signature matches the menu's i s v u.
        QCOMPARE(watcher_
                     ->call(item, StatusNotifierItem::kMenuPath,
                            QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                            {newNoteId, QStringLiteral("clicked"),
                             QVariant::fromValue(QDBusVariant(0)), 0u})
                     .type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE(newNote.size(), 1);
        // Hovering is no click, and a disabled entry does nothing.
        watcher_->call(
            item, StatusNotifierItem::kMenuPath, QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("Event"),
            {newNoteId, QStringLiteral("hovered"), QVariant::fromValue(QDBusVariant(0)), 0u});
        tray.closeAction()->setEnabled(false);
        // With four entries this id is 4, the Close entry, which was disabled just before.
        watcher_->call(item, StatusNotifierItem::kMenuPath,
                       QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                       {int(layout.children.size()), QStringLiteral("clicked"),
                        QVariant::fromValue(QDBusVariant(0)), 0u});
        // Nothing should happen here, which polling cannot show, so a fixed wait gives any stray
        // trigger time to arrive before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(newNote.size(), 1);
        QCOMPARE(closed.size(), 0);
    }

    // The menu protocol as the hosts speak it: XFCE's and waybar's send clicks as EventGroup
    // and read entries with GetGroupProperties; every call is answered, with the default of a
    // property left unset, and an id that names no entry is an error or listed among the id
    // errors. The entries are Open (1), New note (2), a separator (3) and Close (4).
    void theMenuProtocol_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("newNotes");

        // An empty id list asks for every entry, as the GetGroupProperties row below shows.
        const QVariant none = QVariant::fromValue(QList<int>());
        // The [] reply is EventGroup's list of id errors, empty when every id exists.
        QTest::newRow("EventGroup clicks")
            << "EventGroup" << QVariantList{events({{2, QStringLiteral("clicked")}})} << "[]" << 1;
        // The unknown 99 is reported back, entry 2 is still clicked, and opened on the root is not
        // an error.
        QTest::newRow("EventGroup with an unknown id")
            << "EventGroup"
            << QVariantList{events({{99, QStringLiteral("clicked")},
                                    {2, QStringLiteral("clicked")},
                                    {0, QStringLiteral("opened")}})}
            << "[99]" << 1;
        QTest::newRow("EventGroup of hovering")
            << "EventGroup" << QVariantList{events({{2, QStringLiteral("hovered")}})} << "[]" << 0;
        // Event answers with no arguments, which describe prints as an empty string.
        QTest::newRow("Event clicks")
            << "Event"
            << QVariantList{2, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}
            << "" << 1;
        QTest::newRow("Event of an unknown id")
            << "Event"
            << QVariantList{99, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}
            << "error" << 0;
        // The root 0 is listed too, with only its children-display property.
        QTest::newRow("GetGroupProperties of everything")
            << "GetGroupProperties" << QVariantList{none, QStringList()}
            << "[(0, {\"children-display\": <\"submenu\">}), (1, {\"label\": <\"Open\">}), "
               "(2, {\"label\": <\"New note\">}), (3, {\"type\": <\"separator\">}), "
               "(4, {\"label\": <\"Close\">})]"
            << 0;
        QTest::newRow("GetGroupProperties leaves unknown ids out")
            << "GetGroupProperties"
            << QVariantList{QVariant::fromValue(QList<int>{4, 99}),
                            QStringList{QStringLiteral("label")}}
            << "[(4, {\"label\": <\"Close\">})]" << 0;
        QTest::newRow("GetProperty of a label")
            << "GetProperty" << QVariantList{2, QStringLiteral("label")} << "<\"New note\">" << 0;
        QTest::newRow("GetProperty enabled by default")
            << "GetProperty" << QVariantList{1, QStringLiteral("enabled")} << "<true>" << 0;
        QTest::newRow("GetProperty visible by default")
            << "GetProperty" << QVariantList{4, QStringLiteral("visible")} << "<true>" << 0;
        QTest::newRow("GetProperty standard by default")
            << "GetProperty" << QVariantList{2, QStringLiteral("type")} << "<\"standard\">" << 0;
        QTest::newRow("GetProperty of a separator's label")
            << "GetProperty" << QVariantList{3, QStringLiteral("label")} << "<\"\">" << 0;
        QTest::newRow("GetProperty of an unknown id")
            << "GetProperty" << QVariantList{99, QStringLiteral("label")} << "error" << 0;
        QTest::newRow("GetProperty of an unknown property")
            << "GetProperty" << QVariantList{2, QStringLiteral("no-such-property")} << "error" << 0;
        // The reply's leading 1 is the layout revision, followed by the entry with no children.
        QTest::newRow("GetLayout of an entry") << "GetLayout" << QVariantList{2, -1, QStringList()}
                                               << "1 (2, {\"label\": <\"New note\">}, [])" << 0;
        QTest::newRow("GetLayout of an unknown id")
            << "GetLayout" << QVariantList{99, -1, QStringList()} << "error" << 0;
        // AboutToShow answers false for the root.
        QTest::newRow("AboutToShow") << "AboutToShow" << QVariantList{0} << "false" << 0;
        QTest::newRow("AboutToShow of an unknown id")
            << "AboutToShow" << QVariantList{99} << "error" << 0;
        // Two lists come back: the entries needing an update, here none, and the unknown ids.
        QTest::newRow("AboutToShowGroup with an unknown id")
            << "AboutToShowGroup" << QVariantList{QVariant::fromValue(QList<int>{0, 99})}
            << "[] [99]" << 0;
    }

    void theMenuProtocol()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, reply);
        QFETCH(int, newNotes);
        Tray tray(window_.get(), true);
        QTRY_COMPARE(watcher_->registered.size(), 1);
        QSignalSpy newNote(tray.newNoteAction(), &QAction::triggered);
        const QDBusMessage answer =
            watcher_->call(watcher_->registered.first(), StatusNotifierItem::kMenuPath,
                           kMenuInterface, method, arguments);
        // An error, not the caller's time running out.
        QVERIFY2(answer.errorName() != QStringLiteral("org.freedesktop.DBus.Error.NoReply") &&
                     answer.errorName() !=
                         QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                 qPrintable(answer.errorName() + QLatin1Char(' ') + answer.errorMessage()));
        QCOMPARE(describe(answer), reply);
        // When no click is expected the poll below would pass at once, so a short wait lets a
        // stray trigger show up first.
        QTest::qWait(50);
        QTRY_COMPARE(newNote.size(), newNotes);
    }

    // The menu interface is offered whole, each method and signal with the published
    // signature.
    void theWholeMenuInterfaceIsOffered()
    {
        Tray tray(window_.get(), true);
        QTRY_COMPARE(watcher_->registered.size(), 1);
        const QDBusMessage answer = watcher_->call(
            watcher_->registered.first(), StatusNotifierItem::kMenuPath,
            QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
        // Each member of the interface with its inputs' types, then its outputs' after ">".
        QStringList offered;
        // The reply's single argument is the introspection XML for the menu path.
        QXmlStreamReader xml(answer.arguments().constFirst().toString());
        // Only members inside the menu interface are collected; the standard interfaces in the
        // same XML are skipped.
        bool inMenu = false;
        QString member;
        QStringList inputs;
        QStringList outputs;
        // Closes one member as "kind name inputs >outputs", e.g. "method GetProperty i s >v"; a
        // property has no arguments and gives just "property Version".
        const auto memberDone = [&] {
            if (!member.isEmpty())
                offered << (QStringList{member} + inputs + outputs).join(QLatin1Char(' '));
            member.clear();
            inputs.clear();
            outputs.clear();
        };
        while (!xml.atEnd()) {
            xml.readNext();
            const QStringView tag = xml.name();
            // Only end elements close members; an interface's end also stops collection.
            if (xml.isEndElement()) {
                if (tag == QLatin1String("method") || tag == QLatin1String("signal") ||
                    tag == QLatin1String("property"))
                    memberDone();
                else if (tag == QLatin1String("interface"))
                    inMenu = false;
                continue;
            }
            if (!xml.isStartElement())
                continue;
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            if (tag == QLatin1String("interface")) {
                // inMenu is set for the menu interface and reset by any other interface's start.
                inMenu = name == kMenuInterface;
            } else if (inMenu &&
                       (tag == QLatin1String("method") || tag == QLatin1String("signal") ||
                        tag == QLatin1String("property"))) {
                member = tag.toString() + QLatin1Char(' ') + name;
            } else if (inMenu && tag == QLatin1String("arg")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                // A signal's arguments are all sent: none is an answer.
                if (xml.attributes().value(QLatin1String("direction")) == QLatin1String("out") &&
                    !member.startsWith(QLatin1String("signal")))
                    outputs << QLatin1Char('>') + type;
                else
                    inputs << type;
            }
        }
        // A malformed document would fail here, naming the reader's error.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Sorting makes the XML's member order irrelevant; the published list is written already
        // sorted, methods before properties before signals.
        offered.sort();
        QStringList published{
            QStringLiteral("method AboutToShow i >b"),
            QStringLiteral("method AboutToShowGroup ai >ai >ai"),
            QStringLiteral("method Event i s v u"),
            QStringLiteral("method EventGroup a(isvu) >ai"),
            QStringLiteral("method GetGroupProperties ai as >a(ia{sv})"),
            QStringLiteral("method GetLayout i i as >u >(ia{sv}av)"),
            QStringLiteral("method GetProperty i s >v"),
            QStringLiteral("property IconThemePath"),
            QStringLiteral("property Status"),
            QStringLiteral("property TextDirection"),
            QStringLiteral("property Version"),
            QStringLiteral("signal ItemActivationRequested i u"),
            QStringLiteral("signal ItemsPropertiesUpdated a(ia{sv}) a(ias)"),
            QStringLiteral("signal LayoutUpdated u i"),
        };
        QCOMPARE(offered, published);
    }

    // While alarms run, the menu starts with an entry for each, which shows them as a click
    // on the alarm balloon does; the panel is told the layout changed, and a click it sends
    // for an entry it read before still reaches that entry.
    void runningAlarmsHeadTheMenu()
    {
        Tray tray(window_.get(), true);
        QTRY_COMPARE(watcher_->registered.size(), 1);
        const QString item = watcher_->registered.first();
        // Subscribes the watcher's connection to the menu's LayoutUpdated, counted in
        // layoutUpdates.
        QVERIFY(watcher_->connection().connect(item, StatusNotifierItem::kMenuPath, kMenuInterface,
                                               QStringLiteral("LayoutUpdated"), watcher_.get(),
                                               SLOT(layoutUpdated(uint, int))));
        // Zeroed before any change, since the count is kept across tests.
        watcher_->layoutUpdates = 0;
        const auto layout = [&] {
            const QDBusMessage answer =
                watcher_->call(item, StatusNotifierItem::kMenuPath, kMenuInterface,
                               QStringLiteral("GetLayout"), {0, -1, QStringList()});
            // An error reply lacks the two arguments, and an empty layout then makes the
            // comparisons fail instead of the index going out of range.
            return answer.arguments().size() == 2
                       ? qdbus_cast<DBusMenuLayoutItem>(answer.arguments().at(1))
                       : DBusMenuLayoutItem{};
        };
        const auto labels = [](const DBusMenuLayoutItem& menu) {
            QStringList entries;
            for (const DBusMenuLayoutItem& entry : menu.children)
                entries << entry.properties
                               .value(QStringLiteral("label"),
                                      entry.properties.value(QStringLiteral("type")))
                               .toString();
            return entries;
        };
        // Clicks one entry through EventGroup and returns the id-error list, "[]" when the id
        // exists.
        const auto click = [&](int id) {
            return describe(watcher_->call(item, StatusNotifierItem::kMenuPath, kMenuInterface,
                                           QStringLiteral("EventGroup"),
                                           {events({{id, QStringLiteral("clicked")}})}));
        };
        const DBusMenuLayoutItem plain = layout();
        // The New note id is read before any alarm runs, to check that it still works after the
        // layout changes.
        const int newNoteId = plain.children.value(1).id;
        QCOMPARE(labels(plain).value(1), QStringLiteral("New note"));

        // The ampersand is kept as written in the entry's label, as the comparison below shows.
        tray.showRunningAlarms({QStringLiteral("Milk"), QStringLiteral("Salt & pepper")});
        QTRY_VERIFY(watcher_->layoutUpdates >= 1);
        const DBusMenuLayoutItem alarms = layout();
        QCOMPARE(labels(alarms),
                 (QStringList{QStringLiteral("Open: Milk"), QStringLiteral("Open: Salt & pepper"),
                              QStringLiteral("separator"), QStringLiteral("Open"),
                              QStringLiteral("New note"), QStringLiteral("separator"),
                              QStringLiteral("Close")}));
        QSignalSpy shown(&tray, &Tray::balloonClicked);
        QSignalSpy newNote(tray.newNoteAction(), &QAction::triggered);
        // The second child is the entry of the second alarm; clicking it must emit balloonClicked
        // once.
        QCOMPARE(click(alarms.children.at(1).id), QStringLiteral("[]"));
        QTRY_COMPARE(shown.size(), 1);
        // An id read before the layout changed must still reach New note, and must not open the
        // alarms.
        QCOMPARE(click(newNoteId), QStringLiteral("[]"));
        QTRY_COMPARE(newNote.size(), 1);
        QCOMPARE(shown.size(), 1);

        const int updates = watcher_->layoutUpdates;
        tray.showRunningAlarms({});
        // Taking the alarms away changes the layout again, seen as a further LayoutUpdated.
        QTRY_VERIFY(watcher_->layoutUpdates > updates);
        QCOMPARE(labels(layout()), labels(plain));
        // The entry of an alarm no longer running names nothing.
        QCOMPARE(click(alarms.children.at(0).id),
                 QStringLiteral("[%1]").arg(alarms.children.at(0).id));
        QCOMPARE(shown.size(), 1);
    }

    // A middle click on the item writes a new note.
    void aMiddleClickWritesANewNote()
    {
        Tray tray(window_.get(), true);
        QTRY_COMPARE(watcher_->registered.size(), 1);
        QSignalSpy newNote(tray.newNoteAction(), &QAction::triggered);
        QSignalSpy clicked(&tray, &Tray::clicked);
        // SecondaryActivate, the middle click, triggers New note and not the tray's clicked
        // signal.
        QCOMPARE(watcher_
                     ->call(watcher_->registered.first(), StatusNotifierItem::kItemPath,
                            QStringLiteral("org.kde.StatusNotifierItem"),
                            QStringLiteral("SecondaryActivate"), {0, 0})
                     .type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE(newNote.size(), 1);
        QCOMPARE(clicked.size(), 0);
    }

    // A panel that comes after the program, or goes and comes back: the item registers with
    // it within the poll's time, and the tray counts as there from then on.
    void aPanelThatComesLaterGetsTheItem()
    {
        // The watcher is taken off before the tray exists, so the tray starts with no panel.
        watcher_->leave();
        // Owned by the window, which goes with the program below.
        auto* tray = new Tray(window_.get(), false, [] { return false; });
        // With no watcher and the callback answering false, the tray is not hosted.
        QVERIFY(!tray->isHosted());
        QSignalSpy arrived(tray, &Tray::hostArrived);
        // The tray runs for a while with no panel before the watcher comes.
        QTest::qWait(300);
        QVERIFY(watcher_->come());
        // Up to 2000 ms is allowed for the tray to notice the watcher and report hostArrived.
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 2000);
        QVERIFY(tray->isHosted());
        QVERIFY(tray->usesStatusNotifierItem());
        QTRY_COMPARE(watcher_->registered.size(), 1);

        // Dropping and restoring the watcher makes the item register again, but hostArrived is not
        // sent a second time.
        watcher_->leave();
        watcher_->registered.clear();
        QVERIFY(watcher_->come());
        QTRY_COMPARE(watcher_->registered.size(), 1);
        QCOMPARE(arrived.size(), 1);

        // Gone with the program: the name leaves the bus, and the panel drops the icon.
        const QString item = watcher_->registered.first();
        // The item's name is owned on the program's session connection.
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(item));
        // Resetting the window deletes the tray it owns, and with it the item.
        window_.reset();
        // Checked through the watcher's own connection, as the panel would see it.
        QVERIFY(!watcher_->connection().interface()->isServiceRegistered(item));
    }

    // The tray in use goes away and another kind may take its place: a status-notifier panel
    // replaced by an XEmbed tray, an XEmbed tray replaced by a status-notifier panel, or
    // nothing. The icon moves to whichever comes (and leaves the other, so a panel that is both
    // does not show it twice); with none, the window is told to show itself.
    void aTrayThatGoesIsLookedForAgain_data()
    {
        // Whether the tray starts in the status-notifier panel, and which kind of tray, if any,
        // appears after it goes.
        QTest::addColumn<bool>("startsInPanel");
        QTest::addColumn<bool>("xembedComes");
        QTest::addColumn<bool>("panelComes");
        QTest::newRow("panel replaced by an XEmbed tray") << true << true << false;
        QTest::newRow("XEmbed tray replaced by a panel") << false << false << true;
        QTest::newRow("panel gone for good") << true << false << false;
        QTest::newRow("XEmbed tray gone for good") << false << false << false;
    }
    void aTrayThatGoesIsLookedForAgain()
    {
        QFETCH(bool, startsInPanel);
        QFETCH(bool, xembedComes);
        QFETCH(bool, panelComes);
        // The tray's callback reads this local by reference, so later assignments change what the
        // tray sees on its next look.
        bool xembed = !startsInPanel;
        // To start in an XEmbed tray, the panel is taken off first so the status-notifier item is
        // not used.
        if (!startsInPanel)
            watcher_->leave();
        // Created with new because the window owns it; cleanup deletes it with the window.
        auto* tray = new Tray(window_.get(), true, [&] { return xembed; });
        QSignalSpy arrived(tray, &Tray::hostArrived);
        QSignalSpy lost(tray, &Tray::hostLost);
        QCOMPARE(tray->usesStatusNotifierItem(), startsInPanel);
        if (startsInPanel) {
            QTRY_COMPARE(watcher_->registered.size(), 1);
            // The panel goes once the item has registered with it.
            watcher_->leave();
        } else {
            QVERIFY(tray->icon()->isVisible());
            // Seen by the tray's look before it goes.
            QTest::qWait(int(Tray::kHostPollInterval.count()) + 500);
            xembed = false;
        }
        // Cleared so that only a registration after the loss is counted.
        watcher_->registered.clear();
        if (xembedComes)
            xembed = true;
        if (panelComes)
            QVERIFY(watcher_->come());
        // Allows two poll intervals plus the return time for the tray to find whatever comes, or
        // to give up.
        const int inTime = int((Tray::kHostPollInterval * 2 + Tray::kHostReturnTime).count());
        if (xembedComes) {
            QTRY_VERIFY_WITH_TIMEOUT(tray->icon() && tray->icon()->isVisible(), inTime);
            QVERIFY(!tray->usesStatusNotifierItem());
            // The item must be taken off the bus side so a panel that is both kinds does not show
            // the icon twice.
            QVERIFY(!tray->statusNotifierItem()->isShown());
        } else if (panelComes) {
            QTRY_COMPARE_WITH_TIMEOUT(watcher_->registered.size(), 1, inTime);
            QVERIFY(tray->usesStatusNotifierItem());
            QVERIFY(!tray->icon()->isVisible());
        } else {
            // With nothing coming back within that time, hostLost is emitted once and the tray
            // counts as not hosted.
            QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, inTime);
            QVERIFY(!tray->isHosted());
            return;
        }
        // Waiting out the return time again shows that no late loss is reported once a replacement
        // has come.
        QTest::qWait(int(Tray::kHostReturnTime.count()));
        QVERIFY(tray->isHosted());
        QCOMPARE(lost.size(), 0);
        // The window was in a tray all along: no news for it.
        QCOMPARE(arrived.size(), 0);
    }

private:
    // The private D-Bus daemon shared by every test.
    PrivateSessionBus bus_;
    // Created once in initTestCase, and put on and taken off the bus around each test.
    std::unique_ptr<PanelWatcher> watcher_;
    // Recreated in init for each test and destroyed first in cleanup.
    std::unique_ptr<QWidget> window_;
};

QTEST_MAIN(TestStatusNotifierItem)
#include "TestStatusNotifierItem.moc"

/*
 * Publishes the tray icon on the session bus as a status-notifier item. An adaptor serves the
 * item's properties, click methods and change signals, reading each value from the item at the
 * moment a panel asks. The constructor registers the marshalled types and creates the adaptor and
 * menu exporter but puts nothing on the bus. show() claims a numbered bus name, exports the item
 * and menu objects and registers with the watcher; hide() undoes those steps. Host presence comes
 * from the watcher's signal or a property query, and is reported once until the watcher leaves.
 */
#include "gui/tray/StatusNotifierItem.h"

#include "gui/platform/Icons.h"
#include "gui/tray/DBusMenuExporter.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QImage>
#include <QtEndian>

// Used both as the watcher's bus name and as the interface of its methods and signals.
const QString StatusNotifierItem::kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString StatusNotifierItem::kItemPath = QStringLiteral("/StatusNotifierItem");
const QString StatusNotifierItem::kMenuPath = QStringLiteral("/MenuBar");

namespace {

const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// Marshalled as the struct (iiay); the field order must match operator>> below and the layout
// panels expect.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

// Marshalled as (sa(iiay)ss); the nested list relies on the pixmap operators and on the metatype
// registration done in the constructor.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

// Each getter reads through item_ on every call, so a panel always gets current values; the change
// signals only tell it when to read again.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ empty)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(StatusNotifierPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ attentionIconName)
    Q_PROPERTY(StatusNotifierPixmaps AttentionIconPixmap READ attentionIconPixmap)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item)
        : QDBusAbstractAdaptor(item), item_(item)
    {
        // The explicit connections below forward each item signal to its capitalised counterpart
        // instead of relying on relaying.
        setAutoRelaySignals(false);
        connect(item, &StatusNotifierItem::newTitle, this, &StatusNotifierItemAdaptor::NewTitle);
        connect(item, &StatusNotifierItem::newIcon, this, &StatusNotifierItemAdaptor::NewIcon);
        connect(item, &StatusNotifierItem::newAttentionIcon, this,
                &StatusNotifierItemAdaptor::NewAttentionIcon);
        connect(item, &StatusNotifierItem::newToolTip, this,
                &StatusNotifierItemAdaptor::NewToolTip);
        connect(item, &StatusNotifierItem::newStatus, this, &StatusNotifierItemAdaptor::NewStatus);
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return item_->id(); }
    QString title() const { return item_->title(); }
    QString status() const { return item_->status(); }
    int windowId() const { return 0; }
    QString empty() const { return {}; }
    QString iconName() const { return item_->iconName(); }
    QString attentionIconName() const { return item_->attentionIconName(); }
    StatusNotifierPixmaps iconPixmap() const { return item_->iconPixmaps(); }
    StatusNotifierPixmaps noPixmaps() const { return {}; }
    StatusNotifierPixmaps attentionIconPixmap() const { return item_->attentionPixmaps(); }
    StatusNotifierToolTip toolTip() const { return item_->toolTip(); }
    // A click activates; the menu comes with the other button.
    bool itemIsMenu() const { return false; }
    // Must match the path at which show() exports the menu.
    QDBusObjectPath menu() const { return QDBusObjectPath(StatusNotifierItem::kMenuPath); }

public Q_SLOTS:
    // Panel clicks arrive as method calls; the panel's coordinates become a QPoint on the item's
    // own signals.
    void Activate(int x, int y) { emit item_->activated(QPoint(x, y)); }
    void SecondaryActivate(int x, int y) { emit item_->secondaryActivated(QPoint(x, y)); }
    void ContextMenu(int x, int y) { emit item_->contextMenuRequested(QPoint(x, y)); }
    void Scroll(int /*delta*/, const QString& /*orientation*/) {}
    void ProvideXdgActivationToken(const QString& /*token*/) {}

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    StatusNotifierItem* item_;
};

// The types are registered before the adaptor is created so that its properties can be marshalled.
// On a disconnected bus the constructor stops after creating the adaptor and menu exporter, and
// show() then returns false.
StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QMenu* menu, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmaps>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
    new StatusNotifierItemAdaptor(this);
    menu_ = new DBusMenuExporter(menu, this);
    if (!bus_.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(kWatcherService, bus_,
                                            QDBusServiceWatcher::WatchForRegistration |
                                                QDBusServiceWatcher::WatchForUnregistration,
                                            this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &StatusNotifierItem::watcherRegistered);
    // Clearing hosted_ lets hostRegistered() report a host again after the watcher comes back.
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        hosted_ = false;
        emit watcherLost();
    });
    // This subscribes to the watcher's own signal by name, so it works whether or not a watcher is
    // currently present.
    bus_.connect(kWatcherService, kWatcherPath, kWatcherService,
                 QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered()));
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Leaving the bus here means the panel drops the icon at once, before the item is destroyed.
    hide();
}

void StatusNotifierItem::hide()
{
    // The guard makes repeated calls, and the call from the destructor, harmless.
    if (!shown_)
        return;
    bus_.unregisterObject(kMenuPath);
    bus_.unregisterObject(kItemPath);
    bus_.unregisterService(serviceName_);
    // Clearing the name makes the next show() search for a free name again.
    serviceName_.clear();
    shown_ = false;
}

bool StatusNotifierItem::watcherPresent(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    // Asks the bus daemon whether anyone owns the watcher name. The call blocks for at most 1000
    // ms; an error or timeout reply yields false.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kWatcherService;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

bool StatusNotifierItem::show()
{
    if (shown_)
        return true;
    if (!bus_.isConnected())
        return false;
    // The name the panels know the item by; another item of this process may hold the first.
    const QString base =
        QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid());
    // Tries instances 1 to 100 and stops at the first name the bus grants. For example, pid 4242
    // with instance 1 gives "org.kde.StatusNotifierItem-4242-1". If all 100 names are taken,
    // show() fails.
    for (int instance = 1; instance <= 100 && serviceName_.isEmpty(); ++instance) {
        if (bus_.registerService(base.arg(instance)))
            serviceName_ = base.arg(instance);
    }
    if (serviceName_.isEmpty())
        return false;
    // If either export fails, the name is given back so that a later show() starts over.
    if (!bus_.registerObject(kItemPath, this, QDBusConnection::ExportAdaptors) ||
        !menu_->exportOn(bus_, kMenuPath)) {
        bus_.unregisterService(serviceName_);
        serviceName_.clear();
        return false;
    }
    shown_ = true;
    // Registration comes last, because the watcher may read the item's properties as soon as it is
    // told.
    registerWithWatcher();
    return true;
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    // The call is asynchronous and its reply is ignored; watcherRegistered() registers again
    // whenever a watcher appears.
    bus_.asyncCall(call);
}

void StatusNotifierItem::watcherRegistered()
{
    // A panel came, or came back: it knows only the items that register with it.
    if (shown_)
        registerWithWatcher();
    // The query runs even while the item is hidden, so hostArrived can prompt the owner to show
    // the item.
    askWhetherHosted();
}

void StatusNotifierItem::askWhetherHosted()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      kPropertiesInterface, QStringLiteral("Get"));
    ask << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // The query is asynchronous so a slow watcher cannot block the GUI. Only a successful true
    // reply counts; errors are ignored.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                // deleteLater is used because the pending-call watcher is still emitting finished
                // when this code runs.
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError() && reply.value().variant().toBool())
                    hostRegistered();
            });
}

void StatusNotifierItem::hostRegistered()
{
    // Both the watcher's signal and the property query can report the same host; this latch emits
    // hostArrived only once until watcherLost clears it.
    if (hosted_)
        return;
    hosted_ = true;
    emit hostArrived();
}

// Draws the icon at each tray size, first at device ratio 1.0 and then at 2.0. Pictures whose
// width is already taken are skipped, so if a 16-pixel request at ratio 2.0 comes out 32 wide
// after a 32-pixel one at 1.0, it is dropped. Null images are skipped too, so an empty icon gives
// an empty list.
StatusNotifierPixmaps StatusNotifierItem::pixmaps(const QIcon& icon)
{
    StatusNotifierPixmaps pictures;
    QList<int> sides;
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int size : icons::kTrayIconSizes) {
            QImage image = icon.pixmap(QSize(size, size), ratio)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
            if (image.isNull() || sides.contains(image.width()))
                continue;
            sides << image.width();
            // ARGB32 as 32-bit numbers in network byte order.
            QByteArray bytes(image.width() * image.height() * 4, Qt::Uninitialized);
            auto* out = reinterpret_cast<quint32*>(bytes.data());
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    *out++ = qToBigEndian(line[x]);
            }
            pictures << StatusNotifierPixmap{image.width(), image.height(), bytes};
        }
    }
    return pictures;
}

void StatusNotifierItem::setIcon(const QIcon& icon, const QString& themeName)
{
    icon_ = icon;
    iconName_ = themeName;
    // Clearing the cache makes the next read redraw the pictures. The signal is emitted even when
    // the icon is the same.
    iconPixmaps_.clear();
    emit newIcon();
}

void StatusNotifierItem::setAttentionIcon(const QIcon& icon, const QString& themeName)
{
    attentionIcon_ = icon;
    attentionIconName_ = themeName;
    attentionPixmaps_.clear();
    emit newAttentionIcon();
}

const StatusNotifierPixmaps& StatusNotifierItem::iconPixmaps() const
{
    // Drawn on the first read and then cached; the member is mutable because this getter is const.
    // An icon that yields no pictures is drawn again on every read.
    if (iconPixmaps_.isEmpty())
        iconPixmaps_ = pixmaps(icon_);
    return iconPixmaps_;
}

const StatusNotifierPixmaps& StatusNotifierItem::attentionPixmaps() const
{
    if (attentionPixmaps_.isEmpty())
        attentionPixmaps_ = pixmaps(attentionIcon_);
    return attentionPixmaps_;
}

void StatusNotifierItem::setToolTip(const QString& text)
{
    // Unchanged text emits nothing, which spares panels needless re-reads.
    if (text == toolTip_)
        return;
    toolTip_ = text;
    emit newToolTip();
}

void StatusNotifierItem::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit newTitle();
}

void StatusNotifierItem::setNeedsAttention(bool attention)
{
    if (attention == needsAttention_)
        return;
    needsAttention_ = attention;
    // The signal carries the new status string, "NeedsAttention" or "Active".
    emit newStatus(status());
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const
{
    // The tooltip's first line is its title, the rest its text.
    const qsizetype newline = toolTip_.indexOf(QLatin1Char('\n'));
    // For example, "Alarm\nTea" gives the title "Alarm" and the text "Tea"; text without a newline
    // becomes the whole title and leaves the text empty.
    if (newline < 0)
        return {QString(), {}, toolTip_, QString()};
    return {QString(), {}, toolTip_.left(newline), toolTip_.mid(newline + 1)};
}

#include "StatusNotifierItem.moc"

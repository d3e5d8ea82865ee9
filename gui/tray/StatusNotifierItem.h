#pragma once

// The tray icon as a status-notifier item (org.kde.StatusNotifierItem on the session bus), the
// way KDE Plasma, XFCE, LXQt and GNOME's AppIndicator extension host tray icons. The panel
// draws the pictures offered here, reads the menu over com.canonical.dbusmenu, and calls back
// on clicks. Unlike Qt's own item, this one can ask for attention (NeedsAttention) while an
// alarm runs, and it can come into a panel that starts after the program.
//
// The item follows the panel's StatusNotifierWatcher: it registers with it when asked to show
// and again whenever a watcher comes back (a panel restarted), and it tells when a watcher with
// a host appears on the bus.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

class DBusMenuExporter;
class QMenu;

// One picture: width, height and ARGB32 pixels in network byte order.
struct StatusNotifierPixmap
{
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

// (sa(iiay)ss): icon name, pictures, title and text.
struct StatusNotifierToolTip
{
    QString iconName;
    StatusNotifierPixmaps pixmaps;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)

class StatusNotifierItem : public QObject
{
    Q_OBJECT
public:
    static const QString kWatcherService;
    static const QString kItemPath;
    static const QString kMenuPath;

    StatusNotifierItem(QDBusConnection bus, QMenu* menu, QObject* parent = nullptr);
    // Leaves the bus, so the panel drops the icon at once.
    ~StatusNotifierItem() override;

    // Whether a watcher is on the bus now, asked of the bus (a blocking call of at most a
    // second; false when the bus cannot be reached).
    static bool watcherPresent(const QDBusConnection& bus);

    // Puts the item on the bus and registers it with the watcher, now and whenever a watcher
    // comes again. False when the bus refused the item's name or objects.
    bool show();
    // Takes the item off the bus, so the panel drops it (as when the icon docks in another
    // kind of tray); show() puts it back.
    void hide();
    bool isShown() const { return shown_; }
    const QDBusConnection& bus() const { return bus_; }
    // The name the item has on the bus.
    QString serviceName() const { return serviceName_; }

    // What the panel shows: the icon theme's picture of that name, or these pictures, taken
    // at every size the icon offers.
    void setIcon(const QIcon& icon, const QString& themeName);
    void setAttentionIcon(const QIcon& icon, const QString& themeName);
    void setToolTip(const QString& text);
    // The name panels show for the item ("Quillbox" unless set).
    void setTitle(const QString& title);
    void setNeedsAttention(bool attention);
    bool needsAttention() const { return needsAttention_; }

    // For the adaptor: what the panel reads.
    QString id() const { return QStringLiteral("Quillbox"); }
    QString title() const { return title_; }
    // The names of the pictures in the desktop's icon theme: a host that finds them there
    // draws them sharp at its own size, else it takes the pictures offered beside them.
    const QString& iconName() const { return iconName_; }
    const QString& attentionIconName() const { return attentionIconName_; }
    QString status() const
    {
        return needsAttention_ ? QStringLiteral("NeedsAttention") : QStringLiteral("Active");
    }
    // Drawn when a panel first asks for them.
    const StatusNotifierPixmaps& iconPixmaps() const;
    const StatusNotifierPixmaps& attentionPixmaps() const;
    StatusNotifierToolTip toolTip() const;

    static StatusNotifierPixmaps pixmaps(const QIcon& icon);

signals:
    // A watcher with a host is on the bus, after none was: a panel came.
    void hostArrived();
    // The watcher left the bus: the panel that showed the item is gone.
    void watcherLost();
    // The panel's doings.
    void activated(const QPoint& where);
    // A middle click.
    void secondaryActivated(const QPoint& where);
    void contextMenuRequested(const QPoint& where);

    // The protocol's change signals, relayed by the adaptor.
    void newIcon();
    void newAttentionIcon();
    void newTitle();
    void newToolTip();
    void newStatus(const QString& status);

private slots:
    void watcherRegistered();
    void hostRegistered();

private:
    void registerWithWatcher();
    void askWhetherHosted();

    QDBusConnection bus_;
    DBusMenuExporter* menu_ = nullptr;
    QString serviceName_;
    bool shown_ = false;
    bool hosted_ = false;
    bool needsAttention_ = false;
    QIcon icon_;
    QIcon attentionIcon_;
    QString iconName_;
    QString attentionIconName_;
    mutable StatusNotifierPixmaps iconPixmaps_;
    mutable StatusNotifierPixmaps attentionPixmaps_;
    QString toolTip_;
    QString title_ = QStringLiteral("Quillbox");
};

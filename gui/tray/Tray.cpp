#include "gui/tray/Tray.h"

#include "core/tray/TrayToolTip.h"
#include "gui/platform/Icons.h"
#include "gui/tray/AlarmWindow.h"
#include "gui/tray/DesktopNotifications.h"
#include "gui/tray/StatusNotifierItem.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

Tray::Tray(QWidget* menuParent, bool hosted, std::function<bool()> hostProbe)
    : QObject(menuParent), hosted_(hosted), hostProbe_(std::move(hostProbe))
{
    menu_ = new QMenu(menuParent);
    menu_->setObjectName(QStringLiteral("PopupMenu"));
    open_ = menu_->addAction(QStringLiteral("Open"));
    open_->setObjectName(QStringLiteral("PMOtworz"));
    menu_->setDefaultAction(open_);
    newNote_ = menu_->addAction(QStringLiteral("New note"));
    newNote_->setObjectName(QStringLiteral("PMNowaNotatka"));
    menu_->addSeparator()->setObjectName(QStringLiteral("N1"));
    close_ = menu_->addAction(QStringLiteral("Close"));
    close_->setObjectName(QStringLiteral("PMZakoncz"));
    toolTip_ = tray_tooltip::text({}, name_);
    clock_.start();
    if (!hostProbe_)
        hostProbe_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

    const QDBusConnection bus = QDBusConnection::sessionBus();
    item_ = new StatusNotifierItem(bus, menu_, this);
    item_->setIcon(icons::trayIcon(), QLatin1String(icons::kThemeName));
    item_->setAttentionIcon(icons::trayAttentionIcon(), QLatin1String(icons::kAttentionThemeName));
    item_->setToolTip(toolTip_);
    connect(item_, &StatusNotifierItem::activated, this,
            [this] { activated(QSystemTrayIcon::Trigger); });
    connect(item_, &StatusNotifierItem::secondaryActivated, this,
            [this] { activated(QSystemTrayIcon::MiddleClick); });
    // For panels that leave the menu to the program.
    connect(item_, &StatusNotifierItem::contextMenuRequested, this,
            [this](const QPoint& where) { menu_->popup(where); });
    connect(item_, &StatusNotifierItem::hostArrived, this, &Tray::statusNotifierHostArrived);
    connect(item_, &StatusNotifierItem::watcherLost, this, [this] {
        if (host_ == Host::Item)
            hostWent();
    });

    hostPoll_ = new QTimer(this);
    hostPoll_->setInterval(kHostPollInterval);
    connect(hostPoll_, &QTimer::timeout, this, &Tray::lookForHost);
    hostReturn_ = new QTimer(this);
    hostReturn_->setSingleShot(true);
    hostReturn_->setInterval(kHostReturnTime);
    connect(hostReturn_, &QTimer::timeout, this, [this] {
        if (host_ != Host::None)
            return;
        hosted_ = false;
        emit hostLost();
    });

    if (StatusNotifierItem::watcherPresent(bus) && item_->show()) {
        host_ = Host::Item;
        hosted_ = true;
    } else {
        makeIcon();
        if (hosted_) {
            icon_->show();
            host_ = Host::XEmbed;
            // Seen now, the tray is missed as soon as it goes, even before the next look.
            xembedSeen_ = hostProbe_();
        }
    }
    // Looks for a tray while there is none, and watches the XEmbed tray while it is in use.
    if (host_ != Host::Item)
        hostPoll_->start();

    notifications_ = new DesktopNotifications(QDBusConnection::sessionBus(), this);
    connect(notifications_, &DesktopNotifications::activated, this, &Tray::balloonClicked);
    connect(notifications_, &DesktopNotifications::failed, this, &Tray::showAlarmWindow);
}

Tray::~Tray() = default;

void Tray::makeIcon()
{
    if (icon_)
        return;
    icon_ = new QSystemTrayIcon(currentIcon(), this);
    icon_->setToolTip(toolTip_);
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, &Tray::activated);
}

QIcon Tray::currentIcon() const
{
    return attention_ ? icons::trayAttentionIcon() : icons::trayIcon();
}

void Tray::setName(const QString& name)
{
    name_ = name;
    item_->setTitle(name);
    toolTip_ = tray_tooltip::text(runningTitles_, name_);
    item_->setToolTip(toolTip_);
    if (icon_)
        icon_->setToolTip(toolTip_);
}

void Tray::lookForHost()
{
    if (host_ == Host::XEmbed) {
        // Qt docks the icon again by itself should the same kind of tray come back; a tray
        // that has gone for good (replaced by a status-notifier panel) is noticed here.
        if (hostProbe_())
            xembedSeen_ = true;
        else if (xembedSeen_)
            hostWent();
        return;
    }
    if (host_ != Host::None)
        return;
    // A watcher first: asking Qt for a tray while a watcher is on the bus would make its tray
    // icons status-notifier items for the rest of the run.
    if (StatusNotifierItem::watcherPresent(item_->bus())) {
        if (useItem())
            hostCame();
        return;
    }
    if (hostProbe_()) {
        useXEmbed();
        hostCame();
    }
}

void Tray::statusNotifierHostArrived()
{
    if (host_ != Host::None || !useItem())
        return;
    hostCame();
}

bool Tray::useItem()
{
    if (!item_->show())
        return false;
    // The item registers again by itself whenever the panel comes back.
    if (icon_)
        icon_->hide();
    host_ = Host::Item;
    hostPoll_->stop();
    return true;
}

void Tray::useXEmbed()
{
    // Shown in both kinds of tray at once, the icon would appear twice on a panel that is both.
    item_->hide();
    makeIcon();
    // Once shown, the icon docks again by itself should the tray go and come back.
    icon_->show();
    host_ = Host::XEmbed;
    xembedSeen_ = true;
}

void Tray::hostCame()
{
    hostReturn_->stop();
    const bool wasHosted = hosted_;
    hosted_ = true;
    // A tray that takes over from one that went away while the window was hidden is no news
    // to the window.
    if (!wasHosted)
        emit hostArrived();
}

void Tray::hostWent()
{
    host_ = Host::None;
    xembedSeen_ = false;
    if (!hostPoll_->isActive())
        hostPoll_->start();
    hostReturn_->start();
}

void Tray::activated(QSystemTrayIcon::ActivationReason reason)
{
    // A middle click writes a new note.
    if (reason == QSystemTrayIcon::MiddleClick) {
        newNote_->trigger();
        return;
    }
    // An XEmbed tray reports a double click as a click and then a double click; a
    // status-notifier panel as two activations. Either way it is one click.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    if (!debounce_.accept(clock_.elapsed(),
                          QGuiApplication::styleHints()->mouseDoubleClickInterval()))
        return;
    emit clicked();
    debounce_.handled(clock_.elapsed());
}

void Tray::showAlarmBalloon(const QString& title, const QString& text, bool continuesPass)
{
    // While the bus has not yet said whether the service is there, the notification is tried:
    // when nobody takes it, failed() brings it to the alarm window.
    if (notifications_->service() != DesktopNotifications::Service::Missing) {
        // The balloon's lines end in CR+LF; notification services break lines at LF.
        notifications_->notify(QStringLiteral("Quillbox"), title,
                               QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                               icons::trayIcon().pixmap(QSize(32, 32), 1.0).toImage(),
                               continuesPass && previousOnBus_);
        previousOnBus_ = true;
        return;
    }
    previousOnBus_ = false;
    showAlarmWindow(title, text);
}

void Tray::showAlarmWindow(const QString& title, const QString& text)
{
    // The tray icon's own balloon is no way out: a status-notifier panel turns it into one more
    // notification, which the missing service cannot show either.
    if (!alarmWindow_) {
        alarmWindow_ = std::make_unique<AlarmWindow>();
        connect(alarmWindow_.get(), &AlarmWindow::opened, this, &Tray::balloonClicked);
    }
    alarmWindow_->showAlarm(title, text);
}

void Tray::showRunningAlarms(const QStringList& titles)
{
    const bool attention = !titles.isEmpty();
    if (attention != attention_) {
        attention_ = attention;
        if (icon_)
            icon_->setIcon(currentIcon());
        // A status-notifier panel is told both ways: by the status, for panels that draw the
        // attention picture for it, and by the picture itself, for those that do not. XFCE's
        // panel, told by the status alone, kept the attention picture after the status went
        // back.
        item_->setIcon(currentIcon(),
                       QLatin1String(attention ? icons::kAttentionThemeName : icons::kThemeName));
        item_->setNeedsAttention(attention);
    }
    if (titles != runningTitles_) {
        runningTitles_ = titles;
        toolTip_ = tray_tooltip::text(titles, name_);
        if (icon_)
            icon_->setToolTip(toolTip_);
        item_->setToolTip(toolTip_);
        listRunningAlarms();
    }
}

void Tray::listRunningAlarms()
{
    // Not every host shows the tooltip: the menu names the running alarms too, at its top, so
    // each is two clicks away wherever the icon is.
    qDeleteAll(alarmEntries_);
    alarmEntries_.clear();
    for (const QString& title : std::as_const(runningTitles_)) {
        QString label = QStringLiteral("Open: ") + title;
        // The title as typed: an ampersand in it marks no mnemonic.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = new QAction(label, menu_);
        connect(entry, &QAction::triggered, this, &Tray::balloonClicked);
        menu_->insertAction(open_, entry);
        alarmEntries_ << entry;
    }
    if (!alarmEntries_.isEmpty())
        alarmEntries_ << menu_->insertSeparator(open_);
}

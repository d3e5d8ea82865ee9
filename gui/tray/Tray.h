#pragma once

// The one owner of the program's presence in the system tray: the icon, its menu, and the
// notifications shown from it (or, where none can be shown, the alarm window). The main window
// connects to its signals.

#include "core/tray/ClickDebounce.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QSystemTrayIcon>
#include <chrono>
#include <functional>
#include <memory>

class AlarmWindow;
class DesktopNotifications;
class QAction;
class QMenu;
class QTimer;
class QWidget;
class StatusNotifierItem;

class Tray : public QObject
{
    Q_OBJECT
public:
    // How often a tray is looked for while the desktop has none.
    static constexpr std::chrono::milliseconds kHostPollInterval{2000};

    // How long the window waits for a tray to come back after the one in use went away (a
    // panel restarted, or replaced by another kind) before it shows itself.
    static constexpr std::chrono::milliseconds kHostReturnTime{5000};

    // menuParent owns the menu (a QMenu needs a widget parent to follow its look). With a
    // status-notifier watcher on the session bus the icon is a status-notifier item of our own;
    // else, hosted: the desktop has an XEmbed tray now, and the icon is shown in it. Without
    // either a tray is looked for: an XEmbed tray every kHostPollInterval with hostProbe (by
    // default whether Qt finds a system tray), a watcher with a host as the bus announces it,
    // and the icon is shown in whichever comes first: a panel often starts after the programs
    // of a login. Whenever the tray in use goes away (the watcher leaves the bus, the XEmbed
    // tray is no longer found) both kinds are looked for again; when none has come within
    // kHostReturnTime, hostLost() tells the window to show itself.
    //
    // Qt decides once per process whether its tray icons are status-notifier items or XEmbed
    // icons, the first time one is made or a tray is looked for: the XEmbed icon is therefore
    // made, and Qt asked, only while no watcher is on the bus.
    Tray(QWidget* menuParent, bool hosted, std::function<bool()> hostProbe = {});
    ~Tray() override;

    // The icon in an XEmbed tray (Qt's); null until the program has been without a
    // status-notifier watcher (see above).
    QSystemTrayIcon* icon() const { return icon_; }
    // The text the icon shows as its tooltip, and the picture it shows now.
    QString toolTip() const { return toolTip_; }
    QIcon currentIcon() const;
    // The name the icon and its tooltip show: "Quillbox", or with the database's name.
    void setName(const QString& name);
    // The icon as a status-notifier item; shown on the bus when the desktop's tray is one.
    StatusNotifierItem* statusNotifierItem() const { return item_; }
    bool usesStatusNotifierItem() const { return host_ == Host::Item; }
    QMenu* menu() const { return menu_; }
    QAction* openAction() const { return open_; }
    QAction* newNoteAction() const { return newNote_; }
    QAction* closeAction() const { return close_; }
    // The desktop's notification service as the tray sees it: whether it is there, and
    // notifications it refused.
    DesktopNotifications* notifications() const { return notifications_; }

    // Shows the alarm balloon: as a notification of the desktop's notification service when
    // there is one, else (or when the service refuses it) in the alarm window, which stays on
    // top until the user closes it. It never waits for the bus. A balloon that continues a
    // pass takes the place of the pass's previous one, so the last, which lists every alarm of
    // the pass, is what stays; in the one alarm window every balloon replaces the one before.
    void showAlarmBalloon(const QString& title, const QString& text, bool continuesPass);
    // The alarm window; null until a balloon has needed it.
    AlarmWindow* alarmWindow() const { return alarmWindow_.get(); }

    // Shows which alarms run: with the titles of the running alarms (newest first) the icon
    // asks for attention, its tooltip names them and the menu starts with an entry for each
    // ("Open: <title>", which shows them as a click on the alarm balloon does); with none, the
    // plain icon, name and menu.
    void showRunningAlarms(const QStringList& titles);
    bool showsAttention() const { return attention_; }

    // Whether the icon is in a tray, so the window can be hidden to it.
    bool isHosted() const { return hosted_; }

signals:
    // A left click on the icon; the activations of a double click make one. (A middle click
    // triggers the menu's New note.)
    void clicked();
    // A click on an alarm balloon, on the alarm window, or on a running alarm in the menu.
    void balloonClicked();
    // A tray came after the start, or after the one in use went away, and the icon is in it
    // now.
    void hostArrived();
    // The tray in use went away and none came back within kHostReturnTime: the window is the
    // way in now.
    void hostLost();

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void showAlarmWindow(const QString& title, const QString& text);
    enum class Host
    {
        None,
        Item,
        XEmbed
    };
    void lookForHost();
    void statusNotifierHostArrived();
    bool useItem();
    void useXEmbed();
    void hostCame();
    void hostWent();
    void makeIcon();
    void listRunningAlarms();

    QSystemTrayIcon* icon_ = nullptr;
    StatusNotifierItem* item_ = nullptr;
    Host host_ = Host::None;
    // An XEmbed tray was found by the probe while in use: its absence now means it went.
    bool xembedSeen_ = false;
    QString name_ = QStringLiteral("Quillbox");
    QString toolTip_;
    QMenu* menu_ = nullptr;
    QAction* open_ = nullptr;
    QAction* newNote_ = nullptr;
    QAction* close_ = nullptr;
    DesktopNotifications* notifications_ = nullptr;
    bool previousOnBus_ = false; // the last balloon went to the notification service
    ClickDebounce debounce_;
    QElapsedTimer clock_;
    // A window of its own (no parent): it must show while the main window is hidden.
    std::unique_ptr<AlarmWindow> alarmWindow_;
    bool attention_ = false;
    QStringList runningTitles_;
    // The menu's entries of the running alarms, and the separator under them.
    QList<QAction*> alarmEntries_;
    bool hosted_ = false;
    std::function<bool()> hostProbe_;
    QTimer* hostPoll_ = nullptr;
    QTimer* hostReturn_ = nullptr;
};

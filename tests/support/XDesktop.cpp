/*
 * Builds a throwaway X desktop for end-to-end tests: an Xvfb server, a session bus of its own and
 * openbox, optionally with a tray, a notification daemon and status-notifier panels, and lets
 * tests drive and inspect it through command-line tools. The constructor starts the parts in
 * order, each later one relying on the display and bus address that environment() passes to every
 * child. ready_ is set only when all parts came up; the first failure leaves its reason in whyNot_
 * and stops. Started processes are kept in parts_, which the destructor stops newest first.
 * Queries run short tools through run() and parse their text output, and waits poll through
 * waitFor().
 */
#include "support/XDesktop.h"

#include "support/BareSessionBus.h"
#include "support/StatusNotifierBus.h"
#include "support/XwdImage.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <functional>

XDesktop::XDesktop(Options options)
{
    // Every tool used later is checked first, so a missing one is reported by name instead of
    // surfacing as an empty answer from run().
    for (const char* tool : {"Xvfb", "dbus-daemon", "dbus-monitor", "dbus-send", "openbox",
                             "xdotool", "xprop", "xdpyinfo", "xwininfo", "xwd"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            whyNot_ = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
            return;
        }
    }
    server_ = std::make_unique<XvfbServer>(options.screen);
    if (!server_->isRunning()) {
        whyNot_ = server_->failure();
        return;
    }
    // Read before any child is started, because environment() puts it into DISPLAY.
    display_ = server_->display();

    // The session bus: its address is the first line the daemon prints.
    // A desktop without a notification daemon must not have the bus start one on demand:
    // the session configuration names the installed services (dunst's among them), so that
    // bus runs on a configuration that names none.
    QStringList busArguments{QStringLiteral("--session")};
    if (!options.notifications) {
        busConfig_ = std::make_unique<QTemporaryFile>();
        if (!busConfig_->open()) {
            whyNot_ = QStringLiteral("no bus configuration could be written");
            return;
        }
        busConfig_->write(bareSessionBusConfig());
        busConfig_->close();
        // Replaces the list, so "--session" is dropped and the bus reads only the written
        // configuration.
        busArguments = QStringList{QStringLiteral("--config-file=") + busConfig_->fileName()};
    }
    auto bus = std::make_unique<QProcess>();
    bus->setProcessEnvironment(environment());
    bus->start(QStringLiteral("dbus-daemon"),
               busArguments +
                   QStringList{QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // busAddress_ is still empty at this point, so the daemon itself was started with whatever bus
    // address the test inherited.
    busAddress_ = busAddressOf(*bus);
    if (busAddress_.isEmpty()) {
        whyNot_ = QStringLiteral("the session bus did not start");
        return;
    }
    // The bus enters parts_ first, so the destructor stops it after every part that uses it.
    parts_.push_back(std::move(bus));

    if (!startPart(QStringLiteral("openbox"), QStringLiteral("openbox"),
                   {QStringLiteral("--sm-disable")}) ||
        !waitFor(
            [this] {
                // The root window property appears once the window manager has claimed the screen,
                // so it marks openbox as ready, not merely started.
                return run(QStringLiteral("xprop"),
                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id"));
            },
            30000)) {
        // The report carries the first 600 characters of the root window's properties and each
        // part's state and last output.
        whyNot_ =
            QStringLiteral("the window manager did not start on %1 (%2):%3")
                .arg(display_, run(QStringLiteral("xprop"), {QStringLiteral("-root")}).left(600),
                     partReport());
        return;
    }

    if (options.tray && !startTray())
        return;

    // Everything sent to the notification service, as it was sent.
    auto monitor = std::make_unique<QProcess>();
    // Started directly rather than through startPart(): its standard output must stay separate
    // from its errors, since notificationTraffic() reads it as the record of calls.
    monitor->setProcessEnvironment(environment());
    monitor->start(
        QStringLiteral("dbus-monitor"),
        {QStringLiteral("--session"), QStringLiteral("interface='org.freedesktop.Notifications'")});
    // From here on the monitor records everything sent to the notification service, including by
    // dunst started below.
    if (!monitor->waitForStarted(10000)) {
        whyNot_ = QStringLiteral("dbus-monitor did not start");
        return;
    }
    monitor_ = monitor.get();
    parts_.push_back(std::move(monitor));

    if (options.notifications) {
        if (QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty()) {
            whyNot_ = QStringLiteral("dunst is not installed");
            return;
        }
        QStringList dunstArguments;
        // Without rules dunst runs on its own default configuration.
        if (!options.notificationRules.isEmpty()) {
            dunstConfig_ = std::make_unique<QTemporaryFile>();
            // The file is flushed and kept open rather than closed, and lives as long as
            // dunstConfig_, so dunst can read it for the whole session.
            if (!dunstConfig_->open() ||
                dunstConfig_->write(options.notificationRules.toUtf8()) < 0 ||
                !dunstConfig_->flush()) {
                whyNot_ = QStringLiteral("dunst's configuration could not be written");
                return;
            }
            dunstArguments << QStringLiteral("-config") << dunstConfig_->fileName();
        }
        if (!startPart(QStringLiteral("dunst"), QStringLiteral("dunst"), dunstArguments) ||
            !waitFor(
                [this] {
                    // dunst counts as ready once the bus reports an owner for the notification
                    // name, i.e. once it could take a notification.
                    return run(QStringLiteral("dbus-send"),
                               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                QStringLiteral("--dest=org.freedesktop.DBus"),
                                QStringLiteral("/org/freedesktop/DBus"),
                                QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                QStringLiteral("string:org.freedesktop.Notifications")})
                        .contains(QStringLiteral("boolean true"));
                },
                30000)) {
            whyNot_ = QStringLiteral("the notification daemon did not start on %1:%2")
                          .arg(display_, partReport());
            return;
        }
    }
    ready_ = true;
}

XDesktop::~XDesktop()
{
    // The X server last (server_ is destroyed after this body): the others end when they lose
    // it anyway.
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        (*it)->terminate();
        // Each part gets 3 seconds to end on a terminate before it is killed.
        if (!(*it)->waitForFinished(3000)) {
            (*it)->kill();
            (*it)->waitForFinished(3000);
        }
    }
}

bool XDesktop::startTray()
{
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
        whyNot_ = QStringLiteral("trayer is not installed");
        return false;
    }
    // trayer starts as a 120 by 24 pixel panel at the bottom right; a fixed size keeps icon
    // positions predictable.
    if (!startPart(QStringLiteral("trayer"), QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                    QStringLiteral("--width"), QStringLiteral("120"),
                    QStringLiteral("--heighttype"), QStringLiteral("pixel"),
                    QStringLiteral("--height"), QStringLiteral("24")}) ||
        !waitFor([this] { return !windows(QStringLiteral("^panel$"), false).isEmpty(); }, 30000)) {
        whyNot_ =
            QStringLiteral("the system tray did not start on %1:%2").arg(display_, partReport());
        return false;
    }
    return true;
}

bool XDesktop::startStatusNotifierPanel()
{
    // A fixed path, checked with QFile::exists, since the daemon is not on the search path.
    const QString settingsDaemon = QStringLiteral("/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd");
    if (QStandardPaths::findExecutable(QStringLiteral("xfce4-panel")).isEmpty() ||
        !QFile::exists(settingsDaemon)) {
        whyNot_ = QStringLiteral("xfce4-panel is not installed");
        return false;
    }
    // The panel's settings, cache and data in a folder of its own: one panel along the top
    // edge with the status tray.
    panelHome_ = std::make_unique<QTemporaryDir>();
    // XDG_CONFIG_HOME below points at panelHome_/config, so this is where xfconf looks for the
    // panel's channel.
    const QString channels =
        panelHome_->path() + QStringLiteral("/config/xfce4/xfconf/xfce-perchannel-xml");
    QDir().mkpath(channels);
    QFile settings(channels + QStringLiteral("/xfce4-panel.xml"));
    if (!settings.open(QIODevice::WriteOnly)) {
        whyNot_ = QStringLiteral("the panel's settings could not be written");
        return false;
    }
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
    </property>
    <property name="plugin-2" type="string" value="systray">
      <property name="icon-size" type="int" value="24"/>
    </property>
  </property>
</channel>
)");
    settings.close();
    QProcessEnvironment env = environment();
    // xfconfd and the panel get the same folders, so the daemon serves the settings written above
    // to the panel.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), panelHome_->path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), panelHome_->path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), panelHome_->path() + QStringLiteral("/data"));
    // The bus starts no service on demand for it: the settings daemon first, by hand.
    if (!startPart(QStringLiteral("xfconfd"), settingsDaemon, {}, env) ||
        !startPart(QStringLiteral("xfce4-panel"), QStringLiteral("xfce4-panel"),
                   {QStringLiteral("--disable-wm-check")}, env) ||
        !waitFor([this] { return statusNotifierHostRegistered(); }, 30000)) {
        whyNot_ = QStringLiteral("the status-notifier panel did not start on %1:%2")
                      .arg(display_, partReport());
        return false;
    }
    return true;
}

bool XDesktop::statusNotifierHostRegistered() const
{
    // The panel is ready when a status-notifier host has registered, not when its window appears.
    return status_notifier_bus::hostRegistered(runner());
}

bool XDesktop::startLxqtPanel()
{
    if (QStandardPaths::findExecutable(QStringLiteral("lxqt-panel")).isEmpty()) {
        whyNot_ = QStringLiteral("lxqt-panel is not installed");
        return false;
    }
    lxqtHome_ = std::make_unique<QTemporaryDir>();
    // The file is handed to lxqt-panel by --configfile; the XDG folders below keep its other state
    // in the temporary folder too.
    const QString configFile = lxqtHome_->filePath(QStringLiteral("panel.conf"));
    QFile config(configFile);
    if (!config.open(QIODevice::WriteOnly)) {
        whyNot_ = QStringLiteral("the panel's settings could not be written");
        return false;
    }
    config.write(R"(panels=panel1

[panel1]
plugins=statusnotifier
position=Top
desktop=0
panelSize=32
iconSize=24

[statusnotifier]
alignment=Right
type=statusnotifier
)");
    config.close();
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), lxqtHome_->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), lxqtHome_->filePath(QStringLiteral("cache")));
    if (!startPart(QStringLiteral("lxqt-panel"), QStringLiteral("lxqt-panel"),
                   {QStringLiteral("--configfile"), configFile}, env) ||
        !waitFor([this] { return statusNotifierHostRegistered(); }, 30000)) {
        whyNot_ = QStringLiteral("LXQt's panel did not start on %1:%2").arg(display_, partReport());
        return false;
    }
    return true;
}

bool XDesktop::stopPart(const QString& program)
{
    for (auto it = parts_.begin(); it != parts_.end(); ++it) {
        QProcess& part = **it;
        // program() is the name as given at start, so stopping xfconfd needs its full path; only a
        // running part matches.
        if (part.program() != program || part.state() == QProcess::NotRunning)
            continue;
        // Cleared before the process is destroyed so notificationTraffic() stops reading from it
        // and returns only what it has gathered.
        if (&part == monitor_)
            monitor_ = nullptr;
        part.terminate();
        if (!part.waitForFinished(10000)) {
            part.kill();
            part.waitForFinished(5000);
        }
        // erase() invalidates the loop's iterator, which is why the loop ends here.
        parts_.erase(it);
        return true;
    }
    return false;
}

QStringList XDesktop::statusNotifierItems() const
{
    // The status_notifier_bus helpers run their commands through runner(), so they talk to this
    // desktop's bus.
    return status_notifier_bus::items(runner());
}

bool XDesktop::activateStatusNotifierItem(const QString& item) const
{
    return status_notifier_bus::activate(runner(), item);
}

QString XDesktop::statusNotifierProperty(const QString& item, const QString& name) const
{
    return status_notifier_bus::property(runner(), item, name);
}

bool XDesktop::clickStatusNotifierMenu(const QString& item, const QString& label) const
{
    // The item is a bus name followed by its object path: for ":1.42/StatusNotifierItem" the
    // destination is ":1.42" and the path "/StatusNotifierItem"; an item without a slash, or
    // starting with one, has no bus name.
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    const QString destination = QStringLiteral("--dest=") + item.left(slash);
    const QString menuReply =
        run(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"), destination,
             item.mid(slash), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
             QStringLiteral("string:org.kde.StatusNotifierItem"), QStringLiteral("string:Menu")});
    // The reply of Properties.Get names the menu's object path, which is where the dbusmenu calls
    // go.
    const QRegularExpressionMatch menu =
        QRegularExpression(QStringLiteral("object path \"([^\"]+)\"")).match(menuReply);
    if (!menu.hasMatch())
        return false;
    const QString layout =
        run(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"), destination,
             menu.captured(1), QStringLiteral("com.canonical.dbusmenu.GetLayout"),
             QStringLiteral("int32:0"), QStringLiteral("int32:-1"),
             QStringLiteral("array:string:label")});
    // Each entry is a structure of its id, its properties and its children: the id of a label
    // is the last one opened before it.
    const QRegularExpression labelled(
        QStringLiteral("string \"label\"\\s+variant\\s+string \"([^\"]*)\""));
    // Depth -1 asks for the whole menu tree with labels only, so nested entries are searched too.
    const QRegularExpression id(QStringLiteral("struct \\{\\s+int32 (-?\\d+)"));
    for (auto it = labelled.globalMatch(layout); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Mnemonic marks travel as underscores.
        if (QString(match.captured(1)).remove(QLatin1Char('_')) != label)
            continue;
        // Matching ids only in the text before the label gives the innermost structure opened
        // before it, which is the entry the label belongs to.
        QString entryId;
        for (auto ids = id.globalMatch(layout.left(match.capturedStart())); ids.hasNext();)
            entryId = ids.next().captured(1);
        if (entryId.isEmpty())
            return false;
        // A failed call gives run()'s empty result, so a reply of any kind means the click was
        // delivered.
        return !run(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"), destination,
                     menu.captured(1), QStringLiteral("com.canonical.dbusmenu.Event"),
                     QStringLiteral("int32:") + entryId, QStringLiteral("string:clicked"),
                     QStringLiteral("variant:int32:0"), QStringLiteral("uint32:0")})
                    .isNull();
    }
    // Printing both replies shows which labels the menu does have.
    qWarning().noquote() << "no menu entry" << label << "in" << menuReply << layout;
    return false;
}

bool XDesktop::startPart(const QString& name, const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    // An empty environment means the desktop's default; the panels pass their own, built on it.
    process->setProcessEnvironment(environment.isEmpty() ? this->environment() : environment);
    // Kept to explain a part that does not come up.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    if (!process->waitForStarted(10000)) {
        whyNot_ = QStringLiteral("%1 could not be started").arg(name);
        return false;
    }
    parts_.push_back(std::move(process));
    return true;
}

QString XDesktop::partReport() const
{
    QString report;
    for (const auto& part : parts_) {
        // Without an event loop, a part that has ended is only noticed when asked.
        part->waitForFinished(0);
        // Only the last 400 characters of each part's merged output are kept, enough for its final
        // error.
        report += QStringLiteral("\n  %1: %2 %3")
                      .arg(part->program(),
                           part->state() == QProcess::Running
                               ? QStringLiteral("running")
                               : QStringLiteral("ended with %1").arg(part->exitCode()),
                           QString::fromLocal8Bit(part->readAll()).trimmed().right(400));
    }
    return report;
}

bool XDesktop::waitFor(const std::function<bool()>& condition, int timeoutMs) const
{
    // The condition is checked before the deadline, so a timeout of 0 still tries once; retries
    // come every 50 milliseconds.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QProcessEnvironment XDesktop::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // Before the bus exists the inherited address is left in place.
    if (!busAddress_.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    // Qt programs started here use the X display and never a Wayland session the test may run in.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_QPA_OFFSCREEN_NO_GLX"));
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

status_notifier_bus::Runner XDesktop::runner() const
{
    // The lambda holds this, so it must not be used after the desktop is destroyed.
    return [this](const QString& program, const QStringList& arguments) {
        return run(program, arguments);
    };
}

QString XDesktop::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // A run over 15 seconds, a crash or a non-zero exit all give an empty string; standard error
    // is never read.
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool XDesktop::xdotool(const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QList<quint32> XDesktop::windows(const QString& namePattern, bool visibleOnly) const
{
    QStringList arguments{QStringLiteral("search")};
    if (visibleOnly)
        arguments << QStringLiteral("--onlyvisible");
    arguments << QStringLiteral("--name") << namePattern;
    QList<quint32> found;
    const QString out = run(QStringLiteral("xdotool"), arguments);
    // xdotool prints one decimal window id per line; no match gives an empty list.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << line.trimmed().toUInt();
    return found;
}

quint32 XDesktop::waitForWindow(const QString& namePattern, int timeoutMs) const
{
    quint32 window = 0;
    waitFor(
        [&] {
            const QList<quint32> found = windows(namePattern, true);
            // Exactly one match is required: while two windows match, the wait goes on and may end
            // with 0.
            window = found.size() == 1 ? found.first() : 0;
            return window != 0;
        },
        timeoutMs);
    return window;
}

bool XDesktop::waitForNoWindow(const QString& namePattern, int timeoutMs) const
{
    return waitFor([&] { return windows(namePattern, true).isEmpty(); }, timeoutMs);
}

QString XDesktop::caption(quint32 window) const
{
    const QString out =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_NAME")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= \"(.*)\"$")).match(out);
    return match.hasMatch() ? match.captured(1) : QString();
}

QRect XDesktop::outerGeometry(quint32 window) const
{
    // xwininfo gives the inside's true position on the screen (xdotool adds the inside's offset
    // in its frame a second time); the window manager's frame extents make it the outer one.
    const QString info =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto value = [&](const char* label) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^\\s*%1:\\s*(-?\\d+)$").arg(QLatin1String(label)),
                               QRegularExpression::MultilineOption)
                .match(info);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    // Missing fields read as 0, so a failed xwininfo call gives an empty rectangle at the origin.
    QRect rect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
               value("Height"));
    const QString extents =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    // _NET_FRAME_EXTENTS is left, right, top, bottom: an inside at (10, 30), 200 by 100, with
    // extents 1, 1, 24, 1 becomes (9, 6), 202 by 125.
    if (match.hasMatch())
        rect.adjust(-match.captured(1).toInt(), -match.captured(3).toInt(),
                    match.captured(2).toInt(), match.captured(4).toInt());
    return rect;
}

QStringList XDesktop::allowedActions(quint32 window) const
{
    const QString actions =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                      QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    QStringList names;
    // Only the suffix is kept, e.g. "MOVE" for _NET_WM_ACTION_MOVE.
    const QRegularExpression name(QStringLiteral("_NET_WM_ACTION_(\\w+)"));
    for (auto it = name.globalMatch(actions); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

quint32 XDesktop::activeWindow() const
{
    // Fails to 0 when there is no active window or xdotool fails.
    return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toUInt();
}

QList<quint32> XDesktop::trayIcons(const QString& windowClass) const
{
    // A docked icon is the program's window that the tray has taken in: one within the
    // tray's panel. (Qt marks every window of its own for XEmbed, the main window too.)
    QString trays;
    // Both trayer's and xfce4-panel's windows are searched, mapped or not, and their child trees
    // joined into one text.
    for (const quint32 panel : windows(QStringLiteral("^(panel|xfce4-panel)$"), false))
        trays += run(QStringLiteral("xwininfo"),
                     {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(panel)});
    const QString out =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"),
                                        QStringLiteral("^%1$").arg(windowClass)});
    QList<quint32> icons;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const quint32 id = line.trimmed().toUInt();
        // xwininfo prints ids in hex: window 4194311 is sought as the whole word 0x400007; lines
        // that do not parse give 0 and are skipped.
        const QRegularExpression inTray(QStringLiteral("\\b0x%1\\b").arg(QString::number(id, 16)));
        if (id != 0 && trays.contains(inTray))
            icons.append(id);
    }
    return icons;
}

quint32 XDesktop::waitForTrayIcon(const QString& windowClass, int timeoutMs) const
{
    quint32 icon = 0;
    waitFor(
        [&] {
            const QList<quint32> icons = trayIcons(windowClass);
            // The first docked window of the class is taken when several are docked.
            icon = icons.isEmpty() ? 0 : icons.first();
            return icon != 0;
        },
        timeoutMs);
    return icon;
}

QImage XDesktop::grab(quint32 window) const
{
    return readWindow({QStringLiteral("-id"), QString::number(window)});
}

QImage XDesktop::grabScreen() const
{
    return readWindow({QStringLiteral("-root")});
}

QImage XDesktop::readWindow(const QStringList& which) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xwd"), QStringList{QStringLiteral("-silent")} + which);
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    // readXwd decodes the xwd dump; any failure of xwd gives a null image.
    return readXwd(process.readAllStandardOutput());
}

bool XDesktop::click(quint32 window, int button) const
{
    const QString shell =
        run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                        QStringLiteral("--shell"), QString::number(window)});
    const QRegularExpressionMatch width =
        QRegularExpression(QStringLiteral("^WIDTH=(\\d+)$"), QRegularExpression::MultilineOption)
            .match(shell);
    const QRegularExpressionMatch height =
        QRegularExpression(QStringLiteral("^HEIGHT=(\\d+)$"), QRegularExpression::MultilineOption)
            .match(shell);
    // Without the window's size there is no centre to aim at, so nothing is clicked.
    if (!width.hasMatch() || !height.hasMatch())
        return false;
    // Coordinates are relative to the window: a 300 by 200 window is clicked at (150, 100);
    // integer halving rounds odd sizes down.
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(window), QString::number(width.captured(1).toInt() / 2),
                    QString::number(height.captured(1).toInt() / 2), QStringLiteral("click"),
                    QString::number(button)});
}

QString XDesktop::notificationTraffic() const
{
    if (monitor_) {
        // Waits up to 50 milliseconds for fresh output; traffic_ keeps everything read so far, so
        // each call returns the whole record since the monitor started.
        monitor_->waitForReadyRead(50);
        traffic_ += monitor_->readAllStandardOutput();
    }
    return QString::fromUtf8(traffic_);
}

/*
 * Builds a throwaway Wayland desktop for tests: a private session bus, the sway compositor on a
 * headless output, and waybar as a status-notifier tray, all run through setpriv as the user kUser
 * inside a temporary home. The constructor checks the tools, root rights and the Qt Wayland
 * plugin, writes both configurations, hands the folder to that user, then starts bus, compositor
 * and bar in that order. The bus address and sway socket feed environment(), which every later
 * process gets. A failed step leaves ready_ false with whyNot_ set; processes started so far stay
 * in parts_ and the destructor stops them in reverse.
 */
#include "support/SwaySession.h"

#include "support/BareSessionBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

SwaySession::SwaySession()
{
    // Every tool used later is checked up front, so a missing one is reported by name instead of
    // failing midway.
    for (const char* tool :
         {"sway", "swaymsg", "waybar", "grim", "setpriv", "dbus-daemon", "dbus-send"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            whyNot_ = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
            return;
        }
    }
    // setpriv can switch to another user id only with root rights.
    if (::geteuid() != 0) {
        whyNot_ = QStringLiteral("the session's user can only be taken on by root");
        return;
    }
    if (!QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/"
                                      "libqwayland-generic.so"))) {
        whyNot_ = QStringLiteral("qt6-wayland is not installed");
        return;
    }
    const QString home = home_.path();
    // The runtime folder is made owner-only, as the XDG base directory rules ask of
    // XDG_RUNTIME_DIR.
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile sway(home + QStringLiteral("/sway.conf"));
    QFile bar(home + QStringLiteral("/waybar.json"));
    if (!sway.open(QIODevice::WriteOnly) || !bar.open(QIODevice::WriteOnly)) {
        whyNot_ = QStringLiteral("the session's settings could not be written");
        return;
    }
    // No X server inside the session, and the headless output gets a fixed 1280x1024 size, so
    // screen grabs have known dimensions.
    sway.write("xwayland disable\noutput HEADLESS-1 resolution 1280x1024\n");
    sway.close();
    bar.write(R"({"layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],
 "tray": {"icon-size": 22, "spacing": 4}})");
    bar.close();
    // Runs after every file is written, since it changes only entries that exist at call time; the
    // programs run as kUser and must own their home and runtime folder.
    if (!handOver(home)) {
        whyNot_ = QStringLiteral("the session's folder could not be given to its user");
        return;
    }

    // The bus starts before sway, so that sway and waybar get DBUS_SESSION_BUS_ADDRESS from
    // environment() once busAddress_ is set; the daemon itself is launched without it.
    auto bus = std::make_unique<QProcess>();
    bus->setProcessEnvironment(environment());
    bus->start(QStringLiteral("setpriv"),
               asUser(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")}));
    // busAddressOf waits up to ten seconds for the first line of the daemon's standard output.
    busAddress_ = busAddressOf(*bus);
    if (busAddress_.isEmpty()) {
        whyNot_ = QStringLiteral("the session bus did not start");
        return;
    }
    parts_.push_back(std::move(bus));

    // sway counts as up once its IPC socket and the wayland-1 display socket both exist in the
    // runtime folder; the first socket found sets swaySocket_ and with it SWAYSOCK for every later
    // process.
    if (!startPart(QStringLiteral("sway"), QStringLiteral("sway"),
                   {QStringLiteral("-c"), home + QStringLiteral("/sway.conf")}) ||
        !waitFor(
            [&] {
                // swaymsg finds the compositor by the socket it names in SWAYSOCK.
                const QStringList sockets =
                    QDir(home + QStringLiteral("/runtime"))
                        .entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
                if (!sockets.isEmpty())
                    swaySocket_ = home + QStringLiteral("/runtime/") + sockets.first();
                return !swaySocket_.isEmpty() &&
                       QFile::exists(home + QStringLiteral("/runtime/wayland-1"));
            },
            20000)) {
        whyNot_ = QStringLiteral("sway did not start");
        return;
    }
    // waybar's tray registers as a host with the watcher; each check runs dbus-send as kUser on
    // the session bus, repeated every 50 ms for up to 30 seconds.
    if (!startPart(QStringLiteral("waybar"), QStringLiteral("waybar"),
                   {QStringLiteral("-c"), home + QStringLiteral("/waybar.json")}) ||
        !waitFor([this] { return status_notifier_bus::hostRegistered(runner()); }, 30000)) {
        whyNot_ = QStringLiteral("waybar did not come up as a tray");
        return;
    }
    ready_ = true;
}

// Stops the parts newest first: bar, then compositor, then bus. Each gets three seconds after
// terminate before it is killed.
SwaySession::~SwaySession()
{
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(3000)) {
            (*it)->kill();
            (*it)->waitForFinished(3000);
        }
    }
}

// Gives folder and everything under it, hidden entries included, to kUser; every entry is tried
// even after a failure, and the result is false if any chown failed.
bool SwaySession::handOver(const QString& folder)
{
    bool all = ::chown(QFile::encodeName(folder).constData(), kUser, kUser) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all = ::chown(QFile::encodeName(it.next()).constData(), kUser, kUser) == 0 && all;
    return all;
}

// Starts from an empty environment rather than this process's, so only PATH, the sanitizer
// settings and the session's own variables reach the programs.
QProcessEnvironment SwaySession::environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    // A sanitizer build's settings (its leak check off) hold for the programs run here too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name))
            env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path() + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
    // wlroots settings: a headless backend, starting without input devices, and the software
    // pixman renderer.
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    if (!busAddress_.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    if (!swaySocket_.isEmpty())
        env.insert(QStringLiteral("SWAYSOCK"), swaySocket_);
    return env;
}

// Arguments for setpriv: real and effective user and group ids become kUser and supplementary
// groups are dropped before program runs with arguments.
QStringList SwaySession::asUser(const QString& program, const QStringList& arguments) const
{
    return QStringList{QStringLiteral("--reuid=%1").arg(kUser),
                       QStringLiteral("--regid=%1").arg(kUser), QStringLiteral("--clear-groups"),
                       program} +
           arguments;
}

// Output goes straight to this process's own channels; the process is not kept in parts_, so the
// caller owns and stops it.
void SwaySession::start(QProcess& process, const QString& program,
                        const QStringList& arguments) const
{
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("setpriv"), asUser(program, arguments));
}

// Standard output and error share one channel; only a process that started is kept in parts_, and
// on failure whyNot_ names the part.
bool SwaySession::startPart(const QString& name, const QString& program,
                            const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral("setpriv"), asUser(program, arguments));
    if (!process->waitForStarted(10000)) {
        whyNot_ = QStringLiteral("%1 could not be started").arg(name);
        return false;
    }
    parts_.push_back(std::move(process));
    return true;
}

// Tests condition at once and after every 50 ms sleep, blocking the thread meanwhile; since the
// test follows each sleep, a condition met just past the deadline still counts as success.
bool SwaySession::waitFor(const std::function<bool()>& condition, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The runner captures this, so it must not outlive the session.
status_notifier_bus::Runner SwaySession::runner() const
{
    return [this](const QString& program, const QStringList& arguments) {
        return run(program, arguments);
    };
}

// True only for a normal exit with code 0 within 30 seconds; error output is forwarded, standard
// output is left unread.
bool SwaySession::succeeds(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("setpriv"), asUser(program, arguments));
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Any failure, including not finishing within 15 seconds, gives an empty string; on success it
// gives standard output with surrounding whitespace trimmed.
QString SwaySession::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("setpriv"), asUser(program, arguments));
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList SwaySession::statusNotifierItems() const
{
    return status_notifier_bus::items(runner());
}

bool SwaySession::activateStatusNotifierItem(const QString& item) const
{
    return status_notifier_bus::activate(runner(), item);
}

QString SwaySession::statusNotifierProperty(const QString& item, const QString& name) const
{
    return status_notifier_bus::property(runner(), item, name);
}

// Walks sway's layout tree depth-first through tiled and floating children, collecting the names
// of visible nodes that have a process id, the windows of programs, in walk order.
QStringList SwaySession::windowNames() const
{
    const QJsonDocument tree = QJsonDocument::fromJson(
        run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")})
            .toUtf8());
    QStringList names;
    const std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (node.value(QStringLiteral("pid")).toInt() > 0 &&
            node.value(QStringLiteral("visible")).toBool())
            names << node.value(QStringLiteral("name")).toString();
        for (const QString& children : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")})
            for (const QJsonValue& child : node.value(children).toArray())
                walk(child.toObject());
    };
    walk(tree.object());
    return names;
}

// The old file is removed first, so a failed grim run gives a null image rather than an earlier
// screenshot.
QImage SwaySession::grabScreen() const
{
    const QString file = home_.path() + QStringLiteral("/screen.png");
    QFile::remove(file);
    run(QStringLiteral("grim"), {file});
    return QImage(file);
}

/*
 * Times the start of a program copy on an X desktop and samples its memory. For each run,
 * measureStartup lays out a fresh ProgramCopy, starts it traced, and reads two sources side by
 * side. One is a TrayWatch that reports when a tray reparents a window; the other is the trace
 * lines on standard error, which carry steady-clock moments. After a settle time it reads memory
 * from /proc, then sends SIGTERM and times the exit. Every figure goes into a Sample whose median,
 * min and max give -1 when it holds no value.
 */
#include "StartupReport.h"

#include "ProgramCopy.h"
#include "support/XDesktop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>

namespace bench {

// Works on a sorted copy: {3, 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Sample::median() const
{
    if (values.empty())
        return -1;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double Sample::min() const
{
    return values.empty() ? -1 : *std::min_element(values.begin(), values.end());
}

double Sample::max() const
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

namespace {

// Steady-clock nanoseconds; the traced moments are subtracted from this same count, so they are
// read as moments on the same clock.
qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A value of /proc/PID/status in megabytes ("VmRSS", "VmHWM"); -1 when missing.
double statusMb(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Lines look like "VmRSS:   20480 kB". The key is matched with its colon, the first field
    // after it is in kB, and 20480 gives 20.0 MB.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return double(line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong()) /
                   1024.0;
    }
    return -1;
}

// What a mapping of the process is, by the file it maps.
QString kindOf(const QString& file)
{
    // Checked in order and the first match wins. The WebEngine group comes before the catch-all
    // libQt6 pattern, so libQt6WebEngineCore counts under WebEngine.
    static const std::vector<std::pair<QRegularExpression, QString>> kinds = {
        {QRegularExpression(QStringLiteral("libLLVM|_dri\\.so|libGL|libEGL|libglapi|libgbm|libdrm|"
                                           "libz3|libvulkan|libsensors|libelf|libxcb-glx")),
         QStringLiteral("OpenGL driver (Mesa, LLVM)")},
        {QRegularExpression(QStringLiteral("libQt6(WebEngine|Quick|Qml|WebChannel|Positioning|"
                                           "OpenGL|PrintSupport)")),
         QStringLiteral("Qt WebEngine and the Qt Quick it needs")},
        {QRegularExpression(QStringLiteral("firebird|libfbclient|libtom")),
         QStringLiteral("Firebird client and embedded engine")},
        {QRegularExpression(QStringLiteral("libicu")), QStringLiteral("ICU")},
        {QRegularExpression(QStringLiteral("libQt6")), QStringLiteral("Other Qt libraries")},
        {QRegularExpression(QStringLiteral("\\.(ttf|otf|ttc|pcf)|fontconfig")),
         QStringLiteral("Fonts")},
        {QRegularExpression(QStringLiteral("^(\\[heap\\]|\\[anon\\]|\\[stack)")),
         QStringLiteral("Heap, stacks and other anonymous memory")},
    };
    for (const auto& [pattern, kind] : kinds) {
        if (pattern.match(file).hasMatch())
            return kind;
    }
    return QStringLiteral("Everything else (the program, libc, X, fontconfig, glib, ...)");
}

// Sums the Rss lines of /proc/PID/smaps by mapping kind, in megabytes, largest first; empty when
// the file cannot be opened.
std::vector<std::pair<QString, double>> residentByMapping(qint64 pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
    std::map<QString, double> kb;
    QString kind;
    for (const QByteArray& raw : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // A header line starts with an address range, and its sixth field, when present, is the
        // mapped file. A mapping without one counts as anonymous. Each Rss line that follows is
        // added to the kind of the last header.
        if (header.match(line).hasMatch()) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            kind = kindOf(fields.size() > 5 ? fields[5] : QStringLiteral("[anon]"));
        } else if (line.startsWith(QLatin1String("Rss:"))) {
            kb[kind] += line.mid(4).trimmed().split(QLatin1Char(' ')).first().toDouble();
        }
    }
    std::vector<std::pair<QString, double>> result;
    for (const auto& [name, value] : kb)
        result.emplace_back(name, value / 1024.0);
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return result;
}

// Whether a window of the class is docked in the tray and shown: an XEmbed client that the
// tray has taken in (its parent is no longer the root window) and that is viewable.
bool trayIconDocked(const XDesktop& desktop, const QString& windowClass)
{
    // Window ids of exactly that class, thanks to the anchored pattern; no windows means no lines
    // and false.
    const QString found =
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"),
                                                QStringLiteral("^%1$").arg(windowClass)});
    for (const QString& line : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString info = desktop.run(QStringLiteral("xwininfo"),
                                         {QStringLiteral("-id"), line.trimmed(),
                                          QStringLiteral("-tree"), QStringLiteral("-stats")});
        static const QRegularExpression onRoot(
            QStringLiteral("Parent window id: 0x[0-9a-f]+ \\(the root window\\)"));
        // Windows that are not viewable, or are still children of the root, are not docked.
        if (!info.contains(QStringLiteral("Map State: IsViewable")) ||
            onRoot.match(info).hasMatch())
            continue;
        // A docked window must also carry the XEmbed property to count as a tray icon.
        if (desktop
                .run(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), line.trimmed(), QStringLiteral("_XEMBED_INFO")})
                .contains(QStringLiteral("_XEMBED_INFO(_XEMBED_INFO)")))
            return true;
    }
    return false;
}

// Reports the moment the tray takes a window in: a tray reparents each icon it docks away from
// the root window, which a long-lived xev watching the root's children prints as it happens.
// Asking the X server from outside at every look instead (a few programs started per look)
// would take the processor from the program being measured, and the more the longer it starts.
class TrayWatch
{
public:
    explicit TrayWatch(const XDesktop& desktop)
    {
        xev_.setProcessEnvironment(desktop.environment());
        // Substructure events on the root report changes to its children, among them a child
        // reparented elsewhere.
        xev_.start(QStringLiteral("xev"), {QStringLiteral("-root"), QStringLiteral("-event"),
                                           QStringLiteral("substructure")});
        // xev selects the events only once it runs: give it the time before anything starts.
        if (xev_.waitForStarted(5000))
            QThread::msleep(300);
    }
    ~TrayWatch()
    {
        xev_.kill();
        xev_.waitForFinished(5000);
    }
    bool isRunning() const { return xev_.state() == QProcess::Running; }

    // Forgets everything printed so far.
    void clear()
    {
        // Drops output xev produced earlier, so a dock from a previous run is not counted.
        xev_.readAllStandardOutput();
        printed_.clear();
    }

    // Waits up to the time given for the tray to take a window in since the last clear().
    bool waitForDock(int ms)
    {
        // Output accumulates in printed_, so an event whose two lines arrive in different reads
        // still matches on a later call.
        xev_.waitForReadyRead(ms);
        printed_ += xev_.readAllStandardOutput();
        // "ReparentNotify event, ..., window <root>,\n    event <root>, window <icon>, parent
        // <socket>": a window leaving the root for the tray's socket.
        static const QRegularExpression taken(
            QStringLiteral("ReparentNotify event[^\\n]*window (0x[0-9a-f]+),\\s*event "
                           "(0x[0-9a-f]+), window 0x[0-9a-f]+, parent (0x[0-9a-f]+)"));
        // Group 1 is the window xev reports the event on, the root. A parent equal to it means a
        // window moved back onto the root, which is not a dock.
        for (const QRegularExpressionMatch& match :
             taken.globalMatch(QString::fromLatin1(printed_)))
            if (match.captured(3) != match.captured(1))
                return true;
        return false;
    }

private:
    QProcess xev_;
    QByteArray printed_;
};

} // namespace

StartupFigures measureStartup(const XDesktop& desktop, const StartupSubject& subject, int runs,
                              int settleMs)
{
    StartupFigures figures;
    const QString name = QFileInfo(subject.program).fileName();
    TrayWatch watch(desktop);
    if (!watch.isRunning()) {
        figures.failure = QStringLiteral("xev did not start");
        return figures;
    }
    for (int run = 0; run < runs; ++run) {
        // A fresh copy each run, so every start meets the database file as given rather than as an
        // earlier run left it.
        const ProgramCopy copy(subject.program, subject.database);
        if (!copy.isValid()) {
            figures.failure = QStringLiteral("cannot lay out a copy of %1").arg(name);
            return figures;
        }

        QProcess process;
        prepareTracedRun(process, desktop.environment());
        watch.clear();
        const qint64 started = monotonicNs();
        process.start(copy.program(), {});
        if (!process.waitForStarted(10000)) {
            figures.failure = QStringLiteral("%1 did not start").arg(name);
            return figures;
        }

        // The tray's taking the icon in is read from the watch as it happens; the first rows
        // are printed by the program itself.
        static const QRegularExpression traced(QStringLiteral("quillbox trace: first rows (\\d+)"));
        QByteArray errors;
        qint64 docked = 0;
        qint64 firstRows = 0;
        const QDeadlineTimer deadline(60000);
        // Polls until the dock is seen and, for subjects that trace it, the first-rows moment. It
        // stops at a minute or when the program exits.
        while ((docked == 0 || (subject.tracesFirstRows && firstRows == 0)) &&
               !deadline.hasExpired() && process.state() == QProcess::Running) {
            // Before the dock, standard error is only drained without waiting, so the dock poll
            // repeats every few milliseconds. After it, each read may wait up to 20 ms.
            if (docked == 0 && watch.waitForDock(5))
                docked = monotonicNs();
            process.waitForReadyRead(docked == 0 ? 0 : 20);
            errors += process.readAllStandardError();
            // Matched against everything read so far, so a trace line split across reads is still
            // found.
            const QRegularExpressionMatch match = traced.match(QString::fromUtf8(errors));
            if (match.hasMatch())
                firstRows = match.captured(1).toLongLong();
        }
        // When both are missing the dock is named; the message ends with the last 400 characters
        // of standard error.
        if (docked == 0 || (subject.tracesFirstRows && firstRows == 0)) {
            figures.failure = QStringLiteral("%1 did not %2 within a minute: %3")
                                  .arg(name,
                                       docked == 0 ? QStringLiteral("dock its tray icon")
                                                   : QStringLiteral("show its first rows"),
                                       QString::fromLocal8Bit(errors).right(400));
            process.kill();
            process.waitForFinished(10000);
            return figures;
        }
        // The window the tray took in was this program's icon.
        const QDeadlineTimer shown(5000);
        // xev reports any window leaving the root. This checks by class, for up to 5 seconds, that
        // a docked window is the program's own icon.
        while (!trayIconDocked(desktop, name) && !shown.hasExpired())
            QThread::msleep(20);
        if (shown.hasExpired()) {
            figures.failure =
                QStringLiteral("the tray took in a window, but not %1's icon").arg(name);
            process.kill();
            process.waitForFinished(10000);
            return figures;
        }
        // A start at 1,000,000,000 ns and a dock at 1,250,000,000 ns give 250 ms.
        figures.trayReadyMs.values.push_back(double(docked - started) / 1e6);
        static const QRegularExpression stage(
            QStringLiteral("quillbox trace: stage (\\d+) ([^\\n]+)"));
        // Each stage line adds its moment since start to the Sample of its name. Names keep the
        // order they first appeared in across runs.
        for (auto it = stage.globalMatch(QString::fromUtf8(errors)); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString stageName = match.captured(2);
            auto known = std::find_if(figures.stagesMs.begin(), figures.stagesMs.end(),
                                      [&](const auto& entry) { return entry.first == stageName; });
            if (known == figures.stagesMs.end())
                known = figures.stagesMs.insert(figures.stagesMs.end(), {stageName, Sample{}});
            known->second.values.push_back(double(match.captured(1).toLongLong() - started) / 1e6);
        }
        if (subject.tracesFirstRows)
            figures.firstRowsMs.values.push_back(double(firstRows - started) / 1e6);

        // Waits until settleMs after the start, not after the dock, reading standard error
        // meanwhile so the pipe keeps being emptied.
        const qint64 settleUntil = started + qint64(settleMs) * 1000000;
        while (monotonicNs() < settleUntil) {
            process.waitForReadyRead(100);
            process.readAllStandardError();
        }
        // VmRSS is resident memory now and VmHWM its peak so far; each is -1 when the status file
        // cannot be read.
        figures.residentMb.values.push_back(statusMb(process.processId(), "VmRSS"));
        figures.peakMb.values.push_back(statusMb(process.processId(), "VmHWM"));
        // The breakdown by mapping is taken once, from the last run.
        if (run == runs - 1)
            figures.byMapping = residentByMapping(process.processId());

        const qint64 terminated = monotonicNs();
        ::kill(pid_t(process.processId()), SIGTERM);
        // An exit time is recorded only for a program that ends within 30 seconds of SIGTERM.
        // Otherwise it is killed and the run adds no goneMs value.
        if (process.waitForFinished(30000)) {
            figures.goneMs.values.push_back(double(monotonicNs() - terminated) / 1e6);
        } else {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    return figures;
}

} // namespace bench

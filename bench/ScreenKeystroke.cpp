#include "ScreenKeystroke.h"

#include "ProgramCopy.h"
#include "support/XDesktop.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <csignal>
#include <optional>

// Xlib last: its macros (None, Bool, KeyPress, ...) would clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A reader of what the X server shows and a keyboard on it: keys go through the XTEST
// extension, as the keyboard's do, and a window's pixels come back with GetImage.
class Screen
{
public:
    explicit Screen(const QString& display)
        : display_(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        // A window that goes away mid-read must not end the benchmark (Xlib's default).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        usable_ = display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
    }
    ~Screen()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool isUsable() const { return usable_; }

    // Presses and releases the key of a character (a lower-case letter or a space) or of a key
    // symbol, and hands both to the server.
    void key(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }
    void type(const QString& text)
    {
        for (const QChar c : text)
            key(c == QLatin1Char(' ') ? XK_space
                                      : XStringToKeysym(QByteArray(1, c.toLatin1()).constData()));
    }

    // Moves the pointer to the screen's corner, where it lights up no row of any window.
    void movePointerAway()
    {
        XTestFakeMotionEvent(display_, -1, 0, 0, CurrentTime);
        XSync(display_, False);
    }

    unsigned long focusWindow()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus;
    }

    // The pixels of the rectangle of the window as the server shows them now; empty when the
    // window cannot be read.
    QByteArray read(unsigned long window, const QRect& rect)
    {
        XImage* image = XGetImage(display_, window, rect.x(), rect.y(), unsigned(rect.width()),
                                  unsigned(rect.height()), AllPlanes, ZPixmap);
        if (!image)
            return {};
        QByteArray pixels(image->data, image->bytes_per_line * image->height);
        XDestroyImage(image);
        return pixels;
    }

private:
    Display* display_;
    bool usable_ = false;
};

// The list's rows of one window on the screen, read again and again.
class ListRows
{
public:
    ListRows(Screen& screen, unsigned long window, const QRect& rect)
        : screen_(screen), window_(window), rect_(rect)
    {}

    QByteArray read() { return screen_.read(window_, rect_); }

    // Reads until the rows have not changed for a while: the list at rest after a search.
    std::optional<QByteArray> settled(int quietMs = 700, int timeoutMs = 30000)
    {
        QByteArray last = read();
        Clock::time_point since = Clock::now();
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QThread::msleep(20);
            const QByteArray now = read();
            if (now != last) {
                last = now;
                since = Clock::now();
            } else if (msBetween(since, Clock::now()) >= quietMs) {
                return last;
            }
        }
        return std::nullopt;
    }

    // Reads until the rows are the ones given and tells when they were seen: the end of the
    // first read that showed them.
    std::optional<Clock::time_point> waitFor(const QByteArray& rows, int timeoutMs = 10000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            const QByteArray now = read();
            const Clock::time_point seen = Clock::now();
            if (now == rows)
                return seen;
            QThread::usleep(500);
        }
        return std::nullopt;
    }

private:
    Screen& screen_;
    unsigned long window_;
    QRect rect_;
};

// Where the program says it draws its list's rows (QUILLBOX_TRACE=1): it says it again when the
// place changes, as when the list's scroll bar comes with its first rows.
struct TracedRows
{
    unsigned long window = 0;
    QRect rect;
};

// The last place the program has said so far, with what it printed before added to errors.
std::optional<TracedRows> lastTracedRows(QProcess& process, QByteArray& errors)
{
    static const QRegularExpression traced(
        QStringLiteral("quillbox trace: list rows (\\d+) (\\d+) (\\d+) (\\d+) (\\d+)"));
    // What the program printed is taken from the pipe only while waiting for it.
    while (process.waitForReadyRead(5))
        ;
    errors += process.readAllStandardError();
    std::optional<TracedRows> last;
    for (const QRegularExpressionMatch& match : traced.globalMatch(QString::fromUtf8(errors)))
        last = TracedRows{match.captured(1).toULong(),
                          QRect(match.captured(2).toInt(), match.captured(3).toInt(),
                                match.captured(4).toInt(), match.captured(5).toInt())};
    return last;
}

std::optional<TracedRows> waitForTracedRows(QProcess& process, QByteArray& errors)
{
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        if (const std::optional<TracedRows> rows = lastTracedRows(process, errors))
            return rows;
    }
    return std::nullopt;
}

ScreenKeystrokeFigures measureOn(QProcess& process, const XDesktop& desktop, const QString& prefix,
                                 QChar last, int runs)
{
    ScreenKeystrokeFigures figures;
    QByteArray errors;
    const std::optional<TracedRows> traced = waitForTracedRows(process, errors);
    if (!traced) {
        figures.failure = QStringLiteral("the program never painted its list: %1")
                              .arg(QString::fromLocal8Bit(errors).right(300));
        return figures;
    }
    Screen screen(desktop.environment().value(QStringLiteral("DISPLAY")));
    if (!screen.isUsable()) {
        figures.failure = QStringLiteral("no X connection with the XTEST extension");
        return figures;
    }
    const QDeadlineTimer focused(10000);
    while (screen.focusWindow() != traced->window && !focused.hasExpired())
        QThread::msleep(20);
    if (screen.focusWindow() != traced->window) {
        figures.failure = QStringLiteral("the window never had the keyboard");
        return figures;
    }
    screen.movePointerAway();
    // The list at rest in the place the program said last: the rows read, nothing else.
    TracedRows place = *traced;
    std::optional<QByteArray> whole;
    for (int look = 0; look < 5; ++look) {
        whole = ListRows(screen, place.window, place.rect).settled();
        const std::optional<TracedRows> now = lastTracedRows(process, errors);
        if (!now || now->rect == place.rect)
            break;
        place = *now;
        whole.reset();
    }
    ListRows rows(screen, place.window, place.rect);

    // The three pictures the runs go between, each of the list at rest.
    screen.type(prefix);
    const std::optional<QByteArray> ofPrefix = rows.settled();
    screen.type(QString(last));
    const std::optional<QByteArray> ofWord = rows.settled();
    screen.key(XK_Escape);
    const std::optional<QByteArray> wholeAgain = rows.settled();
    if (!whole || !ofPrefix || !ofWord || !wholeAgain || whole->isEmpty()) {
        figures.failure = QStringLiteral("the list never came to rest, or could not be read");
        return figures;
    }
    if (*whole == *ofPrefix || *ofPrefix == *ofWord || *wholeAgain != *whole) {
        figures.failure = QStringLiteral("'%1', '%2' and the whole list do not show different "
                                         "rows, or Esc does not bring the whole list back")
                              .arg(prefix, prefix + last);
        return figures;
    }

    for (int run = 0; run < runs; ++run) {
        const Clock::time_point typed = Clock::now();
        screen.type(prefix);
        // The last key goes as soon as the letters before it show their first rows: their
        // search is then still reading the rest of its rows.
        const std::optional<Clock::time_point> prefixShown = rows.waitFor(*ofPrefix);
        if (!prefixShown) {
            figures.failure = QStringLiteral("'%1' never showed its rows").arg(prefix);
            return figures;
        }
        const Clock::time_point sent = Clock::now();
        screen.type(QString(last));
        const std::optional<Clock::time_point> wordShown = rows.waitFor(*ofWord);
        if (!wordShown) {
            figures.failure = QStringLiteral("'%1' never showed its rows").arg(prefix + last);
            return figures;
        }
        figures.prefixShownMs.values.push_back(msBetween(typed, *prefixShown));
        figures.keyToRowsMs.values.push_back(msBetween(sent, *wordShown));
        // Back to the whole list, and its fill done, before the next run.
        screen.key(XK_Escape);
        if (!rows.waitFor(*whole) || !rows.settled()) {
            figures.failure = QStringLiteral("Esc did not bring the whole list back");
            return figures;
        }
    }
    return figures;
}

} // namespace

ScreenKeystrokeFigures measureScreenKeystroke(const XDesktop& desktop, const QString& program,
                                              const QString& database, const QString& prefix,
                                              QChar last, int runs)
{
    ScreenKeystrokeFigures failed;
    const ProgramCopy copy(program, database);
    if (!copy.isValid()) {
        failed.failure = QStringLiteral("cannot lay out a copy of the program");
        return failed;
    }
    QProcess process;
    prepareTracedRun(process, desktop.environment());
    process.start(copy.program(), {QStringLiteral("--show")});
    if (!process.waitForStarted(10000)) {
        failed.failure = QStringLiteral("the program did not start");
        return failed;
    }
    ScreenKeystrokeFigures figures = measureOn(process, desktop, prefix, last, runs);
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return figures;
}

} // namespace bench

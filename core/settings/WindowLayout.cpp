/*
 * Turns stored settings into a window rectangle the user can reach. parseStored reads each stored
 * value. resolveGeometry fills in defaults and minimums and sends a position that lies off every
 * screen back to the default corner. reachableGeometry checks the title bar against each screen's
 * free area, and clearOf steps a window away from other programs' window corners. OuterGeometry
 * holds the outer rectangle, converting it to the inside size once a frame is reported, and
 * clientChanged then keeps it following the shown window.
 */
#include "core/settings/WindowLayout.h"

#include <algorithm>
#include <cstdlib>

namespace window_layout {

int parseStored(const QString& text)
{
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Empty text and a lone minus sign both leave no digits, so both read as missing.
    if (text.size() == digitsFrom)
        return kMissing;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return kMissing;
    }
    bool ok = false;
    // Digits alone can still overflow an int, as in 99999999999; toInt then fails and the value
    // reads as missing. A stored -1 reads as kMissing too.
    const int value = text.toInt(&ok);
    return ok ? value : kMissing;
}

QRect resolveGeometry(const StoredGeometry& stored, QSize primaryScreen,
                      const QList<QRect>& screens)
{
    // A missing width takes 300, and a stored 200 is raised to the minimum 300; the height
    // likewise ends up at least 350.
    const int width =
        std::max(stored.width == kMissing ? kDefaultWidth : stored.width, kMinimumSize.width());
    const int height =
        std::max(stored.height == kMissing ? kDefaultHeight : stored.height, kMinimumSize.height());
    // With a 1920x1080 primary screen and a 300x400 window, the default corner is left 1580, top
    // 620.
    const int defaultTop = primaryScreen.height() - height - kBottomMargin;
    const int defaultLeft = primaryScreen.width() - width - kRightMargin;
    QRect rect(stored.left == kMissing ? defaultLeft : stored.left,
               stored.top == kMissing ? defaultTop : stored.top, width, height);
    // With an empty screen list nothing is visible, so the position falls back to the default
    // corner.
    const bool visible = std::any_of(screens.begin(), screens.end(),
                                     [&](const QRect& screen) { return screen.intersects(rect); });
    if (!visible)
        rect.moveTopLeft(QPoint(defaultLeft, defaultTop));
    return rect;
}

QRect reachableGeometry(QRect wanted, const QList<ScreenArea>& screens, QSize minimum)
{
    if (screens.isEmpty())
        return wanted;
    for (const ScreenArea& screen : screens) {
        // The minimum wins over the free area, so on a small screen the window can still be larger
        // than that area.
        const QSize size = wanted.size().boundedTo(screen.available.size()).expandedTo(minimum);
        const QRect titleBar(wanted.topLeft(), QSize(size.width(), kTitleBarHeight));
        if (screen.available.contains(titleBar))
            return QRect(wanted.topLeft(), size);
    }
    const ScreenArea& primary = screens.first();
    const QRect& free = primary.available;
    const QSize size = wanted.size().boundedTo(free.size()).expandedTo(minimum);
    // The default corner of the stored layout, moved into the free area should a panel cover it.
    const int left = std::clamp(primary.geometry.width() - size.width() - kRightMargin, free.left(),
                                std::max(free.left(), free.right() + 1 - size.width()));
    // std::max keeps clamp's lower bound at or below its upper bound when the window is larger
    // than the free area; it then starts at the free edge. With a 1080-pixel-high screen, 1040
    // free rows and a 400-pixel-high window, 620 lies within 0 to 640 and stands.
    const int top = std::clamp(primary.geometry.height() - size.height() - kBottomMargin,
                               free.top(), std::max(free.top(), free.bottom() + 1 - size.height()));
    return QRect(QPoint(left, top), size);
}

QRect clearOf(QRect wanted, const QList<QRect>& others, QRect free)
{
    // A place covers another window when the two top-left corners are less than 16 pixels apart on
    // both axes.
    const auto covers = [&](const QRect& place) {
        return std::any_of(others.begin(), others.end(), [&](const QRect& other) {
            const QPoint apart = other.topLeft() - place.topLeft();
            return std::abs(apart.x()) < kCascadeStep / 2 && std::abs(apart.y()) < kCascadeStep / 2;
        });
    };
    // Up and to the left is tried first. Down and to the right is tried only when the first
    // direction runs out of steps or leaves the free area.
    for (const int direction : {-1, 1}) {
        QRect place = wanted;
        // Each step clears at most one window's corner: one more step than windows suffices.
        for (qsizetype step = 0; step <= others.size(); ++step) {
            if (!covers(place))
                return place;
            // A null free rectangle turns off the title bar check, so only the step count ends the
            // loop.
            place.translate(direction * kCascadeStep, direction * kCascadeStep);
            // The title bar stays where the user can take hold of it.
            if (!free.isNull() &&
                !free.contains(QRect(place.topLeft(), QSize(place.width(), kTitleBarHeight))))
                break;
        }
    }
    // Neither direction found a clear corner within the free area, so the window opens where it
    // was wanted.
    return wanted;
}

bool platformReportsPositions(const QString& platformName)
{
    return !platformName.startsWith(QLatin1String("wayland"));
}

int resolveColumnWidth(int stored, int defaultWidth)
{
    return std::max(stored == kMissing ? defaultWidth : stored, kMinimumColumnWidth);
}

QSize OuterGeometry::clientSize() const
{
    // Before any frame is reported, frame_ is empty, so the inside size equals the outer size.
    return outer_.size().shrunkBy(frame_);
}

QSize OuterGeometry::minimumClientSize() const
{
    // Without the floor of 1x1, a frame as large as the minimum would give an empty or negative
    // inside size.
    return minimum_.shrunkBy(frame_).expandedTo(QSize(1, 1));
}

bool OuterGeometry::frameReported(QMargins frame)
{
    // The same frame again, or an empty frame after a real one, leaves frame_ and outer_
    // untouched.
    if (frame == frame_ || (frame.isNull() && !frame_.isNull()))
        return false;
    frame_ = frame;
    return true;
}

bool OuterGeometry::windowReported(QRect client, QMargins frame)
{
    if (frame.isNull())
        return false;
    // On a frame change, client is not used: outer_ stays as it was, and the caller re-applies
    // clientSize() and the outer corner from it.
    if (frameReported(frame))
        return true;
    // With the frame unchanged, the outer rectangle follows the inside rectangle grown by the
    // known frame.
    clientChanged(client);
    return false;
}

} // namespace window_layout

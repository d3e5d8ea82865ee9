#include "gui/platform/Icons.h"

#include "core/list/NoteImage.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <functional>

namespace icons {
namespace {

void drawStickyNote(QPainter& p, QRectF r)
{
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - fold);
    path.lineTo(r.right() - fold, r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(QColor(160, 130, 0), 1));
    p.setBrush(QColor(255, 226, 60));
    p.drawPath(path);
    p.setBrush(QColor(230, 190, 20));
    QPainterPath corner;
    corner.moveTo(r.right(), r.bottom() - fold);
    corner.lineTo(r.right() - fold, r.bottom() - fold);
    corner.lineTo(r.right() - fold, r.bottom());
    corner.closeSubpath();
    p.drawPath(corner);
    p.setPen(QPen(QColor(170, 140, 40), 1));
    for (qreal y = r.top() + 4; y < r.bottom() - fold; y += 3)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void drawAlarmSign(QPainter& p, QRectF r)
{
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(220, 20, 20));
    const QRectF bell =
        r.adjusted(r.width() * 0.15, r.height() * 0.15, -r.width() * 0.15, -r.height() * 0.1);
    p.drawEllipse(bell);
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, r.width() / 10)));
    const QPointF c = bell.center();
    p.drawLine(c, QPointF(c.x(), bell.top() + bell.height() * 0.25));
    p.drawLine(c, QPointF(bell.right() - bell.width() * 0.25, c.y()));
}

using Paint = std::function<void(QPainter&)>;

// The sticky note with the alarm sign on its corner, on the 16-pixel grid.
void paintAttention(QPainter& p)
{
    drawStickyNote(p, QRectF(1.5, 1.5, 13, 13));
    drawAlarmSign(p, QRectF(7, 7, 9, 9));
}

// The note-list pictures on their 16 x 16 grid.
void paintNoteImage(QPainter& p, int index)
{
    switch (index) {
    case note_image::StandardNote:
        drawStickyNote(p, QRectF(1.5, 1.5, 13, 13));
        break;
    case note_image::PlannedAlarm:
        drawStickyNote(p, QRectF(1.5, 1.5, 13, 13));
        drawAlarmSign(p, QRectF(7, 7, 9, 9));
        break;
    case note_image::RunningAlarm:
        drawAlarmSign(p, QRectF(1, 1, 14, 14));
        break;
    case note_image::RunningAlarmRays:
        drawAlarmSign(p, QRectF(3, 3, 10, 10));
        p.setPen(QPen(QColor(220, 20, 20), 1.2));
        p.drawLine(QPointF(1, 8), QPointF(3, 8));
        p.drawLine(QPointF(13, 8), QPointF(15, 8));
        p.drawLine(QPointF(2, 2), QPointF(4, 4));
        p.drawLine(QPointF(14, 2), QPointF(12, 4));
        p.drawLine(QPointF(8, 0.5), QPointF(8, 2.5));
        break;
    default:
        break;
    }
}

// The trash can on its 22 x 22 grid.
void paintTrash(QPainter& p, bool enabled)
{
    const QColor body = enabled ? QColor(90, 90, 110) : QColor(185, 185, 185);
    p.setPen(QPen(body, 1.5));
    p.setBrush(enabled ? QColor(170, 175, 195) : QColor(225, 225, 225));
    p.drawRect(QRectF(6, 7, 10, 12));
    p.drawLine(QPointF(4, 6), QPointF(18, 6));
    p.drawLine(QPointF(9, 4), QPointF(13, 4));
    for (int x : {9, 11, 13})
        p.drawLine(QPointF(x, 9), QPointF(x, 17));
}

// A picture drawn on its design grid with its pixels scaled by scale, the grid's corner at
// offset (in pixels) on a transparent canvas of the given pixels.
QPixmap render(const Paint& paint, QSize pixels, qreal scale, QPointF offset = {})
{
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(offset);
    p.scale(scale, scale);
    paint(p);
    return pixmap;
}

// A picture that is drawn anew for every device pixel ratio it is shown at, so that on a
// scaled screen its edges are as fine as the text's instead of its design pixels stretched.
// At a ratio of 1 it gives exactly what a plain pixmap icon of the design size gives: the
// design pixels, smoothly shrunk when asked for less, and the style's forms for the active and
// selected modes.
class PaintedIconEngine : public QIconEngine
{
public:
    // How the disabled form is made: as the style greys any picture, the house's plainer
    // greying (see greyed()), or a drawing of its own.
    enum class DisabledForm
    {
        Style,
        HouseGrey,
        Drawn,
    };

    PaintedIconEngine(QSize design, Paint normal, DisabledForm form, Paint disabled = {})
        : design_(design), normal_(std::move(normal)), form_(form), disabled_(std::move(disabled))
    {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return design_.width() > size.width() || design_.height() > size.height()
                   ? design_.scaled(size, Qt::KeepAspectRatio)
                   : design_;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {design_}; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels: the size asked for times scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        const QString key = QStringLiteral("%1x%2@%3/%4")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(scale)
                                .arg(int(mode));
        auto cached = cache_.constFind(key);
        if (cached != cache_.constEnd())
            return *cached;
        QPixmap pixmap = scale > 1.0 ? drawScaled(size, mode, scale) : drawPlain(size, mode);
        Q_UNUSED(state);
        cache_.insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice* device = painter->device();
        const qreal scale = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QIconEngine* clone() const override { return new PaintedIconEngine(*this); }

private:
    // The picture in the given mode, drawn at scale with the grid's corner at offset, and then
    // made of the size the caller's fit asks for: the style's forms (selected, active, or
    // disabled when the picture has no form of its own) are made from the picture as shown, as
    // a pixmap icon makes them.
    QPixmap drawForm(QIcon::Mode mode, QSize pixels, qreal scale, QPointF offset,
                     const std::function<QPixmap(QPixmap)>& fit)
    {
        if (mode == QIcon::Disabled && form_ == DisabledForm::Drawn)
            return fit(render(disabled_, pixels, scale, offset));
        if (mode == QIcon::Disabled && form_ == DisabledForm::HouseGrey)
            return fit(greyed(render(normal_, pixels, scale, offset)));
        return styled(mode, fit(render(normal_, pixels, scale, offset)));
    }

    static QPixmap styled(QIcon::Mode mode, const QPixmap& normal)
    {
        if (mode == QIcon::Normal || !qobject_cast<QApplication*>(qApp))
            return normal;
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, normal, &option);
        return generated.isNull() ? normal : generated;
    }

    // The design pixels, shrunk smoothly to the size asked for when that is smaller.
    QPixmap drawPlain(QSize size, QIcon::Mode mode)
    {
        const QSize actual = actualSize(size, mode, QIcon::Off);
        return drawForm(mode, design_, 1.0, {}, [actual](QPixmap pixmap) {
            return pixmap.size() == actual
                       ? pixmap
                       : pixmap.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        });
    }

    // The drawing at scale pixels to the design pixel (less where the size asked for is
    // smaller than the design's), centred on a canvas of exactly the pixels asked for.
    QPixmap drawScaled(QSize pixels, QIcon::Mode mode, qreal scale)
    {
        const qreal fit = std::min({1.0, pixels.width() / (design_.width() * scale),
                                    pixels.height() / (design_.height() * scale)});
        const qreal drawn = scale * fit;
        const QPointF offset((pixels.width() - design_.width() * drawn) / 2,
                             (pixels.height() - design_.height() * drawn) / 2);
        return drawForm(mode, pixels, drawn, offset, [](QPixmap pixmap) { return pixmap; });
    }

    QSize design_;
    Paint normal_;
    DisabledForm form_;
    Paint disabled_;
    QHash<QString, QPixmap> cache_;
};

using DisabledForm = PaintedIconEngine::DisabledForm;

QIcon painted(QSize design, Paint normal, DisabledForm form = DisabledForm::Style,
              Paint disabled = {})
{
    return QIcon(new PaintedIconEngine(design, std::move(normal), form, std::move(disabled)));
}

// A button's picture with a disabled form that is plainly out of use: the toolkit's own
// greying barely changes pictures that are grey-blue already, like the trash can.
QIcon buttonIcon(QSize design, Paint normal)
{
    return painted(design, std::move(normal), DisabledForm::HouseGrey);
}

// A picture drawn on the 16-pixel grid of the note-list images, scaled to size x size pixels.
QImage onNoteGrid(int size, const Paint& paint)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    return image;
}

// A tray picture drawn anew for each size a panel may ask for, and at twice the pixels for
// scaled screens, so that no panel shows it scaled up from a smaller one.
QIcon atTraySizes(QImage (*picture)(int size))
{
    QIcon icon;
    for (const int size : kTrayIconSizes) {
        icon.addPixmap(QPixmap::fromImage(picture(size)));
        QPixmap doubled = QPixmap::fromImage(picture(2 * size));
        doubled.setDevicePixelRatio(2);
        icon.addPixmap(doubled);
    }
    return icon;
}

} // namespace

QPixmap greyed(const QPixmap& picture)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Grey of the pixel's lightness, lifted two thirds of the way to white, and half
            // as opaque.
            const int grey = 170 + qGray(line[x]) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon noteIcon(int index)
{
    return painted(kNoteImageSize, [index](QPainter& p) { paintNoteImage(p, index); });
}

QPixmap noteImage(int index)
{
    return noteIcon(index).pixmap(kNoteImageSize, 1.0);
}

QImage applicationIcon(int size)
{
    return onNoteGrid(size, [](QPainter& p) { drawStickyNote(p, QRectF(1.5, 1.5, 13, 13)); });
}

QImage attentionImage(int size)
{
    return onNoteGrid(size, paintAttention);
}

QIcon attentionPicture(int size)
{
    return painted(QSize(size, size), [size](QPainter& p) {
        p.scale(size / 16.0, size / 16.0);
        paintAttention(p);
    });
}

QIcon trayIcon()
{
    return atTraySizes(applicationIcon);
}

QIcon trayAttentionIcon()
{
    return atTraySizes(attentionImage);
}

QIcon newNote()
{
    return buttonIcon(QSize(22, 22), [](QPainter& p) {
        drawStickyNote(p, QRectF(3.5, 3.5, 15, 15));
        p.setPen(QPen(QColor(0, 130, 0), 2.5));
        p.drawLine(QPointF(16, 1), QPointF(16, 9));
        p.drawLine(QPointF(12, 5), QPointF(20, 5));
    });
}

QIcon trash()
{
    // Disabled, the button shows the greyed can that lies beneath it.
    return painted(
        QSize(22, 22), [](QPainter& p) { paintTrash(p, true); }, DisabledForm::Drawn,
        [](QPainter& p) { paintTrash(p, false); });
}

QIcon trashDisabled()
{
    return painted(QSize(22, 22), [](QPainter& p) { paintTrash(p, false); });
}

QIcon magnifier()
{
    return painted(QSize(13, 16), [](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 80), 1.6));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(1, 2, 8, 8));
        p.setPen(QPen(QColor(60, 60, 80), 2.4));
        p.drawLine(QPointF(8, 9.5), QPointF(12, 14));
    });
}

QIcon alarmSign()
{
    return painted(QSize(17, 18), [](QPainter& p) { drawAlarmSign(p, QRectF(0.5, 1, 16, 16)); });
}

QIcon okMark()
{
    return buttonIcon(QSize(16, 16), [](QPainter& p) {
        p.setPen(QPen(QColor(0, 140, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    });
}

QIcon cancelMark()
{
    return buttonIcon(QSize(16, 16), [](QPainter& p) {
        p.setPen(QPen(QColor(200, 20, 20), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

} // namespace icons

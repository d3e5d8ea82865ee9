#include "gui/platform/PictureLabel.h"

#include <QEvent>

PictureLabel::PictureLabel(const QIcon& picture, QSize size, QWidget* parent)
    : QLabel(parent), picture_(picture), size_(size)
{
    drawPicture();
}

void PictureLabel::drawPicture()
{
    setPixmap(picture_.pixmap(size_, devicePixelRatioF()));
}

bool PictureLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        drawPicture();
    return QLabel::event(event);
}

void PictureLabel::paintEvent(QPaintEvent* event)
{
    // A ratio that changed without a change of screen (the desktop's scale set anew).
    if (!qFuzzyCompare(pixmap().devicePixelRatio(), devicePixelRatioF()))
        drawPicture();
    QLabel::paintEvent(event);
}

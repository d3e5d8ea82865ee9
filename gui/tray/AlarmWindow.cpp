#include "gui/tray/AlarmWindow.h"

#include "gui/platform/FontScale.h"
#include "gui/platform/Icons.h"
#include "gui/platform/Look.h"
#include "gui/platform/PictureLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kPictureSize = 48;
constexpr int kTextWidth = 320;

} // namespace

AlarmWindow::AlarmWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AlarmWindow"));
    look::applyWindowLook(this);
    // A larger font than designed makes the picture and the text's column larger alike.
    const qreal scale = font_scale::factor(this);
    const QSize pictureSize = font_scale::scaled(QSize(kPictureSize, kPictureSize), scale);

    auto* picture =
        new PictureLabel(icons::attentionPicture(pictureSize.width()), pictureSize, this);
    picture->setObjectName(QStringLiteral("AlarmPicture"));
    picture->setAccessibleName(QStringLiteral("Alarm"));
    picture->setAlignment(Qt::AlignTop);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("AlarmText"));
    // Titles are shown as typed, never as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setMinimumWidth(font_scale::scaled(QSize(kTextWidth, 0), scale).width());
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    open_ = new QPushButton(QStringLiteral("Open"), this);
    open_->setObjectName(QStringLiteral("AlarmOpen"));
    open_->setDefault(true);
    connect(open_, &QPushButton::clicked, this, &AlarmWindow::open);

    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(text_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);
    // A dialog of a fixed size, as big as its text: window managers and tiling compositors
    // float it above the other windows rather than tile it into the screen's layout.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (scale > 1.0) {
        // The style's margins and gaps, grown with the rest.
        const auto grow = [scale](int pixels) { return int(std::lround(pixels * scale)); };
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(grow(margins.left()), grow(margins.top()), grow(margins.right()),
                                   grow(margins.bottom()));
        for (QBoxLayout* box : std::initializer_list<QBoxLayout*>{layout, row, buttons})
            box->setSpacing(grow(box->spacing()));
    }
    open_->setFocus();
}

void AlarmWindow::showAlarm(const QString& title, const QString& text)
{
    setWindowTitle(title);
    // The balloon's lines end in CR+LF; a label breaks lines at LF alone.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    text_->setText(lines);
    adjustSize();
    // Not activated: an alarm that takes the keyboard would take the Enter the user was
    // typing elsewhere. The window manager gives a newly shown window the focus by its rules.
    show();
    raise();
}

void AlarmWindow::open()
{
    close();
    emit opened();
}

void AlarmWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        open();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AlarmWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

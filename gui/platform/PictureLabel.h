#pragma once

// A label showing one of the program's pictures (gui/platform/Icons.h) at a fixed size in
// device-independent pixels, drawn at the device pixel ratio of the screen the label is on: on
// a screen scaled by 1.5 or 2 the picture has that many more pixels, as the text has. When the
// window moves to a screen of another ratio, the picture is drawn anew.

#include <QIcon>
#include <QLabel>

class PictureLabel : public QLabel
{
    Q_OBJECT
public:
    PictureLabel(const QIcon& picture, QSize size, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPicture();

    QIcon picture_;
    QSize size_;
};

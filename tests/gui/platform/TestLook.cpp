#include "core/list/NoteImage.h"
#include "gui/platform/Icons.h"
#include "gui/platform/Look.h"
#include "gui/platform/PlainMessage.h"
#include "support/ModalWatcher.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>
#include <QtTest>

namespace {

// The share of the pixels of two images of one size that differ by more than an eighth of the
// scale in a channel.
double differingShare(const QImage& a, const QImage& b)
{
    const QImage one = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage other = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb p = one.pixel(x, y);
            const QRgb q = other.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 32 || qAbs(qGreen(p) - qGreen(q)) > 32 ||
                qAbs(qBlue(p) - qBlue(q)) > 32 || qAbs(qAlpha(p) - qAlpha(q)) > 32)
                ++differing;
        }
    return double(differing) / (one.width() * one.height());
}

} // namespace

// The house look on rendered widgets: one font and background for the program's windows and
// the ones Qt makes (message boxes, menus), and emoji drawn from the colour emoji face.
class TestLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { look::applyApplicationLook(); }

    void messageBoxesAndMenusLookLikeTheWindows()
    {
        QWidget window;
        look::applyWindowLook(&window);
        QFont boxFont;
        QColor boxBackground;
        ModalWatcher watcher([&](QWidget*) {});
        QTimer::singleShot(0, &window, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxFont = box->font();
            boxBackground = box->palette().color(QPalette::Window);
        });
        window.show();
        showPlainMessage(&window, QStringLiteral("Hello"));
        QCOMPARE(boxFont, window.font());
        QCOMPARE(boxBackground, look::kCream);
        QMenu menu(&window);
        QCOMPARE(menu.font(), window.font());
    }

    // A disabled button's picture is plainly out of use: grey, and much lighter than the
    // enabled one, as the buttons draw them on the cream background.
    void disabledButtonPicturesAreClearlyGreyed_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::newRow("delete") << icons::trash();
        QTest::newRow("new note") << icons::newNote();
        QTest::newRow("OK") << icons::okMark();
        QTest::newRow("Cancel") << icons::cancelMark();
    }
    void disabledButtonPicturesAreClearlyGreyed()
    {
        QFETCH(QIcon, icon);
        QWidget window;
        look::applyWindowLook(&window);
        auto* button = new QToolButton(&window);
        button->setAutoRaise(true);
        button->setIcon(icon);
        button->setGeometry(0, 0, 25, 25);
        window.resize(25, 25);
        // Ink: how far the pixels are from the background, summed; colour: the largest spread
        // of a pixel's channels.
        auto measure = [&](bool enabled, int* colour) {
            button->setEnabled(enabled);
            const QImage image = button->grab().toImage();
            const QColor background = image.pixelColor(0, 0);
            double ink = 0;
            *colour = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    ink += qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                           qAbs(c.blue() - background.blue());
                    *colour = std::max({*colour, qAbs(c.red() - c.green()),
                                        qAbs(c.green() - c.blue()), qAbs(c.red() - c.blue())});
                }
            return ink;
        };
        int enabledColour = 0;
        int disabledColour = 0;
        const double enabledInk = measure(true, &enabledColour);
        const double disabledInk = measure(false, &disabledColour);
        QVERIFY2(
            disabledInk < 0.5 * enabledInk,
            qPrintable(
                QStringLiteral("ink %1 disabled, %2 enabled").arg(disabledInk).arg(enabledInk)));
        QVERIFY2(disabledColour <= 16, qPrintable(QString::number(disabledColour)));
    }

    // On a screen scaled by 1.25, 1.5, 2 or 3 a picture is drawn anew at the screen's pixels,
    // as the text is: it has design size x ratio pixels, and it is neither the 1x picture
    // stretched pixel by pixel (jagged) nor smoothly (blurred). Both ways of asking are
    // checked: a pixmap, as buttons and labels ask, and painting, as the note list does.
    void picturesAreDrawnAtTheScreensPixelRatio_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<QSize>("design");
        QTest::addColumn<qreal>("ratio");
        const struct
        {
            const char* name;
            QIcon icon;
            QSize design;
        } pictures[] = {
            {"plain note", icons::noteIcon(note_image::StandardNote), icons::kNoteImageSize},
            {"planned alarm", icons::noteIcon(note_image::PlannedAlarm), icons::kNoteImageSize},
            {"running alarm", icons::noteIcon(note_image::RunningAlarm), icons::kNoteImageSize},
            {"alarm rays", icons::noteIcon(note_image::RunningAlarmRays), icons::kNoteImageSize},
            {"new note", icons::newNote(), QSize(22, 22)},
            {"delete", icons::trash(), QSize(22, 22)},
            {"greyed bin", icons::trashDisabled(), QSize(22, 22)},
            {"magnifier", icons::magnifier(), QSize(13, 16)},
            {"alarm sign", icons::alarmSign(), QSize(17, 18)},
            {"OK", icons::okMark(), QSize(16, 16)},
            {"Cancel", icons::cancelMark(), QSize(16, 16)},
            {"alarm window", icons::attentionPicture(48), QSize(48, 48)},
        };
        for (const auto& picture : pictures)
            for (const qreal ratio : {1.25, 1.5, 2.0, 3.0})
                QTest::addRow("%s at %g", picture.name, ratio)
                    << picture.icon << picture.design << ratio;
    }
    void picturesAreDrawnAtTheScreensPixelRatio()
    {
        QFETCH(QIcon, icon);
        QFETCH(QSize, design);
        QFETCH(qreal, ratio);
        const QImage plain = icon.pixmap(design, 1.0).toImage();
        QCOMPARE(plain.size(), design);

        const QPixmap asked = icon.pixmap(design, ratio);
        QCOMPARE(asked.size(), design * ratio);
        QCOMPARE(asked.devicePixelRatio(), ratio);

        QImage painted(design * ratio, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::transparent);
        {
            QPainter painter(&painted);
            icon.paint(&painter, QRect(QPoint(), design));
        }

        for (const QImage& image : {asked.toImage(), painted}) {
            for (const auto stretch : {Qt::FastTransformation, Qt::SmoothTransformation}) {
                const QImage stretched = plain.scaled(image.size(), Qt::IgnoreAspectRatio, stretch);
                // The share of pixels that differ visibly; the stretched pictures differ in
                // their edges, at least a few hundredths of the picture.
                const double differing = differingShare(image, stretched);
                QVERIFY2(differing > 0.01,
                         qPrintable(QStringLiteral("%1 of the pixels differ from the 1x picture "
                                                   "stretched %2")
                                        .arg(differing)
                                        .arg(stretch == Qt::FastTransformation
                                                 ? QStringLiteral("pixel by pixel")
                                                 : QStringLiteral("smoothly"))));
            }
        }
        // Painted and asked for, the picture is the same.
        QCOMPARE(painted.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 asked.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void emojiAreDrawnInColour()
    {
        if (!QFontDatabase::families().contains(look::kEmojiFamily))
            QSKIP("the colour emoji font is not installed (fonts-noto-color-emoji)");
        QLabel label(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x8D\x8E"));
        look::applyWindowLook(&label);
        QFont big = label.font();
        big.setPointSize(24);
        label.setFont(big);
        label.adjustSize();
        const QImage image = label.grab().toImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - c.green()) > 60 || qAbs(c.green() - c.blue()) > 60)
                    ++coloured;
            }
        // An empty box or a black glyph has no coloured pixels at all.
        QVERIFY2(coloured > 50, qPrintable(QString::number(coloured)));
    }
};

QTEST_MAIN(TestLook)
#include "TestLook.moc"

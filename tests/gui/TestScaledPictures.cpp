#include "gui/main/FormMain.h"
#include "gui/notes/FormNotatka.h"
#include "gui/platform/Look.h"
#include "gui/tray/AlarmWindow.h"
#include "gui/web/FormOProgramie.h"
#include "support/NoteFixture.h"
#include "support/NoteListDriver.h"

#include <QApplication>
#include <QLabel>
#include "gui/main/NoteListView.h"
#include <QtTest>
#include <functional>
#include <memory>

namespace {

constexpr qreal kScale = 2.0;

// The picture labels of a window whose picture is not drawn at the screen's pixels: the 1x
// pixmap stretched to twice its size.
QStringList stretchedPictures(const QWidget& window)
{
    QStringList stretched;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        const QPixmap picture = label->pixmap();
        if (picture.isNull())
            continue;
        if (picture.devicePixelRatio() != kScale ||
            picture.size() != (picture.deviceIndependentSize() * kScale).toSize())
            stretched << QStringLiteral("%1: %2x%3 pixels at %4")
                             .arg(label->objectName())
                             .arg(picture.width())
                             .arg(picture.height())
                             .arg(picture.devicePixelRatio());
    }
    return stretched;
}

// Whether every square of scale x scale pixels of the image is of one colour, as a picture
// stretched pixel by pixel is.
bool pixelDoubled(const QImage& image)
{
    const int step = int(kScale);
    for (int y = 0; y + step <= image.height(); y += step)
        for (int x = 0; x + step <= image.width(); x += step)
            for (int dy = 0; dy < step; ++dy)
                for (int dx = 0; dx < step; ++dx)
                    if (image.pixel(x + dx, y + dy) != image.pixel(x, y))
                        return false;
    return true;
}

} // namespace

// The windows on a screen scaled by 2 (QT_SCALE_FACTOR=2): the text is drawn at twice the
// pixels, and so is every picture, in labels, on buttons and in the note list, rather than
// stretched from its 1x pixels.
class TestScaledPictures : public QObject
{
    Q_OBJECT

    using Build = std::function<std::unique_ptr<QWidget>(EditorFixture&)>;

private Q_SLOTS:
    void initTestCase()
    {
        QWidget probe;
        QCOMPARE(probe.devicePixelRatioF(), kScale);
    }

    void labelsShowPicturesAtTheScreensPixels_data()
    {
        QTest::addColumn<Build>("build");
        QTest::newRow("main window") << Build([](EditorFixture& f) -> std::unique_ptr<QWidget> {
            auto form = std::make_unique<TFormMain>(f.dm(), quietWindowOptions());
            form->ShowMainWindow();
            return form;
        });
        QTest::newRow("note editor") << Build([](EditorFixture& f) -> std::unique_ptr<QWidget> {
            return std::make_unique<TFormNotatka>(f.dm(), f.list, nullptr,
                                                  &EditorFixture::fixedNow);
        });
        QTest::newRow("about") << Build([](EditorFixture&) -> std::unique_ptr<QWidget> {
            return std::make_unique<TFormOProgramie>(QUrl(QStringLiteral("http://site.example/")));
        });
        QTest::newRow("alarm window") << Build([](EditorFixture&) -> std::unique_ptr<QWidget> {
            auto alarm = std::make_unique<AlarmWindow>();
            alarm->showAlarm(QStringLiteral("Quillbox A L A R M"), QStringLiteral("Dentist"));
            return alarm;
        });
    }
    void labelsShowPicturesAtTheScreensPixels()
    {
        QFETCH(Build, build);
        EditorFixture fixture;
        std::unique_ptr<QWidget> window = build(fixture);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(!window->findChildren<QLabel*>().isEmpty());
        const QStringList stretched = stretchedPictures(*window);
        QVERIFY2(stretched.isEmpty(), qPrintable(stretched.join(QStringLiteral("; "))));
        window->close();
    }

    // The note list draws each row's picture at the screen's pixels too.
    void noteListPicturesAreNotPixelDoubled()
    {
        EditorFixture fixture;
        NoteSeed plain;
        insertNote(fixture.db, plain);
        TFormMain form(fixture.dm(), quietWindowOptions());
        QVERIFY(openMainWindow(form));
        QCOMPARE(listedTitles(form), QStringList{plain.title});
        auto* list = form.findChild<NoteListView*>(QStringLiteral("LVNotatki"));
        QVERIFY(list);
        const QRect cell = list->visualRect(list->model()->index(0, 0));
        const QImage shot = list->viewport()->grab(cell).toImage();
        QCOMPARE(shot.devicePixelRatio(), kScale);
        // The picture's square at the start of the row.
        const int side = int(cell.height() * kScale);
        const QImage picture = shot.copy(0, 0, side, side);
        QVERIFY(picture.size() == QSize(side, side));
        QVERIFY2(!pixelDoubled(picture), "the list's picture is its 1x pixels doubled");
    }
};

int main(int argc, char** argv)
{
    // Before the application object: Qt reads it once, when it starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    look::applyApplicationLook();
    TestScaledPictures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestScaledPictures.moc"

#include "core/settings/WindowLayout.h"

#include <QtTest>

using namespace window_layout;

class TestWindowLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseStored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << "120" << 120;
        QTest::newRow("negative") << "-250" << -250;
        QTest::newRow("missing marker") << "-1" << -1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("minus alone") << "-" << -1;
        QTest::newRow("blanks") << " 12" << -1;
        QTest::newRow("decimal point") << "12.5" << -1;
        QTest::newRow("hex") << "0x10" << -1;
        QTest::newRow("words") << "wide" << -1;
        QTest::newRow("plus sign") << "+5" << -1;
        QTest::newRow("too large") << "99999999999" << -1;
    }
    void parseStored()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(window_layout::parseStored(text), value);
    }

    void resolveGeometry_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<QRect>("expected");
        // Primary screen 1920x1080 at the origin, a second one to its right.
        QTest::newRow("first run") << -1 << -1 << -1 << -1 << QRect(1580, 620, 300, 400);
        QTest::newRow("stored") << 500 << 600 << 100 << 200 << QRect(200, 100, 500, 600);
        QTest::newRow("below minimum raised, defaults use the raised size")
            << 200 << 100 << -1 << -1 << QRect(1580, 670, 300, 350);
        QTest::newRow("left of exactly -1 reads as missing")
            << 400 << 500 << 10 << -1 << QRect(1480, 10, 400, 500);
        QTest::newRow("partly off screen stays")
            << 300 << 400 << -200 << -100 << QRect(-100, -200, 300, 400);
        QTest::newRow("on the second screen stays")
            << 300 << 400 << 100 << 2500 << QRect(2500, 100, 300, 400);
        QTest::newRow("off every screen gets the default position")
            << 300 << 400 << 100 << 5000 << QRect(1580, 620, 300, 400);
        QTest::newRow("far above every screen")
            << 300 << 400 << -3000 << 10 << QRect(1580, 620, 300, 400);
    }
    void resolveGeometry()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(QRect, expected);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(
            window_layout::resolveGeometry({width, height, top, left}, QSize(1920, 1080), screens),
            expected);
    }

    // Where a window is shown so that the user can reach it: its whole title bar on one
    // screen's free area, and no larger than that area.
    void reachableGeometry_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("expected");
        // The primary screen 1280x1024 with a 24-pixel panel along its bottom; a second screen,
        // 1024x768, to its right. The default place of a 300x400 window is (940, 564).
        QTest::newRow("where the user left it")
            << QRect(100, 120, 402, 475) << QRect(100, 120, 402, 475);
        QTest::newRow("in the free area's corner")
            << QRect(0, 0, 300, 400) << QRect(0, 0, 300, 400);
        QTest::newRow("on the second screen")
            << QRect(1500, 100, 300, 400) << QRect(1500, 100, 300, 400);
        QTest::newRow("hanging below the screen, title bar on it")
            << QRect(100, 900, 300, 400) << QRect(100, 900, 300, 400);
        QTest::newRow("title bar above the screen")
            << QRect(200, -380, 300, 400) << QRect(940, 564, 300, 400);
        QTest::newRow("a corner of 30x40 pixels on the screen")
            << QRect(1250, 984, 300, 400) << QRect(940, 564, 300, 400);
        QTest::newRow("just off the bottom-right corner")
            << QRect(1275, 1020, 300, 400) << QRect(940, 564, 300, 400);
        QTest::newRow("left behind by a Wayland session")
            << QRect(-3, -30, 306, 430) << QRect(934, 534, 306, 430);
        QTest::newRow("title bar under the panel")
            << QRect(100, 985, 300, 400) << QRect(940, 564, 300, 400);
        QTest::newRow("title bar across two screens")
            << QRect(1100, 100, 400, 400) << QRect(840, 564, 400, 400);
        QTest::newRow("larger than the screen is cut to its free area")
            << QRect(0, 0, 5000, 5000) << QRect(0, 0, 1280, 1000);
        QTest::newRow("larger than the second screen is cut to it")
            << QRect(1280, 0, 3000, 3000) << QRect(1280, 0, 1024, 768);
        // The default place of a huge window lies above and left of the screen; the cut window
        // fills the free area instead.
        QTest::newRow("huge at the default place")
            << QRect(-98759, -99035, 99999, 99999) << QRect(0, 0, 1280, 1000);
        // Cut to the screen's width, its title bar would still run past the right edge.
        QTest::newRow("huge, a little right of the corner")
            << QRect(5, 5, 99999, 99999) << QRect(0, 0, 1280, 1000);
    }
    void reachableGeometry()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, expected);
        const QList<ScreenArea> screens{{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1000)},
                                        {QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768)}};
        QCOMPARE(window_layout::reachableGeometry(wanted, screens), expected);
    }

    void reachableWithoutScreens()
    {
        QCOMPARE(window_layout::reachableGeometry(QRect(-500, -500, 300, 400), {}),
                 QRect(-500, -500, 300, 400));
    }

    void platformsThatReportPositions_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("reports");
        QTest::newRow("X11") << "xcb" << true;
        QTest::newRow("offscreen") << "offscreen" << true;
        QTest::newRow("Wayland") << "wayland" << false;
        QTest::newRow("Wayland with EGL") << "wayland-egl" << false;
    }
    void platformsThatReportPositions()
    {
        QFETCH(QString, platform);
        QFETCH(bool, reports);
        QCOMPARE(window_layout::platformReportsPositions(platform), reports);
    }

    // The window is given the stored outer rectangle, the window manager frames it, and the
    // window reports where its inside ended up: the outer rectangle stored next is the one
    // given, for any frame, so nothing drifts from one run to the next.
    void outerRectangleSurvivesTheFrame_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QMargins>("frame");
        QTest::newRow("openbox") << QRect(940, 564, 300, 400) << QMargins(1, 20, 1, 5);
        QTest::newRow("thick frame, left of the screen")
            << QRect(-40, 10, 520, 610) << QMargins(8, 31, 8, 8);
        QTest::newRow("no frame at all") << QRect(100, 50, 300, 350) << QMargins();
        QTest::newRow("smallest window") << QRect(0, 0, 300, 350) << QMargins(4, 23, 4, 4);
    }
    void outerRectangleSurvivesTheFrame()
    {
        QFETCH(QRect, outer);
        QFETCH(QMargins, frame);
        OuterGeometry geometry(outer);
        // Until the frame is known the inside is the whole rectangle.
        QCOMPARE(geometry.clientSize(), outer.size());
        QCOMPARE(geometry.frameReported(frame), !frame.isNull());
        QCOMPARE(geometry.isFramed(), !frame.isNull());
        const QRect client(outer.topLeft() + QPoint(frame.left(), frame.top()),
                           geometry.clientSize());
        QCOMPARE(client.marginsAdded(frame), outer);
        QVERIFY(geometry.minimumClientSize().width() + frame.left() + frame.right() <=
                outer.width());
        QVERIFY(geometry.minimumClientSize().height() + frame.top() + frame.bottom() <=
                outer.height());
        geometry.clientChanged(client);
        QCOMPARE(geometry.outer(), outer);
        // Reported again, the same frame asks for nothing.
        QVERIFY(!geometry.frameReported(frame));
    }

    void outerRectangleFollowsTheWindow()
    {
        OuterGeometry geometry(QRect(940, 564, 300, 400));
        QVERIFY(geometry.frameReported(QMargins(1, 20, 1, 5)));
        QCOMPARE(geometry.minimumClientSize(), QSize(298, 325));
        // The user drags the window and its bottom-right corner.
        geometry.clientChanged(QRect(100, 120, 400, 450));
        QCOMPARE(geometry.outer(), QRect(99, 100, 402, 475));
        // Hidden and shown again, the window is not framed yet for a moment: the frame it had
        // still holds, and the inside is not made to fill the whole rectangle.
        QVERIFY(!geometry.frameReported(QMargins()));
        QCOMPARE(geometry.clientSize(), QSize(400, 450));
        // Another theme with a thicker frame keeps the outer rectangle.
        QVERIFY(geometry.frameReported(QMargins(4, 24, 4, 4)));
        QCOMPARE(geometry.clientSize(), QSize(394, 447));
        QCOMPARE(geometry.outer(), QRect(99, 100, 402, 475));
    }

    // Hidden and shown again, the window is framed anew by the window manager, and on the way
    // Qt reports it at the screen's corner with no frame (seen with openbox: inside at (0, 0),
    // frame none, between two reports of its real place). Kept, that corner plus the old frame
    // put the title bar above the screen, and the next change of frame moved the window there.
    void passingPlacesWhileBeingFramedAreNotKept()
    {
        const QRect place(940, 564, 300, 400);
        const QMargins frame(1, 20, 1, 5);
        OuterGeometry geometry(place);
        QVERIFY(geometry.windowReported(QRect(940, 564, 300, 400), frame));
        QVERIFY(!geometry.windowReported(QRect(941, 584, 298, 375), frame));
        QCOMPARE(geometry.outer(), place);
        // Shown again from the tray.
        QVERIFY(!geometry.windowReported(QRect(941, 584, 298, 375), QMargins()));
        QVERIFY(!geometry.windowReported(QRect(0, 0, 298, 375), QMargins()));
        QCOMPARE(geometry.outer(), place);
        // Framed again, by a frame that differs for a moment: the window is put back in place.
        QVERIFY(geometry.windowReported(QRect(0, 0, 298, 375), QMargins(0, 18, 0, 0)));
        QCOMPARE(geometry.outer(), place);
        QCOMPARE(geometry.clientSize(), QSize(300, 382));
        QVERIFY(geometry.windowReported(QRect(940, 582, 300, 382), frame));
        QVERIFY(!geometry.windowReported(QRect(941, 584, 298, 375), frame));
        QCOMPARE(geometry.outer(), place);
        // A move by the user, framed, is kept.
        QVERIFY(!geometry.windowReported(QRect(101, 140, 298, 375), frame));
        QCOMPARE(geometry.outer(), QRect(100, 120, 300, 400));
    }

    void columnWidths()
    {
        QCOMPARE(resolveColumnWidth(-1, kDefaultTitleWidth), 155);
        QCOMPARE(resolveColumnWidth(-1, kDefaultDateWidth), 100);
        QCOMPARE(resolveColumnWidth(40, kDefaultTitleWidth), 100);
        QCOMPARE(resolveColumnWidth(240, kDefaultDateWidth), 240);
    }

    // A second program's window opens beside the first one's: moved up and left a step from
    // each window it would cover, down and right where up and left leave the free area.
    void clearOf_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QList<QRect>>("others");
        QTest::addColumn<QRect>("clear");
        const QRect free(0, 0, 1280, 1000);
        const QRect home(940, 564, 300, 400);
        const auto at = [&](int dx, int dy) { return home.translated(dx, dy); };
        QTest::newRow("alone") << home << QList<QRect>{} << home;
        QTest::newRow("elsewhere") << home << QList<QRect>{QRect(10, 10, 300, 400)} << home;
        QTest::newRow("on the first") << home << QList<QRect>{home} << at(-32, -32);
        QTest::newRow("a few pixels off the first")
            << home << QList<QRect>{at(5, -7)} << at(-32, -32);
        QTest::newRow("on the first and the second")
            << home << QList<QRect>{home, at(-32, -32)} << at(-64, -64);
        QTest::newRow("in the top left corner, on another")
            << QRect(0, 0, 300, 400) << QList<QRect>{QRect(0, 0, 300, 400)}
            << QRect(32, 32, 300, 400);
        QTest::newRow("nowhere clear keeps the place")
            << QRect(0, 0, 1280, 1000) << QList<QRect>{QRect(0, 0, 1280, 1000)}
            << QRect(0, 0, 1280, 1000);
    }
    void clearOf()
    {
        QFETCH(QRect, wanted);
        QFETCH(QList<QRect>, others);
        QFETCH(QRect, clear);
        QCOMPARE(window_layout::clearOf(wanted, others, QRect(0, 0, 1280, 1000)), clear);
    }
};

QTEST_GUILESS_MAIN(TestWindowLayout)
#include "TestWindowLayout.moc"

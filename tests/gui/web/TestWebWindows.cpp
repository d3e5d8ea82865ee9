/*
 * Checks the update notice (TfUpdate) and the About dialog (TFormOProgramie) against their
 * expected sizes, texts, pictures and flags. It then drives their timers both by hand and through
 * the event loop, and presses their links with the mouse, with keys and with accessibility
 * actions. Link presses are observed through a UrlCatcher, whose opened list the tests compare
 * with the site URL handed to each window's constructor. A final table checks
 * browser_engine::canStart against combinations of root, sandbox setting, engine flags and helper
 * presence.
 */
#include "core/list/NoteImage.h"
#include "gui/platform/Icons.h"
#include "gui/web/BrowserEngine.h"
#include "gui/web/ClickLabel.h"
#include "gui/web/FormOProgramie.h"
#include "gui/web/LinkButton.h"
#include "gui/web/Update.h"
#include "support/UrlCatcher.h"

#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Handed to every window under test; the link tests expect exactly this URL, and the About window
// shows its host as the link text.
const QUrl kSite(QStringLiteral("http://site.example/"));

// Compares pixels rather than pixmap objects: both the label's picture and the icon for the
// note-image value are turned into QImage, so the check holds even when they are separate pixmaps.
bool samePicture(const QLabel* label, int image)
{
    return label->pixmap().toImage() == icons::noteImage(image).toImage();
}

} // namespace

// The new-version notice and the About window: their look, their timers and their links.
// The ways a link is pressed without a mouse: the keys (0 for a screen reader's press action)
// with their modifiers.
static void addLinkPressRows()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    // A key of 0 is never sent as a key press; the tests read it as the sign to take the
    // accessibility branch instead.
    QTest::newRow("screen reader press") << 0 << int(Qt::NoModifier);
}

class TestWebWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noticeLayout()
    {
        TfUpdate notice(kSite);
        QCOMPARE(notice.size(), QSize(275, 81));
        QCOMPARE(notice.windowTitle(), QStringLiteral("Quillbox - Aktualizacja"));
        QVERIFY(notice.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(notice.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(notice.Label1->text(), QStringLiteral("New version of Quillbox is available!"));
        QCOMPARE(notice.lbGetNewVersion->text(), QStringLiteral("Download now..."));
        QVERIFY(notice.lbGetNewVersion->font().underline());
        QCOMPARE(notice.Label2->text(), QStringLiteral("x"));
        QCOMPARE(notice.Label2->geometry(), QRect(249, 8, 7, 16));
        // The notice starts faint at alpha 50, and its fade timer is not running until the notice
        // is shown.
        QCOMPARE(notice.alpha(), 50);
        QVERIFY(!notice.Timer1->isActive());

        // The card is painted; around it the window stays see-through.
        const QImage image = notice.grab().toImage();
        // Inside the card the pixel is opaque pale yellow, while near the top-left and
        // bottom-right corners alpha is 0, so the card does not fill the translucent window.
        QCOMPARE(QColor(image.pixel(30, 60)), QColor(255, 255, 230));
        QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
        QCOMPARE(qAlpha(image.pixel(270, 78)), 0);
    }

    void noticePlacement_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("topLeft");
        // The notice keeps 5 pixels from the right and bottom edges of the work area: 1920 - 275 -
        // 5 = 1640 and 1040 - 81 - 5 = 954.
        QTest::newRow("taskbar at the bottom")
            << QRect(0, 0, 1920, 1040) << QPoint(1920 - 275 - 5, 1040 - 81 - 5);
        // A left taskbar moves the area's left edge but not its right one (60 + 1860 = 1920), so
        // the corner comes out the same as with no taskbar there.
        QTest::newRow("taskbar on the left")
            << QRect(60, 0, 1860, 1080) << QPoint(1920 - 275 - 5, 1080 - 81 - 5);
        // With the area starting at y = 40, its bottom is 40 + 984 = 1024, giving y = 1024 - 81 -
        // 5 = 938; placement must use the area's far edges, not its size alone.
        QTest::newRow("taskbar at the top")
            << QRect(0, 40, 1280, 984) << QPoint(1280 - 275 - 5, 1024 - 81 - 5);
    }
    void noticePlacement()
    {
        QFETCH(QRect, workArea);
        QFETCH(QPoint, topLeft);
        QCOMPARE(TfUpdate::placement(workArea), topLeft);
    }

    void noticeShowsInTheCornerAndFadesIn()
    {
        auto* notice = new TfUpdate(kSite);
        QPointer<TfUpdate> alive(notice);
        notice->show();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Both sides use QRect::right() and bottom(), which are one less than left + width, so
        // this is the same 5-pixel margin as in placement.
        QCOMPARE(notice->frameGeometry().right(), area.right() - 5);
        QCOMPARE(notice->frameGeometry().bottom(), area.bottom() - 5);
        QVERIFY(notice->Timer1->isActive());
        QCOMPARE(notice->Timer1->interval(), 100);

        // Step by step: 60, 70, ... 250 in twenty ticks, and the 21st stops the timer there.
        notice->Timer1->stop();
        // The loop calls Timer1Timer directly and never returns to the event loop, so the timer
        // cannot fire between calls; it is restarted only so the 21st call has an active timer to
        // stop.
        notice->Timer1->start();
        QList<int> seen;
        for (int tick = 0; tick < 21; ++tick) {
            notice->Timer1Timer();
            seen << notice->alpha();
        }
        QList<int> expected;
        for (int alpha = 60; alpha <= 250; alpha += 10)
            expected << alpha;
        expected << 250;
        QCOMPARE(seen, expected);
        QVERIFY(!notice->Timer1->isActive());
        // Opacity is alpha over 255, so the final 250 gives about 0.98 rather than full opacity.
        QCOMPARE(notice->windowOpacity(), 250 / 255.0);
        delete notice;
    }

    void noticeFadesOnItsOwnTimer()
    {
        TfUpdate notice(kSite);
        notice.show();
        // Twenty ticks of 100 ms take about two seconds; the long limit leaves room for a loaded
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(!notice.Timer1->isActive(), 60000);
        QCOMPARE(notice.alpha(), 250);
    }

    void noticeLinks_data()
    {
        QTest::addColumn<bool>("download");
        QTest::newRow("Download now...") << true;
        QTest::newRow("x") << false;
    }
    void noticeLinks()
    {
        QFETCH(bool, download);
        UrlCatcher browser;
        QPointer<TfUpdate> notice = new TfUpdate(kSite);
        notice->show();
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        // Either widget closes the notice on a left click, but only the download link also opens
        // the site, so the x row expects an empty list.
        QTest::mouseClick(download ? static_cast<QWidget*>(notice->lbGetNewVersion)
                                   : static_cast<QWidget*>(notice->Label2),
                          Qt::LeftButton);
        // Waits, because the notice may be deleted later from the event loop rather than during
        // the click itself.
        QTRY_VERIFY(notice.isNull());
        QCOMPARE(browser.opened, download ? QList<QUrl>{kSite} : QList<QUrl>{});
    }

    void noticeIgnoresOtherButtons()
    {
        UrlCatcher browser;
        TfUpdate notice(kSite);
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        // Right clicks on either clickable label must neither open the site nor close the notice.
        QTest::mouseClick(notice.lbGetNewVersion, Qt::RightButton);
        QTest::mouseClick(notice.Label2, Qt::RightButton);
        QVERIFY(notice.isVisible());
        QVERIFY(browser.opened.isEmpty());
    }

    // "Download now..." is a link the keyboard and a screen reader reach: the notice gives it
    // the focus when it appears, Tab keeps it there, and Enter, keypad Enter, Space or a screen
    // reader's press open the site and close the notice as a click does.
    void noticeLinkFromTheKeyboard_data() { addLinkPressRows(); }
    void noticeLinkFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        UrlCatcher browser;
        QPointer<TfUpdate> notice = new TfUpdate(kSite);
        notice->show();
        // Waits for activation, not just exposure, since keyboard focus and the key events below
        // go only to the active window.
        QVERIFY(QTest::qWaitForWindowActive(notice));
        QVERIFY(notice->lbGetNewVersion->hasFocus());
        QTest::keyClick(notice, Qt::Key_Tab);
        QVERIFY(notice->lbGetNewVersion->hasFocus());
        QVERIFY(browser.opened.isEmpty());
        if (key != 0) {
            QTest::keyClick(notice->lbGetNewVersion, Qt::Key(key),
                            Qt::KeyboardModifiers(modifiers));
        } else {
            // Accessibility is switched on before querying. The checks confirm that a screen
            // reader sees a focusable, focused button with the link's name and a description
            // before the press action is run.
            QAccessible::setActive(true);
            QAccessibleInterface* link =
                QAccessible::queryAccessibleInterface(notice->lbGetNewVersion);
            QVERIFY(link && link->actionInterface());
            QCOMPARE(link->role(), QAccessible::Button);
            QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Download now..."));
            QVERIFY(!link->text(QAccessible::Description).isEmpty());
            QVERIFY(link->state().focusable && link->state().focused);
            link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_VERIFY(notice.isNull());
        QCOMPARE(browser.opened, QList<QUrl>{kSite});
    }

    void aboutLayout()
    {
        TFormOProgramie about(kSite);
        QCOMPARE(about.windowTitle(), QStringLiteral("Quillbox - About"));
        QCOMPARE(about.size(), QSize(456, 196));
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(about.Label1->text(), QStringLiteral("site.example"));
        QVERIFY(about.Label1->font().underline());
        // I3 and I33 are the running alarm with and without rays; they share one rectangle, so the
        // blink swaps one picture for the other in place.
        QVERIFY(samePicture(about.I1, note_image::StandardNote));
        QVERIFY(samePicture(about.I2, note_image::PlannedAlarm));
        QVERIFY(samePicture(about.I3, note_image::RunningAlarmRays));
        QVERIFY(samePicture(about.I33, note_image::RunningAlarm));
        QCOMPARE(about.I3->geometry(), about.I33->geometry());
        // Label5 is looked up by object name, as the test does not reach it through a member.
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                 QStringLiteral("- running alarm"));
        // Every text shows whole in the face that stands in for Tahoma, and the legend stays
        // inside its white box.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QRect legendBox = about.findChild<QWidget*>(QStringLiteral("Shape1"))->geometry();
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
            const auto* label = about.findChild<QWidget*>(QLatin1String(name));
            // A label no smaller than its size hint shows its text unclipped.
            QVERIFY2(label->width() >= label->sizeHint().width() &&
                         label->height() >= label->sizeHint().height(),
                     name);
            // Label1 is the site link and is checked for size only, since it lies outside the
            // legend box.
            if (qstrcmp(name, "Label1") != 0)
                QVERIFY2(legendBox.contains(label->geometry()), name);
        }

        QVERIFY(about.MemoInfo->isReadOnly());
        // Splitting on newline must give exactly 20 lines, the first being the program name and
        // index 18 the site host.
        const QStringList lines = about.MemoInfo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 20);
        QCOMPARE(lines.at(0), QStringLiteral("Quillbox"));
        QCOMPARE(lines.at(18), QStringLiteral("site.example"));
        for (int blank : {1, 10, 14, 17, 19})
            QVERIFY2(lines.at(blank).isEmpty(), qPrintable(QString::number(blank + 1)));
        // No line may exceed 30 characters; a failure prints the offending line itself.
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 30, qPrintable(line));
        QCOMPARE(about.OK->text(), QStringLiteral("OK"));
    }

    // Rays first, then without, then rays again, one switch per tick of 500 ms.
    void aboutBlinkPhases()
    {
        TFormOProgramie about(kSite);
        about.show();
        QVERIFY(about.Timer1->isActive());
        QCOMPARE(about.Timer1->interval(), 500);
        // Stopped right after show so that the manual Timer1Timer calls alone decide the phase;
        // before any tick the rays picture I3 shows and I33 is hidden.
        about.Timer1->stop();
        QVERIFY(about.I3->isVisible());
        QVERIFY(!about.I33->isVisible());
        about.Timer1Timer();
        QVERIFY(!about.I3->isVisible());
        QVERIFY(about.I33->isVisible());
        about.Timer1Timer();
        QVERIFY(about.I3->isVisible());
        QVERIFY(!about.I33->isVisible());

        // And on the window's own timer.
        about.Timer1->start();
        // Two waits in turn prove that the timer switches the pictures both ways, not just once.
        QTRY_VERIFY_WITH_TIMEOUT(about.I33->isVisible() && !about.I3->isVisible(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(about.I3->isVisible() && !about.I33->isVisible(), 60000);
    }

    void aboutCloses_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Enter in the memo") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("OK") << 0;
        QTest::newRow("close box") << -1;
    }
    void aboutCloses()
    {
        QFETCH(int, how);
        QPointer<TFormOProgramie> about = new TFormOProgramie(kSite);
        // With delete-on-close set, a QPointer that turns null shows the dialog was really
        // destroyed, whichever way it was closed.
        about->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy finished(about.data(), &QDialog::finished);
        // open() shows the dialog window-modal and returns at once, so the test can keep driving
        // it.
        about->open();
        QVERIFY(QTest::qWaitForWindowActive(about));
        QVERIFY(about->MemoInfo->hasFocus());
        // Positive values are keys sent to the memo, where focus starts; 0 clicks OK, and -1
        // closes the window as the close box would.
        if (how > 0)
            QTest::keyClick(about->MemoInfo, Qt::Key(how));
        else if (how == 0)
            QTest::mouseClick(about->OK, Qt::LeftButton);
        else
            about->close();
        // finished must be emitted exactly once for each way of closing, keys in the memo
        // included.
        QCOMPARE(finished.size(), 1);
        QTRY_VERIFY(about.isNull());
    }

    void aboutLinkOpensTheSiteAndStays()
    {
        UrlCatcher browser;
        TFormOProgramie about(kSite);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // A click on the link opens the site once and, unlike in the notice, leaves the window
        // open.
        QTest::mouseClick(about.Label1, Qt::LeftButton);
        QCOMPARE(browser.opened, QList<QUrl>{kSite});
        QVERIFY(about.isVisible());
    }

    // The link is reached from the memo with Tab and opened from the keyboard or by a screen
    // reader's press, through the same opening as a click; Enter there does not close the
    // window as it does elsewhere in it.
    void aboutLinkFromTheKeyboard_data() { addLinkPressRows(); }
    void aboutLinkFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        UrlCatcher browser;
        TFormOProgramie about(kSite);
        QSignalSpy finished(&about, &QDialog::finished);
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QVERIFY(about.MemoInfo->hasFocus());
        QTest::keyClick(about.MemoInfo, Qt::Key_Tab);
        QVERIFY(about.Label1->hasFocus());
        if (key != 0) {
            QTest::keyClick(about.Label1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        } else {
            QAccessible::setActive(true);
            QAccessibleInterface* link = QAccessible::queryAccessibleInterface(about.Label1);
            QVERIFY(link && link->actionInterface());
            QCOMPARE(link->text(QAccessible::Name), QStringLiteral("site.example"));
            QVERIFY(link->state().focusable && link->state().focused);
            QVERIFY(link->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // The link press must open the site, yet the dialog stays up and finished is never
        // emitted, even though Enter in the memo closes it.
        QTRY_COMPARE(browser.opened, QList<QUrl>{kSite});
        QVERIFY(about.isVisible());
        QCOMPARE(finished.size(), 0);

        // Tab goes on to OK, where Enter closes the window again.
        QTest::keyClick(about.Label1, Qt::Key_Tab);
        QVERIFY(about.OK->hasFocus());
        QTest::keyClick(about.OK, Qt::Key_Return);
        QCOMPARE(finished.size(), 1);
        // Enter on OK finished the dialog without opening the site a second time.
        QCOMPARE(browser.opened.size(), 1);
    }

    // The program asks before it starts the browser engine, which would end it otherwise.
    void engineStartConditions_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("disableSandbox");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("helper");
        QTest::addColumn<bool>("canStart");
        // A missing helper program blocks the start even for a normal user.
        QTest::newRow("user") << false << QString() << QString() << true << true;
        QTest::newRow("user, no helper") << false << QString() << QString() << false << false;
        // As root the engine may start only with its sandbox switched off: the setting must be 1
        // (0 or empty is not enough), or the flags must contain --no-sandbox among others.
        QTest::newRow("root, sandbox on") << true << QString() << QString() << true << false;
        QTest::newRow("root, sandbox 0")
            << true << QStringLiteral("0") << QString() << true << false;
        QTest::newRow("root, sandbox off")
            << true << QStringLiteral("1") << QString() << true << true;
        QTest::newRow("root, --no-sandbox")
            << true << QString() << QStringLiteral("--disable-gpu --no-sandbox") << true << true;
        // --no-sandboxes merely begins with the flag's text; only a whole-flag match counts, so
        // this row must not start.
        QTest::newRow("root, other flags")
            << true << QString() << QStringLiteral("--no-sandboxes") << true << false;
    }
    void engineStartConditions()
    {
        QFETCH(bool, root);
        QFETCH(QString, disableSandbox);
        QFETCH(QString, flags);
        QFETCH(bool, helper);
        QFETCH(bool, canStart);
        browser_engine::Conditions conditions;
        conditions.runningAsRoot = root;
        conditions.disableSandbox = disableSandbox;
        conditions.chromiumFlags = flags;
        conditions.helperProgramFound = helper;
        // canStart is checked on hand-built conditions, so the result does not depend on the
        // machine running the test.
        QCOMPARE(browser_engine::canStart(conditions), canStart);
    }
};

// Creates the application, then runs each private slot in order, once per row of its _data
// function where one exists.
QTEST_MAIN(TestWebWindows)
#include "TestWebWindows.moc"

/*
 * Drives TFormMain, the program's main window, over a data module opened on a TestDatabase file or
 * made by startup::createDataModule. FormMainOptions chooses whether a tray is there, how the tray
 * is probed and what the alarm checker does. ModalWatcher callbacks record and close the dialogs
 * the window opens, and LogCapture keeps log reports or SQL statements for the tests that check
 * them. The quit test must run last, because once QuitProgram has asked the application to exit no
 * modal window can run in this process.
 */
#include "gui/main/FormMain.h"
#include "gui/main/NoteListView.h"
#include "gui/main/Startup.h"
#include "gui/notes/FormNotatka.h"
#include "gui/notes/FormUsuwanie.h"
#include "gui/tray/Tray.h"
#include "support/LogCapture.h"
#include "support/ModalWatcher.h"
#include "support/NoteListDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Default options with only trayAvailable set. Tests that need a late tray or a silent alarm
// checker start from this and change the other fields.
FormMainOptions withTray(bool tray = true)
{
    FormMainOptions options;
    options.trayAvailable = tray;
    return options;
}

} // namespace

// The main window as the application shell: start-up state, showing and hiding, the keys that
// act window-wide, the stored layout and the quit sequence.
class TestFormMain : public QObject
{
    Q_OBJECT

    static void showAndActivate(TFormMain& form)
    {
        // TrayIconClick toggles visibility, so this shows the window only when it is hidden; on a
        // window already shown it would hide it.
        form.TrayIconClick();
        // Waiting for activation lets later key clicks reach the focus widget.
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

private Q_SLOTS:
    void startsHiddenBehindTheTrayIcon()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        QVERIFY(!form.isVisible());
        QVERIFY(form.tray()->icon()->isVisible());
        QCOMPARE(form.tray()->icon()->toolTip(), QStringLiteral("Quillbox"));
        // Qt::Tool keeps the hidden-to-tray window off the taskbar.
        QVERIFY(form.windowFlags().testFlag(Qt::Tool));
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillbox"));
        QCOMPARE(form.tray()->menu()->defaultAction(), form.tray()->openAction());
    }

    void trayClickTogglesAndFocusesTheSearchBox()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        showAndActivate(form);
        QVERIFY(form.isVisible());
        // Showing the window puts focus in the search box.
        QCOMPARE(QApplication::focusWidget(), form.SzukanyCiag);
        form.TrayIconClick();
        QVERIFY(!form.isVisible());
        form.tray()->openAction()->trigger();
        QVERIFY(form.isVisible());
    }

    void closeBoxHidesAndTheProgramGoesOn()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        showAndActivate(form);
        // close() returns false because the close is refused: the window only hides, the program
        // is not quitting and the connection stays open.
        QVERIFY(!form.close());
        QVERIFY(!form.isVisible());
        QVERIFY(!form.isQuitting());
        QVERIFY(dm->isConnected());
    }

    void withoutATrayTheCloseBoxMinimises()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray(false));
        // Without a tray the window keeps its taskbar entry, so minimising it leaves it reachable.
        QVERIFY(!form.windowFlags().testFlag(Qt::Tool));
        QVERIFY(openMainWindow(form));
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QVERIFY(form.isMinimized());
        // Esc cannot make the window unreachable either.
        form.ShowMainWindow();
        form.UkryjExecute();
        QVERIFY(form.isVisible());
    }

    // A panel that starts after the program: its tray is found, the icon goes into it, and
    // from then on the close box hides the window to the tray.
    void aTrayThatComesLaterTakesTheIcon()
    {
        TestDatabase db;
        auto dm = db.open();
        FormMainOptions options = withTray(false);
        bool panelUp = false;
        int looks = 0;
        // The probe counts its calls and answers with panelUp, so the test decides when a tray
        // appears.
        options.trayProbe = [&] {
            ++looks;
            return panelUp;
        };
        TFormMain form(*dm, options);
        // The spy is attached before anything is shown, so no arrival is missed.
        QSignalSpy arrived(form.tray(), &Tray::hostArrived);
        QVERIFY(openMainWindow(form));
        QVERIFY(!form.tray()->icon()->isVisible());
        QVERIFY(!form.tray()->isHosted());
        // The probe has run at least once with no tray, so a later arrival can only come from a
        // repeated probe.
        QTRY_VERIFY_WITH_TIMEOUT(looks >= 1, 5000);
        // Still no tray: the close box minimises.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QVERIFY(form.isMinimized());
        form.ShowMainWindow();
        QVERIFY(!form.isMinimized());

        // From here the icon must appear within 3000 ms. QTRY waits up to 5000 ms so that a slow
        // pick-up is reported with its measured time.
        panelUp = true;
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(form.tray()->icon()->isVisible(), 5000);
        QVERIFY2(clock.elapsed() <= 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(arrived.size(), 1);
        QVERIFY(form.tray()->isHosted());
        // The window shown before stays as it is until the user closes it.
        QVERIFY(form.isVisible());
        QVERIFY(!form.close());
        QVERIFY(!form.isVisible());
        QVERIFY(!form.isMinimized());
        // Hidden to the tray, it keeps out of the taskbar; the icon brings it back.
        QVERIFY(form.windowFlags().testFlag(Qt::Tool));
        form.TrayIconClick();
        QTRY_VERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        // The tray is watched from then on (should it go, another is looked for), and while it
        // stays nothing changes.
        const int looked = looks;
        // Waits one poll interval plus 500 ms so that at least one more probe runs while the tray
        // stays.
        QTest::qWait(int(Tray::kHostPollInterval.count()) + 500);
        QVERIFY(looks > looked);
        QCOMPARE(arrived.size(), 1);
        QVERIFY(form.tray()->isHosted());
        QVERIFY(form.tray()->icon()->isVisible());
    }

    void escapeClearsTheSearchThenHides_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("clearsFirst");
        // Text is cleared by the first Esc and the window hides on the second; blanks alone count
        // as nothing typed, so a single Esc hides and the blanks stay.
        QTest::newRow("text") << "milk" << true;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("empty") << "" << false;
    }
    void escapeClearsTheSearchThenHides()
    {
        QFETCH(QString, typed);
        QFETCH(bool, clearsFirst);
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        showAndActivate(form);
        QTest::keyClicks(form.SzukanyCiag, typed);
        QTest::keyClick(form.SzukanyCiag, Qt::Key_Escape);
        if (clearsFirst) {
            QVERIFY(form.isVisible());
            QCOMPARE(form.SzukanyCiag->text(), QString());
            QTest::keyClick(form.SzukanyCiag, Qt::Key_Escape);
        } else {
            QCOMPARE(form.SzukanyCiag->text(), typed);
        }
        QVERIFY(!form.isVisible());
    }

    void escapeOutsideTheSearchBoxHidesAndKeepsTheText()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        showAndActivate(form);
        QTest::keyClicks(form.SzukanyCiag, QStringLiteral("milk"));
        // With focus in the list, Esc hides the window without touching the search text.
        form.LVNotatki->setFocus();
        QTest::keyClick(form.LVNotatki, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.SzukanyCiag->text(), QStringLiteral("milk"));
    }

    void windowKeysNeverEditTheSearchBox()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        showAndActivate(form);
        QTest::keyClicks(form.SzukanyCiag, QStringLiteral("abc"));
        // With the cursor at 0, a Delete that reached the box would remove the "a", and the
        // unchanged "abc" shows it did not.
        form.SzukanyCiag->setCursorPosition(0);
        // No note is selected: Delete and F2 have nothing to act on, and must not reach the box.
        QTest::keyClick(form.SzukanyCiag, Qt::Key_Delete);
        QTest::keyClick(form.SzukanyCiag, Qt::Key_F2);
        QTest::keyClick(form.SzukanyCiag, Qt::Key_Return);
        QCOMPARE(form.SzukanyCiag->text(), QStringLiteral("abc"));
        QVERIFY(form.isVisible());
        // Other keys still edit.
        QTest::keyClick(form.SzukanyCiag, Qt::Key_End);
        QTest::keyClick(form.SzukanyCiag, Qt::Key_Backspace);
        QCOMPARE(form.SzukanyCiag->text(), QStringLiteral("ab"));
    }

    void windowKeysActFromTheSearchBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens");
        QTest::newRow("Delete asks to delete the selected note") << int(Qt::Key_Delete) << "delete";
        QTest::newRow("Insert opens a new note") << int(Qt::Key_Insert) << "New note";
        QTest::newRow("Enter opens the selected note") << int(Qt::Key_Return) << "View / Edit";
        QTest::newRow("F2 opens the selected note") << int(Qt::Key_F2) << "View / Edit";
    }
    void windowKeysActFromTheSearchBox()
    {
        QFETCH(int, key);
        QFETCH(QString, opens);
        TestDatabase db;
        // The single note matches the filter "abc" typed below, so it stays listed and selected
        // after filtering.
        insertNote(db, 1, QStringLiteral("abc note"), QStringLiteral("2024.05.01 08:30:00"));
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        showAndActivate(form);
        clickRow(form, 0);
        form.SzukanyCiag->setFocus();
        QTest::keyClicks(form.SzukanyCiag, QStringLiteral("abc"));
        // Waits for the filtered list, so the key below acts on a settled selection.
        QVERIFY(waitForList(form));
        form.SzukanyCiag->setCursorPosition(0);

        QString seen;
        // Records which dialog opened, "delete" for TFormUsuwanie or the editor's status text for
        // TFormNotatka, then closes it so that keyClick returns.
        ModalWatcher watcher([&](QWidget* dialog) {
            if (qobject_cast<TFormUsuwanie*>(dialog))
                seen = QStringLiteral("delete");
            else if (auto* editor = qobject_cast<TFormNotatka*>(dialog))
                seen = editor->StatusFormatki->text();
            dialog->close();
        });
        QTest::keyClick(form.SzukanyCiag, Qt::Key(key));
        QCOMPARE(seen, opens);
        QCOMPARE(form.SzukanyCiag->text(), QStringLiteral("abc"));
        // Closing either dialog changes nothing: still one note, and the search text is untouched.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTATKI")), QStringLiteral("1"));
    }

    void newNoteFromTheTrayShowsTheWindowFirst()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        QVERIFY(!form.isVisible());
        bool windowShownUnderEditor = false;
        ModalWatcher watcher([&](QWidget* dialog) {
            // Read when the editor appears: the window must already be shown and the alarm checker
            // paused underneath it.
            windowShownUnderEditor = form.isVisible() && form.alarmChecker()->isPaused();
            dialog->close();
        });
        form.tray()->newNoteAction()->trigger();
        QVERIFY(windowShownUnderEditor);
        // The checker resumes once the editor closes.
        QVERIFY(!form.alarmChecker()->isPaused());
    }

    void commandsNeedingASelectionStartDisabled()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        // Delete and View / Edit stay disabled until a note is selected, while New note is always
        // available.
        QVERIFY(!form.MMUsun->isEnabled());
        QVERIFY(!form.MMPodgladEdycja->isEnabled());
        QVERIFY(!form.SBUsun->isEnabled());
        QVERIFY(form.MMNowaNotatka->isEnabled());
        QCOMPARE(form.MMNowaNotatka->shortcut(), QKeySequence(Qt::Key_Insert));
        QCOMPARE(form.MMUsun->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(form.MMPodgladEdycja->shortcut(), QKeySequence(Qt::Key_F2));
    }

    void theAlarmCheckerPausesAndResumes()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        // PauseAlarmChecker reports success with true, and ResumeAlarmChecker undoes it.
        QVERIFY(form.PauseAlarmChecker());
        QVERIFY(form.alarmChecker()->isPaused());
        form.ResumeAlarmChecker();
        QVERIFY(!form.alarmChecker()->isPaused());
    }

    void firstRunLayoutComesFromThePrimaryScreen()
    {
        TestDatabase db;
        auto dm = db.open();
        TFormMain form(*dm, withTray());
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(form.size(), QSize(300, 400));
        // 40 from the right edge and 60 from the bottom of the primary screen; on 1920×1080 that
        // is (1920−300−40, 1080−400−60) = (1580, 620).
        QCOMPARE(form.pos(), QPoint(screen.width() - 300 - 40, screen.height() - 400 - 60));
        QCOMPARE(form.LVNotatki->header()->sectionSize(0), 155);
        QCOMPARE(form.LVNotatki->header()->sectionSize(1), 100);
    }

    void storedLayoutIsRestoredWithinItsLimits()
    {
        TestDatabase db;
        auto dm = db.open();
        dm->SetSetting(QStringLiteral("FormMainWidth"), QStringLiteral("200"));
        dm->SetSetting(QStringLiteral("FormMainHeight"), QStringLiteral("420"));
        dm->SetSetting(QStringLiteral("FormMainTop"), QStringLiteral("15"));
        dm->SetSetting(QStringLiteral("FormMainLeft"), QStringLiteral("not a number"));
        dm->SetSetting(QStringLiteral("TytulSzerokosc"), QStringLiteral("40"));
        dm->SetSetting(QStringLiteral("DataSzerokosc"), QStringLiteral("130"));
        TFormMain form(*dm, withTray());
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // Stored values under the limits shown here are raised to them, so width 200 becomes 300
        // while height 420 is kept.
        QCOMPARE(form.size(), QSize(300, 420));
        // The non-numeric left falls back to the default right-edge position, while the stored top
        // of 15 is used.
        QCOMPARE(form.pos(), QPoint(screen.width() - 300 - 40, 15));
        // The title column's 40 is raised to 100, and the date column's 130 is kept.
        QCOMPARE(form.LVNotatki->header()->sectionSize(0), 100);
        QCOMPARE(form.LVNotatki->header()->sectionSize(1), 130);
    }

    void startsWithoutADatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << false
                                      << "No connection to database!\nThe database file is "
                                         "missing or was moved.";
        // 4096 bytes of 'z' make a file that exists but cannot be opened as a database.
        QTest::newRow("not a database")
            << QByteArray(4096, 'z') << true
            << "No connection to database!\nThe file is not a Quillbox database.";
    }
    void startsWithoutADatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, message);
        const QString path = unusableDatabasePath(exists, content);
        // Created before createDataModule, so the failure message is recorded whenever it is
        // shown.
        ModalWatcher watcher;
        auto dm = startup::createDataModule(path);
        TFormMain form(*dm, withTray());
        // QTRY because the message can come after the constructor has returned.
        QTRY_COMPARE(watcher.messages, QStringList{message});
        QCOMPARE(form.LVNotatki->model()->rowCount(), 0);
        form.TrayIconClick();
        QVERIFY(form.isVisible());
        // Whatever showing the window set off has run: the failure was told once.
        QVERIFY(waitUntilListSettled(form));
        // Showing the window and refreshing the list did not repeat the message.
        QCOMPARE(watcher.messages.size(), 1);
    }
    // A file that lacks a part the program uses is refused when it opens, the part named; one
    // with tables and columns of its own besides opens as usual.
    void startsOnADatabaseChangedBySql_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        const QString refused =
            QStringLiteral("No connection to database!\nThe file is not a Quillbox database (%1)");
        QTest::newRow("message column dropped")
            << QStringList{u"ALTER TABLE NOTATKI DROP Tresc"_s}
            << refused.arg(u"the column NOTATKI.TRESC is missing"_s);
        QTest::newRow("creation moment column dropped")
            << QStringList{u"DROP INDEX NOTATKI_DATAGODZINA_DESC"_s,
                           u"ALTER TABLE NOTATKI DROP DataGodzina"_s}
            << refused.arg(u"the column NOTATKI.DATAGODZINA is missing"_s);
        QTest::newRow("settings table dropped")
            << QStringList{u"DROP TABLE USTAWIENIA"_s}
            << refused.arg(u"the table USTAWIENIA is missing"_s);
        QTest::newRow("generator dropped") << QStringList{u"DROP SEQUENCE GenNotka"_s}
                                           << refused.arg(u"the generator GENNOTKA is missing"_s);
        // Extra columns and tables are accepted, so no message is expected.
        QTest::newRow("extra column and table")
            << QStringList{u"ALTER TABLE NOTATKI ADD Kolor VARCHAR(20)"_s,
                           u"CREATE TABLE EXTRA (X INTEGER)"_s}
            << QString();
    }
    void startsOnADatabaseChangedBySql()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        TestDatabase db;
        // The note is inserted before the changes: an accepted file lists one row and a refused
        // one lists none.
        db.execute(u"INSERT INTO NOTATKI (ID, Tytul, DataGodzina) VALUES (1, 'kept', "
                   "TIMESTAMP '2024-01-01 10:00:00')"_s);
        for (const QString& change : changes)
            db.execute(change);
        ModalWatcher watcher;
        auto dm = startup::createDataModule(db.path());
        TFormMain form(*dm, withTray());
        QVERIFY(waitUntilListSettled(form));
        // Either no message at all or exactly the expected one.
        QCOMPARE(watcher.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(form.LVNotatki->model()->rowCount(), message.isEmpty() ? 1 : 0);
    }

    // Last: after the quit sequence has asked the application to exit, no modal window can
    // run in this process any more.
    void quitStoresTheLayoutOfAShownWindow_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("hiddenAgain");
        const auto row = [](const char* name, bool shown, bool hiddenAgain) {
            QTest::newRow(name) << shown << hiddenAgain;
        };
        row("shown, moved and sized", true, false);
        row("shown, moved and sized, back in the tray", true, true);
        row("never shown", false, false);
    }
    void quitStoresTheLayoutOfAShownWindow()
    {
        QFETCH(bool, shown);
        QFETCH(bool, hiddenAgain);
        TestDatabase db;
        auto dm = db.open();
        // The checker's pass is a stand-in: its own connection would open whenever its thread
        // gets to it, and the trace below is of the window's connection.
        FormMainOptions options = withTray();
        // checkAlarms does nothing here, for the reason given in the comment above.
        options.checkAlarms = [](PeriodicWorker&) {};
        TFormMain form(*dm, options);
        // The list is allowed to settle first, so its loading is finished before quitting starts.
        QVERIFY(waitUntilListSettled(form));
        if (shown) {
            showAndActivate(form);
            form.resize(333, 444);
            form.move(12, 34);
            form.LVNotatki->header()->resizeSection(0, 170);
            // QTRY because the window system applies the resize asynchronously.
            QTRY_COMPARE(form.geometry().size(), QSize(333, 444));
            if (hiddenAgain)
                form.TrayIconClick();
            QCOMPARE(form.isVisible(), !hiddenAgain);
        }
        // Stored as the window system frames it, frame included.
        const QRect outer = form.frameGeometry();
        // Created with true so that SQL statements and connection events are recorded, only those
        // of QuitProgram.
        LogCapture trace(true);
        form.QuitProgram();
        QVERIFY(form.isQuitting());

        QStringList written;
        for (const QString& line : trace.statements) {
            // The layout goes through the open connection: no closing and opening again.
            QVERIFY2(!line.startsWith(QStringLiteral("-- disconnected")) &&
                         !line.startsWith(QStringLiteral("-- connected")),
                     qPrintable(line));
            // The setting name is the text between the first two apostrophes of the INSERT.
            if (line.startsWith(QStringLiteral("INSERT INTO USTAWIENIA")))
                written << line.section(QLatin1Char('\''), 1, 1);
        }
        if (!shown) {
            // A run spent in the tray leaves the stored layout alone.
            QCOMPARE(written, QStringList());
            // GetSetting returns "-1" for a setting that was never stored.
            QCOMPARE(dm->GetSetting(QStringLiteral("FormMainWidth")), QStringLiteral("-1"));
            QCOMPARE(dm->GetSetting(QStringLiteral("TytulSzerokosc")), QStringLiteral("-1"));
            return;
        }
        // All six settings are written in this order, even when only some have changed.
        QCOMPARE(written,
                 QStringList({u"FormMainHeight"_s, u"FormMainWidth"_s, u"FormMainTop"_s,
                              u"FormMainLeft"_s, u"TytulSzerokosc"_s, u"DataSzerokosc"_s}));
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainWidth")), QString::number(outer.width()));
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainHeight")), QString::number(outer.height()));
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainTop")), QString::number(outer.top()));
        QCOMPARE(dm->GetSetting(QStringLiteral("FormMainLeft")), QString::number(outer.left()));
        // The frame is at least the client size set above.
        QVERIFY(outer.width() >= 333 && outer.height() >= 444);
        QCOMPARE(dm->GetSetting(QStringLiteral("TytulSzerokosc")), QStringLiteral("170"));
        // The untouched date column is stored at its default of 100.
        QCOMPARE(dm->GetSetting(QStringLiteral("DataSzerokosc")), QStringLiteral("100"));
    }
};

// QTEST_MAIN creates the application and runs the slots in declaration order, which is what keeps
// the quit test last.
QTEST_MAIN(TestFormMain)
#include "TestFormMain.moc"

/*
 * Drives the note editor dialog (TFormNotatka) against real database files, through simulated
 * keys, clicks, pastes, input-method commits and direct field writes, then reads the stored row
 * back. Each test builds an EditorFixture, or its own TestDatabase with one or more connections,
 * seeds notes with insertNote, opens an editor as new or existing, acts on it, and presses OK or
 * cancels it. Results are checked in the widgets, in the rows that noteColumns and alarmColumns
 * render as " | "-joined text, in the calls counted by a RecordingNoteList, and in the texts of
 * message boxes collected by a ModalWatcher. The last group also points the editor at a temporary
 * folder of draft files and checks when a draft is written, removed or offered back.
 */
#include "core/notes/DraftSlot.h"
#include "core/storage/AlarmColumns.h"
#include "gui/notes/FormNotatka.h"
#include "gui/notes/LimitedMemo.h"
#include "gui/notes/TitleValidator.h"
#include "support/ModalWatcher.h"
#include "support/NoteFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every message for a save that failed starts with this text; the failure tests append a blank
// line and the reason.
const QString kNotSaved = QStringLiteral("The note could not be saved!");
// Shown when the note's row changed under the editor; the tests then expect the typed text in a
// new row whose title ends in " (copy)".
const QString kChangedElsewhere = QStringLiteral(
    "This note was changed elsewhere while you were editing it. Your text is saved as a new note.");

// A new note is marked by NoteId -1, which the draft test reads back after restoring a draft of a
// new note. The status label carries the same mode text the editor shows. Returns false if the
// window is never exposed, so callers wrap it in QVERIFY.
bool showAsNew(TFormNotatka& editor)
{
    editor.StatusFormatki->setText(QStringLiteral("New note"));
    editor.NoteId = -1;
    editor.show();
    return QTest::qWaitForWindowExposed(&editor);
}

// NoteId is set before LoadNote, so the loaded note and the id the save will use are the same from
// the start; LoadNote's own result is not checked here, failedLoadIsReported does that.
bool showExisting(TFormNotatka& editor, qint32 id)
{
    editor.NoteId = id;
    editor.StatusFormatki->setText(QStringLiteral("View / Edit"));
    editor.LoadNote(id);
    editor.show();
    return QTest::qWaitForWindowExposed(&editor);
}

// Takes the database file away from a connection, so that every statement fails until
// bringBack.
void takeAway(TDM& dm, const TestDatabase& db)
{
    // QVERIFY inside a void helper only returns from the helper; the failure is still recorded
    // against the running test, which then goes on.
    dm.Disconnect();
    QVERIFY(QFile::rename(db.path(), db.path() + QStringLiteral(".away")));
}

// Renames the file back to its own path; every test that calls takeAway calls this before the
// fixture is destroyed.
void bringBack(const TestDatabase& db)
{
    QVERIFY(QFile::rename(db.path() + QStringLiteral(".away"), db.path()));
}

// A trigger that refuses every insert, and every update that changes a note's title or
// message, as a database can refuse a write.
void refuseTextWrites(const TestDatabase& db)
{
    // The exception gives the trigger a named error to raise, which reaches the editor as the
    // engine's user-defined exception code, the isc_except of the failure messages.
    db.execute(QStringLiteral("CREATE EXCEPTION NOTE_REFUSED 'note refused'"));
    // IS DISTINCT FROM treats a change to or from NULL as a change. An update that touches only
    // alarm columns passes, so the alarm-only save of an existing note still goes through while a
    // new note's insert is always refused.
    db.execute(QStringLiteral(
        "CREATE TRIGGER NOTATKI_REFUSE_TEXT FOR NOTATKI BEFORE INSERT OR UPDATE AS BEGIN "
        "IF (INSERTING OR NEW.Tytul IS DISTINCT FROM OLD.Tytul OR "
        "NEW.Tresc IS DISTINCT FROM OLD.Tresc) THEN EXCEPTION NOTE_REFUSED; END"));
}

// Returned as text, as scalar gives it, so tests compare it with "0", "1" or "2".
QString noteCount(const TestDatabase& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTATKI"));
}

// The drafts in a folder, as a program starting now would find them for the database.
QList<NoteDraft> draftsIn(const QString& directory, const TestDatabase& db)
{
    // Only slots whose read returns a draft are kept; a slot that cannot be read or decoded is
    // skipped without failing.
    QList<NoteDraft> found;
    for (const auto& slot : DraftSlot::leftBehind(directory, db.path()))
        if (const auto draft = slot->read())
            found << *draft;
    return found;
}

QStringList draftFiles(const QString& directory)
{
    // Counts only regular files ending in ".draft"; the typing test also lists every file so that
    // a stray file of another name would show.
    return QDir(directory).entryList({QStringLiteral("*.draft")}, QDir::Files);
}

} // namespace

// The note editor on real database files: what it shows, what OK writes for new and existing
// notes, the alarm section, and what happens when the database refuses.
// The editor's clock of the shared fixture, for the cases that make their own editor.
TFormNotatka::Clock fixedClock()
{
    // The same fixed moment is used by EditorFixture's own editors, 2030-05-15 14:30:20 as
    // alarmValidation_data states, so dates and times written by hand-made editors match the
    // expected rows.
    return &EditorFixture::fixedNow;
}

// Each private slot is one Qt Test case; the _data slots feed the slot of the same name row by row
// through QFETCH.
class TestFormNotatka : public QObject
{
    Q_OBJECT
    // Answers every message box, so a message no test expected fails the test instead of
    // waiting for ever.
    std::unique_ptr<ModalWatcher> watcher_;

private Q_SLOTS:
    // A fresh watcher for each test, so collected messages and a set answer never carry over from
    // the previous one.
    void init() { watcher_ = std::make_unique<ModalWatcher>(); }
    // Destroying the watcher ends its watching before the next test sets up a new one.
    void cleanup() { watcher_.reset(); }

    // Checks the fixed layout of a freshly opened editor, then resizes it to see which widgets
    // stretch and which move.
    void windowAndControls()
    {
        EditorFixture f;
        TFormNotatka& editor = f.openEditor();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Quillbox - Note"));
        // Size and minimum size are equal, so the window opens at its smallest size and can only
        // grow.
        QCOMPARE(editor.size(), QSize(392, 273));
        QCOMPARE(editor.minimumSize(), QSize(392, 273));
        QVERIFY(editor.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!editor.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // The title field's limit lives in a TitleValidator, not in QLineEdit's maxLength, so the
        // cast must succeed before its limit of 50 is read.
        const auto* titleRules = qobject_cast<const TitleValidator*>(editor.Tytul->validator());
        QVERIFY(titleRules);
        QCOMPARE(titleRules->maxLength(), 50);
        QCOMPARE(editor.dtTime->displayFormat(), QStringLiteral("HH:mm"));
        // An empty message leaves the whole 5000-character allowance.
        QCOMPARE(editor.LBIloscZnakow->text(), QStringLiteral("Characters left 5000"));
        QStringList kinds;
        for (int i = 0; i < editor.cbAlarm->count(); ++i)
            kinds << editor.cbAlarm->itemText(i);
        // The five alarm kinds in the order of their stored numbers; the combo index is written
        // and read as the kind, as existingNoteIsShownAsStored checks with AlarmWeekly.
        QCOMPARE(kinds, QStringList({QStringLiteral("tylko raz"), QStringLiteral("codziennie"),
                                     QStringLiteral("co tydzień"), QStringLiteral("co miesiąc"),
                                     QStringLiteral("co rok")}));
        QCOMPARE(editor.cbAlarm->currentIndex(), 0);
        // Geometry is read only once shown, after the layout has been applied to the real window.
        QVERIFY(showAsNew(editor));
        QCOMPARE(editor.Tresc->geometry(), QRect(8, 64, 376, 135));
        QCOMPARE(editor.OK->geometry(), QRect(226, 240, 75, 25));

        // The memo follows all four edges, the buttons the bottom-right corner, the mode label
        // the bottom-left one; the title stays where it is.
        editor.resize(492, 373);
        // Growing by 100 by 100 grows the memo by the same: 376 to 476 wide, 135 to 235 tall.
        // QTRY_COMPARE waits for the resize event to be handled. OK moves from (226, 240) to (326,
        // 340); Cancel sits 6 pixels right of OK's 75-pixel width, at 407.
        QTRY_COMPARE(editor.Tresc->geometry(), QRect(8, 64, 476, 235));
        QCOMPARE(editor.OK->geometry(), QRect(326, 340, 75, 25));
        QCOMPARE(editor.Anuluj->geometry(), QRect(407, 340, 75, 25));
        QCOMPARE(editor.StatusFormatki->geometry().topLeft(), QPoint(8, 342));
        QCOMPARE(editor.Tytul->geometry(), QRect(8, 23, 142, 19));
        // The bevel spans the whole window width of 492.
        QCOMPARE(editor.Bevel1->geometry().width(), 492);
    }

    // Walks the tab chain both ways with the alarm ticked, so the date and time pickers are
    // visible and take part, and the hidden kind combo does not.
    void tabOrder()
    {
        EditorFixture f;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showAsNew(editor));
        // Key clicks go to QApplication::focusWidget(), which is only set while the window is
        // active, hence the wait.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.cAlarm->setChecked(true);
        editor.Tytul->setFocus();
        // The control that owns the focus: the pickers hand it to their inner line edit.
        const QList<QWidget*> controls{editor.Tytul, editor.cAlarm, editor.dtDate, editor.dtTime,
                                       editor.Tresc, editor.OK,     editor.Anuluj, editor.cbAlarm};
        // Climbs parents until a listed control is reached; returns null if the focus is outside
        // every listed control, which would make the comparison fail rather than crash.
        const auto owner = [&](QWidget* w) {
            while (w && !controls.contains(w))
                w = w->parentWidget();
            return w;
        };
        // Each Tab leaves the control at once, the pickers too (their sections are reached
        // with the arrow keys); Shift+Tab goes back the same way.
        const QList<QWidget*> expected{editor.cAlarm, editor.dtDate, editor.dtTime, editor.Tresc,
                                       editor.OK,     editor.Anuluj, editor.Tytul};
        // One Tab per expected stop: seven stops end back on the title, closing the loop.
        QList<QWidget*> forward;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << owner(QApplication::focusWidget());
        }
        QCOMPARE(forward, expected);
        QList<QWidget*> backward;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            backward << owner(QApplication::focusWidget());
        }
        // The same seven stops in reverse: Shift+Tab from the title reaches Cancel first.
        QList<QWidget*> reversed{editor.Anuluj, editor.OK,     editor.Tresc, editor.dtTime,
                                 editor.dtDate, editor.cAlarm, editor.Tytul};
        QCOMPARE(backward, reversed);
        // The arrow keys still reach and change the sections.
        editor.dtDate->setFocus(Qt::TabFocusReason);
        const QDate before = editor.dtDate->date();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(editor.dtDate->date(), before.addYears(1));
        // Five Right presses carry the cursor past the year section into the month section.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(editor.dtDate->currentSection(), QDateTimeEdit::MonthSection);
    }

    // The default title of a new note is "Note no " plus the stored count plus one; without a
    // database the editor shows "n. a." and logs a warning.
    void defaultTitle_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("title");
        QTest::newRow("no notes") << 0 << true << "Note no 1";
        QTest::newRow("four notes") << 4 << true << "Note no 5";
        QTest::newRow("database gone") << 2 << false << "n. a.";
    }
    void defaultTitle()
    {
        QFETCH(int, stored);
        QFETCH(bool, reachable);
        QFETCH(QString, title);
        EditorFixture f;
        // Ids run from 1 to stored, so "four notes" leaves four rows and a title of "Note no 5".
        for (int id = 1; id <= stored; ++id)
            insertNote(f.db, NoteSeed{.id = id});
        if (!reachable) {
            takeAway(f.dm(), f.db);
            // An ignored message that never appears fails the test too, so this also proves the
            // warning is logged.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral(
                                     "^FormNotatka - Unable to get default title! - ")));
        }
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showAsNew(editor));
        QCOMPARE(editor.Tytul->text(), title);
    }

    // Loads a note with text, a planned weekly alarm and a set moment, and checks every control
    // shows it as stored.
    void existingNoteIsShownAsStored()
    {
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 7,
                                  .title = QStringLiteral("Dentist"),
                                  .message = QStringLiteral("Tuesday\r\n\r\nbring card"),
                                  .alarm = AlarmPlanned,
                                  .kind = AlarmWeekly,
                                  .date = QStringLiteral("'2030.06.02'"),
                                  .time = QStringLiteral("'09:45'")});
        // A second note, so loading has to pick note 7 by its id and not take any row.
        insertNote(f.db, NoteSeed{.id = 8});
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showExisting(editor, 7));
        QCOMPARE(editor.Tytul->text(), QStringLiteral("Dentist"));
        // The memo keeps the stored CR LF pairs for saving but shows plain line feeds.
        QCOMPARE(editor.Tresc->storedText(), QStringLiteral("Tuesday\r\n\r\nbring card"));
        QCOMPARE(editor.Tresc->toPlainText(), QStringLiteral("Tuesday\n\nbring card"));
        // Counted as stored: "Tuesday" 7, two CR LF breaks 4, "bring card" 10, so 21 used and 4979
        // left.
        QCOMPARE(editor.LBIloscZnakow->text(), QStringLiteral("Characters left 4979"));
        QVERIFY(editor.cAlarm->isChecked());
        QVERIFY(editor.dtDate->isVisible());
        QVERIFY(editor.dtTime->isVisible());
        // The kind combo stays hidden while the pickers show the alarm, though it still holds the
        // stored kind.
        QVERIFY(!editor.cbAlarm->isVisible());
        QCOMPARE(editor.dtDate->date(), QDate(2030, 6, 2));
        QCOMPARE(editor.dtTime->time(), QTime(9, 45));
        QCOMPARE(editor.cbAlarm->currentIndex(), int(AlarmWeekly));
        // Loading sets the controls without counting as a user change to the alarm, so an
        // unchanged save does not rewrite it.
        QVERIFY(!editor.AlarmChanged);
    }

    // The alarm row has room to breathe: the check box's focus frame keeps clear of the date
    // picker, the widest date stays clear of the picker's drop-down arrow, and both pickers are
    // as tall as designed.
    // A planned alarm stored without its date or its time has no moment: the editor says so,
    // and a save of the text leaves it without one rather than arming it for today and now.
    void storedAlarmWithoutAMoment_data()
    {
        // The values are pasted into SQL as they stand: NULL or a quoted literal.
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("no date") << "NULL"
                                 << "'08:15:40'";
        QTest::newRow("no time") << "'2030.05.01'"
                                 << "NULL";
        QTest::newRow("neither") << "NULL"
                                 << "NULL";
    }
    // A planned alarm lacking its date, its time or both still shows as ticked, with both pickers
    // saying so, and a text-only save leaves its columns untouched.
    void storedAlarmWithoutAMoment()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 3, .alarm = AlarmPlanned, .date = date, .time = time});
        // The alarm row before any edit, compared byte for byte after the save.
        const QString stored = alarmColumns(f.db, 3);
        f.list.current = 3;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showExisting(editor, 3));
        QVERIFY(editor.cAlarm->isChecked());
        QCOMPARE(editor.dtDate->text(), QStringLiteral("no time set"));
        QCOMPARE(editor.dtTime->text(), QStringLiteral("no time set"));
        // Only the title changes; the alarm section is not touched, so the save does not write it.
        editor.Tytul->setText(QStringLiteral("Only the text changed"));
        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(noteColumns(f.db, 3, {u"Tytul"_s}), QStringLiteral("Only the text changed"));
        QCOMPARE(alarmColumns(f.db, 3), stored);
    }

    // Measures spacing and height of the alarm row in the real style, with the alarm ticked so the
    // pickers are laid out.
    void alarmRowIsNotCramped()
    {
        EditorFixture f;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showAsNew(editor));
        editor.cAlarm->setChecked(true);
        QVERIFY(editor.dtDate->isVisible());

        // A button option filled from the check box lets the style report where it draws the focus
        // frame.
        QStyleOptionButton box;
        box.initFrom(editor.cAlarm);
        box.text = editor.cAlarm->text();
        // The style gives the frame relative to the check box; adding the box's position puts it
        // in window coordinates, like the picker's x.
        const QRect focusFrame =
            editor.cAlarm->style()
                ->subElementRect(QStyle::SE_CheckBoxFocusRect, &box, editor.cAlarm)
                .translated(editor.cAlarm->pos());
        QVERIFY(editor.cAlarm->width() >= editor.cAlarm->sizeHint().width());
        // At least 3 pixels between the focus frame's last column and the date picker's first.
        QVERIFY2(focusFrame.right() + 3 <= editor.dtDate->x(),
                 qPrintable(QStringLiteral("focus frame ends at %1, the date picker starts at %2")
                                .arg(focusFrame.right())
                                .arg(editor.dtDate->x())));

        // The text field of the picker ends where the drop-down arrow begins.
        const auto* dateField = editor.dtDate->findChild<QLineEdit*>();
        QVERIFY(dateField);
        // "2028-08-28" is measured as the widest date; the field needs it plus 6 pixels.
        const int widestDate =
            dateField->fontMetrics().horizontalAdvance(QStringLiteral("2028-08-28"));
        QVERIFY2(dateField->width() >= widestDate + 6,
                 qPrintable(QStringLiteral("%1 px for a date of %2 px")
                                .arg(dateField->width())
                                .arg(widestDate)));
        const auto* timeField = editor.dtTime->findChild<QLineEdit*>();
        QVERIFY(timeField);
        // Same rule for the time field, measured on "20:08".
        QVERIFY(timeField->width() >=
                timeField->fontMetrics().horizontalAdvance(QStringLiteral("20:08")) + 6);
        // Both pickers are drawn 21 pixels tall, top to top: the rows their frames cover in the
        // middle of each, as the window shows them.
        const QImage shown = editor.grab().toImage();
        // Samples one column through the picker's centre. The colour 4 pixels above the picker is
        // taken as background; every row from 3 above to 3 below the picker that differs counts as
        // drawn. Returns the first drawn row and the count from first to last; with nothing drawn
        // it returns (-1, 1).
        auto drawnRows = [&](const QWidget* picker) {
            const int x = picker->geometry().center().x();
            const QColor background = shown.pixelColor(x, picker->y() - 4);
            int top = -1;
            int bottom = -1;
            for (int y = picker->y() - 3; y <= picker->geometry().bottom() + 3; ++y) {
                if (shown.pixelColor(x, y) == background)
                    continue;
                if (top < 0)
                    top = y;
                bottom = y;
            }
            return std::make_pair(top, bottom - top + 1);
        };
        const auto date = drawnRows(editor.dtDate);
        const auto time = drawnRows(editor.dtTime);
        QCOMPARE(date.second, 21);
        QCOMPARE(time.second, 21);
        // Both pickers' drawn tops are on the same row.
        QCOMPARE(time.first, date.first);
        // The pickers do not overlap each other, and the time picker ends inside the window.
        QVERIFY(editor.dtDate->geometry().right() < editor.dtTime->x());
        QVERIFY(editor.dtTime->geometry().right() < editor.width());
    }

    // Ticking the box shows the pickers filled with the clock's reading at that moment; unticking
    // hides them again.
    void tickingTheAlarm()
    {
        EditorFixture f;
        QDateTime now = EditorFixture::kNow;
        // The lambda reads now by reference, so moving now later changes what the editor's clock
        // returns.
        TFormNotatka& editor = f.openEditor([&] { return now; });
        QVERIFY(showAsNew(editor));
        QVERIFY(!editor.dtDate->isVisible());
        QVERIFY(!editor.dtTime->isVisible());
        // The pickers show the moment the box is ticked, not the one the editor opened at.
        now = EditorFixture::kNow.addSecs(3 * 3600);
        // A date set while hidden, to show that ticking overwrites it.
        editor.dtDate->setDate(QDate(2031, 1, 1));
        QTest::mouseClick(editor.cAlarm, Qt::LeftButton);
        QVERIFY(editor.cAlarm->isChecked());
        QVERIFY(editor.dtDate->isVisible());
        QVERIFY(editor.dtTime->isVisible());
        QVERIFY(!editor.cbAlarm->isVisible());
        QCOMPARE(editor.dtDate->date(), now.date());
        // Compared to the minute, the precision of the HH:mm picker.
        QCOMPARE(editor.dtTime->time().toString(QStringLiteral("HH:mm")),
                 now.time().toString(QStringLiteral("HH:mm")));
        QTest::mouseClick(editor.cAlarm, Qt::LeftButton);
        QVERIFY(!editor.dtDate->isVisible());
        QVERIFY(!editor.dtTime->isVisible());
        QVERIFY(!editor.cbAlarm->isVisible());
    }

    // Each row gives the alarm settings typed for a new note and the alarm row expected after OK;
    // the searched row also checks the list is asked to take focus.
    void newNoteIsStored_data()
    {
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("alarmRow");
        const auto row = [](const char* name, bool alarm, const QDate& date, const QTime& time,
                            const QString& search, const QString& alarmRow) {
            QTest::newRow(name) << alarm << date << time << search << alarmRow;
        };
        // Without an alarm the row still gets state 0, kind 0 and the clock's date and time cut to
        // the minute: 14:30:20 is stored as 14:30:00.
        row("without alarm", false, QDate(), QTime(), u""_s,
            u"0 | 0 | 2030-05-15 | 14:30:00 | NULL"_s);
        row("without alarm, searching", false, QDate(), QTime(), u"milk"_s,
            u"0 | 0 | 2030-05-15 | 14:30:00 | NULL"_s);
        // Typed as 07:05:33, stored as 07:05:00: the seconds of the time picker are dropped.
        row("alarm tomorrow", true, QDate(2030, 5, 16), QTime(7, 5, 33), u""_s,
            u"2 | 0 | 2030-05-16 | 07:05:00 | NULL"_s);
        // Midnight is earlier in the day than now, but the date is tomorrow, so the alarm passes
        // validation.
        row("alarm tomorrow before now", true, QDate(2030, 5, 16), QTime(0, 0), u""_s,
            u"2 | 0 | 2030-05-16 | 00:00:00 | NULL"_s);
        // 14:31 today is later than 14:30:20, so it passes.
        row("alarm later today", true, QDate(2030, 5, 15), QTime(14, 31), u""_s,
            u"2 | 0 | 2030-05-15 | 14:31:00 | NULL"_s);
    }
    void newNoteIsStored()
    {
        QFETCH(bool, alarm);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, search);
        QFETCH(QString, alarmRow);
        EditorFixture f;
        // A stored note with id 1 makes sure the new note gets a higher id, checked below.
        insertNote(f.db, NoteSeed{.id = 1});
        f.list.search = search;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showAsNew(editor));
        QTest::keyClicks(editor.Tytul, QStringLiteral("Bank"));
        QTest::keyClicks(editor.Tresc, QStringLiteral("Call"));
        if (alarm) {
            QTest::mouseClick(editor.cAlarm, Qt::LeftButton);
            editor.dtDate->setDate(date);
            editor.dtTime->setTime(time);
        }
        ModalWatcher& watcher = *watcher_;
        // Messages from opening are dropped, so only boxes raised by OK are counted.
        watcher.messages.clear();
        QTest::mouseClick(editor.OK, Qt::LeftButton);
        QCOMPARE(watcher.messages, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(!editor.isVisible());

        const qint32 id = f.list.current;
        QVERIFY(id > 1);
        QCOMPARE(noteColumns(f.db, id, {u"Tytul"_s, u"Tresc"_s, u"DataGodzina"_s}),
                 QStringLiteral("Bank | Call | 2030-05-15 14:30:20"));
        QCOMPARE(alarmColumns(f.db, id), alarmRow);
        // A new note makes the list reload once and never refresh; the focus request comes only
        // when the list has search text.
        QCOMPARE(f.list.loads, 1);
        QCOMPARE(f.list.refreshes, 0);
        QCOMPARE(f.list.focusRequests, search.isEmpty() ? 0 : 1);
    }

    // Clearing the title of a new note gives it the default title counted at save time; clearing
    // an existing note's title stores an empty title.
    void emptiedTitle()
    {
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 1});
        insertNote(f.db, NoteSeed{.id = 2});
        {
            // A new note gets the number counted when it is saved.
            TFormNotatka& editor = f.openEditor();
            QVERIFY(showAsNew(editor));
            // Two notes are stored when the editor opens, so it shows "Note no 3".
            QCOMPARE(editor.Tytul->text(), QStringLiteral("Note no 3"));
            editor.Tytul->clear();
            // A third note appears before OK, so the count at save time gives "Note no 4", not the
            // title shown at opening.
            insertNote(f.db, NoteSeed{.id = 3});
            editor.OK->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(noteColumns(f.db, f.list.current, {u"Tytul"_s}), QStringLiteral("Note no 4"));
        }
        {
            // An existing note keeps the empty title it was given.
            TFormNotatka& editor = f.openEditor();
            QVERIFY(showExisting(editor, 2));
            editor.Tytul->clear();
            editor.OK->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            // An empty title before the separator and 0 bytes: an empty string is stored, where
            // NULL would render as "NULL", as the alarm columns show.
            QCOMPARE(noteColumns(f.db, 2, {u"Tytul"_s, u"OCTET_LENGTH(Tytul)"_s}),
                     QStringLiteral(" | 0"));
        }
    }

    // Titles and messages that must come back byte for byte: quotes, backslashes, SQL text,
    // non-ASCII, emoji, line breaks, padding and both limits.
    void textsRoundTrip_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("apostrophes and quotes") << "O'Brien's \"list\""
                                                << "it's ''twice'' and \"quoted\" `back`";
        QTest::newRow("backslashes") << R"(C:\notes\)"
                                     << R"(\n is not a break \\ \' \")";
        QTest::newRow("polish") << QString::fromUtf8("Zażółć gęślą jaźń")
                                << QString::fromUtf8("ŁÓDŹ, źdźbło, Świętokrzyskie");
        QTest::newRow("emoji") << QString::fromUtf8("🦆 duck 🎉")
                               << QString::fromUtf8("👍🏽 ok\r\n✔");
        QTest::newRow("several lines") << "lines"
                                       << "first\r\n\r\n  third, indented\r\n\tfourth\r\n";
        QTest::newRow("spaces kept") << "  padded  " << QStringLiteral("a\u00a0b  \r\n ");
        QTest::newRow("sql fragment") << "x'); DELETE FROM NOTATKI; --"
                                      << "'; DROP TABLE NOTATKI; --";
        // Exactly at both limits: 50 characters of title, 5000 of message.
        QTest::newRow("exactly 50 and 5000") << QString(50, u'T') << QString(5000, u'm');
        // Each emoji is two UTF-16 units but one character as the database counts, so 50 emoji fit
        // the title and 4999 plus one emoji fit the message.
        QTest::newRow("50 emoji and 5000 with an emoji last")
            << QString::fromUtf8("🦆").repeated(50)
            << QString(4999, u'm') + QString::fromUtf8("🎉");
        // Each "e" plus combining acute accent counts as two characters, 2500 pairs making 5000.
        QTest::newRow("49 and an emoji, combining marks")
            << QString(49, u'T') + QString::fromUtf8("🦆")
            << QStringLiteral("e\u0301").repeated(2500);
        // 50 "ż" are 50 characters and 100 bytes; 1250 times "ab" plus CR LF is 5000 characters.
        QTest::newRow("5000 with breaks")
            << QString::fromUtf8("ż").repeated(50) << QStringLiteral("ab\r\n").repeated(1250);
    }
    void textsRoundTrip()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        EditorFixture f;
        qint32 id = -1;
        {
            TFormNotatka& editor = f.openEditor();
            QVERIFY(showAsNew(editor));
            editor.Tytul->setText(title);
            // setStoredText takes CR LF pairs as given, so the stored form is exactly the message.
            editor.Tresc->setStoredText(message);
            editor.OK->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            id = f.list.current;
        }
        // The expected row ends with the UTF-8 byte counts of both texts, which OCTET_LENGTH must
        // match; for "🦆 duck 🎉" each emoji adds 4 bytes.
        const QString expected = title + QStringLiteral(" | ") + message + QStringLiteral(" | ") +
                                 QString::number(title.toUtf8().size()) + QStringLiteral(" | ") +
                                 QString::number(message.toUtf8().size());
        const QStringList columns{u"Tytul"_s, u"Tresc"_s, u"OCTET_LENGTH(Tytul)"_s,
                                  u"OCTET_LENGTH(Tresc)"_s};
        QCOMPARE(noteColumns(f.db, id, columns), expected);
        {
            // Opened and saved again without a change, the note keeps every byte.
            TFormNotatka& editor = f.openEditor();
            QVERIFY(showExisting(editor, id));
            QCOMPARE(editor.Tytul->text(), title);
            QCOMPARE(editor.Tresc->storedText(), message);
            editor.OK->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        // The second save must leave the row exactly as the first wrote it.
        QCOMPARE(noteColumns(f.db, id, columns), expected);
    }

    // Each line break typed in the memo is stored as CR LF, Shift+Enter included, and Enter only
    // leaves the dialog from the title field.
    void typedLinesAreStoredWithCrLf()
    {
        EditorFixture f;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showAsNew(editor));
        editor.Tresc->setFocus();
        QTest::keyClicks(editor.Tresc, QStringLiteral("one"));
        QTest::keyClick(editor.Tresc, Qt::Key_Return);
        QTest::keyClick(editor.Tresc, Qt::Key_Return);
        QTest::keyClicks(editor.Tresc, QStringLiteral("three"));
        // Shift+Enter is a line break like any other.
        QTest::keyClick(editor.Tresc, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(editor.Tresc, QStringLiteral("four"));
        // Enter inside the memo starts a line; it does not press OK.
        QVERIFY(editor.isVisible());
        // "one" 3, two breaks 4, "three" 5, one break 2, "four" 4: 18 used, 4982 left.
        QCOMPARE(editor.LBIloscZnakow->text(), QStringLiteral("Characters left 4982"));
        // In the title Enter presses OK.
        editor.Tytul->setFocus();
        // Enter in a line edit reaches the dialog's default button, so this saves.
        QTest::keyClick(editor.Tytul, Qt::Key_Return);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(noteColumns(f.db, f.list.current, {u"Tresc"_s}),
                 QStringLiteral("one\r\n\r\nthree\r\nfour"));
    }

    // Holds the memo at 5000 characters for keys, pastes and input-method commits, with a line
    // break counting as two.
    void messageLimit()
    {
        EditorFixture f;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showAsNew(editor));
        LimitedMemo* memo = editor.Tresc;
        memo->setFocus();

        memo->setStoredText(QString(4999, u'a'));
        memo->moveCursor(QTextCursor::End);
        // 4999 characters leave room for one.
        QCOMPARE(editor.LBIloscZnakow->text(), QStringLiteral("Characters left 1"));
        // A line break takes two characters: refused, and the key does not reach OK either.
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(editor.isVisible());
        QCOMPARE(memo->storedLength(), 4999);
        QTest::keyClick(memo, Qt::Key_X);
        QCOMPARE(editor.LBIloscZnakow->text(), QStringLiteral("Characters left 0"));
        // With no room left, Y is dropped; the text still ends in the X typed before.
        QTest::keyClick(memo, Qt::Key_Y);
        QCOMPARE(memo->storedLength(), 5000);
        QVERIFY(memo->storedText().endsWith(QStringLiteral("ax")));

        // A paste is cut to the room left by the selection it replaces.
        QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));
        // With no room and nothing selected, nothing of the paste goes in.
        memo->paste();
        QCOMPARE(memo->storedLength(), 5000);
        QTextCursor cursor = memo->textCursor();
        cursor.movePosition(QTextCursor::End);
        // The last three characters, "aax", are selected; replacing them frees three, so "PASTED"
        // is cut to "PAS".
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
        memo->setTextCursor(cursor);
        memo->paste();
        QCOMPARE(memo->storedLength(), 5000);
        QVERIFY(memo->storedText().endsWith(QStringLiteral("aaPAS")));
        // Deleting makes room again; a break fits in two.
        QTest::keyClick(memo, Qt::Key_Backspace);
        // Two Backspaces take away "AS", leaving room for exactly one two-character break.
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(editor.LBIloscZnakow->text(), QStringLiteral("Characters left 0"));
        QVERIFY(memo->storedText().endsWith(QStringLiteral("aaP\r\n")));
        // Text composed by an input method is held to the same limit.
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("zz"));
        // No room is left, so the commit "zz" adds nothing.
        QApplication::sendEvent(memo, &composed);
        QCOMPARE(memo->storedLength(), 5000);
        // Removing the break leaves two characters; one is typed, the input method gets one.
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Q);
        QApplication::sendEvent(memo, &composed);
        // The commit "zz" had room for one, so it was cut to "z" rather than refused.
        QVERIFY(memo->storedText().endsWith(QStringLiteral("aaPqz")));

        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // CHAR_LENGTH in the database agrees with the memo's count of 5000.
        QCOMPARE(noteColumns(f.db, f.list.current, {u"CHAR_LENGTH(Tresc)"_s}),
                 QStringLiteral("5000"));
    }

    // Holds the title at 50 characters as the database counts them, for keys, pastes and commits,
    // and keeps control characters and line breaks out.
    void titleLimit()
    {
        EditorFixture f;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showAsNew(editor));
        editor.Tytul->clear();
        // Sixty keys, only the first fifty stay.
        QTest::keyClicks(editor.Tytul, QString(60, u'w'));
        QCOMPARE(editor.Tytul->text(), QString(50, u'w'));
        editor.Tytul->selectAll();
        QGuiApplication::clipboard()->setText(QString(70, u'p'));
        // The selection replaced is the whole title, so 50 of the 70 pasted characters go in.
        editor.Tytul->paste();
        QCOMPARE(editor.Tytul->text(), QString(50, u'p'));

        // Characters count as the database counts them: an emoji is one, and is never cut in
        // half.
        const QString duck = QString::fromUtf8("🦆");
        editor.Tytul->setText(QString(49, u'a'));
        QGuiApplication::clipboard()->setText(duck.repeated(3));
        editor.Tytul->end(false);
        // 49 characters leave room for one: one duck fits, which is two UTF-16 units; the second
        // duck is not split.
        editor.Tytul->paste();
        QCOMPARE(editor.Tytul->text(), QString(49, u'a') + duck);
        // The title is full, so a second paste adds nothing.
        editor.Tytul->paste();
        QCOMPARE(editor.Tytul->text(), QString(49, u'a') + duck);
        editor.Tytul->clear();
        // Fifty-one commits of one duck each: the last one is refused.
        for (int i = 0; i < 51; ++i) {
            QInputMethodEvent composed;
            composed.setCommitString(duck);
            QApplication::sendEvent(editor.Tytul, &composed);
        }
        QCOMPARE(editor.Tytul->text(), duck.repeated(50));
        // A paste in the middle is cut, the text after it kept.
        editor.Tytul->setText(QString(24, u'a') + QString(24, u'b'));
        editor.Tytul->setCursorPosition(24);
        QGuiApplication::clipboard()->setText(QStringLiteral("123"));
        // 48 characters leave room for two, so "123" is cut to "12", the text after the cursor is
        // kept and the cursor ends after the insert at 24 plus 2.
        editor.Tytul->paste();
        QCOMPARE(editor.Tytul->text(),
                 QString(24, u'a') + QStringLiteral("12") + QString(24, u'b'));
        QCOMPARE(editor.Tytul->cursorPosition(), 26);
        // An edit within the limit is left to the field, its undo included.
        editor.Tytul->setText(QStringLiteral("ab"));
        editor.Tytul->setCursorPosition(1);
        editor.Tytul->insert(QStringLiteral("x"));
        QCOMPARE(editor.Tytul->text(), QStringLiteral("axb"));
        editor.Tytul->undo();
        QCOMPARE(editor.Tytul->text(), QStringLiteral("ab"));

        // Control characters never get in: a NUL would cut the title short in other tools.
        editor.Tytul->clear();
        // The NUL and the escape character are dropped, and the tail of tab and line break ends up
        // as two spaces; the visible characters of the escape sequence stay.
        QGuiApplication::clipboard()->setText(QString::fromLatin1("Bank\0 \x1b[2Jcall\t\r\n", 17));
        editor.Tytul->paste();
        QCOMPARE(editor.Tytul->text(), QStringLiteral("Bank [2Jcall  "));
        // A pasted line break or separator keeps the words apart on the title's one line.
        editor.Tytul->clear();
        // A line feed, the line separator, the paragraph separator and the next-line character
        // each become one space.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("First line\nSecond\u2028line\u2029and\u0085more"));
        editor.Tytul->paste();
        QCOMPARE(editor.Tytul->text(), QStringLiteral("First line Second line and more"));
        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // All ASCII, so 31 characters are 31 bytes.
        QCOMPARE(noteColumns(f.db, f.list.current, {u"Tytul"_s, u"OCTET_LENGTH(Tytul)"_s}),
                 QStringLiteral("First line Second line and more | 31"));
    }

    // Uses its own database and list, so the fixture's connection is not involved; the editor gets
    // the fixed clock directly.
    void messageControlCharactersAndEmoji()
    {
        TestDatabase db;
        auto dm = db.open();
        RecordingNoteList list;
        TFormNotatka editor(*dm, list, nullptr, fixedClock());
        QVERIFY(showAsNew(editor));
        LimitedMemo* memo = editor.Tresc;
        memo->setFocus();
        // Pasted and composed text loses its control characters, tab and line breaks aside.
        QGuiApplication::clipboard()->setText(QString::fromLatin1("a\0b\x07\tc\r\nd", 10));
        memo->paste();
        QInputMethodEvent composed;
        // The commit's leading control character is dropped and the "e" kept after the pasted
        // text.
        composed.setCommitString(QString::fromLatin1("\x01"
                                                     "e",
                                                     2));
        QApplication::sendEvent(memo, &composed);
        QCOMPARE(memo->storedText(), QStringLiteral("ab\tc\r\nde"));
        // An emoji takes one character, as in the database; the counter says the same.
        memo->setStoredText(QString(4998, u'a'));
        memo->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("🦆🦆🦆"));
        memo->paste();
        QCOMPARE(editor.LBIloscZnakow->text(), QStringLiteral("Characters left 0"));
        QCOMPARE(memo->storedText(), QString(4998, u'a') + QString::fromUtf8("🦆🦆"));
        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The database counts the two emoji as one character each, 5000 in all.
        QCOMPARE(noteColumns(db, list.current, {u"CHAR_LENGTH(Tresc)"_s}), QStringLiteral("5000"));
    }

    // Alarms at or before the current moment are refused, with a message and the focus put on the
    // picker at fault.
    void alarmValidation_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        const auto row = [](const char* name, const QDate& date, const QTime& time,
                            const QString& message, const QString& focused) {
            QTest::newRow(name) << date << time << message << focused;
        };
        // Now is 2030-05-15 14:30:20.
        row("yesterday", QDate(2030, 5, 14), QTime(23, 0),
            u"Alarm date can't be earlier than today's!"_s, u"dtDate"_s);
        row("today, earlier", QDate(2030, 5, 15), QTime(9, 0),
            u"Alarm time must be later than the current!"_s, u"dtTime"_s);
        // Equal to now to the second is still refused: the time must be strictly later.
        row("today, this very second", QDate(2030, 5, 15), QTime(14, 30, 20),
            u"Alarm time must be later than the current!"_s, u"dtTime"_s);
    }
    void alarmValidation()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        EditorFixture f;
        // Stored without an alarm, so clicking the box ticks it for both kinds of note.
        insertNote(f.db, NoteSeed{.id = 1, .alarm = AlarmNone});
        // A new note, and an existing one whose alarm the user sets.
        for (const bool existing : {false, true}) {
            TFormNotatka& editor = f.openEditor();
            QVERIFY(existing ? showExisting(editor, 1) : showAsNew(editor));
            editor.cAlarm->click();
            editor.dtDate->setDate(date);
            editor.dtTime->setTime(time);
            ModalWatcher& watcher = *watcher_;
            watcher.messages.clear();
            editor.OK->click();
            QCOMPARE(watcher.messages, QStringList{message});
            QVERIFY(editor.isVisible());
            // The focused widget may be the picker's inner line edit, which has no object name, so
            // its parent's name is used.
            QCOMPARE(editor.focusWidget()->objectName().isEmpty()
                         ? editor.focusWidget()->parentWidget()->objectName()
                         : editor.focusWidget()->objectName(),
                     focused);
            // A refused alarm writes nothing, neither a new note nor the existing note's alarm,
            // and the list is not touched.
            QCOMPARE(noteCount(f.db), QStringLiteral("1"));
            QCOMPARE(alarmColumns(f.db, 1), QStringLiteral("0 | 0 | 2030-05-01 | 08:15:40 | NULL"));
            QCOMPARE(f.list.loads + f.list.refreshes, 0);
        }
    }

    // Only an alarm the user touched is validated.
    void existingNoteWithUntouchedAlarmIsNotValidated()
    {
        // A planned alarm whose moment has passed is saved as it is, without a message.
        EditorFixture f;
        // Stored planned for 2030-05-01 08:15:40, which is before the fixture's now.
        insertNote(f.db, NoteSeed{.id = 1, .alarm = AlarmPlanned, .kind = AlarmDaily});
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showExisting(editor, 1));
        editor.Tytul->setText(QStringLiteral("Shopping list"));
        ModalWatcher& watcher = *watcher_;
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(watcher.messages, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(noteColumns(f.db, 1, {u"Tytul"_s}), QStringLiteral("Shopping list"));
        // The alarm keeps its seconds, showing it was not rewritten.
        QCOMPARE(alarmColumns(f.db, 1), QStringLiteral("2 | 1 | 2030-05-01 | 08:15:40 | NULL"));
    }

    // Each row stores a note with a given state, kind and archive stamp, applies one action to the
    // alarm section (none, tick, change, clear) and expects the alarm row after a save that also
    // changes the title.
    void alarmAfterSave_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("alarmRow");
        const QString acked = QStringLiteral("'2030.05.10 09:00:00'");
        // Stored: kind as given, 2030-05-01 08:15:40. An alarm rewritten from the pickers
        // loses the seconds, which shows that it was written.
        const QString untouched = QStringLiteral(" | 2030-05-01 | 08:15:40 | ");
        const QString replanned = QStringLiteral(" | 2030-06-20 | 07:45:00 | NULL");
        const QString ackNow = QStringLiteral("2030-05-15 14:30:20");
        const auto row = [](const char* name, int stored, int kind, const QString& archive,
                            const char* action, const QString& alarmRow) {
            QTest::newRow(name) << stored << kind << archive << QString::fromLatin1(action)
                                << alarmRow;
        };
        // Left off, nothing of the alarm is written, the kind of 3 included.
        row("none, left off", AlarmNone, 3, u"NULL"_s, "none", u"0 | 3"_s + untouched + u"NULL"_s);
        // Ticked, the alarm is planned from the pickers with the combo's first kind, 0.
        row("none, ticked", AlarmNone, 3, u"NULL"_s, "tick", u"2 | 0"_s + replanned);
        // A running alarm is acknowledged by any save: state 3, archived at the clock's now, and
        // the pickers' values are ignored in all three running rows.
        row("running, untouched", AlarmRunning, 3, u"NULL"_s, "none",
            u"3 | 3"_s + untouched + ackNow);
        row("running, changed", AlarmRunning, 3, u"NULL"_s, "change",
            u"3 | 3"_s + untouched + ackNow);
        row("running, cleared", AlarmRunning, 3, u"NULL"_s, "clear",
            u"3 | 3"_s + untouched + ackNow);
        // Saving the text alone leaves the alarm as stored, seconds and all.
        row("planned, untouched", AlarmPlanned, 3, u"NULL"_s, "none",
            u"2 | 3"_s + untouched + u"NULL"_s);
        // A planned alarm changed in the pickers keeps its kind of 3.
        row("planned, changed", AlarmPlanned, 3, u"NULL"_s, "change", u"2 | 3"_s + replanned);
        // Cleared, a planned alarm goes to state 0 and keeps its schedule.
        row("planned, cleared", AlarmPlanned, 3, u"NULL"_s, "clear",
            u"0 | 3"_s + untouched + u"NULL"_s);
        row("acknowledged, untouched", AlarmAcknowledged, 3, acked, "none",
            u"3 | 3"_s + untouched + u"2030-05-10 09:00:00"_s);
        // Changed, an acknowledged alarm is planned again and its archive stamp cleared; cleared,
        // it goes to 0 and loses the stamp too.
        row("acknowledged, changed", AlarmAcknowledged, 3, acked, "change", u"2 | 3"_s + replanned);
        row("acknowledged, cleared", AlarmAcknowledged, 3, acked, "clear",
            u"0 | 3"_s + untouched + u"NULL"_s);
        // An unknown state shows unticked, and the alarm is written neither when left nor when
        // ticked and set.
        row("unknown state, untouched", 7, 3, u"NULL"_s, "none",
            u"7 | 3"_s + untouched + u"NULL"_s);
        row("unknown state, ticked", 7, 3, u"NULL"_s, "tick", u"7 | 3"_s + untouched + u"NULL"_s);
        // Without a kind the list shows no selection, and the schedule stays as stored.
        row("planned, unknown kind, changed", AlarmPlanned, 9, u"NULL"_s, "change",
            u"2 | 9"_s + untouched + u"NULL"_s);
    }

    void alarmAfterSave()
    {
        QFETCH(int, stored);
        QFETCH(int, kind);
        QFETCH(QString, archive);
        QFETCH(QString, action);
        QFETCH(QString, alarmRow);
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 5, .alarm = stored, .kind = kind, .archive = archive});
        // current is preset to the note, so the check at the end shows a save of an existing note
        // leaves it there.
        f.list.current = 5;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showExisting(editor, 5));
        const auto planForJune = [&] {
            editor.dtDate->setDate(QDate(2030, 6, 20));
            editor.dtTime->setTime(QTime(7, 45));
        };
        // Each action asserts the box state the stored row should give, so a wrong load fails here
        // rather than in the row.
        if (action == QLatin1String("tick")) {
            QVERIFY(!editor.cAlarm->isChecked());
            QTest::mouseClick(editor.cAlarm, Qt::LeftButton);
            planForJune();
        } else if (action == QLatin1String("change")) {
            QVERIFY(editor.cAlarm->isChecked());
            planForJune();
        } else if (action == QLatin1String("clear")) {
            QVERIFY(editor.cAlarm->isChecked());
            QTest::mouseClick(editor.cAlarm, Qt::LeftButton);
        }
        editor.Tytul->setText(QStringLiteral("Edited"));
        ModalWatcher& watcher = *watcher_;
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(watcher.messages, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(noteColumns(f.db, 5, {u"Tytul"_s}), QStringLiteral("Edited"));
        QCOMPARE(alarmColumns(f.db, 5), alarmRow);
        // An existing note makes the list refresh once and never reload.
        QCOMPARE(f.list.refreshes, 1);
        QCOMPARE(f.list.loads, 0);
        QCOMPARE(f.list.current, 5);
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }
    // Cancel, Esc and the close box all close with Rejected and write nothing, for an existing and
    // a new note.
    void cancelWritesNothing()
    {
        QFETCH(QString, how);
        EditorFixture f;
        // A running alarm is one that any save would change, so an accidental save would show in
        // the row.
        insertNote(f.db, NoteSeed{.id = 4, .alarm = AlarmRunning});
        const QStringList all{u"Tytul"_s,        u"Tresc"_s,        u"DataGodzina"_s,
                              u"Alarm"_s,        u"AlarmRodzaj"_s,  u"AlarmData"_s,
                              u"AlarmGodzina"_s, u"AlarmArchiwum"_s};
        const QString before = noteColumns(f.db, 4, all);
        for (const bool existing : {true, false}) {
            TFormNotatka& editor = f.openEditor();
            QVERIFY(existing ? showExisting(editor, 4) : showAsNew(editor));
            // Esc is a key click on the memo and needs the window active.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.Tytul->setText(QStringLiteral("changed"));
            QTest::keyClicks(editor.Tresc, QStringLiteral("more"));
            // The click ticks or unticks, changing the alarm section too.
            QTest::mouseClick(editor.cAlarm, Qt::LeftButton);
            editor.Tresc->setFocus();
            if (how == QLatin1String("button"))
                QTest::mouseClick(editor.Anuluj, Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(editor.Tresc, Qt::Key_Escape);
            else
                editor.close();
            QVERIFY(!editor.isVisible());
            QCOMPARE(editor.result(), int(QDialog::Rejected));
        }
        // Compared after both rounds, so neither the existing-note round nor the new-note round
        // wrote anything.
        QCOMPARE(noteColumns(f.db, 4, all), before);
        QCOMPARE(noteCount(f.db), QStringLiteral("1"));
        QCOMPARE(f.list.loads + f.list.refreshes, 0);
    }

    // Every refusal says why: the kinds a user can act on in words, any other with the
    // engine's code.
    void saveFailureKeepsTheEditorOpen_data()
    {
        // Each row sets one way for the save to fail, the warning logged and the message shown.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("message");
        // A database file moved away while the editor was open is named as the reason.
        const QString gone =
            kNotSaved + QStringLiteral("\n\nThe database file was moved or replaced while "
                                       "the program was running. Please restart the program.");
        // The user-defined exception a trigger raises has no kind of its own.
        const QString byTrigger =
            kNotSaved +
            QStringLiteral("\n\nThe database refused the change (code %1)").arg(isc_except);
        const QString newNote = QStringLiteral("Can't add new note!");
        const QString existingNote = QStringLiteral("Can't save changes in note!");
        QTest::newRow("new note, database gone") << false << "gone" << newNote << gone;
        QTest::newRow("new note, insert refused") << false << "trigger" << newNote << byTrigger;
        QTest::newRow("new note, number taken")
            << false << "duplicate" << newNote
            << kNotSaved +
                   QStringLiteral("\n\nThe database already holds a note under the same number.");
        QTest::newRow("new note, title refused by a check")
            << false << "check" << newNote
            << kNotSaved + QStringLiteral("\n\nThe database does not accept a value of the note.");
        QTest::newRow("existing note, database gone") << true << "gone" << existingNote << gone;
        QTest::newRow("existing note, update refused")
            << true << "trigger" << existingNote << byTrigger;
    }
    // A failed save shows the message, keeps the editor open with the typed text and leaves the
    // row as it was.
    void saveFailureKeepsTheEditorOpen()
    {
        QFETCH(bool, existing);
        QFETCH(QString, refusal);
        QFETCH(QString, report);
        QFETCH(QString, message);
        EditorFixture f;
        // Saving would acknowledge this alarm, were the text saved.
        insertNote(f.db, NoteSeed{.id = 3, .alarm = AlarmRunning});
        if (refusal == QStringLiteral("trigger")) {
            refuseTextWrites(f.db);
        } else if (refusal == QStringLiteral("duplicate")) {
            // The next number the generator gives is the stored note's.
            f.db.execute(QStringLiteral("ALTER SEQUENCE GenNotka RESTART WITH 2"));
        } else if (refusal == QStringLiteral("check")) {
            // A file that holds titles shorter than the program's 50 characters.
            f.db.execute(QStringLiteral(
                "ALTER TABLE NOTATKI ADD CONSTRAINT SHORT_TITLE CHECK (CHAR_LENGTH(Tytul) <= 5)"));
        }
        // The note's text and alarm before the attempt, compared after it.
        const QString before =
            noteColumns(f.db, 3, {u"Tytul"_s, u"Tresc"_s}) + alarmColumns(f.db, 3);
        f.list.current = 3;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(existing ? showExisting(editor, 3) : showAsNew(editor));
        editor.Tytul->setText(QStringLiteral("Don't lose me"));
        editor.Tresc->setStoredText(QStringLiteral("typed\r\nby hand"));
        // A new note also gets an alarm on a later day, so the alarm check passes and the failure
        // comes from the database.
        if (!existing) {
            editor.cAlarm->click();
            editor.dtDate->setDate(QDate(2030, 5, 20));
        }
        const bool takenAway = refusal == QStringLiteral("gone");
        // Taken away after typing, so the editor opened and loaded on a working database.
        if (takenAway)
            takeAway(f.dm(), f.db);
        // The warning starts with the editor's prefix and the action that failed; escape() makes
        // the report's punctuation match literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^FormNotatka - ") +
                                                              QRegularExpression::escape(report)));
        ModalWatcher& watcher = *watcher_;
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(watcher.messages, QStringList{message});
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Tytul->text(), QStringLiteral("Don't lose me"));
        QCOMPARE(editor.Tresc->storedText(), QStringLiteral("typed\r\nby hand"));
        QCOMPARE(f.list.loads + f.list.refreshes, 0);
        QCOMPARE(f.list.current, 3);
        if (takenAway) {
            bringBack(f.db);
            // The rename failed every statement, so nothing of the first attempt is in the file.
            QCOMPARE(noteColumns(f.db, 3, {u"Tytul"_s, u"Tresc"_s}) + alarmColumns(f.db, 3),
                     before);
            QCOMPARE(noteCount(f.db), QStringLiteral("1"));
            // Once the database is back, the same OK saves what was typed.
            editor.OK->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            QCOMPARE(noteColumns(f.db, f.list.current, {u"Tytul"_s, u"Tresc"_s}),
                     QStringLiteral("Don't lose me | typed\r\nby hand"));
        } else {
            QCOMPARE(noteColumns(f.db, 3, {u"Tytul"_s, u"Tresc"_s}) + alarmColumns(f.db, 3),
                     before);
            QCOMPARE(noteCount(f.db), QStringLiteral("1"));
        }
    }

    // The trigger refuses only a change of the Alarm column, so the text update alone would pass.
    void alarmWriteFailureSavesNothing()
    {
        // The text and the alarm of one OK are one transaction: a refused alarm write keeps
        // the old text too, and the user is told nothing was saved.
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 3});
        f.db.execute(QStringLiteral("CREATE EXCEPTION ALARM_REFUSED 'alarm refused'"));
        f.db.execute(QStringLiteral(
            "CREATE TRIGGER NOTATKI_REFUSE_ALARM FOR NOTATKI BEFORE UPDATE AS BEGIN "
            "IF (NEW.Alarm IS DISTINCT FROM OLD.Alarm) THEN EXCEPTION ALARM_REFUSED; END"));
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showExisting(editor, 3));
        editor.Tytul->setText(QStringLiteral("Remind me"));
        editor.Tresc->setStoredText(QStringLiteral("at noon"));
        editor.cAlarm->click();
        editor.dtDate->setDate(QDate(2030, 5, 20));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^FormNotatka - Can't set the type of alarm! - ")));
        ModalWatcher& watcher = *watcher_;
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(
            watcher.messages,
            QStringList{
                kNotSaved +
                QStringLiteral("\n\nThe database refused the change (code %1)").arg(isc_except)});
        QVERIFY(editor.isVisible());
        QVERIFY(editor.cAlarm->isChecked());
        QCOMPARE(editor.Tytul->text(), QStringLiteral("Remind me"));
        QCOMPARE(f.list.refreshes, 0);
        QCOMPARE(noteColumns(f.db, 3, {u"Tytul"_s, u"Tresc"_s}),
                 QStringLiteral("Shopping | milk\r\nbread"));
        // The default seed's alarm row, unchanged: state 0, seconds kept.
        QCOMPARE(alarmColumns(f.db, 3), QStringLiteral("0 | 0 | 2030-05-01 | 08:15:40 | NULL"));

        // Once the database takes the alarm, the same OK saves all of it.
        f.db.execute(QStringLiteral("DROP TRIGGER NOTATKI_REFUSE_ALARM"));
        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(noteColumns(f.db, 3, {u"Tytul"_s, u"Tresc"_s}),
                 QStringLiteral("Remind me | at noon"));
        // The first 18 characters hold state, kind and date; the time comes from the moment of
        // ticking and is left out.
        QCOMPARE(alarmColumns(f.db, 3).left(18), QStringLiteral("2 | 0 | 2030-05-20"));
    }

    void failedStateReadIsShownAndKeepsTheEditorOpen()
    {
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 3, .alarm = AlarmRunning});
        TFormNotatka& editor = f.openEditor();
        // The state can no longer be read by its name; the rest of the row can. Renamed once
        // the file is open: a file without the column is refused at its opening.
        f.db.execute(QStringLiteral("ALTER TABLE NOTATKI ALTER COLUMN Alarm TO AlarmStan"));
        // The editor is shown without LoadNote, so nothing reads the renamed column before OK.
        editor.NoteId = 3;
        editor.StatusFormatki->setText(QStringLiteral("View / Edit"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.Tytul->setText(QStringLiteral("Still here"));
        ModalWatcher& watcher = *watcher_;
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(watcher.messages.size(), 1);
        // The message carries the engine's error, which names the missing column; its full text is
        // engine-made and is not compared.
        QVERIFY2(watcher.messages.first().contains(QStringLiteral("ALARM"), Qt::CaseInsensitive),
                 qPrintable(watcher.messages.first()));
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Tytul->text(), QStringLiteral("Still here"));
        QCOMPARE(f.list.refreshes, 0);
        // The text is saved with the alarm or not at all. Read on the connection that is open:
        // a new one refuses the file without its column.
        QCOMPARE(f.dm().transact([](DbSession& db) {
            auto query = db.open(u"SELECT Tytul || ' | ' || AlarmStan FROM NOTATKI WHERE ID = 3"_s);
            // An empty string if the row is gone, which would fail the comparison.
            return query->fetch() ? query->text(0) : QString();
        }),
                 QStringLiteral("Shopping | 1"));
    }

    // A note deleted by another program while open is saved as a new note, with or without a
    // ticked alarm.
    void noteDeletedMeanwhileIsSavedAsNew_data()
    {
        QTest::addColumn<bool>("tickAlarm");
        QTest::addColumn<QString>("search");
        QTest::newRow("text only") << false << QString();
        QTest::newRow("with an alarm, list searched") << true << QStringLiteral("milk");
    }
    void noteDeletedMeanwhileIsSavedAsNew()
    {
        // Another program deletes the note while it is open here; what was typed is kept.
        QFETCH(bool, tickAlarm);
        QFETCH(QString, search);
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 1});
        // A second note, to show the save as new leaves other rows alone.
        insertNote(f.db, NoteSeed{.id = 2, .title = QStringLiteral("Other")});
        f.list.current = 1;
        f.list.search = search;
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showExisting(editor, 1));
        editor.Tytul->setText(QStringLiteral("typed meanwhile"));
        editor.Tresc->setStoredText(QStringLiteral("not to be lost"));
        if (tickAlarm) {
            editor.cAlarm->click();
            editor.dtDate->setDate(QDate(2030, 6, 1));
            editor.dtTime->setTime(QTime(9, 45));
        }
        // Deleted outside the editor after all typing, as another program would.
        f.db.execute(QStringLiteral("DELETE FROM NOTATKI WHERE ID = 1"));

        ModalWatcher& watcher = *watcher_;
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(watcher.messages,
                 QStringList{QStringLiteral(
                     "This note was deleted meanwhile. It is saved as a new note.")});
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(noteCount(f.db), QStringLiteral("2"));
        const qint32 id = f.list.current;
        QVERIFY(id > 2);
        // The editor now points at the new row, so a later save would update it.
        QCOMPARE(editor.NoteId, id);
        QCOMPARE(noteColumns(f.db, id, {u"Tytul"_s, u"Tresc"_s}),
                 QStringLiteral("typed meanwhile | not to be lost"));
        // The first 29 characters hold state, kind, date and time; a ticked alarm keeps its picked
        // moment, otherwise now cut to the minute is stored.
        QCOMPARE(alarmColumns(f.db, id).left(29),
                 tickAlarm ? QStringLiteral("2 | 0 | 2030-06-01 | 09:45:00")
                           : QStringLiteral("0 | 0 | 2030-05-15 | 14:30:00"));
        QCOMPARE(noteColumns(f.db, 2, {u"Tytul"_s}), QStringLiteral("Other"));
        QCOMPARE(f.list.loads, 1);
        QCOMPARE(f.list.focusRequests, search.isEmpty() ? 0 : 1);
    }

    // The first two rows change text the editor would overwrite; the third changes only the alarm
    // state.
    void noteChangedElsewhereIsSavedAsNew_data()
    {
        QTest::addColumn<QString>("otherProgram");
        QTest::addColumn<bool>("savedAsNew");
        QTest::newRow("text changed")
            << "UPDATE NOTATKI SET Tresc = 'milk, eggs' WHERE ID = 1" << true;
        QTest::newRow("title changed")
            << "UPDATE NOTATKI SET Tytul = 'Groceries' WHERE ID = 1" << true;
        QTest::newRow("alarm fired") << "UPDATE NOTATKI SET Alarm = 1 WHERE ID = 1" << false;
    }
    // A change to the text or title by another connection makes the save a copy; a change to the
    // alarm state alone does not.
    void noteChangedElsewhereIsSavedAsNew()
    {
        // Another program, on a connection of its own, saves the note while it is open here.
        QFETCH(QString, otherProgram);
        QFETCH(bool, savedAsNew);
        TestDatabase db;
        insertNote(db, NoteSeed{.id = 1, .alarm = AlarmPlanned});
        auto dm = db.open();
        auto other = db.open();
        RecordingNoteList list;
        list.current = 1;
        TFormNotatka editor(*dm, list, nullptr, fixedClock());
        QVERIFY(showExisting(editor, 1));
        editor.Tytul->setText(QStringLiteral("typed here"));
        editor.Tresc->setStoredText(QStringLiteral("my text"));
        // The other connection's change is committed and read back before OK, so the comparison
        // after it uses its own committed values.
        const QString theirs = [&] {
            other->transact([&](DbSession& s) { s.execute(otherProgram); });
            return noteColumns(db, 1, {u"Tytul"_s, u"Tresc"_s});
        }();

        ModalWatcher& watcher = *watcher_;
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        if (!savedAsNew) {
            QCOMPARE(watcher.messages, QStringList());
            QCOMPARE(noteCount(db), QStringLiteral("1"));
            // Saved as usual: a running alarm is acknowledged by the save.
            QCOMPARE(noteColumns(db, 1, {u"Tytul"_s, u"Tresc"_s, u"Alarm"_s}),
                     QStringLiteral("typed here | my text | 3"));
            QCOMPARE(list.refreshes, 1);
            return;
        }
        QCOMPARE(watcher.messages, QStringList{kChangedElsewhere});
        // Both texts are kept: theirs in the note, mine in a new one that the list shows.
        QCOMPARE(noteCount(db), QStringLiteral("2"));
        // The other program's text stays in note 1 untouched.
        QCOMPARE(noteColumns(db, 1, {u"Tytul"_s, u"Tresc"_s}), theirs);
        const qint32 id = list.current;
        QVERIFY(id > 1);
        QCOMPARE(editor.NoteId, id);
        QCOMPARE(noteColumns(db, id, {u"Tytul"_s, u"Tresc"_s}),
                 QStringLiteral("typed here (copy) | my text"));
        // The alarm's moment had passed: the copy is not armed to ring at once.
        QCOMPARE(alarmColumns(db, id), QStringLiteral("3 | 0 | 2030-05-01 | 08:15:00 | "
                                                      "2030-05-15 14:30:20"));
        QCOMPARE(list.loads, 1);
    }

    // Each row gives what editor A saves first and what B saves after; B's row, and whether B's
    // save became a copy.
    void aSaveWritesTheAlarmOnlyWhenTheEditorChangedIt_data()
    {
        // Two programs open one note with an alarm planned for 2030-05-01 08:15:40 (kind
        // weekly). The first (A) saves its alarm section, then the second (B) saves.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("alarmRow");
        QTest::addColumn<bool>("copied");
        // Moved a year ahead the alarm is rewritten from the pickers and loses its seconds;
        // switched off it keeps its schedule.
        const QString moved = QStringLiteral("2 | 2 | 2031-05-01 | 08:15:00 | NULL");
        const QString off = QStringLiteral("0 | 2 | 2030-05-01 | 08:15:40 | NULL");
        // Across these rows a copy is made only when B's save would write a part that A's save
        // changed: A changed no text, so B's text goes in.
        QTest::newRow("A moves it, B edits the text") << "move"
                                                      << "text" << moved << false;
        QTest::newRow("A switches it off, B edits the text") << "off"
                                                             << "text" << off << false;
        QTest::newRow("A moves it, B moves it too") << "move"
                                                    << "move" << moved << true;
        QTest::newRow("A switches it off, B moves it") << "off"
                                                       << "move" << off << true;
        QTest::newRow("A moves it, B switches it off") << "move"
                                                       << "off" << moved << true;
        // A changed the text and B's save writes its own text, so B's save becomes a copy and note
        // 1 keeps the alarm unchanged.
        QTest::newRow("A edits the text, B moves it")
            << "text"
            << "move" << QStringLiteral("2 | 2 | 2030-05-01 | 08:15:40 | NULL") << true;
    }
    void aSaveWritesTheAlarmOnlyWhenTheEditorChangedIt()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, alarmRow);
        QFETCH(bool, copied);
        TestDatabase db;
        insertNote(db, NoteSeed{.id = 1,
                                .title = QStringLiteral("Shared note"),
                                .alarm = AlarmPlanned,
                                .kind = AlarmWeekly});
        auto connectionA = db.open();
        auto connectionB = db.open();
        RecordingNoteList listA;
        RecordingNoteList listB;
        // Two editors on two connections of one file, each with its own list, as two programs.
        TFormNotatka a(*connectionA, listA, nullptr, fixedClock());
        TFormNotatka b(*connectionB, listB, nullptr, fixedClock());
        QVERIFY(showExisting(a, 1));
        QVERIFY(showExisting(b, 1));
        // move shifts the stored date by a year, off clicks the ticked box, anything else sets the
        // given message.
        const auto act = [](TFormNotatka& editor, const QString& what, const QString& text) {
            if (what == QLatin1String("move")) {
                editor.dtDate->setDate(editor.dtDate->date().addYears(1));
            } else if (what == QLatin1String("off")) {
                QTest::mouseClick(editor.cAlarm, Qt::LeftButton);
            } else {
                editor.Tresc->setStoredText(text);
            }
        };
        ModalWatcher& watcher = *watcher_;
        act(a, first, QStringLiteral("A's text"));
        watcher.messages.clear();
        a.OK->click();
        QCOMPARE(watcher.messages, QStringList());
        QCOMPARE(a.result(), int(QDialog::Accepted));
        // Note 1's title and text after A's save, which a copied B save must not change.
        const QString aText = noteColumns(db, 1, {u"Tytul"_s, u"Tresc"_s});

        act(b, second, QStringLiteral("B's text"));
        // The title is set to its stored value, so only the text and the alarm can differ from the
        // row.
        b.Tytul->setText(QStringLiteral("Shared note"));
        b.OK->click();
        QCOMPARE(b.result(), int(QDialog::Accepted));
        QCOMPARE(alarmColumns(db, 1), alarmRow);
        if (!copied) {
            QCOMPARE(watcher.messages, QStringList());
            QCOMPARE(noteCount(db), QStringLiteral("1"));
            QCOMPARE(noteColumns(db, 1, {u"Tresc"_s}), QStringLiteral("B's text"));
            return;
        }
        QCOMPARE(watcher.messages, QStringList{kChangedElsewhere});
        QCOMPARE(noteCount(db), QStringLiteral("2"));
        QCOMPARE(noteColumns(db, 1, {u"Tytul"_s, u"Tresc"_s}), aText);
        const qint32 copy = listB.current;
        QVERIFY(copy > 1);
        QCOMPARE(noteColumns(db, copy, {u"Tytul"_s}), QStringLiteral("Shared note (copy)"));
        // The copy's first five characters hold state and kind: 0 if B switched it off, 2 if B
        // moved it.
        QCOMPARE(alarmColumns(db, copy).left(5), second == QLatin1String("off")
                                                     ? QStringLiteral("0 | 2")
                                                     : QStringLiteral("2 | 2"));
    }

    // Rows give the stored state, date and archive stamp, whether the date is changed here, and
    // the copy's alarm row.
    void aCopyNeverRingsForBeingCopied_data()
    {
        // Another program changes the text of a note while it is open here; what was typed
        // becomes a copy, whose alarm is never armed to ring at once.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<QString>("copyAlarm");
        const QString ackedNow = QStringLiteral("2030-05-15 14:30:20");
        // An acknowledged alarm stays acknowledged in the copy, re-stamped at now, even with its
        // moment ahead.
        QTest::newRow("acknowledged, moment ahead")
            << int(AlarmAcknowledged) << "'2030.06.01'"
            << "'2030.05.10 09:00:00'" << false << u"3 | 0 | 2030-06-01 | 08:15:00 | "_s + ackedNow;
        QTest::newRow("planned, moment passed")
            << int(AlarmPlanned) << "'2030.05.01'"
            << "NULL" << false << u"3 | 0 | 2030-05-01 | 08:15:00 | "_s + ackedNow;
        // A planned alarm whose moment is ahead stays planned in the copy.
        QTest::newRow("planned, moment ahead")
            << int(AlarmPlanned) << "'2030.06.01'"
            << "NULL" << false << u"2 | 0 | 2030-06-01 | 08:15:00 | NULL"_s;
        // Set again here, the copy is planned at the new date with the archive cleared.
        QTest::newRow("acknowledged, set again here")
            << int(AlarmAcknowledged) << "'2030.05.01'"
            << "'2030.05.10 09:00:00'" << true << u"2 | 0 | 2030-07-01 | 08:15:00 | NULL"_s;
    }
    void aCopyNeverRingsForBeingCopied()
    {
        QFETCH(int, stored);
        QFETCH(QString, date);
        QFETCH(QString, archive);
        QFETCH(bool, touch);
        QFETCH(QString, copyAlarm);
        EditorFixture f;
        // The time and the title come from the seed: 08:15:40 and "Shopping".
        insertNote(f.db, NoteSeed{.id = 1, .alarm = stored, .date = date, .archive = archive});
        auto other = f.db.open();
        TFormNotatka& editor = f.openEditor();
        QVERIFY(showExisting(editor, 1));
        editor.Tresc->setStoredText(QStringLiteral("mine"));
        if (touch)
            editor.dtDate->setDate(QDate(2030, 7, 1));
        // The other connection commits a new text before OK, so the save finds the row changed.
        other->transact([](DbSession& s) {
            s.execute(QStringLiteral("UPDATE NOTATKI SET Tresc = 'theirs' WHERE ID = 1"));
        });
        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const qint32 copy = f.list.current;
        QVERIFY(copy > 1);
        QCOMPARE(noteColumns(f.db, copy, {u"Tytul"_s, u"Tresc"_s}),
                 QStringLiteral("Shopping (copy) | mine"));
        QCOMPARE(alarmColumns(f.db, copy), copyAlarm);
        QCOMPARE(noteColumns(f.db, 1, {u"Tresc"_s}), QStringLiteral("theirs"));
    }

    // Four ways of ending the editor for both kinds of note; each must leave no draft behind.
    void typingKeepsADraftUntilTheUserDecides_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("existing");
        for (const bool existing : {false, true}) {
            const char* which = existing ? "existing note" : "new note";
            QTest::addRow("%s, OK", which) << "ok" << existing;
            QTest::addRow("%s, Cancel", which) << "cancel" << existing;
            QTest::addRow("%s, Esc", which) << "escape" << existing;
            QTest::addRow("%s, close box", which) << "close" << existing;
        }
    }
    // Typing writes one draft file after a delay; any way of closing the editor removes it.
    void typingKeepsADraftUntilTheUserDecides()
    {
        QFETCH(QString, how);
        QFETCH(bool, existing);
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 4, .alarm = AlarmPlanned});
        QTemporaryDir drafts;
        TFormNotatka& editor = f.openEditor();
        // Drafts are tied to both the folder and the database file.
        editor.keepDraftsIn(std::make_unique<DraftSlot>(drafts.path(), f.db.path()));
        QVERIFY(existing ? showExisting(editor, 4) : showAsNew(editor));
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Opening writes nothing: there is nothing of the user's yet. (Looked at once for each
        // kind of note: it takes longer than a draft's delay.)
        if (how == QLatin1String("ok")) {
            QTest::qWait(1500);
            QCOMPARE(draftFiles(drafts.path()), QStringList());
        }

        QTest::keyClicks(editor.Tytul, QStringLiteral("Call Ann"));
        QTest::keyClicks(editor.Tresc, QStringLiteral("about Friday"));
        // Up to ten seconds for the delayed write to produce exactly one file.
        QTRY_COMPARE_WITH_TIMEOUT(draftFiles(drafts.path()).size(), 1, 10000);
        // An unreadable file gives an empty message through value_or, so the comparison retries
        // instead of crashing.
        const auto draftedMessage = [&] {
            QFile file(drafts.filePath(draftFiles(drafts.path()).value(0)));
            file.open(QIODevice::ReadOnly);
            return note_draft::decode(file.readAll()).value_or(NoteDraft{}).message;
        };
        // The keys go in where the cursor was, at the start of the loaded message.
        QTRY_COMPARE_WITH_TIMEOUT(draftedMessage(),
                                  existing ? QStringLiteral("about Fridaymilk\r\nbread")
                                           : QStringLiteral("about Friday"),
                                  10000);

        if (how == QLatin1String("ok"))
            QTest::mouseClick(editor.OK, Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(editor.Anuluj, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(editor.Tresc, Qt::Key_Escape);
        else
            editor.close();
        QVERIFY(!editor.isVisible());
        QCOMPARE(draftFiles(drafts.path()), QStringList());
        // Listing every file shows that no other file is left beside the drafts either.
        QCOMPARE(QDir(drafts.path()).entryList(QDir::Files), QStringList());
    }

    void aFailedSaveAtTheEndLeavesTheDraft()
    {
        // The program is ended (log-out, a signal) while the database cannot be reached: the
        // note is not stored, and the draft holds all that was typed, the last keys too.
        EditorFixture f;
        QTemporaryDir drafts;
        TFormNotatka& editor = f.openEditor();
        editor.keepDraftsIn(std::make_unique<DraftSlot>(drafts.path(), f.db.path()));
        QVERIFY(showAsNew(editor));
        editor.Tytul->setText(QStringLiteral("Call Ann"));
        editor.Tresc->setStoredText(QStringLiteral("about Friday"));
        takeAway(f.dm(), f.db);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^FormNotatka - Can't add new note! - "_s));
        // saveForQuit returns false when the note could not be stored.
        QVERIFY(!editor.saveForQuit());
        bringBack(f.db);
        f.openEditor(); // the first editor and its program are gone
        // Read as a program starting now would, for this database.
        const QList<NoteDraft> left = draftsIn(drafts.path(), f.db);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().title, QStringLiteral("Call Ann"));
        QCOMPARE(left.first().message, QStringLiteral("about Friday"));
        // Nothing was stored, the draft alone holds the typing.
        QCOMPARE(noteCount(f.db), QStringLiteral("0"));
    }

    // Rows cover keeping and throwing away a left draft, for a new note, an existing one, and an
    // existing one changed after the draft was written.
    void aDraftLeftBehindIsOfferedBack_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::addColumn<QString>("answer");
        QTest::newRow("new note, kept") << false << false << "Keep";
        QTest::newRow("new note, thrown away") << false << false << "Throw away";
        QTest::newRow("existing note, kept") << true << false << "Keep";
        QTest::newRow("existing note changed meanwhile, kept") << true << true << "Keep";
        QTest::newRow("existing note, thrown away") << true << false << "Throw away";
    }
    void aDraftLeftBehindIsOfferedBack()
    {
        QFETCH(bool, existing);
        QFETCH(bool, changedMeanwhile);
        QFETCH(QString, answer);
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 4});
        QTemporaryDir drafts;
        // A program typed into an editor and ended without a word (killed, crashed).
        {
            // A connection and editor of their own, destroyed without OK or Cancel at the end of
            // this block.
            auto dm = f.db.open();
            RecordingNoteList list;
            TFormNotatka editor(*dm, list, nullptr, fixedClock());
            editor.keepDraftsIn(std::make_unique<DraftSlot>(drafts.path(), f.db.path()));
            QVERIFY(existing ? showExisting(editor, 4) : showAsNew(editor));
            editor.Tytul->setText(QStringLiteral("Call Ann"));
            editor.Tresc->setStoredText(QStringLiteral("about Friday"));
            // Only the new note's draft holds a ticked alarm; the existing one keeps the seed's
            // unticked box with moved pickers.
            if (!existing)
                editor.cAlarm->setChecked(true);
            editor.dtDate->setDate(QDate(2030, 6, 1));
            editor.dtTime->setTime(QTime(9, 45));
            // The draft must be on disk before the editor is destroyed.
            QTRY_COMPARE_WITH_TIMEOUT(draftFiles(drafts.path()).size(), 1, 10000);
        }
        if (changedMeanwhile)
            f.db.execute(QStringLiteral("UPDATE NOTATKI SET Tresc = 'theirs' WHERE ID = 4"));
        // The row before the offer, compared before the user's OK.
        const QString before = noteColumns(f.db, 4, {u"Tytul"_s, u"Tresc"_s, u"Alarm"_s});

        // The next start offers it back.
        std::vector<std::unique_ptr<DraftSlot>> left =
            DraftSlot::leftBehind(drafts.path(), f.db.path());
        QCOMPARE(left.size(), size_t(1));
        const std::optional<NoteDraft> draft = left.front()->read();
        QVERIFY(draft);
        TFormNotatka& editor = f.openEditor();
        ModalWatcher& watcher = *watcher_;
        watcher.answerText = answer;
        watcher.messages.clear();
        // The slot is moved into the editor, which then owns the draft file.
        editor.restoreDraft(*draft, std::move(left.front()));
        // The question comes as soon as the editor is shown.
        editor.show();
        // The time in the question is the fixed clock's reading at the draft's write, cut to the
        // minute.
        QTRY_COMPARE(watcher.messages,
                     QStringList{QStringLiteral("Recovered text from 2030-05-15 14:30")});
        // Nothing is stored before the user's OK.
        QCOMPARE(noteCount(f.db), QStringLiteral("1"));
        QCOMPARE(noteColumns(f.db, 4, {u"Tytul"_s, u"Tresc"_s, u"Alarm"_s}), before);
        if (answer == QLatin1String("Throw away")) {
            // Throwing away closes the editor as Rejected and removes the draft file.
            QTRY_VERIFY(!editor.isVisible());
            QCOMPARE(editor.result(), int(QDialog::Rejected));
            QCOMPARE(draftFiles(drafts.path()), QStringList());
            QCOMPARE(noteCount(f.db), QStringLiteral("1"));
            return;
        }
        QVERIFY(editor.isVisible());
        // The draft brings back the kind of note: the existing note's id, or -1 for a new one.
        QCOMPARE(editor.NoteId, existing ? 4 : -1);
        QCOMPARE(editor.StatusFormatki->text(),
                 existing ? QStringLiteral("View / Edit") : QStringLiteral("New note"));
        QCOMPARE(editor.Tytul->text(), QStringLiteral("Call Ann"));
        QCOMPARE(editor.Tresc->storedText(), QStringLiteral("about Friday"));
        QCOMPARE(editor.cAlarm->isChecked(), !existing);
        // Kept, it is the user's typing: the quit question would ask about it.
        QVERIFY(editor.hasChanges());
        watcher.messages.clear();
        editor.OK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(draftFiles(drafts.path()), QStringList());
        // A new note stores the draft's ticked alarm as planned; an existing note updates in
        // place; one changed meanwhile becomes a copy and keeps the other text in note 4.
        if (!existing) {
            QCOMPARE(watcher.messages, QStringList());
            QCOMPARE(noteCount(f.db), QStringLiteral("2"));
            QCOMPARE(noteColumns(f.db, f.list.current, {u"Tytul"_s, u"Tresc"_s}),
                     QStringLiteral("Call Ann | about Friday"));
            QCOMPARE(alarmColumns(f.db, f.list.current),
                     QStringLiteral("2 | 0 | 2030-06-01 | 09:45:00 | NULL"));
        } else if (!changedMeanwhile) {
            QCOMPARE(watcher.messages, QStringList());
            QCOMPARE(noteCount(f.db), QStringLiteral("1"));
            QCOMPARE(noteColumns(f.db, 4, {u"Tytul"_s, u"Tresc"_s}),
                     QStringLiteral("Call Ann | about Friday"));
        } else {
            QCOMPARE(watcher.messages, QStringList{kChangedElsewhere});
            QCOMPARE(noteColumns(f.db, 4, {u"Tytul"_s, u"Tresc"_s}),
                     QStringLiteral("Shopping | theirs"));
            QCOMPARE(noteColumns(f.db, f.list.current, {u"Tytul"_s, u"Tresc"_s}),
                     QStringLiteral("Call Ann (copy) | about Friday"));
        }
    }

    // A load that fails returns false and leaves every control in its empty state.
    void failedLoadIsReported()
    {
        EditorFixture f;
        insertNote(f.db, NoteSeed{.id = 1, .alarm = AlarmPlanned});
        takeAway(f.dm(), f.db);
        TFormNotatka& editor = f.openEditor();
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^FormNotatka - Can't get data! - ")));
        // AlarmChanged stays false, so a failed load is not taken for a user change.
        QVERIFY(!editor.LoadNote(1));
        QVERIFY(!editor.AlarmChanged);
        QVERIFY(editor.Tytul->text().isEmpty());
        QVERIFY(!editor.cAlarm->isChecked());
        bringBack(f.db);
    }
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFormNotatka)
#include "TestFormNotatka.moc"

/*
 * Runs program B's main window against a shared test database while a second data module on the
 * same file, standing in for program A, commits inserts, renames, deletions and alarm-state
 * changes. Each test first waits until B's live list reports that its change listener is running.
 * It then commits and polls with generous timeouts until B's list catches up, checking that B's
 * search text, selection, current note and scroll position stay as they were. Further tests check
 * that a reload is held while the window is hidden or the note editor is open, and released
 * afterwards. A last test checks that a burst of commits is merged into few fills, counted through
 * the fill's busy signal.
 */
#include "core/list/ReloadCoalescer.h"
#include "core/storage/AlarmColumns.h"
#include "core/storage/AlarmStateStore.h"
#include "core/storage/NoteChangeListener.h"
#include "core/storage/NoteStore.h"
#include "gui/main/FormMain.h"
#include "gui/main/LiveList.h"
#include "gui/main/NoteListFill.h"
#include "gui/notes/FormNotatka.h"
#include "support/ModalWatcher.h"
#include "support/NoteListDriver.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include "gui/main/NoteListView.h"
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Timeout in milliseconds for each QTRY wait on work that reaches program B asynchronously: the
// listener starting, a commit being heard, a fill finishing.
constexpr int kGenerous = 30000;

// Builds the row program A commits in the insert cases. Its fixed alarm date and time give it an
// alarm, and created is the current time; tests that need the note elsewhere in the order
// overwrite created, as theScrollPositionStays does.
sql::note::NewNoteRow newNote(const QString& title)
{
    sql::note::NewNoteRow row;
    row.title = title;
    row.message = QStringLiteral("written by the other program");
    row.created = QDateTime::currentDateTime();
    row.alarmDate = QDate(2024, 5, 1);
    row.alarmTime = QTime(8, 30);
    return row;
}

// Notes 1001 to 1003 in program B's list, newest first: "beta three", "alpha two", "alpha one".
void insertThreeNotes(const TestDatabase& db)
{
    insertNote(db, 1001, QStringLiteral("alpha one"), QStringLiteral("2024.05.01 08:00:00"));
    insertNote(db, 1002, QStringLiteral("alpha two"), QStringLiteral("2024.05.02 08:00:00"));
    insertNote(db, 1003, QStringLiteral("beta three"), QStringLiteral("2024.05.03 08:00:00"));
}

// Renames a note through program A's connection. The callback yields no alarm update, so only the
// title and message change. A failed comparison records the failure and returns from this helper,
// not from the calling test.
void renameNote(TDM& dm, qint32 id, const QString& title)
{
    const auto outcome = note_store::saveExistingNote(
        dm, id, std::nullopt, title, QStringLiteral("renamed elsewhere"),
        [](int) { return std::optional<note_store::AlarmUpdate>(); }, QDateTime::currentDateTime());
    QCOMPARE(outcome, note_store::SaveOutcome::Saved);
}

// Takes the titles by value and sorts them, so comparisons with the _data rows, which list titles
// alphabetically, ignore the order the list shows them in.
QStringList sorted(QStringList titles)
{
    titles.sort();
    return titles;
}

// Fills of the list started since the spy was made.
int fillsStarted(const QSignalSpy& busy)
{
    int fills = 0;
    // busyChanged carries true when a fill starts and false when it ends, so only the true
    // emissions count; a spy holding true, false, true, false gives 2.
    for (const QList<QVariant>& signal : busy)
        fills += signal.first().toBool() ? 1 : 0;
    return fills;
}

} // namespace

// Two programs on one database file: program B's main window, and program A (a data module of
// its own in this process, or a process of its own) committing changes. B's list follows A's
// changes without a key pressed, keeping what the user set up.
class TestLiveList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the search typed before the change, the change program A commits, and B's
    // titles afterwards in alphabetical order. For example, with "alpha" typed, renaming 1003
    // "beta three" to "alpha renamed" brings it into the narrowed list, and deleting 1001 leaves
    // only "alpha two".
    void anotherProgramsChangeShows_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        const QString all;
        const QString alpha = QStringLiteral("alpha");
        QTest::newRow("insert") << all << "insert"
                                << QStringList{u"alpha new"_s, u"alpha one"_s, u"alpha two"_s,
                                               u"beta three"_s};
        QTest::newRow("insert while searching")
            << alpha << u"insert"_s << QStringList{u"alpha new"_s, u"alpha one"_s, u"alpha two"_s};
        QTest::newRow("edit into the search")
            << alpha << u"edit"_s
            << QStringList{u"alpha one"_s, u"alpha renamed"_s, u"alpha two"_s};
        QTest::newRow("delete") << all << u"delete"_s
                                << QStringList{u"alpha two"_s, u"beta three"_s};
        QTest::newRow("delete while searching")
            << alpha << u"delete"_s << QStringList{u"alpha two"_s};
    }

    void anotherProgramsChangeShows()
    {
        QFETCH(QString, search);
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        TestDatabase db;
        insertThreeNotes(db);
        auto dmB = db.open();
        TFormMain form(*dmB, quietWindowOptions());
        QVERIFY(openMainWindow(form));
        if (!search.isEmpty())
            QVERIFY(typeSearch(form, search));
        // Note 1002 is made current and selected before the change, so the checks at the end show
        // that the selection outlived the reload.
        form.CurrentNoteId = 1002;
        form.RefreshNotes();
        QVERIFY(waitForList(form));
        QCOMPARE(selectedNoteIds(form), QList<qint32>{1002});
        // The change is committed only once B's listener is running, so B is listening when the
        // commit lands.
        QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->listener()->isListening(), kGenerous);

        auto dmA = db.open();
        if (change == QStringLiteral("insert"))
            QVERIFY(note_store::insertNote(*dmA, newNote(QStringLiteral("alpha new"))) > 0);
        else if (change == QStringLiteral("edit"))
            renameNote(*dmA, 1003, QStringLiteral("alpha renamed"));
        else
            note_store::deleteNote(*dmA, 1001);

        // Polls until B's list matches, since the change reaches B asynchronously.
        QTRY_COMPARE_WITH_TIMEOUT(sorted(listedTitles(form)), expected, kGenerous);
        // What the user set up survives: the typed search, the selected row and the current note.
        QCOMPARE(form.SzukanyCiag->text(), search);
        QCOMPARE(selectedNoteIds(form), QList<qint32>{1002});
        QCOMPARE(form.CurrentNoteId, 1002);
    }

    void anAlarmFiredElsewhereShows()
    {
        TestDatabase db;
        insertThreeNotes(db);
        auto dmB = db.open();
        TFormMain form(*dmB, quietWindowOptions());
        QVERIFY(openMainWindow(form));
        QVERIFY(waitForList(form));
        const QList<int> before = listedImages(form);
        QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->listener()->isListening(), kGenerous);

        // What the other program's alarm checker commits when note 1001's alarm fires.
        auto dmA = db.open();
        // Note 1001 is the oldest of the three, so seeing it in the first row shows that the
        // running state is sorted ahead of newer notes.
        QVERIFY(SetAlarmState(*dmA, 1001, AlarmRunning, std::nullopt, QDateTime::currentDateTime(),
                              QStringLiteral("test")));
        // The running alarm moves to the top of the list with its own image.
        QTRY_COMPARE_WITH_TIMEOUT(listedTitles(form).first(), QStringLiteral("alpha one"),
                                  kGenerous);
        QVERIFY(listedImages(form) != before);
    }

    void theScrollPositionStays()
    {
        TestDatabase db;
        // Each note gets a distinct time, with hour id / 60 and minute id % 60 replacing 08:00;
        // for id 75 the date becomes 2024.05.01 01:15:00.
        for (int id = 1; id <= 300; ++id)
            insertNote(
                db, 1000 + id, QStringLiteral("note %1").arg(id),
                QStringLiteral("2024.05.01 08:00:00")
                    .replace(QStringLiteral("08:00"), QStringLiteral("%1:%2")
                                                          .arg(id / 60, 2, 10, QLatin1Char('0'))
                                                          .arg(id % 60, 2, 10, QLatin1Char('0'))));
        auto dmB = db.open();
        TFormMain form(*dmB, quietWindowOptions());
        QVERIFY(openMainWindow(form));
        QVERIFY(waitForList(form));
        QScrollBar* bar = form.LVNotatki->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 2);
        // Scrolls to mid-list, away from both ends, and records the position to compare after the
        // reload.
        bar->setValue(bar->maximum() / 2);
        const int position = bar->value();
        QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->listener()->isListening(), kGenerous);
        // The spy starts after the listener is up, so it counts only fills started by program A's
        // commit.
        QSignalSpy busy(form.noteListFill(), &NoteListFill::busyChanged);

        // An old note: it joins the bottom of the list, the rows in view stay where they are.
        auto dmA = db.open();
        auto row = newNote(QStringLiteral("old note"));
        row.created = QDateTime(QDate(2020, 1, 1), QTime(8, 0));
        QVERIFY(note_store::insertNote(*dmA, row) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(listedTitles(form).contains(QStringLiteral("old note")),
                                 kGenerous);
        QVERIFY(fillsStarted(busy) >= 1);
        QCOMPARE(bar->value(), position);
    }

    void aHiddenWindowReloadsWhenShown()
    {
        TestDatabase db;
        insertThreeNotes(db);
        auto dmB = db.open();
        TFormMain form(*dmB, quietWindowOptions());
        QVERIFY(waitForList(form));
        QVERIFY(!form.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->listener()->isListening(), kGenerous);

        auto dmA = db.open();
        QVERIFY(note_store::insertNote(*dmA, newNote(QStringLiteral("while hidden"))) > 0);
        // A hidden window holds the reload instead of running it, so the new note stays out of the
        // list.
        QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->isReloadHeld(), kGenerous);
        QVERIFY(!listedTitles(form).contains(QStringLiteral("while hidden")));

        // Bringing the window up from the tray releases the held reload.
        form.TrayIconClick();
        QTRY_VERIFY_WITH_TIMEOUT(listedTitles(form).contains(QStringLiteral("while hidden")),
                                 kGenerous);
        QVERIFY(!form.liveList()->isReloadHeld());
    }

    void aChangeWhileTheEditorIsOpenWaitsForIt()
    {
        TestDatabase db;
        insertThreeNotes(db);
        auto dmB = db.open();
        TFormMain form(*dmB, quietWindowOptions());
        QVERIFY(openMainWindow(form));
        form.CurrentNoteId = 1002;
        form.LoadNotes();
        QVERIFY(waitForList(form));
        QCOMPARE(selectedNoteIds(form), QList<qint32>{1002});
        QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->listener()->isListening(), kGenerous);
        auto dmA = db.open();
        const QStringList before = listedTitles(form);

        bool checked = false;
        // The callback runs when a modal widget appears and acts only on the note editor. While
        // the editor is still open, it has program A insert a note and rename note 1002, the note
        // being edited.
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* editor = qobject_cast<TFormNotatka*>(dialog);
            if (!editor)
                return;
            QSignalSpy busy(form.noteListFill(), &NoteListFill::busyChanged);
            QVERIFY(note_store::insertNote(*dmA, newNote(QStringLiteral("meanwhile"))) > 0);
            renameNote(*dmA, 1002, QStringLiteral("alpha two renamed"));
            // B holds the reload while the editor is open: the editor keeps the old title, no fill
            // starts, and the list and selection are as before.
            QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->isReloadHeld(), kGenerous);
            QCOMPARE(editor->Tytul->text(), QStringLiteral("alpha two"));
            QCOMPARE(fillsStarted(busy), 0);
            QCOMPARE(listedTitles(form), before);
            QCOMPARE(selectedNoteIds(form), QList<qint32>{1002});
            checked = true;
            dialog->close();
        });
        // Opens the editor on the selected note 1002. The watcher closes it, and the held reload
        // then runs and brings in both changes.
        form.NotatkaPokazEdytujExecute();
        QVERIFY(checked);
        QTRY_VERIFY_WITH_TIMEOUT(listedTitles(form).contains(QStringLiteral("meanwhile")),
                                 kGenerous);
        QVERIFY(listedTitles(form).contains(QStringLiteral("alpha two renamed")));
        QCOMPARE(selectedNoteIds(form), QList<qint32>{1002});
    }

    void aBurstFromAnotherProgramCostsFewReloads()
    {
        TestDatabase db;
        insertThreeNotes(db);
        auto dmB = db.open();
        TFormMain form(*dmB, quietWindowOptions());
        QVERIFY(openMainWindow(form));
        QVERIFY(waitForList(form));
        QTRY_VERIFY_WITH_TIMEOUT(form.liveList()->listener()->isListening(), kGenerous);
        QSignalSpy busy(form.noteListFill(), &NoteListFill::busyChanged);

        constexpr int kNotes = 200;
        QElapsedTimer elapsed;
        elapsed.start();
        // Program A commits one note after the other; B hears each commit as it comes.
        auto dmA = db.open();
        for (int i = 0; i < kNotes; ++i) {
            QVERIFY(note_store::insertNote(*dmA, newNote(QStringLiteral("burst %1").arg(i))) > 0);
            // Processing events after each commit lets B handle each notification as it arrives,
            // not all at once afterwards.
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(listedTitles(form).size(), 3 + kNotes, kGenerous);
        QVERIFY(listedTitles(form).contains(QStringLiteral("burst %1").arg(kNotes - 1)));
        // Number of kLongestWait periods in the elapsed time, that is elapsed milliseconds divided
        // by its tick count; for example, 4000 over a count of 250 gives 16, allowing at most 18
        // fills.
        const qint64 longestWaits = elapsed.elapsed() / ReloadCoalescer::kLongestWait.count();
        const int fills = fillsStarted(busy);
        qInfo("%d commits, %d fills in %lld ms", kNotes, fills, qlonglong(elapsed.elapsed()));
        // Once per longest wait while the burst goes on, and once at its end.
        QVERIFY2(fills <= longestWaits + 2, qPrintable(QString::number(fills)));
    }
};

// Supplies main, which creates the application and runs each private slot in turn, once per _data
// row.
QTEST_MAIN(TestLiveList)
#include "TestLiveList.moc"

/*
 * Checks the note editor's drafts in three layers. note_draft::encode and decode carry a NoteDraft
 * through a byte document and turn damaged input into no draft. A DraftSlot keeps one draft as a
 * file in a directory given per database. DraftSlot::leftBehind collects the slots whose owners
 * were destroyed. A DraftKeeper takes a snapshot through a callback, writes it after a delay, and
 * removes the file when the snapshot is empty. Each test makes its own QTemporaryDir, so no state
 * is shared. Destroying a slot keeps its file but lets leftBehind claim it.
 */
#include "core/notes/DraftKeeper.h"
#include "core/notes/DraftSlot.h"
#include "core/notes/NoteDraft.h"
#include "core/storage/AlarmColumns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A draft for a note not yet stored: noteId and loaded keep their defaults, and the alarm is
// ticked, one-off and marked changed. Its written moment carries milliseconds, and its message
// holds CR LF, quotes and characters beyond ASCII, so the encoding must keep all of these.
NoteDraft newNoteDraft()
{
    NoteDraft draft;
    draft.title = u"Call Ann"_s;
    draft.message = u"about Friday\r\nit's \"urgent\" \u05E9\u05DC\u05D5\u05DD \U0001F600"_s;
    draft.alarmTicked = true;
    draft.kind = AlarmOnce;
    draft.alarmDate = QDate(2030, 6, 1);
    draft.alarmTime = QTime(9, 45, 12);
    draft.alarmChanged = true;
    draft.written = QDateTime(QDate(2030, 5, 15), QTime(14, 30, 20, 123));
    return draft;
}

// The same draft with the note's id and the text and acknowledged weekly alarm loaded from the
// database. The optional loaded text and the alarm nested in it must then survive encoding.
NoteDraft existingNoteDraft()
{
    NoteDraft draft = newNoteDraft();
    draft.noteId = 17;
    draft.loaded =
        note_store::NoteText{u"Shopping"_s, u"milk\r\nbread"_s,
                             note_store::LoadedAlarm{AlarmAcknowledged, AlarmWeekly,
                                                     QDate(2030, 5, 1), QTime(8, 15, 40)}};
    return draft;
}

// Gives the permission bits of a path, masked with 07777 so that the file type is dropped, or -1
// when stat fails. This lets a test compare against octal modes such as 0700.
int modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// Lets NoteDraft serve as a QTest data column.
Q_DECLARE_METATYPE(NoteDraft)

// The drafts of what is typed into a note editor: their form on disk, the slots that tell a
// running program's draft from one a program that ended left behind, and the keeper that
// writes them as the user types.
class TestNoteDrafts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The third row clears the loaded alarm, leaves the alarm time invalid and sets kind to -1. An
    // absent optional and out-of-range values must then read back unchanged.
    void encodedDraftReadsBack_data()
    {
        QTest::addColumn<NoteDraft>("draft");
        QTest::newRow("new note") << newNoteDraft();
        QTest::newRow("existing note") << existingNoteDraft();
        NoteDraft loadedWithoutAlarm = existingNoteDraft();
        loadedWithoutAlarm.loaded->alarm.reset();
        loadedWithoutAlarm.alarmTime = QTime();
        loadedWithoutAlarm.kind = -1;
        QTest::newRow("no alarm loaded, no time, no kind") << loadedWithoutAlarm;
    }
    // The round trip must give a value, and NoteDraft's operator== must find it equal to the draft
    // that went in.
    void encodedDraftReadsBack()
    {
        QFETCH(NoteDraft, draft);
        const std::optional<NoteDraft> back = note_draft::decode(note_draft::encode(draft));
        QVERIFY(back);
        QVERIFY(*back == draft);
    }

    // A document cut in half, an empty one, JSON of another shape and bytes that are no JSON must
    // all decode to an empty optional, never to a partial draft.
    void damagedDocumentsAreNoDrafts_data()
    {
        QTest::addColumn<QByteArray>("document");
        const QByteArray whole = note_draft::encode(existingNoteDraft());
        QTest::newRow("cut short") << whole.left(whole.size() / 2);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another program's JSON") << QByteArray(R"({"title":"x"})");
        QTest::newRow("not JSON") << QByteArray("\xff\xfe garbage");
    }
    void damagedDocumentsAreNoDrafts()
    {
        QFETCH(QByteArray, document);
        QVERIFY(!note_draft::decode(document));
    }

    // The drafts directory is nested and does not exist yet, so the first write must create it.
    // Write creates it with mode 0700 and the file with 0600.
    void aSlotKeepsItsDraftPrivately()
    {
        QTemporaryDir top;
        const QString directory = top.path() + u"/data/quillbox/drafts"_s;
        DraftSlot slot(directory, u"/home/ann/dbn.ib"_s);
        // Before any write there is no file, so read gives no draft.
        QVERIFY(!slot.read());
        QString error;
        // The error text filled in by write is shown if the write fails.
        QVERIFY2(slot.write(newNoteDraft(), &error), qPrintable(error));
        QCOMPARE(modeOf(directory), 0700);
        QCOMPARE(modeOf(slot.path()), 0600);
        QVERIFY(slot.read() && *slot.read() == newNoteDraft());
        // A new draft replaces the old one whole.
        QVERIFY(slot.write(existingNoteDraft()));
        QVERIFY(*slot.read() == existingNoteDraft());
        slot.remove();
        QVERIFY(!slot.read());
        // Once the draft is removed, the directory holds no files at all.
        QCOMPARE(QDir(directory).entryList(QDir::Files), QStringList());
    }

    // Four slots share one directory. One stays alive like a running program, two for the same
    // database are destroyed as if their program ended, and one belongs to another database.
    // leftBehind must return only the two ended ones for this database, earlier written first. It
    // must also hold them, so that a second search finds none.
    void onlyDraftsOfEndedProgramsAreLeftBehind()
    {
        QTemporaryDir directory;
        const QString database = directory.filePath(u"dbn.ib"_s);
        // The database file is created so that a path naming it another way can resolve to the
        // same file.
        QFile(database).open(QIODevice::WriteOnly);
        auto running = std::make_unique<DraftSlot>(directory.path(), database);
        auto ended = std::make_unique<DraftSlot>(directory.path(), database);
        auto endedEarlier = std::make_unique<DraftSlot>(directory.path(), database);
        auto otherDatabase =
            std::make_unique<DraftSlot>(directory.path(), directory.filePath(u"other.ib"_s));
        NoteDraft later = newNoteDraft();
        later.title = u"later"_s;
        // One minute later than the other ended draft, which sets the order in which leftBehind
        // returns the two.
        later.written = later.written.addSecs(60);
        QVERIFY(running->write(existingNoteDraft()));
        QVERIFY(ended->write(later));
        QVERIFY(endedEarlier->write(newNoteDraft()));
        QVERIFY(otherDatabase->write(newNoteDraft()));
        // The program ends: the system lets its locks go; its drafts stay.
        ended.reset();
        endedEarlier.reset();
        otherDatabase.reset();

        // The same file under another name is the same database.
        const QString sameFile = directory.path() + u"/./dbn.ib"_s;
        // The path here holds "/./", yet leftBehind must still match slots made with the plain
        // path.
        std::vector<std::unique_ptr<DraftSlot>> found =
            DraftSlot::leftBehind(directory.path(), sameFile);
        QCOMPARE(found.size(), size_t(2));
        QCOMPARE(found[0]->read()->title, newNoteDraft().title);
        QCOMPARE(found[1]->read()->title, u"later"_s);
        // Held now by the one who found them: a program starting meanwhile finds none.
        QCOMPARE(DraftSlot::leftBehind(directory.path(), database).size(), size_t(0));
        // Once offered and decided, a draft is gone for good.
        found[0]->remove();
        // Clearing the vector destroys the found slots, which frees the one not removed for the
        // next search.
        found.clear();
        found = DraftSlot::leftBehind(directory.path(), database);
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found[0]->read()->title, u"later"_s);
    }

    // A draft file that no longer decodes is neither returned by leftBehind nor deleted by it. Its
    // database name is no local path, so slots must also work for such names.
    void aDamagedDraftIsLeftAlone()
    {
        QTemporaryDir directory;
        const QString database = u"server:/srv/dbn.ib"_s;
        auto slot = std::make_unique<DraftSlot>(directory.path(), database);
        QVERIFY(slot->write(newNoteDraft()));
        const QString path = slot->path();
        slot.reset();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Replaces the draft with a JSON document that stops after its first key.
        file.write("{\"format\":");
        file.close();
        QCOMPARE(DraftSlot::leftBehind(directory.path(), database).size(), size_t(0));
        QVERIFY(QFile::exists(path));
    }

    // Uses a keeper with a 50 ms delay. A burst of changed calls costs one snapshot and one write,
    // and a snapshot of nullopt removes the file. writeNow writes at once. After discard, neither
    // changed nor writeNow writes again.
    void theKeeperFollowsTheTyping()
    {
        QTemporaryDir directory;
        auto slot = std::make_unique<DraftSlot>(directory.path(), u"/srv/dbn.ib"_s);
        const QString path = slot->path();
        std::optional<NoteDraft> shown = newNoteDraft();
        int snapshots = 0;
        // The callback counts its calls so that the test can see how many snapshots a burst costs.
        DraftKeeper keeper(
            std::move(slot),
            [&] {
                ++snapshots;
                return shown;
            },
            false, nullptr, std::chrono::milliseconds(50));
        // Making the keeper writes nothing by itself.
        QVERIFY(!QFile::exists(path));
        // Changes in a burst are written together, soon after the first.
        keeper.changed();
        keeper.changed();
        keeper.changed();
        QTRY_VERIFY(QFile::exists(path));
        // Three changes led to a single snapshot, so the calls were gathered into one write.
        QCOMPARE(snapshots, 1);
        QVERIFY(*keeper.slot().read() == newNoteDraft());

        // The editor back to what it showed: no draft.
        shown.reset();
        keeper.changed();
        QTRY_VERIFY(!QFile::exists(path));

        shown = existingNoteDraft();
        keeper.writeNow();
        QVERIFY(*keeper.slot().read() == existingNoteDraft());
        // Decided: removed, and nothing written after.
        keeper.discard();
        QVERIFY(!QFile::exists(path));
        keeper.changed();
        keeper.writeNow();
        // Waits three times the delay, long enough for a write left pending by changed to have
        // happened.
        QTest::qWait(150);
        QVERIFY(!QFile::exists(path));
    }

    // A plain file stands where the slot's parent directory should be, so the directory cannot be
    // made. writeNow must log a warning that starts with the given text. ignoreMessage also fails
    // the test if that warning never comes.
    void aDraftThatCannotBeWrittenIsLogged()
    {
        QTemporaryDir directory;
        QFile blocker(directory.filePath(u"not-a-folder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DraftKeeper keeper(
            std::make_unique<DraftSlot>(blocker.fileName() + u"/drafts"_s, u"/srv/dbn.ib"_s),
            [] { return std::optional<NoteDraft>(newNoteDraft()); }, false);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^the draft could not be written: "_s));
        keeper.writeNow();
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop serves the keeper's
// delay and QTRY_VERIFY.
QTEST_GUILESS_MAIN(TestNoteDrafts)
#include "TestNoteDrafts.moc"

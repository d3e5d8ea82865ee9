/*
 * Table-driven checks of rules that take all their inputs, including "now" and the stored alarm
 * state, as arguments. The rules cover: the SQL texts built by sql::note; the alarm state written
 * after a save; the check of an alarm moment and its messages; how memo text is measured, cut,
 * filtered and stored; how a title edit is held to its limit; what a save at quit keeps of the
 * alarm; and the title and alarm a copied note gets. Each _data method builds rows that the slot
 * of the same name reads with QFETCH and compares directly. No database or event loop is needed.
 */
#include "core/notes/AlarmAfterSave.h"
#include "core/notes/AlarmValidation.h"
#include "core/notes/MemoText.h"
#include "core/notes/NoteCopy.h"
#include "core/notes/QuitSave.h"
#include "core/notes/TitleText.h"
#include "core/storage/NoteStatements.h"
#include "core/storage/NoteStore.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Lets these types be QTest data columns.
Q_DECLARE_METATYPE(std::optional<AlarmWrite>)
Q_DECLARE_METATYPE(AlarmVerdict)
Q_DECLARE_METATYPE(QuitAlarm)
Q_DECLARE_METATYPE(note_copy::HeldAlarm)
Q_DECLARE_METATYPE(note_store::LoadedAlarm)

// The note editor's pure rules: its statement texts, the alarm written after a save, the
// check of an alarm moment, and how the message is measured.
class TestNoteLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Values are written into the statement text as literals, so the exact text, including quoting
    // and the formats of dates and times, is what each row checks.
    void noteStatements_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count") << sql::note::countNotes()
                               << "SELECT COUNT(ID) AS IloscNotatek FROM NOTATKI";
        QTest::newRow("read") << sql::note::selectById(17) << "SELECT * FROM NOTATKI WHERE ID = 17";
        QTest::newRow("read missing")
            << sql::note::selectById(-1) << "SELECT * FROM NOTATKI WHERE ID = -1";
        QTest::newRow("next id") << sql::note::nextId()
                                 << "SELECT GEN_ID(GenNotka, 1) AS ID FROM RDB$DATABASE";

        // The fields are, in order: id, title, message, created moment, state, kind, alarm date,
        // alarm time and acknowledged moment. The last is invalid here.
        sql::note::NewNoteRow row{17,
                                  QStringLiteral("Note no 5"),
                                  QStringLiteral("Call the bank"),
                                  QDateTime(QDate(2024, 3, 7), QTime(18, 5, 9)),
                                  0,
                                  0,
                                  QDate(2024, 3, 7),
                                  QTime(18, 5, 9),
                                  QDateTime()};
        // Timestamps appear as yyyy.MM.dd HH:mm:ss and dates as yyyy.MM.dd. The alarm time loses
        // its seconds: 18:05:09 becomes '18:05'.
        QTest::newRow("insert") << sql::note::insert(row)
                                << "INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm, "
                                   "AlarmRodzaj, AlarmData, AlarmGodzina) VALUES (17, 'Note no 5', "
                                   "'Call the bank', '2024.03.07 18:05:09', 0, 0, '2024.03.07', "
                                   "'18:05')";
        // An apostrophe is doubled inside the quoted literal, so Tom's becomes 'Tom''s', while CR
        // LF passes through as it is.
        row.title = QStringLiteral("Tom's");
        row.message = QStringLiteral("it's\r\n'quoted'");
        row.state = 2;
        row.kind = 3;
        row.alarmDate = QDate(2024, 12, 31);
        row.alarmTime = QTime(0, 0);
        QTest::newRow("insert with alarm and apostrophes")
            << sql::note::insert(row)
            << "INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm, AlarmRodzaj, AlarmData, "
               "AlarmGodzina) VALUES (17, 'Tom''s', 'it''s\r\n''quoted''', '2024.03.07 18:05:09', "
               "2, 3, '2024.12.31', '00:00')";
        // Once the acknowledged moment is valid, the AlarmArchiwum column and its value are
        // appended. In the earlier inserts it was invalid, and the column was left out entirely.
        row.state = 3;
        row.acknowledged = QDateTime(QDate(2024, 3, 7), QTime(18, 5, 10));
        QTest::newRow("insert acknowledged")
            << sql::note::insert(row)
            << "INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm, AlarmRodzaj, AlarmData, "
               "AlarmGodzina, AlarmArchiwum) VALUES (17, 'Tom''s', 'it''s\r\n''quoted''', "
               "'2024.03.07 18:05:09', 3, 3, '2024.12.31', '00:00', '2024.03.07 18:05:10')";
        QTest::newRow("update")
            << sql::note::updateText(17, QStringLiteral("Note no 5"),
                                     QStringLiteral("Call the bank at 9"))
            << "UPDATE NOTATKI SET Tytul = 'Note no 5', Tresc = 'Call the bank at 9' WHERE ID = 17";
        // Null strings become empty literals '', not NULL.
        QTest::newRow("update to empty")
            << sql::note::updateText(3, QString(), QString())
            << "UPDATE NOTATKI SET Tytul = '', Tresc = '' WHERE ID = 3";
        QTest::newRow("read text under lock")
            << sql::note::selectTextForUpdate(17)
            << "SELECT Tytul, Tresc FROM NOTATKI WHERE ID = 17 WITH LOCK";
    }
    void noteStatements()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // Every row is added twice, once untouched and once changed. An empty optional means the alarm
    // is not written. A running alarm is acknowledged in both cases. Otherwise nothing is written
    // unless changed. When changed, ticked gives planned and cleared gives AlarmNone with false,
    // except that an alarm stored as none and cleared writes nothing. Unknown or negative states
    // never write.
    void alarmAfterSaveTable_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<std::optional<AlarmWrite>>("expected");
        const std::optional<AlarmWrite> none;
        const std::optional<AlarmWrite> planned = AlarmWrite{AlarmPlanned, true};
        const std::optional<AlarmWrite> off = AlarmWrite{AlarmNone, false};
        const std::optional<AlarmWrite> acknowledged = AlarmWrite{AlarmAcknowledged, false};
        for (const bool changed : {false, true}) {
            const char* c = changed ? "changed" : "untouched";
            auto row = [&](const char* name, int stored, bool ticked,
                           const std::optional<AlarmWrite>& expected) {
                // The row name gets ", untouched" or ", changed" added, so each case stays
                // distinct.
                QTest::addRow("%s, %s", name, c) << stored << ticked << changed << expected;
            };
            // An alarm the editor did not touch is left as the row holds it, also where another
            // program switched it off (stored none, ticked here) or moved it.
            row("none, ticked", AlarmNone, true, changed ? planned : none);
            row("none, cleared", AlarmNone, false, none);
            row("running, ticked", AlarmRunning, true, acknowledged);
            row("running, cleared", AlarmRunning, false, acknowledged);
            row("planned, ticked", AlarmPlanned, true, changed ? planned : none);
            row("planned, cleared", AlarmPlanned, false, changed ? off : none);
            row("acknowledged, ticked", AlarmAcknowledged, true, changed ? planned : none);
            row("acknowledged, cleared", AlarmAcknowledged, false, changed ? off : none);
            // States 4 and 7, and -1, are outside the known ones and write nothing, even when
            // changed.
            row("unknown 4, ticked", 4, true, none);
            row("unknown 7, cleared", 7, false, none);
            row("negative, ticked", -1, true, none);
            // Only the low byte of the stored value names the state.
            row("258 reads as planned", 258, false, changed ? off : none);
            row("257 reads as running", 257, true, acknowledged);
        }
    }
    void alarmAfterSaveTable()
    {
        QFETCH(int, stored);
        QFETCH(bool, ticked);
        QFETCH(bool, changed);
        QFETCH(std::optional<AlarmWrite>, expected);
        QCOMPARE(alarmAfterSave(stored, ticked, changed), expected);
    }

    // Now is fixed in alarmValidation at 14:30:20.500 on "today". Any earlier date is
    // DateBeforeToday whatever the time, and any later date is accepted, even at midnight. On
    // today the alarm must fall in a later second than now. 14:30:20.900 is refused although it is
    // 400 ms after now, 14:30:21 is accepted, and 14:30 without seconds is refused because it is
    // earlier.
    void alarmValidation_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("verdict");
        const QDate today(2024, 3, 8);
        const auto accepted = int(AlarmVerdict::Accepted);
        const auto early = int(AlarmVerdict::DateBeforeToday);
        const auto past = int(AlarmVerdict::TimeNotInFuture);
        // Now is 2024-03-08 14:30:20.500.
        QTest::newRow("yesterday, later hour") << today.addDays(-1) << QTime(23, 59) << early;
        QTest::newRow("last year") << QDate(2023, 12, 31) << QTime(15, 0) << early;
        QTest::newRow("today, earlier") << today << QTime(9, 0) << past;
        QTest::newRow("today, same second") << today << QTime(14, 30, 20) << past;
        QTest::newRow("today, same second, later ms") << today << QTime(14, 30, 20, 900) << past;
        QTest::newRow("today, next second") << today << QTime(14, 30, 21) << accepted;
        QTest::newRow("today, same minute, no seconds") << today << QTime(14, 30) << past;
        QTest::newRow("today, next minute") << today << QTime(14, 31) << accepted;
        QTest::newRow("tomorrow, midnight") << today.addDays(1) << QTime(0, 0) << accepted;
        QTest::newRow("tomorrow, earlier hour") << today.addDays(1) << QTime(1, 0) << accepted;
        QTest::newRow("next year") << QDate(2025, 1, 1) << QTime(14, 0) << accepted;
    }
    void alarmValidation()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(int, verdict);
        const QDateTime now(QDate(2024, 3, 8), QTime(14, 30, 20, 500));
        // The verdict is cast to int to match the int column.
        QCOMPARE(int(validateAlarm(date, time, now)), verdict);
    }

    // Accepted has an empty message. The two refusals have fixed texts shown to the user.
    void verdictMessages()
    {
        QCOMPARE(alarmVerdictMessage(AlarmVerdict::DateBeforeToday),
                 QStringLiteral("Alarm date can't be earlier than today's!"));
        QCOMPARE(alarmVerdictMessage(AlarmVerdict::TimeNotInFuture),
                 QStringLiteral("Alarm time must be later than the current!"));
        QVERIFY(alarmVerdictMessage(AlarmVerdict::Accepted).isEmpty());
    }

    // storedLength counts every line break as two and every other code point as one. CR LF, a lone
    // LF, a lone CR and U+2029 each count two, and LF then CR is two breaks, so four. A surrogate
    // pair counts one. An emoji with a skin-tone modifier, or a letter with a combining mark,
    // counts two. 4999 'a' and one emoji make exactly 5000.
    void memoMeasure_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("plain") << "abc" << 3;
        QTest::newRow("crlf") << "a\r\nb" << 4;
        QTest::newRow("lone lf") << "a\nb" << 4;
        QTest::newRow("lone cr") << "a\rb" << 4;
        QTest::newRow("lf cr is two breaks") << "\n\r" << 4;
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << 4;
        QTest::newRow("polish") << QString::fromUtf8("żółć") << 4;
        QTest::newRow("emoji is one character") << QString::fromUtf8("🦆") << 1;
        QTest::newRow("emoji with skin tone is two code points")
            << QString::fromUtf8("👍🏽") << 2;
        QTest::newRow("combining mark counts") << QStringLiteral("e\u0301") << 2;
        QTest::newRow("5000 with an emoji last")
            << QString(4999, u'a') + QString::fromUtf8("🦆") << 5000;
    }
    void memoMeasure()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(memo_text::storedLength(text), length);
    }

    // fitting keeps the longest start of the text whose length, measured as storedLength measures
    // it, is at most room. It never splits a break or a surrogate pair, and never parts a base
    // from its modifier or mark. Zero or negative room gives empty. For example, "ab\r\ncd" with
    // room 3 keeps "ab": after 2 units only 1 is left, and the break needs 2.
    void memoFitting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("all fits") << "abc" << 3 << "abc";
        QTest::newRow("cut") << "abcdef" << 4 << "abcd";
        QTest::newRow("no room") << "abc" << 0 << "";
        QTest::newRow("negative room") << "abc" << -5 << "";
        QTest::newRow("break needs two") << "ab\r\ncd" << 3 << "ab";
        QTest::newRow("break fits") << "ab\r\ncd" << 4 << "ab\r\n";
        QTest::newRow("lone lf needs two") << "a\nb" << 2 << "a";
        QTest::newRow("surrogate pair kept whole")
            << QString::fromUtf8("a🦆🦆") << 2 << QString::fromUtf8("a🦆");
        QTest::newRow("surrogate pair fits")
            << QString::fromUtf8("a🦆b") << 2 << QString::fromUtf8("a🦆");
        // The pair counts two, so it would make 3 with "a". Keeping the bare emoji without its
        // modifier is refused, so only "a" stays.
        QTest::newRow("emoji and its modifier kept together")
            << QString::fromUtf8("a👍🏽") << 2 << "a";
        QTest::newRow("letter and its mark kept together")
            << QStringLiteral("ae\u0301") << 2 << "a";
        QTest::newRow("emoji last at 5000")
            << QString(4999, u'a') + QString::fromUtf8("🦆") << 5000
            << QString(4999, u'a') + QString::fromUtf8("🦆");
        // At room 5000, 4999 'a' leave room for the one-unit emoji. With 5000 'a' it no longer
        // fits.
        QTest::newRow("emoji one past 5000")
            << QString(5000, u'a') + QString::fromUtf8("🦆") << 5000 << QString(5000, u'a');
    }
    void memoFitting()
    {
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(QString, fitted);
        QCOMPARE(memo_text::fitting(text, room), fitted);
    }

    // typed drops NUL and the other C0 control characters, as well as lone surrogates. Tab, CR and
    // LF stay. Characters after an ESC, such as "[31m", stay as ordinary text.
    void memoTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << "abc"
                               << "abc";
        QTest::newRow("nul") << QString::fromLatin1("ab\0cd", 5) << "abcd";
        QTest::newRow("other c0") << "a\x01\x07\x1b[31m\x1f"
                                  << "a[31m";
        QTest::newRow("tab and line breaks stay") << "a\tb\r\nc\nd\re"
                                                  << "a\tb\r\nc\nd\re";
        QTest::newRow("emoji stays") << QString::fromUtf8("🦆") << QString::fromUtf8("🦆");
        QTest::newRow("lone surrogate") << QString(QChar(0xd83e)) + u"x"_s << "x";
    }
    void memoTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(memo_text::typed(typed), kept);
    }

    // title_text::edited receives the title before and after one edit and where the insertion
    // ends. It keeps only as much of the inserted text as fits the limit of 50 code points and
    // returns the kept text and cursor. The text after the insertion stays. A cut never splits a
    // surrogate pair or parts a letter from its mark. Cursors count UTF-16 units, so 49 'a' and an
    // emoji end at 51.
    void titleEdit_data()
    {
        // before: the title before the edit; after and cursor: what the edit made and where
        // its insertion ends; then what is kept and where the cursor stays.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("keptCursor");
        const QString duck = QString::fromUtf8("🦆");
        const QString a49(49, u'a');
        const QString a50(50, u'a');
        QTest::newRow("49 and an emoji fit") << a49 << a49 + duck << 51 << a49 + duck << 51;
        QTest::newRow("50 emoji fit")
            << QString() << duck.repeated(50) << 100 << duck.repeated(50) << 100;
        QTest::newRow("emoji after 50 refused whole") << a50 << a50 + duck << 52 << a50 << 50;
        QTest::newRow("emoji after 49 emoji fits")
            << duck.repeated(49) << duck.repeated(50) << 100 << duck.repeated(50) << 100;
        // 48 'a' leave room for two code points. Two emoji fit and the third is dropped whole, so
        // the cursor moves from 54 to 52.
        QTest::newRow("paste cut to the room, never inside a pair")
            << QString(48, u'a') << QString(48, u'a') + duck.repeated(3) << 54
            << QString(48, u'a') + duck.repeated(2) << 52;
        // 48 letters plus "123" inserted at 24 is one over the limit. Only "12" is kept, the 24
        // 'b' after it stay, and the cursor ends at 26.
        QTest::newRow("paste in the middle keeps the tail")
            << QString(24, u'a') + QString(24, u'b')
            << QString(24, u'a') + u"123" + QString(24, u'b') << 27
            << QString(24, u'a') + u"12" + QString(24, u'b') << 26;
        QTest::newRow("paste replacing a selection")
            << a50 << QString(40, u'a') + QString(30, u'x') << 70
            << QString(40, u'a') + QString(10, u'x') << 50;
        // The mark would be the 51st code point, so it is refused and the 50 letters stay.
        QTest::newRow("combining mark at the limit refused, letter kept")
            << QString(50, u'e') << QString(50, u'e') + QChar(0x0301) << 51 << QString(50, u'e')
            << 50;
        QTest::newRow("combining mark counts as a character")
            << a49 << a49 + QChar(0x0301) << 50 << a49 + QChar(0x0301) << 50;
        // Only one more code point fits, but taking the e without its mark would part them, so
        // both are refused and the cursor stays at 49.
        QTest::newRow("letter with its mark not parted")
            << a49 << a49 + QStringLiteral("e\u0301") << 51 << a49 << 49;
        QTest::newRow("nul dropped")
            << QString() << QString::fromLatin1("ab\0cd", 5) << 5 << "abcd" << 4;
        // Line breaks and tabs keep the words apart on the title's one line.
        QTest::newRow("tab and CR LF become spaces") << "ab"
                                                     << "a\t\r\nxb" << 5 << "a  xb" << 4;
        // U+2028, U+2029, U+0085 and LF are each one unit and become one space, so the length and
        // cursor stay 31.
        QTest::newRow("separators become spaces")
            << QString() << QStringLiteral("First\u2028Second\u2029Third\u0085Fourth\nFifth") << 31
            << "First Second Third Fourth Fifth" << 31;
        QTest::newRow("lone CR and vertical tab become spaces")
            << QString() << QStringLiteral("one\rtwo\vthree") << 13 << "one two three" << 13;
        QTest::newRow("lone surrogate dropped")
            << QString() << QString(QChar(0xd83e)) + u"x" << 2 << "x" << 1;
        // A shorter text after the edit is returned as it is.
        QTest::newRow("deleting is left alone") << "abc"
                                                << "ac" << 1 << "ac" << 1;
    }
    void titleEdit()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        QFETCH(QString, kept);
        QFETCH(int, keptCursor);
        const code_points::Edit edit = title_text::edited(before, after, cursor);
        QCOMPARE(edit.text, kept);
        QCOMPARE(int(edit.cursor), keptCursor);
    }

    // toStored turns each U+2029 into CR LF. Tab, no-break space and U+2028 pass through
    // unchanged.
    void memoStoredForm()
    {
        QCOMPARE(memo_text::toStored(QStringLiteral("a\u2029\u2029b")),
                 QStringLiteral("a\r\n\r\nb"));
        // Characters the editor keeps as they are.
        const QString kept = QStringLiteral("tab\there\u00a0nbsp\u2028line separator");
        QCOMPARE(memo_text::toStored(kept), kept);
    }

    // What a save forced by the end of the program stores of the alarm: OK's rule where OK
    // would accept, the stored alarm where it would refuse.
    void quitAlarm_data()
    {
        // The rows give LeaveStored exactly where the box is ticked, the verdict refuses, and the
        // note is either new or its alarm was changed. Everything else stores the alarm as shown,
        // such as an unticked box, or an existing note's alarm left untouched after its moment
        // passed.
        QTest::addColumn<bool>("newNote");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<AlarmVerdict>("verdict");
        QTest::addColumn<QuitAlarm>("expected");
        // past and now are short names for the DateBeforeToday and TimeNotInFuture verdicts.
        const auto accepted = AlarmVerdict::Accepted;
        const auto past = AlarmVerdict::DateBeforeToday;
        const auto now = AlarmVerdict::TimeNotInFuture;
        QTest::newRow("new, no alarm") << true << false << false << past << QuitAlarm::AsShown;
        QTest::newRow("new, untouched box, refused moment")
            << true << false << true << past << QuitAlarm::AsShown;
        QTest::newRow("new, future alarm")
            << true << true << true << accepted << QuitAlarm::AsShown;
        QTest::newRow("new, past date") << true << true << true << past << QuitAlarm::LeaveStored;
        QTest::newRow("new, time come") << true << true << false << now << QuitAlarm::LeaveStored;
        QTest::newRow("existing, alarm untouched, moment passed")
            << false << true << false << past << QuitAlarm::AsShown;
        QTest::newRow("existing, alarm moved to the past")
            << false << true << true << past << QuitAlarm::LeaveStored;
        QTest::newRow("existing, alarm moved to the future")
            << false << true << true << accepted << QuitAlarm::AsShown;
        QTest::newRow("existing, alarm switched off")
            << false << false << true << past << QuitAlarm::AsShown;
    }
    void quitAlarm()
    {
        QFETCH(bool, newNote);
        QFETCH(bool, ticked);
        QFETCH(bool, changed);
        QFETCH(AlarmVerdict, verdict);
        QFETCH(QuitAlarm, expected);
        QCOMPARE(::quitAlarm(EditorAlarmState{newNote, ticked, changed}, verdict), expected);
    }

    // note_copy::title appends " (copy)". If the result would pass the title limit, it shortens
    // the original: 50 'x' become 43 and the 7-character suffix. An empty title gives "(copy)"
    // without a leading space.
    void copyTitle_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << u"Shared note"_s << u"Shared note (copy)"_s;
        QTest::newRow("empty") << QString() << u"(copy)"_s;
        const QString fifty = QString(50, u'x');
        QTest::newRow("full title is shortened to fit")
            << fifty << QString(43, u'x') + u" (copy)"_s;
        // An emoji is one character of the title and is not cut in half.
        const QString emoji = QString(42, u'x') + u"\U0001F600\U0001F600"_s;
        // 42 'x' and two emoji make 44 code points. With the 7-code-point suffix only 43 fit, so
        // the second emoji is dropped whole.
        QTest::newRow("emoji at the cut") << emoji << QString(42, u'x') + u"\U0001F600 (copy)"_s;
    }
    void copyTitle()
    {
        QFETCH(QString, original);
        QFETCH(QString, expected);
        QCOMPARE(note_copy::title(original), expected);
        // Any result must stay within kMaxLength code points.
        QVERIFY(code_points::count(note_copy::title(original)) <= title_text::kMaxLength);
    }

    // note_copy::alarm gives a copy's state from the alarm the editor holds, against now fixed in
    // copyAlarm. An unticked alarm gives none. A one-off ahead is planned, and one already passed,
    // even earlier today, is acknowledged. An acknowledged alarm the user did not touch stays
    // acknowledged even when ahead, but becomes planned once the user sets it again. Daily and
    // weekly alarms look at their next occurrence.
    void copyAlarm_data()
    {
        QTest::addColumn<note_copy::HeldAlarm>("held");
        QTest::addColumn<int>("state");
        const QDate today(2030, 5, 15); // a Wednesday; now is 14:30:20
        const auto held = [&](bool ticked, int kind, QDate date, QTime time, int loaded,
                              bool changed) {
            return note_copy::HeldAlarm{ticked, kind, date, time, loaded, changed};
        };
        QTest::newRow("off") << held(false, AlarmOnce, today.addDays(1), QTime(9, 0), AlarmPlanned,
                                     false)
                             << int(AlarmNone);
        QTest::newRow("one-off ahead")
            << held(true, AlarmOnce, today.addDays(1), QTime(9, 0), AlarmPlanned, false)
            << int(AlarmPlanned);
        QTest::newRow("one-off passed")
            << held(true, AlarmOnce, today.addDays(-1), QTime(9, 0), AlarmPlanned, false)
            << int(AlarmAcknowledged);
        QTest::newRow("one-off passed earlier today")
            << held(true, AlarmOnce, today, QTime(14, 0), AlarmPlanned, false)
            << int(AlarmAcknowledged);
        QTest::newRow("acknowledged, untouched, moment ahead")
            << held(true, AlarmOnce, today.addDays(3), QTime(9, 0), AlarmAcknowledged, false)
            << int(AlarmAcknowledged);
        QTest::newRow("acknowledged, set again by the user")
            << held(true, AlarmOnce, today.addDays(3), QTime(9, 0), AlarmAcknowledged, true)
            << int(AlarmPlanned);
        // Loaded -1 stands for an alarm with no stored state, as a new note has.
        QTest::newRow("new note's alarm ahead")
            << held(true, AlarmOnce, today, QTime(15, 0), -1, true) << int(AlarmPlanned);
        // Today's 08:00 has come, so the daily alarm is acknowledged. For 18:00 it is still
        // planned.
        QTest::newRow("daily, today's time come")
            << held(true, AlarmDaily, today.addDays(-30), QTime(8, 0), AlarmPlanned, false)
            << int(AlarmAcknowledged);
        QTest::newRow("daily, today's time ahead")
            << held(true, AlarmDaily, today.addDays(-30), QTime(18, 0), AlarmPlanned, false)
            << int(AlarmPlanned);
        // Eight days before a Wednesday is a Tuesday, so no weekly occurrence falls today and the
        // alarm stays planned.
        QTest::newRow("weekly, another weekday")
            << held(true, AlarmWeekly, today.addDays(-8), QTime(8, 0), AlarmPlanned, false)
            << int(AlarmPlanned);
    }
    void copyAlarm()
    {
        QFETCH(note_copy::HeldAlarm, held);
        QFETCH(int, state);
        const QDateTime now(QDate(2030, 5, 15), QTime(14, 30, 20));
        const note_copy::CopyAlarm copy = note_copy::alarm(held, now);
        QCOMPARE(copy.state, state);
        // An acknowledged copy is acknowledged now, so that no occurrence before now rings.
        QCOMPARE(copy.acknowledged, state == AlarmAcknowledged ? now : QDateTime());
    }

    // alarmEditedBetween compares the alarm as loaded with the alarm stored now. Firing or
    // acknowledging changes only the state and is no edit. Switching off or on, or moving the
    // date, time or kind, is an edit. Between two alarms that are both off, differing schedule
    // columns do not count. The state is compared by its low byte.
    void alarmEditedBetween_data()
    {
        QTest::addColumn<note_store::LoadedAlarm>("before");
        QTest::addColumn<note_store::LoadedAlarm>("after");
        QTest::addColumn<bool>("edited");
        const QDate day(2030, 5, 1);
        const QTime time(8, 15, 40);
        const note_store::LoadedAlarm planned{AlarmPlanned, AlarmOnce, day, time};
        // Each row differs from planned in the single field that the lambda changes.
        auto with = [&](auto change) {
            note_store::LoadedAlarm alarm = planned;
            change(alarm);
            return alarm;
        };
        QTest::newRow("same") << planned << planned << false;
        QTest::newRow("fired") << planned << with([](auto& a) { a.state = AlarmRunning; }) << false;
        QTest::newRow("acknowledged")
            << planned << with([](auto& a) { a.state = AlarmAcknowledged; }) << false;
        QTest::newRow("switched off")
            << planned << with([](auto& a) { a.state = AlarmNone; }) << true;
        QTest::newRow("moved a year")
            << planned << with([&](auto& a) { a.date = day.addYears(1); }) << true;
        QTest::newRow("another time")
            << planned << with([](auto& a) { a.time = QTime(9, 0); }) << true;
        QTest::newRow("another kind")
            << planned << with([](auto& a) { a.kind = AlarmDaily; }) << true;
        const note_store::LoadedAlarm off = with([](auto& a) { a.state = AlarmNone; });
        QTest::newRow("switched on") << off << planned << true;
        QTest::newRow("off, schedule columns differ") << off << with([&](auto& a) {
            a.state = AlarmNone;
            a.date = day.addDays(3);
        }) << false;
        // Only the low byte of the stored value names the state.
        QTest::newRow("258 is planned") << planned << with([](auto& a) { a.state = 258; }) << false;
    }
    void alarmEditedBetween()
    {
        QFETCH(note_store::LoadedAlarm, before);
        QFETCH(note_store::LoadedAlarm, after);
        QFETCH(bool, edited);
        QCOMPARE(note_store::alarmEditedBetween(before, after), edited);
    }
};

QTEST_GUILESS_MAIN(TestNoteLogic)
#include "TestNoteLogic.moc"

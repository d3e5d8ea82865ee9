/*
 * Builds benchmark note databases. Each public function names a cache directory after its
 * parameters, copies the empty database file there, fills it through TDM and writes a marker file,
 * so later runs with the same parameters reuse the file. There are three fills. fill sends one
 * INSERT per note in a single transaction, and fillAlarms does the same with alarm columns set on
 * every note. fillInBlocks has the engine generate each block of notes itself. All three draw from
 * fixed seeds, so a given plan yields the same notes on every run, and that is what lets the
 * cached file stand in for a fresh fill.
 */
#include "BenchDatabase.h"

#include "core/storage/AlarmColumns.h"
#include "core/storage/DataModule.h"
#include "core/storage/SqlText.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

namespace bench {
namespace {

// The vocabulary of generated titles and messages; the last two rows include words with non-ASCII
// letters, so stored text is not all ASCII.
const QStringList kWords = {
    QStringLiteral("meeting"),   QStringLiteral("milk"),         QStringLiteral("invoice"),
    QStringLiteral("report"),    QStringLiteral("call"),         QStringLiteral("dentist"),
    QStringLiteral("project"),   QStringLiteral("budget"),       QStringLiteral("shopping"),
    QStringLiteral("list"),      QStringLiteral("bread"),        QStringLiteral("garden"),
    QStringLiteral("birthday"),  QStringLiteral("present"),      QStringLiteral("train"),
    QStringLiteral("ticket"),    QStringLiteral("holiday"),      QStringLiteral("plan"),
    QStringLiteral("review"),    QStringLiteral("code"),         QStringLiteral("notes"),
    QStringLiteral("doctor"),    QStringLiteral("school"),       QStringLiteral("homework"),
    QStringLiteral("weekend"),   QStringLiteral("car"),          QStringLiteral("service"),
    QStringLiteral("insurance"), QStringLiteral("tax"),          QStringLiteral("return"),
    QStringLiteral("password"),  QStringLiteral("bank"),         QStringLiteral("transfer"),
    QStringLiteral("recipe"),    QStringLiteral("cake"),         QStringLiteral("flowers"),
    QStringLiteral("the"),       QStringLiteral("and"),          QStringLiteral("for"),
    QStringLiteral("with"),      QStringLiteral("tomorrow"),     QStringLiteral("monday"),
    QStringLiteral("friday"),    QStringLiteral("office"),       QStringLiteral("email"),
    QStringLiteral("answer"),    QStringLiteral("client"),       QStringLiteral("deadline"),
    QString::fromUtf8("zakupy"), QString::fromUtf8("spotkanie"), QString::fromUtf8("żółw"),
    QString::fromUtf8("łódź"),   QString::fromUtf8("jutro"),     QString::fromUtf8("święta"),
};

// Draws a target length from minChars to maxChars inclusive, e.g. 5 and 50 give bounded(46), so 0
// to 45 plus 5. It joins random words with a space, or about one time in twelve a newline, until
// the text reaches that length. It then cuts to exactly that length, so the last word may be cut.
// A target of 0 never enters the loop and yields an empty text. Lengths count UTF-16 units.
QString words(QRandomGenerator& random, int minChars, int maxChars)
{
    const int target = minChars + int(random.bounded(maxChars - minChars + 1));
    QString text;
    while (text.size() < target) {
        if (!text.isEmpty())
            text += QLatin1Char(random.bounded(12) == 0 ? '\n' : ' ');
        text += kWords.at(random.bounded(int(kWords.size())));
    }
    text.truncate(target);
    return text;
}

// Writes IDs 1 to plan.notes, each note 1500 seconds older than the one before, in one
// transaction. The first plan.running notes get a running alarm. Of the rest, one note in every
// plannedEvery gets a planned or an acknowledged alarm, chosen by a coin flip.
void fill(TDM& dm, const FillPlan& plan)
{
    QRandomGenerator random(20240501);
    const QDateTime newest(QDate(2024, 5, 1), QTime(18, 0));
    // With 1000 notes and 10 planned this is 100, and notes with i % 100 == 50 are picked. It is
    // at least 1, so more planned than notes picks every note (i % 1 == 1 / 2 == 0). It is 0 when
    // none are planned, which turns the test off.
    const int plannedEvery = plan.planned > 0 ? std::max(1, plan.notes / plan.planned) : 0;
    dm.transact([&](DbSession& db) {
        for (int i = 0; i < plan.notes; ++i) {
            const qint32 id = i + 1;
            // Note 1 is the newest; running alarms are the newest notes.
            const QDateTime created = newest.addSecs(-qint64(i) * 1500);
            int state = AlarmNone;
            if (i < plan.running)
                state = AlarmRunning;
            else if (plannedEvery > 0 && i % plannedEvery == plannedEvery / 2)
                state = random.bounded(2) ? AlarmPlanned : AlarmAcknowledged;
            // Notes without an alarm get NULL kind, date and time; alarmed ones get a daily alarm
            // on their creation day at 9:00.
            QString alarm = QStringLiteral("NULL, NULL, NULL");
            if (state != AlarmNone) {
                alarm = sql::number(AlarmDaily) + QStringLiteral(", ") +
                        sql::dateLiteral(created.date()) + QStringLiteral(", ") +
                        sql::timeLiteral(QTime(9, 0));
            }
            db.execute(QStringLiteral("INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm, "
                                      "AlarmRodzaj, AlarmData, AlarmGodzina) VALUES (") +
                       sql::number(id) + QStringLiteral(", ") + sql::quoted(words(random, 5, 50)) +
                       QStringLiteral(", ") + sql::quoted(words(random, 0, 2000)) +
                       QStringLiteral(", ") + sql::timestampLiteral(created) +
                       QStringLiteral(", ") + sql::number(state) + QStringLiteral(", ") + alarm +
                       QStringLiteral(")"));
        }
        // The IDs above were written directly rather than drawn from the sequence, so it is
        // restarted at the highest ID inserted.
        db.execute(QStringLiteral("ALTER SEQUENCE GenNotka RESTART WITH ") +
                   sql::number(plan.notes));
    });
}

// Lays out notes as fill does, but every note carries an alarm at a random time, with kinds
// cycling through i % 5. One-off alarms get a date in 2099, and half of them stay planned with no
// acknowledgment. All other alarms are acknowledged late in 2099 and dated from 2020 on.
void fillAlarms(TDM& dm, int notes)
{
    // A fixed seed, so every run writes the same notes, which the cache relies on.
    QRandomGenerator random(20240502);
    const QDateTime newest(QDate(2024, 5, 1), QTime(18, 0));
    dm.transact([&](DbSession& db) {
        for (int i = 0; i < notes; ++i) {
            const qint32 id = i + 1;
            const QDateTime created = newest.addSecs(-qint64(i) * 1500);
            const int kind = i % 5;
            const QTime time(int(random.bounded(24)), int(random.bounded(60)));
            int state = AlarmAcknowledged;
            // A day within 5 * 365 days of 2020-01-01, kept only for alarms that are not one-off.
            QDate date = QDate(2020, 1, 1).addDays(random.bounded(5 * 365));
            QString acknowledged =
                sql::timestampLiteral(QDateTime(QDate(2099, 12, 31), QTime(23, 0)));
            if (kind == AlarmOnce) {
                date = QDate(2099, 1, 1).addDays(random.bounded(300));
                if (random.bounded(2)) {
                    state = AlarmPlanned;
                    acknowledged = QStringLiteral("NULL");
                }
            }
            db.execute(QStringLiteral("INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm, "
                                      "AlarmRodzaj, AlarmData, AlarmGodzina, AlarmArchiwum) "
                                      "VALUES (") +
                       sql::number(id) + QStringLiteral(", ") + sql::quoted(words(random, 5, 50)) +
                       QStringLiteral(", ") + sql::quoted(words(random, 0, 2000)) +
                       QStringLiteral(", ") + sql::timestampLiteral(created) +
                       QStringLiteral(", ") + sql::number(state) + QStringLiteral(", ") +
                       sql::number(kind) + QStringLiteral(", ") + sql::dateLiteral(date) +
                       QStringLiteral(", ") + sql::timeLiteral(time) + QStringLiteral(", ") +
                       acknowledged + QStringLiteral(")"));
        }
        db.execute(QStringLiteral("ALTER SEQUENCE GenNotka RESTART WITH ") + sql::number(notes));
    });
}

// Fills the table in blocks of notes, each block one EXECUTE BLOCK and one transaction. The
// loop draws from a linear congruential generator seeded with the block's first note, so the
// notes do not depend on the block size.
void fillInBlocks(TDM& dm, const FillPlan& plan)
{
    constexpr int kBlock = 20000;
    // The SQL below keeps each cut inside the source text. titleSize is 5 + MOD(r / 16, 46), so 5
    // to 50 before TRIM, and titleAt is at most 1 + 5949 = 5950, so a title ends by 5999. textSize
    // is 0 to 2000 and textAt is at most 4000, so a message also ends by 5999.
    constexpr int kSourceChars = 6000;
    constexpr int kLongestTitle = 50;
    constexpr int kLongestMessage = 2000;
    QRandomGenerator random(20240503);
    // One text of exactly kSourceChars characters, built once and sent as a literal in every
    // block; all titles and messages are substrings of it.
    const QString source = words(random, kSourceChars, kSourceChars);
    const int plannedEvery = plan.planned > 0 ? std::max(1, plan.notes / plan.planned) : 0;
    QElapsedTimer timer;
    timer.start();
    // Each block covers notes first to last - 1, e.g. 0 to 19999 and then 20000 to 39999, and a
    // shorter final block stops at plan.notes.
    for (int first = 0; first < plan.notes; first += kBlock) {
        const int last = std::min(plan.notes, first + kBlock);
        // Note 1 is the newest; running alarms are the newest notes.
        const QString block =
            QStringLiteral(
                "EXECUTE BLOCK AS\n"
                "DECLARE i INTEGER = %1;\n"
                "DECLARE r BIGINT;\n"
                "DECLARE created TIMESTAMP;\n"
                "DECLARE state SMALLINT;\n"
                "DECLARE titleAt INTEGER;\n"
                "DECLARE titleSize INTEGER;\n"
                "DECLARE textAt INTEGER;\n"
                "DECLARE textSize INTEGER;\n"
                "DECLARE source VARCHAR(%3) CHARACTER SET UTF8 = %4;\n"
                "BEGIN\n"
                "  WHILE (i < %2) DO\n"
                "  BEGIN\n"
                "    r = MOD(i * 2654435 + 20240503, 2147483648);\n"
                "    r = MOD(r * 1103515245 + 12345, 2147483648);\n"
                "    titleSize = 5 + MOD(r / 16, %5 - 4);\n"
                "    r = MOD(r * 1103515245 + 12345, 2147483648);\n"
                "    titleAt = 1 + MOD(r / 16, %3 - %5);\n"
                "    r = MOD(r * 1103515245 + 12345, 2147483648);\n"
                "    textSize = MOD(r / 16, %6 + 1);\n"
                "    r = MOD(r * 1103515245 + 12345, 2147483648);\n"
                "    textAt = 1 + MOD(r / 16, %3 - %6);\n"
                "    created = DATEADD(SECOND, -1500 * i, TIMESTAMP '2024-05-01 18:00:00');\n"
                "    state = %7;\n"
                "    IF (i < %8) THEN state = %9;\n"
                "    ELSE IF (%10 > 0 AND MOD(i, %10) = %10 / 2) THEN\n"
                "      state = IIF(MOD(r / 256, 2) = 0, %11, %12);\n"
                "    IF (state = %7) THEN\n"
                "      INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm)\n"
                "      VALUES (:i + 1, TRIM(SUBSTRING(:source FROM :titleAt FOR :titleSize)),\n"
                "              SUBSTRING(:source FROM :textAt FOR :textSize), :created, :state);\n"
                "    ELSE\n"
                "      INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm, AlarmRodzaj,\n"
                "                           AlarmData, AlarmGodzina)\n"
                "      VALUES (:i + 1, TRIM(SUBSTRING(:source FROM :titleAt FOR :titleSize)),\n"
                "              SUBSTRING(:source FROM :textAt FOR :textSize), :created, :state,\n"
                "              %13, CAST(:created AS DATE), TIME '09:00:00');\n"
                "    i = i + 1;\n"
                "  END\n"
                "END")
                .arg(first)
                .arg(last)
                .arg(kSourceChars)
                .arg(sql::quoted(source))
                .arg(kLongestTitle)
                .arg(kLongestMessage)
                .arg(int(AlarmNone))
                .arg(plan.running)
                .arg(int(AlarmRunning))
                .arg(plannedEvery)
                .arg(int(AlarmPlanned))
                .arg(int(AlarmAcknowledged))
                .arg(int(AlarmDaily));
        // One statement in its own transaction per block. Notes without an alarm leave the alarm
        // kind, date and time out of the INSERT. Alarmed ones get a daily alarm on their creation
        // day at 9:00, as in fill.
        dm.transact([&](DbSession& db) { db.execute(block); });
        std::printf("  %d notes, %.1f s\r", last, double(timer.elapsed()) / 1000.0);
        std::fflush(stdout);
    }
    std::printf("\n");
    // Run once after all blocks, since the block loops write IDs directly and never draw from the
    // sequence.
    dm.transact([&](DbSession& db) {
        db.execute(QStringLiteral("ALTER SEQUENCE GenNotka RESTART WITH ") +
                   sql::number(plan.notes));
    });
}

// A database file in its own cache directory, filled once by fillWith.
template <typename Fill>
QString cachedDatabase(const QString& cacheDirectory, const QString& emptyDatabase,
                       const QString& name, int notes, Fill fillWith)
{
    // The name carries the fill's parameters and a suffix, so each distinct plan gets a directory
    // of its own.
    const QString directory = cacheDirectory + QLatin1Char('/') + name;
    const QString path = directory + QStringLiteral("/dbn.ib");
    const QString done = directory + QStringLiteral("/filled");
    // The marker is written only after the fill has returned, so a fill that did not finish leaves
    // no marker and is redone from scratch.
    if (QFile::exists(done))
        return path;

    // Clears whatever an unfinished fill left behind; QFile::copy does not overwrite an existing
    // file.
    QDir(directory).removeRecursively();
    QDir().mkpath(directory);
    if (!QFile::copy(emptyDatabase, path))
        qFatal("cannot copy %s to %s", qPrintable(emptyDatabase), qPrintable(path));
    // Owner read and write, so the copy is writable whatever permissions the empty database had.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::printf("Filling %s with %d notes...\n", qPrintable(path), notes);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    {
        // The TDM is destroyed at the end of this block, closing the database before the marker is
        // written.
        TDM dm(path);
        fillWith(dm);
    }
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
    std::printf("  filled in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return path;
}

} // namespace

// Cached as alarms-<notes>-v1; notes is captured by value for the one call cachedDatabase makes
// when no finished fill exists.
QString filledAlarmDatabase(const QString& cacheDirectory, const QString& emptyDatabase, int notes)
{
    return cachedDatabase(cacheDirectory, emptyDatabase, QStringLiteral("alarms-%1-v1").arg(notes),
                          notes, [notes](TDM& dm) { fillAlarms(dm, notes); });
}

QString bulkFilledDatabase(const QString& cacheDirectory, const QString& emptyDatabase,
                           const FillPlan& plan)
{
    // plan is captured by reference, which holds because cachedDatabase runs the fill before it
    // returns.
    return cachedDatabase(
        cacheDirectory, emptyDatabase,
        QStringLiteral("bulk-%1-%2-%3-v1").arg(plan.notes).arg(plan.running).arg(plan.planned),
        plan.notes, [&plan](TDM& dm) { fillInBlocks(dm, plan); });
}

// Performs the same steps as cachedDatabase, with fill as the filling step and
// notes-<notes>-<running>-<planned>-v1 as the directory.
QString filledDatabase(const QString& cacheDirectory, const QString& emptyDatabase,
                       const FillPlan& plan)
{
    const QString name =
        QStringLiteral("notes-%1-%2-%3-v1").arg(plan.notes).arg(plan.running).arg(plan.planned);
    const QString directory = cacheDirectory + QLatin1Char('/') + name;
    const QString path = directory + QStringLiteral("/dbn.ib");
    const QString done = directory + QStringLiteral("/filled");
    if (QFile::exists(done))
        return path;

    QDir(directory).removeRecursively();
    QDir().mkpath(directory);
    if (!QFile::copy(emptyDatabase, path))
        qFatal("cannot copy %s to %s", qPrintable(emptyDatabase), qPrintable(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::printf("Filling %s with %d notes...\n", qPrintable(path), plan.notes);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    {
        TDM dm(path);
        fill(dm, plan);
    }
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
    std::printf("  filled in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return path;
}

} // namespace bench

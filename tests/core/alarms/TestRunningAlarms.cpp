#include "core/alarms/RunningAlarms.h"
#include "core/storage/DataModule.h"
#include "core/storage/NoteListStore.h"
#include "support/NoteListDriver.h"
#include "support/TestDatabase.h"

#include <QtTest>

// The titles of the running alarms, as the tray shows them.
class TestRunningAlarms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only notes whose alarm is running, newest first, whatever order they were stored in.
    void runningTitlesNewestFirst()
    {
        TestDatabase db;
        insertNote(db, 1, QStringLiteral("middle"), QStringLiteral("2024.03.01 10:00:00"), 1);
        insertNote(db, 2, QStringLiteral("planned"), QStringLiteral("2024.05.01 10:00:00"), 2);
        insertNote(db, 3, QStringLiteral("oldest"), QStringLiteral("2023.12.31 23:59:00"), 1);
        insertNote(db, 4, QStringLiteral("plain"), QStringLiteral("2024.06.01 10:00:00"), 0);
        insertNote(db, 5, QStringLiteral("newest"), QStringLiteral("2024.04.01 08:00:00"), 1);
        insertNote(db, 6, QStringLiteral("acknowledged"), QStringLiteral("2024.07.01 10:00:00"), 3);
        TDM dm(db.path());
        QCOMPARE(running_alarms::titles(dm),
                 (QStringList{QStringLiteral("newest"), QStringLiteral("middle"),
                              QStringLiteral("oldest")}));
    }

    // The read goes through the index on Alarm, not along every note's entry of the index on
    // the creation time: it is run on the window's thread after every fill of the list.
    void readThroughTheAlarmIndex()
    {
        TestDatabase db;
        TDM dm(db.path());
        QVERIFY(dm.Connect());
        const QString statement = running_alarms::titlesStatement();
        const QString plan = note_list_store::plans(dm, {statement, statement}).first();
        QVERIFY2(plan.contains(QStringLiteral("NOTATKI_ALARM")), qPrintable(plan));
        QVERIFY2(!plan.contains(QStringLiteral("ORDER")), qPrintable(plan));
    }
};

QTEST_MAIN(TestRunningAlarms)
#include "TestRunningAlarms.moc"

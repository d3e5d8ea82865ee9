#include "core/list/NoteListRows.h"

#include <QtTest>

namespace {

// Row i of a fill: its ID, title, day, time and image follow from i, so any row can be checked
// alone. Titles vary in length (empty ones included) and hold letters of several UTF-8 widths.
qint32 idOf(qsizetype i)
{
    return qint32(1000000 - i);
}
QByteArray titleOf(qsizetype i)
{
    return QByteArray("t").repeated(int(i % 7)) + QByteArray::number(i) +
           (i % 3 == 0 ? QByteArray("\xc5\xbc\xf0\x9f\x98\x80") : QByteArray());
}
QDate dayOf(qsizetype i)
{
    return QDate(2024, 1, 1).addDays(i % 400);
}
QTime timeOf(qsizetype i)
{
    return QTime(0, 0).addSecs(int(i % 86400));
}
int imageOf(qsizetype i)
{
    return int(i % 5);
}

void appendRow(NoteRows& rows, qsizetype i)
{
    rows.append(idOf(i), titleOf(i), dayOf(i), timeOf(i), imageOf(i), int(i % 4));
}

// Fails with the first row that does not read back as it was appended.
void verifyRows(const NoteRows& rows, qsizetype count)
{
    QCOMPARE(rows.size(), count);
    qsizetype text = 0;
    for (qsizetype i = 0; i < count; ++i) {
        text += titleOf(i).size();
        if (rows.id(i) != idOf(i) || rows.title(i) != QString::fromUtf8(titleOf(i)) ||
            rows.created(i) != QDateTime(dayOf(i), timeOf(i)) || rows.image(i) != imageOf(i) ||
            rows.alarmState(i) != int(i % 4))
            QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(i)));
    }
    QCOMPARE(rows.textBytes(), text);
}

} // namespace

// The list's row store, whose rows live in chunks: every row reads back as it was appended,
// on both sides of each chunk's edge, however the rows came in.
class TestNoteRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsReadBackAcrossChunks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("batch"); // 0: one row at a time into the store itself
        QTest::newRow("one chunk, less one") << 65535 << 0;
        QTest::newRow("one chunk exactly") << 65536 << 0;
        QTest::newRow("into a third chunk") << 140000 << 0;
        QTest::newRow("batches across chunk edges") << 140000 << 4999;
        QTest::newRow("batches of a chunk and more") << 200000 << 70000;
    }
    void rowsReadBackAcrossChunks()
    {
        QFETCH(int, count);
        QFETCH(int, batch);
        NoteRows rows;
        if (batch == 0) {
            for (qsizetype i = 0; i < count; ++i)
                appendRow(rows, i);
        } else {
            for (qsizetype first = 0; first < count; first += batch) {
                NoteRows part;
                for (qsizetype i = first; i < std::min<qsizetype>(first + batch, count); ++i)
                    appendRow(part, i);
                rows.append(part);
            }
        }
        rows.squeeze();
        verifyRows(rows, count);

        const QList<qint32> ids = rows.ids();
        QCOMPARE(ids.size(), count);
        QCOMPARE(ids.first(), idOf(0));
        QCOMPARE(ids.last(), idOf(count - 1));
        QCOMPARE(ids.at(65536 % count), idOf(65536 % count));
        for (const qsizetype i :
             {qsizetype(0), qsizetype(std::min(65535, count - 2)), qsizetype(count - 1)})
            QCOMPARE(rows.indexOf(idOf(i)), i);
        QCOMPARE(rows.indexOf(-5), qsizetype(-1));

        // A row's image changes in place, also past the first chunk.
        rows.setImage(count - 1, 4);
        QCOMPARE(rows.image(count - 1), 4);
        QCOMPARE(rows.image(count - 2), imageOf(count - 2));

        // Emptied, the store starts afresh.
        rows.clear();
        QVERIFY(rows.isEmpty());
        QCOMPARE(rows.textBytes(), qsizetype(0));
        for (qsizetype i = 0; i < 3; ++i)
            appendRow(rows, i);
        verifyRows(rows, 3);
    }

    // The first and last days a timestamp column holds read back as stored; a row without a
    // valid creation date has no moment and no date text.
    void creationDaysAtTheEdges()
    {
        NoteRows rows;
        rows.append(1, "first", QDate(1, 1, 1), QTime(0, 0), 0, 0);
        rows.append(2, "last", QDate(9999, 12, 31), QTime(23, 59, 59), 0, 0);
        rows.append(3, "none", QDate(), QTime(), 0, 0);
        QCOMPARE(rows.created(0), QDateTime(QDate(1, 1, 1), QTime(0, 0)));
        QCOMPARE(rows.dateText(0), QStringLiteral("0001-01-01 00:00"));
        QCOMPARE(rows.created(1), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        QCOMPARE(rows.dateText(1), QStringLiteral("9999-12-31 23:59"));
        QVERIFY(!rows.created(2).isValid());
        QCOMPARE(rows.dateText(2), QString());
    }
};

QTEST_MAIN(TestNoteRows)
#include "TestNoteRows.moc"

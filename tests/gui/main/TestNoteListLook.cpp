#include "gui/main/FormMain.h"
#include "gui/main/NoteListView.h"
#include "support/NoteListDriver.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

// The note list as drawn in a window wider than its columns: like a report-style list, the
// header and each row's background reach the right edge of the view.
class TestNoteListLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerAndRowsReachTheRightEdge()
    {
        TestDatabase db;
        insertNote(db, 1, QStringLiteral("first"), QStringLiteral("2024.01.01 10:00:00"));
        insertNote(db, 2, QStringLiteral("second"), QStringLiteral("2024.01.02 10:00:00"));
        insertNote(db, 3, QStringLiteral("third"), QStringLiteral("2024.01.03 10:00:00"));
        auto dm = db.open();
        TFormMain form(*dm, quietWindowOptions());
        form.resize(600, 400);
        QVERIFY(openMainWindow(form));
        QCOMPARE(listedTitles(form), (QStringList{u"third"_s, u"second"_s, u"first"_s}));
        clickRow(form, 1);
        // The selection stays shown in the search box's turn; the list's focus frame, which
        // tints the columns it spans, is not what this looks at.
        form.SzukanyCiag->setFocus();
        QTRY_VERIFY(form.SzukanyCiag->hasFocus());

        NoteListView* list = form.LVNotatki;
        QHeaderView* header = list->header();
        const int columnsEnd = header->sectionPosition(1) + header->sectionSize(1);
        QVERIFY2(columnsEnd + 40 < list->viewport()->width(), "the window is not wider");
        const int nearEdge = list->viewport()->width() - 4;

        // The header beyond the last column looks like a column header without a caption:
        // compared with the empty right part of the "Date" header, row by row.
        const QImage headerImage = header->grab().toImage();
        for (int y = 2; y < header->height() - 2; ++y)
            QVERIFY2(headerImage.pixelColor(nearEdge, y) ==
                         headerImage.pixelColor(columnsEnd - 6, y),
                     qPrintable(QStringLiteral("header line %1").arg(y)));

        // Each row's colour, the selection's included, goes on to the edge: compared with the
        // empty right part of its title cell.
        const QImage rows = list->viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            const int y = rect.center().y();
            QVERIFY2(rows.pixelColor(nearEdge, y) == rows.pixelColor(rect.right() - 10, y),
                     qPrintable(QStringLiteral("row %1").arg(row)));
        }
        // The stripes differ, or the check above proves nothing.
        const int y0 = list->visualRect(list->model()->index(0, 1)).center().y();
        const int y1 = list->visualRect(list->model()->index(1, 1)).center().y();
        const int y2 = list->visualRect(list->model()->index(2, 1)).center().y();
        QVERIFY(rows.pixelColor(nearEdge, y0) != rows.pixelColor(nearEdge, y1));
        QVERIFY(rows.pixelColor(nearEdge, y0) != rows.pixelColor(nearEdge, y2) ||
                rows.pixelColor(nearEdge, y1) != rows.pixelColor(nearEdge, y2));
    }

    // Every row is as high as the tallest of its cells needs, the first one filled as much as
    // any later one; a larger font makes all of them higher, also those already listed.
    void rowsFitTheirCells()
    {
        TestDatabase db;
        insertNote(db, 1, QStringLiteral("plain"), QStringLiteral("2024.01.01 10:00:00"));
        insertNote(db, 2, QStringLiteral("alarm"), QStringLiteral("2024.01.02 10:00:00"), 2);
        auto dm = db.open();
        TFormMain form(*dm, quietWindowOptions());
        QVERIFY(openMainWindow(form));
        NoteListView* list = form.LVNotatki;
        const auto neededHeight = [list] {
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.font = list->font();
            option.decorationSize =
                list->iconSize().isValid()
                    ? list->iconSize()
                    : QSize(list->style()->pixelMetric(QStyle::PM_SmallIconSize),
                            list->style()->pixelMetric(QStyle::PM_SmallIconSize));
            int needed = 0;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                for (int column = 0; column < list->model()->columnCount(); ++column) {
                    const QModelIndex index = list->model()->index(row, column);
                    needed =
                        qMax(needed,
                             list->itemDelegateForIndex(index)->sizeHint(option, index).height());
                }
            }
            return needed;
        };
        QTRY_COMPARE(list->model()->rowCount(), 2);
        const int designed = list->rowHeight(0);
        QVERIFY(designed >= neededHeight());
        QCOMPARE(list->rowHeight(1), designed);

        QFont larger = list->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        list->setFont(larger);
        QTRY_VERIFY(list->rowHeight(0) > designed);
        QVERIFY(list->rowHeight(0) >= neededHeight());
        QCOMPARE(list->rowHeight(1), list->rowHeight(0));
        // The rows are drawn where the view says they are: the second right under the first.
        QCOMPARE(list->visualRect(list->model()->index(1, 0)).top(),
                 list->visualRect(list->model()->index(0, 0)).bottom() + 1);
    }
};

QTEST_MAIN(TestNoteListLook)
#include "TestNoteListLook.moc"

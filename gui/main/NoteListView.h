#pragma once

// The view of the note list: a table of equally high rows, one per note, selected whole.
//
// Rows are placed by arithmetic from a fixed row height, so the view keeps no layout entry per
// row: inserting a batch of rows at the end of a long list costs the batch, not the list.
// The row height follows the delegates' size hint of the first row (and the font).
//
// It behaves as a report-style list rather than a spreadsheet: the current cell is always a
// row's title, Home and End go to the first and last row, Left and Right scroll the columns,
// and the focus frame is drawn around the whole row.
//
// The keyboard never leaves a row current without selecting it: the list selects its current
// row when it gets the focus with nothing selected, and a key that moves to a row (Home, End,
// the page keys, the arrows) selects the row it lands on, also when that row was current
// already.
//
// The header and each row's background reach the right edge of the view when the columns end
// before it.
//
// The blinking icons change twice a second: for changes of the icon alone the view repaints
// just the changed cells, not the whole screenful of rows.

#include <QTableView>

class NoteListView : public QTableView
{
    Q_OBJECT
public:
    explicit NoteListView(QWidget* parent = nullptr);

    // The column header.
    QHeaderView* header() const { return horizontalHeader(); }

    void setModel(QAbstractItemModel* model) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    // Selects the current row (the first one when none is current) unless a row is selected.
    void selectCurrentRowIfNoneSelected();
    // Sets the rows' height from the first row's cells (or a sample row while there is none).
    void updateRowHeight();
    // Fills the strip right of the last column on each visible row with the row's background.
    void paintRowEnds(QPainter& painter, int firstRow, int lastRow);
    void paintRowFocus(QPainter& painter);
};

/*
 * Makes a table view behave as a list of whole rows. updateRowHeight sets one fixed height from
 * the delegates' hint for row 0, or from a sample item when there are no rows. It runs again when
 * the model is set, when rows arrive at the top and when the font or style changes. moveCursor
 * keeps the current index in column 0, and the focus-in and key handlers make sure the current row
 * is also selected. Painting runs the base table first and then adds two things on top: a filler
 * for the strip right of the columns, and one focus frame around the current row, which replaces
 * the per-cell frames that RowCellDelegate suppresses.
 */
#include "gui/main/NoteListView.h"

#include "gui/main/IsolatedTitleDelegate.h"
#include "gui/main/NoteListModel.h"
#include "gui/platform/ReportHeaderStyle.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// A cell drawn without its own focus frame: the view draws one around the whole row.
template <class Delegate> class RowCellDelegate final : public Delegate
{
public:
    using Delegate::Delegate;

    // Paints a copy of the option with HasFocus cleared, so the wrapped delegate never draws a
    // cell frame; paintRowFocus draws the single row frame instead.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        cell.state &= ~QStyle::State_HasFocus;
        Delegate::paint(painter, cell, index);
    }
};

} // namespace

NoteListView::NoteListView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(false);
    setWordWrap(false);
    // With tab navigation off, Tab and Backtab leave the list instead of stepping between cells.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Fixed sections mean rows are never resized one by one; the default section size set by
    // updateRowHeight applies to every row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = horizontalHeader();
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ReportHeaderStyle::applyTo(columns);
    // The first column holds the titles.
    setItemDelegate(new RowCellDelegate<QStyledItemDelegate>(this));
    setItemDelegateForColumn(0, new RowCellDelegate<IsolatedTitleDelegate>(this));
    // Measures once here, so the rows have a height even before any model is attached.
    updateRowHeight();
}

void NoteListView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    updateRowHeight();
}

void NoteListView::updateRowHeight()
{
    // Takes the view's font, palette and state, so the measurement matches what painting will use.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int height = 0;
    if (model() && model()->rowCount() > 0) {
        for (int column = 0; column < model()->columnCount(); ++column) {
            const QModelIndex index = model()->index(0, column);
            // Takes the tallest cell of row 0 across all columns, including the title delegate for
            // column 0.
            height = qMax(height, itemDelegateForIndex(index)->sizeHint(option, index).height());
        }
    } else {
        // A row of one line of text beside a picture, as the list's rows are.
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        option.text = QStringLiteral("Ag");
        height =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    }
    // A zero height leaves the current size in place, and an unchanged one is not written again.
    if (height > 0 && height != verticalHeader()->defaultSectionSize())
        verticalHeader()->setDefaultSectionSize(height);
}

void NoteListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    // The first rows of a fill: measured while they are the only ones.
    if (start == 0 && !parent.isValid())
        updateRowHeight();
}

void NoteListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // A new font or style changes the item size, so the row height is taken again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateRowHeight();
}

void NoteListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // An empty roles list means every role may have changed, so it never counts as a change of the
    // icon alone. blinkRunningAlarms sends DecorationRole and ImageIndexRole only, so blinking
    // takes the narrow path.
    const bool iconOnly = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int role) {
        return role == Qt::DecorationRole || role == NoteListModel::ImageIndexRole;
    });
    // Anything other than an icon-only change, an invalid index or a hidden view goes through the
    // base class.
    if (!iconOnly || !topLeft.isValid() || !isVisible()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QHeaderView* columns = horizontalHeader();
    // Builds the viewport rectangle of the changed cells from the header positions and row
    // positions. For a blink of rows 0 to 2, that is column 0 from the top of row 0 to the bottom
    // of row 2.
    const int left = columns->sectionViewportPosition(topLeft.column());
    const int right = columns->sectionViewportPosition(bottomRight.column()) +
                      columns->sectionSize(bottomRight.column());
    const int top = rowViewportPosition(topLeft.row());
    const int bottom = rowViewportPosition(bottomRight.row()) + rowHeight(bottomRight.row());
    viewport()->update(QRect(left, top, right - left, bottom - top));
}

QModelIndex NoteListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // With no rows, the base class handles all cursor movement.
    if (!model() || model()->rowCount() == 0)
        return QTableView::moveCursor(cursorAction, modifiers);
    switch (cursorAction) {
    case MoveHome:
        return model()->index(0, 0);
    case MoveEnd:
        return model()->index(model()->rowCount() - 1, 0);
    case MoveLeft:
    case MoveRight: {
        QScrollBar* bar = horizontalScrollBar();
        // Left scrolls towards the start in a left-to-right layout and towards the end in a
        // right-to-left one. Right does the opposite.
        const bool towardsStart = (cursorAction == MoveLeft) != isRightToLeft();
        bar->setValue(bar->value() + (towardsStart ? -bar->singleStep() : bar->singleStep()));
        return currentIndex();
    }
    case MoveNext:
    case MovePrevious:
        // Tab-like moves keep the current index instead of stepping through cells.
        return currentIndex();
    default:
        break;
    }
    const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
    // Up, Down and the page keys move through the base class, and the result is then pulled back
    // to the title column.
    return moved.isValid() ? moved.siblingAtColumn(0) : moved;
}

void NoteListView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!model() || model()->rowCount() == 0)
        return;
    const QRect area = event->rect();
    // rowAt gives -1 above the first row, which is clamped to 0. A -1 at the bottom means the area
    // runs past the last row, so painting goes up to the model's last row.
    const int firstRow = qMax(0, rowAt(area.top()));
    int lastRow = rowAt(area.bottom());
    if (lastRow < 0)
        lastRow = model()->rowCount() - 1;
    QPainter painter(viewport());
    paintRowEnds(painter, firstRow, lastRow);
    paintRowFocus(painter);
}

void NoteListView::paintRowEnds(QPainter& painter, int firstRow, int lastRow)
{
    const QHeaderView* columns = horizontalHeader();
    // This is the viewport x where the columns end. With 500 px of columns scrolled by 100 and a
    // 600 px viewport, it is 400, and a 200 px strip gets filled.
    const int columnsEnd = columns->length() - columns->offset();
    const int viewEnd = viewport()->width();
    if (columnsEnd >= viewEnd)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = firstRow; row <= lastRow; ++row) {
        // The rest of the row is drawn as one more, empty cell of the row: its background, or
        // the selection's colour.
        QStyleOptionViewItem filler = option;
        filler.rect =
            QRect(columnsEnd, rowViewportPosition(row), viewEnd - columnsEnd, rowHeight(row));
        filler.index = model()->index(row, 0);
        // The strip takes the model's background for that row, so it matches the row's own cells.
        filler.backgroundBrush = filler.index.data(Qt::BackgroundRole).value<QBrush>();
        filler.features = QStyleOptionViewItem::None;
        if (alternatingRowColors() && row % 2 == 1)
            filler.features |= QStyleOptionViewItem::Alternate;
        filler.text.clear();
        filler.icon = QIcon();
        // Selected rows get the selection state, so the strip shows the selection colour across
        // its full width.
        if (selectionModel() && selectionModel()->isRowSelected(row, QModelIndex()))
            filler.state |= QStyle::State_Selected;
        // The disabled, active or inactive colour group follows the view, as it does for the real
        // cells.
        filler.palette.setCurrentColorGroup(!isEnabled() ? QPalette::Disabled
                                            : filler.state.testFlag(QStyle::State_Active)
                                                ? QPalette::Active
                                                : QPalette::Inactive);
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &filler, &painter, this);
        // With no text, icon or features, the item control draws only the background and the
        // selection.
        style()->drawControl(QStyle::CE_ItemViewItem, &filler, &painter, this);
    }
}

void NoteListView::paintRowFocus(QPainter& painter)
{
    const QModelIndex current = currentIndex();
    // The frame is drawn only when the view or its viewport has focus and a row is current.
    if (!current.isValid() || !(hasFocus() || viewport()->hasFocus()))
        return;
    const QHeaderView* columns = horizontalHeader();
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Setting this state lets styles that show focus only after keyboard use still draw the frame.
    frame.state |= QStyle::State_KeyboardFocusChange;
    const bool selected = selectionModel() && selectionModel()->isRowSelected(current.row(), {});
    // The frame's background is the highlight colour on a selected row and the base colour
    // otherwise, so the style can pick a frame that contrasts with what lies under it.
    frame.backgroundColor = palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled,
                                            selected ? QPalette::Highlight : QPalette::Base);
    // Starts at minus the horizontal offset and spans the full header length, so the frame covers
    // all columns as scrolled. visualRect then mirrors it for right-to-left layouts.
    const QRect rowRect(-columns->offset(), rowViewportPosition(current.row()), columns->length(),
                        rowHeight(current.row()));
    frame.rect = QStyle::visualRect(layoutDirection(), viewport()->rect(), rowRect);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void NoteListView::selectCurrentRowIfNoneSelected()
{
    // Does nothing without rows or a selection model, and leaves any existing selection alone.
    if (!model() || !selectionModel() || model()->rowCount() == 0 ||
        selectionModel()->hasSelection())
        return;
    QModelIndex current = currentIndex();
    if (!current.isValid())
        current = model()->index(0, 0);
    // ClearAndSelect with Rows selects the whole row and makes it current in one call.
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
}

void NoteListView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Focus from a mouse click is left to the click's own handling of the selection.
    if (event->reason() != Qt::MouseFocusReason)
        selectCurrentRowIfNoneSelected();
}

void NoteListView::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the current index first. Only plain or keypad navigation keys then
    // select the row they land on, so Shift and Ctrl keep the base class's extended selection.
    QTableView::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            const QModelIndex current = currentIndex();
            if (current.isValid() && !selectionModel()->isRowSelected(current.row(), QModelIndex()))
                selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        }
        break;
    default:
        break;
    }
}

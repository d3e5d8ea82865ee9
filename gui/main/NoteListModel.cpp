/*
 * Holds the note rows and serves them to views as a flat two-column table of title and date.
 * setRows swaps in a whole new list behind a model reset, while appendRows adds a batch at the end
 * with an insert notification. blinkRunningAlarms flips the running-alarm picture of the rows at
 * the top and reports a change of the icon roles alone. data maps each role to a field of the row:
 * the picture number in the row picks one of the icons prepared in the constructor.
 */
#include "gui/main/NoteListModel.h"

#include "core/list/AlarmStateWords.h"
#include "core/list/NoteImage.h"
#include "gui/platform/Icons.h"

#include <QBrush>

namespace {

// Model column numbers, which are also the header sections.
enum Column
{
    TitleColumn = 0,
    DateColumn = 1,
};

const QColor kOddRowColour{237, 247, 248};

} // namespace

NoteListModel::NoteListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Each picture number a row can hold must be below images_.size(), since data() uses it
    // directly as the index into this array.
    for (int i = 0; i < int(images_.size()); ++i)
        images_[std::size_t(i)] = icons::noteIcon(i);
}

void NoteListModel::setRows(NoteRows&& rows)
{
    // Replaces the whole list at once, so views drop their rows, current index and selection
    // instead of receiving one notification per row.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void NoteListModel::appendRows(const NoteRows& rows)
{
    // An empty batch must return here: beginInsertRows would otherwise get a last row one less
    // than its first.
    if (rows.isEmpty())
        return;
    // With 3 rows present and 2 appended, views are told of rows 3 to 4.
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    rows_.append(rows);
    endInsertRows();
}

bool NoteListModel::hasRunningAlarmOnTop() const
{
    if (rows_.isEmpty())
        return false;
    const int image = rows_.image(0);
    return image == note_image::RunningAlarm || image == note_image::RunningAlarmRays;
}

void NoteListModel::blinkRunningAlarms()
{
    // The walk toggles each row between the two running-alarm pictures and passes over other
    // pictures unchanged. It stops at the first standard note or planned alarm, and that row is
    // not changed. For pictures Running, Rays, Planned, the walk leaves Rays, Running, Planned
    // with row at 2, and rows 0 to 1 are reported. When no row stops the walk, row ends at size()
    // and every row is reported.
    qsizetype row = 0;
    for (; row < rows_.size(); ++row) {
        const int image = rows_.image(row);
        if (image == note_image::RunningAlarm)
            rows_.setImage(row, note_image::RunningAlarmRays);
        else if (image == note_image::RunningAlarmRays)
            rows_.setImage(row, note_image::RunningAlarm);
        // A toggled picture is never one of the two stoppers, so testing after the toggle stops at
        // the same row as testing before it.
        const int now = rows_.image(row);
        if (now == note_image::StandardNote || now == note_image::PlannedAlarm)
            break;
    }
    // The rows above the one that stopped the walk are the ones switched.
    if (row > 0) {
        emit dataChanged(index(0, TitleColumn), index(int(row - 1), TitleColumn),
                         {Qt::DecorationRole, ImageIndexRole});
    }
}

int NoteListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a valid parent has no children, which keeps the model a
    // flat table.
    return parent.isValid() ? 0 : int(rows_.size());
}

int NoteListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant NoteListModel::data(const QModelIndex& index, int role) const
{
    // Row indexes at or past the end get nothing back.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == TitleColumn ? rows_.title(row) : rows_.dateText(row);
    case Qt::DecorationRole:
        if (index.column() == TitleColumn)
            return images_[std::size_t(rows_.image(row))];
        return {};
    case Qt::BackgroundRole:
        // Even rows are white and odd rows take kOddRowColour, so row 0 is white and row 1 is
        // tinted.
        return QBrush(row % 2 == 0 ? QColor(Qt::white) : kOddRowColour);
    // A screen reader hears the alarm state before the title; the picture alone says nothing.
    case Qt::AccessibleTextRole:
        if (index.column() == TitleColumn)
            return alarm_state_words::rowText(rows_.alarmState(row), rows_.title(row));
        return {};
    case Qt::AccessibleDescriptionRole:
        if (index.column() == TitleColumn)
            return alarm_state_words::forState(rows_.alarmState(row));
        return {};
    case NoteIdRole:
        return rows_.id(row);
    case ImageIndexRole:
        return rows_.image(row);
    default:
        return {};
    }
}

QVariant NoteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Every horizontal section other than the title column is labelled "Date".
    return section == TitleColumn ? QStringLiteral("Title") : QStringLiteral("Date");
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

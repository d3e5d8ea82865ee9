/*
 * Stores list rows in chunks of 65,536 fixed records, each pointing at a slice of its chunk's
 * UTF-8 title block. push is the single path every append takes, and the getters split a row index
 * into chunk and position by shifting. readNoteList fills the rows from note_list_store::read, one
 * row per listed note.
 */
#include "core/list/NoteListRows.h"

#include "core/list/NoteImage.h"
#include "core/storage/AlarmColumns.h"
#include "core/storage/NoteListStore.h"

#include <algorithm>

void NoteRows::push(Row row, QByteArrayView titleUtf8)
{
    // A chunk starts when none exists or the last one is full. So row 65,536 goes to chunk 1 at
    // position 0, matching at(), which uses row >> 16 and row & 65,535.
    if (chunks_.empty() || qsizetype(chunks_.back().rows.size()) == kChunkRows) {
        // A full chunk keeps no spare room: it is never appended to again.
        if (!chunks_.empty())
            chunks_.back().titles.squeeze();
        chunks_.emplace_back();
    }
    Chunk& chunk = chunks_.back();
    // Offsets restart at 0 in each chunk, so they index only that chunk's titles.
    row.titleOffset = quint32(chunk.titles.size());
    row.titleSize = quint16(titleUtf8.size());
    chunk.titles.append(titleUtf8);
    chunk.rows.push_back(row);
    ++size_;
    textBytes_ += titleUtf8.size();
}

void NoteRows::append(qint32 id, QByteArrayView titleUtf8, QDate createdDay, QTime createdTime,
                      int image, int alarmState)
{
    Row row;
    // An invalid date is stored as kNoDay and an invalid time as 0. created and dateText read
    // kNoDay back as an invalid date.
    row.createdDay = createdDay.isValid() ? qint32(createdDay.toJulianDay()) : kNoDay;
    row.createdMsecs = createdTime.isValid() ? createdTime.msecsSinceStartOfDay() : 0;
    row.id = id;
    row.image = qint8(image);
    row.alarmState = qint8(alarmState);
    push(row, titleUtf8);
}

void NoteRows::append(const NoteRows& more)
{
    for (const Chunk& chunk : more.chunks_) {
        for (const Row& row : chunk.rows)
            push(row, QByteArrayView(chunk.titles.constData() + row.titleOffset, row.titleSize));
    }
}

void NoteRows::clear()
{
    chunks_.clear();
    size_ = 0;
    textBytes_ = 0;
}

void NoteRows::reserve(qsizetype rows)
{
    if (chunks_.empty())
        chunks_.emplace_back();
    Chunk& last = chunks_.back();
    // Reserves only in the last chunk, capped at a full chunk. With 65,000 rows there and 10,000
    // asked, 65,536 are reserved, and later chunks grow as rows are pushed.
    last.rows.reserve(std::size_t(std::min(kChunkRows, qsizetype(last.rows.size()) + rows)));
}

void NoteRows::squeeze()
{
    if (chunks_.empty())
        return;
    chunks_.back().rows.shrink_to_fit();
    chunks_.back().titles.squeeze();
}

QString NoteRows::title(qsizetype row) const
{
    const Row& r = at(row);
    // This is the same chunk at() used, since the row's title offset is relative to it.
    const Chunk& chunk = chunks_[std::size_t(row >> kChunkBits)];
    return QString::fromUtf8(chunk.titles.constData() + r.titleOffset, r.titleSize);
}

QDateTime NoteRows::created(qsizetype row) const
{
    const Row& r = at(row);
    return QDateTime(r.createdDay == kNoDay ? QDate() : QDate::fromJulianDay(r.createdDay),
                     QTime::fromMSecsSinceStartOfDay(r.createdMsecs));
}

QString NoteRows::dateText(qsizetype row) const
{
    const Row& r = at(row);
    const QDate day = r.createdDay == kNoDay ? QDate() : QDate::fromJulianDay(r.createdDay);
    if (!day.isValid())
        return {};
    return day.toString(QStringLiteral("yyyy-MM-dd ")) +
           QTime::fromMSecsSinceStartOfDay(r.createdMsecs).toString(QStringLiteral("HH:mm"));
}

qsizetype NoteRows::indexOf(qint32 id) const
{
    qsizetype index = 0;
    for (const Chunk& chunk : chunks_) {
        for (const Row& row : chunk.rows) {
            if (row.id == id)
                return index;
            ++index;
        }
    }
    return -1;
}

QList<qint32> NoteRows::ids() const
{
    QList<qint32> result;
    result.reserve(size());
    for (const Chunk& chunk : chunks_) {
        for (const Row& row : chunk.rows)
            result << row.id;
    }
    return result;
}

bool readNoteList(TDM& dm, const sql::notes::ListStatements& statements, NoteRows& rows,
                  const QString& where, const std::function<bool()>& abandon,
                  const std::function<void(NoteRows&)>& afterRow,
                  note_list_store::Transaction transaction)
{
    return note_list_store::read(
        dm, statements,
        [&](const note_list_store::ListedNote& note) {
            // A row of the running group gets image RunningAlarm and state AlarmRunning, whatever
            // alarm state the note itself lists.
            rows.append(note.id, note.titleUtf8, note.createdDay, note.createdTime,
                        note.running ? int(note_image::RunningAlarm)
                                     : note_image::forState(note.alarmState),
                        note.running ? int(AlarmRunning) : note.alarmState);
            if (afterRow)
                afterRow(rows);
        },
        where, abandon, transaction);
}

#pragma once

// The rows of one fill of the note list, kept compact so that a million notes stay small: each
// row is a small fixed record holding the note's ID, its creation moment, its image index and
// where its title lies in a shared block of UTF-8 text; and the reading of a fill into them.
//
// Rows and titles are kept in chunks of 65,536 rows, so that a growing list never copies what
// it holds already: appending to a million rows costs the rows appended, and giving back the
// spare room at the end touches the last chunk only.

#include "core/storage/NoteListStatements.h"
#include "core/storage/NoteListStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

class TDM;

class NoteRows
{
public:
    // alarmState is the note's alarm state as listed (AlarmRunning for a row of the running
    // group).
    void append(qint32 id, QByteArrayView titleUtf8, QDate createdDay, QTime createdTime, int image,
                int alarmState);
    // Appends every row of more, in its order.
    void append(const NoteRows& more);
    void clear();
    void reserve(qsizetype rows);
    // Gives back the spare room left by growing, once a fill is complete.
    void squeeze();

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }

    qint32 id(qsizetype row) const { return at(row).id; }
    QString title(qsizetype row) const;
    QDateTime created(qsizetype row) const;
    // The creation moment as the list shows it: "yyyy-MM-dd HH:mm".
    QString dateText(qsizetype row) const;
    int image(qsizetype row) const { return at(row).image; }
    void setImage(qsizetype row, int image) { at(row).image = qint8(image); }
    int alarmState(qsizetype row) const { return at(row).alarmState; }

    // The first row holding the note, or -1.
    qsizetype indexOf(qint32 id) const;
    // The note IDs, top to bottom.
    QList<qint32> ids() const;
    // Bytes of title text held.
    qsizetype textBytes() const { return textBytes_; }

private:
    static constexpr int kChunkBits = 16;
    static constexpr qsizetype kChunkRows = qsizetype(1) << kChunkBits;
    // The day of a row without a valid creation date.
    static constexpr qint32 kNoDay = std::numeric_limits<qint32>::min();

    struct Row
    {
        // The creation moment as stored, kept apart from any time zone until it is shown.
        qint32 createdDay = kNoDay; // Julian day: years 1 to 9999 lie far inside 32 bits
        qint32 createdMsecs = 0;
        qint32 id = 0;
        quint32 titleOffset = 0; // in its chunk's titles
        quint16 titleSize = 0;
        qint8 image = 0;
        qint8 alarmState = 0; // fits in the padding after image
    };
    static_assert(sizeof(Row) == 20);
    struct Chunk
    {
        std::vector<Row> rows;
        QByteArray titles;
    };

    const Row& at(qsizetype row) const
    {
        return chunks_[std::size_t(row >> kChunkBits)].rows[std::size_t(row & (kChunkRows - 1))];
    }
    Row& at(qsizetype row)
    {
        return chunks_[std::size_t(row >> kChunkBits)].rows[std::size_t(row & (kChunkRows - 1))];
    }
    // Appends row, whose title is titleUtf8, to the last chunk, starting a new one when it is
    // full.
    void push(Row row, QByteArrayView titleUtf8);

    std::vector<Chunk> chunks_;
    qsizetype size_ = 0;
    qsizetype textBytes_ = 0;
};

// Runs the running-group statement and then the other one, appending a row per note read in
// the order read: running notes get image 2, the others their image from the alarm state.
// When a statement fails the fill stops there: rows keeps what was read so far, the failure
// goes to the log on behalf of `where` (the name of the window or module that asked), and the
// result is false.
//
// abandon, when given, is asked before each row: once it answers true the fill stops and the
// result is false. afterRow, when given, is called after each row is appended; it may take the
// rows away (leaving rows empty), and the next row then starts afresh. transaction: see
// note_list_store::Transaction.
bool readNoteList(TDM& dm, const sql::notes::ListStatements& statements, NoteRows& rows,
                  const QString& where, const std::function<bool()>& abandon = {},
                  const std::function<void(NoteRows&)>& afterRow = {},
                  note_list_store::Transaction transaction = note_list_store::Transaction::Own);

#pragma once

// What a note editor holds while the user types, kept as a draft so that a crash, a kill or a
// power cut loses nothing: the texts and the alarm section as shown, and what the editor had
// loaded of the note, which a save of the draft expects to find still stored.

#include "core/storage/NoteStore.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

struct NoteDraft
{
    // -1 for a new note.
    qint32 noteId = -1;
    // The note as the editor loaded it; none for a new note or a note that had no row.
    std::optional<note_store::NoteText> loaded;
    QString title;
    QString message;
    bool alarmTicked = false;
    int kind = 0;
    QDate alarmDate;
    QTime alarmTime;
    // The user touched the alarm section since the note was loaded.
    bool alarmChanged = false;
    // When the draft was written.
    QDateTime written;

    friend bool operator==(const NoteDraft&, const NoteDraft&) = default;
};

namespace note_draft {

// The draft as a small JSON document (UTF-8), and back; no value for a document that is not a
// whole draft (cut short, another program's file).
QByteArray encode(const NoteDraft& draft);
std::optional<NoteDraft> decode(const QByteArray& document);

} // namespace note_draft

/*
 * Builds the SQL text of single-note statements by joining fixed fragments with values formatted
 * by the SqlText helpers (number, quoted and the date, time and timestamp literals). Every value
 * is written into the text itself, so no statement carries parameters. Running the text is up to
 * the caller.
 */
#include "core/storage/NoteStatements.h"

#include "core/storage/SqlText.h"

namespace sql::note {

QString countNotes()
{
    return QStringLiteral("SELECT COUNT(ID) AS IloscNotatek FROM NOTATKI");
}

QString selectById(qint32 noteId)
{
    return QStringLiteral("SELECT * FROM NOTATKI WHERE ID = ") + number(noteId);
}

QString nextId()
{
    // GEN_ID with a step of 1 advances the generator and returns its new value; RDB$DATABASE holds
    // exactly one row, so the query yields exactly one ID.
    return QStringLiteral("SELECT GEN_ID(GenNotka, 1) AS ID FROM RDB$DATABASE");
}

QString insert(const NewNoteRow& row)
{
    const QString separator = QStringLiteral(", ");
    // An invalid acknowledged moment leaves AlarmArchiwum out of both the column list and the
    // values, so the insert does not set that column at all.
    const bool acknowledged = row.acknowledged.isValid();
    return QStringLiteral("INSERT INTO NOTATKI (ID, Tytul, Tresc, DataGodzina, Alarm, "
                          "AlarmRodzaj, AlarmData, AlarmGodzina") +
           (acknowledged ? QStringLiteral(", AlarmArchiwum") : QString()) +
           QStringLiteral(") VALUES (") + number(row.id) + separator + quoted(row.title) +
           separator + quoted(row.message) + separator + timestampLiteral(row.created) + separator +
           number(row.state) + separator + number(row.kind) + separator +
           dateLiteral(row.alarmDate) + separator + timeLiteral(row.alarmTime) +
           (acknowledged ? separator + timestampLiteral(row.acknowledged) : QString()) +
           QStringLiteral(")");
}

QString selectTextForUpdate(qint32 noteId)
{
    // WITH LOCK locks the fetched row for the reading transaction until it ends, so other
    // transactions cannot change it in between.
    return QStringLiteral("SELECT Tytul, Tresc FROM NOTATKI WHERE ID = ") + number(noteId) +
           QStringLiteral(" WITH LOCK");
}

QString updateText(qint32 noteId, const QString& title, const QString& message)
{
    return QStringLiteral("UPDATE NOTATKI SET Tytul = ") + quoted(title) + QStringLiteral(", ") +
           QStringLiteral("Tresc = ") + quoted(message) + QStringLiteral(" ") +
           QStringLiteral("WHERE ") + QStringLiteral("ID = ") + number(noteId);
}

} // namespace sql::note

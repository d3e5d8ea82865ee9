/*
 * Carries out the editor's single-note operations, each inside dm.transact on a DbSession:
 * counting, reading, inserting under a generator ID, saving an edit with conflict checks, and
 * deleting. storedNote turns the row a query stands on into a StoredNote. saveExistingNote locks
 * the row, compares its text (and, when loaded carries one, its alarm) with what the editor
 * loaded, updates the text, and then lets the alarmAfter callback choose an alarm statement from
 * the stored state. Each phase runs through step, which relabels fb::Error as a SaveError naming
 * that phase. The insert, a successful save and the delete post a change event in the same
 * transaction as their write.
 */
#include "core/storage/NoteStore.h"

#include "core/storage/AlarmColumns.h"
#include "core/storage/AlarmStatements.h"
#include "core/storage/ChangeEvent.h"
#include "core/storage/DataModule.h"
#include "core/storage/NoteListStatements.h"

namespace note_store {

namespace {

// The row a query stands on, as the editor shows it.
template <typename Query> StoredNote storedNote(Query& query)
{
    // A NULL number column reads as 0; NULL dates and times are left as the null QDate and QTime
    // the struct starts with.
    auto number = [&](const char* column) {
        return query.isNull(column) ? 0 : int(query.integer(column));
    };
    StoredNote note;
    note.title = query.isNull("Tytul") ? QString() : query.text("Tytul");
    note.message = query.isNull("Tresc") ? QString() : query.text("Tresc");
    note.alarm = number("Alarm");
    note.kind = number("AlarmRodzaj");
    if (!query.isNull("AlarmData"))
        note.alarmDate = query.date("AlarmData");
    if (!query.isNull("AlarmGodzina"))
        note.alarmTime = query.time("AlarmGodzina");
    return note;
}

} // namespace

qint64 countNotes(TDM& dm)
{
    return dm.transact([](DbSession& db) -> qint64 {
        auto query = db.open(sql::note::countNotes());
        // An empty result counts as 0 notes.
        return query->fetch() ? query->integer("IloscNotatek") : 0;
    });
}

std::optional<StoredNote> readNote(TDM& dm, qint32 noteId)
{
    return dm.transact([&](DbSession& db) -> std::optional<StoredNote> {
        auto query = db.open(sql::note::selectById(noteId));
        // A missing row gives no value instead of a blank note.
        if (!query->fetch())
            return std::nullopt;
        return storedNote(*query);
    });
}

qint32 insertNote(TDM& dm, sql::note::NewNoteRow row)
{
    return dm.transact([&](DbSession& db) -> qint32 {
        {
            auto generator = db.open(sql::note::nextId());
            if (!generator->fetch())
                return -1;
            // The caller's row.id is overwritten here with the generator's value.
            row.id = qint32(generator->integer("ID"));
        }
        db.execute(sql::note::insert(row));
        change_event::post(db);
        return row.id;
    });
}

bool alarmEditedBetween(const LoadedAlarm& before, const LoadedAlarm& after)
{
    // Readers of the state look at its low byte only, the range the states live in.
    const auto on = [](const LoadedAlarm& alarm) {
        // Only the low byte is compared. Example: a state of 0x0301 masks to 0x01.
        const int state = alarm.state & 0xFF;
        return state == AlarmRunning || state == AlarmPlanned || state == AlarmAcknowledged;
    };
    // Switching between on and off is an edit. When both readings are on, a different kind, date
    // or time is an edit. A move among running, planned and acknowledged is not: running before
    // and acknowledged after, with the same schedule, gives false. When both are off, nothing else
    // is compared.
    if (on(before) != on(after))
        return true;
    // The schedule of an alarm that is off is whatever the pickers held when it was made.
    return on(before) &&
           (before.kind != after.kind || before.date != after.date || before.time != after.time);
}

SaveOutcome saveExistingNote(TDM& dm, qint32 noteId, const std::optional<NoteText>& loaded,
                             const QString& title, const QString& message,
                             const AlarmAfterText& alarmAfter, const QDateTime& now)
{
    // The connection and the transaction are opened outside the steps: failing there is a
    // failure to save the text.
    auto step = [](SaveStep which, auto&& work) {
        // A SaveError from a nested step is rethrown as is, so the inner step's label survives the
        // outer Text step. Any other fb::Error gets this step's label.
        try {
            return work();
        } catch (const SaveError&) {
            throw;
        } catch (const fb::Error& e) {
            throw SaveError(which, e);
        }
    };
    return step(SaveStep::Text, [&] {
        return dm.transact([&](DbSession& db) {
            // The lock holds the row as read until the transaction ends: no other program's
            // save can come between the comparison and the update.
            const std::optional<NoteText> stored = step(SaveStep::Text, [&] {
                auto query = db.open(sql::note::selectTextForUpdate(noteId));
                if (!query->fetch())
                    return std::optional<NoteText>();
                auto text = [&](const char* column) {
                    return query->isNull(column) ? QString() : query->text(column);
                };
                return std::optional<NoteText>(NoteText{text("Tytul"), text("Tresc")});
            });
            // No row under the lock means another program deleted the note.
            if (!stored)
                return SaveOutcome::Deleted;
            // Without loaded there is no comparison, and the save overwrites whatever text is
            // stored.
            if (loaded && (stored->title != loaded->title || stored->message != loaded->message))
                return SaveOutcome::ChangedElsewhere;
            // The row is locked: its alarm, too, stays as read here until the end.
            if (loaded && loaded->alarm) {
                // A second read of the full row for its alarm columns; engine failures here are
                // labelled AlarmRead, not Text.
                const std::optional<StoredNote> storedAlarm = step(SaveStep::AlarmRead, [&] {
                    auto query = db.open(sql::note::selectById(noteId));
                    return query->fetch() ? std::optional<StoredNote>(storedNote(*query))
                                          : std::optional<StoredNote>();
                });
                if (!storedAlarm)
                    return SaveOutcome::Deleted;
                if (alarmEditedBetween(*loaded->alarm,
                                       LoadedAlarm{storedAlarm->alarm, storedAlarm->kind,
                                                   storedAlarm->alarmDate, storedAlarm->alarmTime}))
                    return SaveOutcome::ChangedElsewhere;
            }
            const qint64 changed = step(SaveStep::Text, [&] {
                return db.execute(sql::note::updateText(noteId, title, message));
            });
            // An update that touched no row means the row is gone, which is reported as Deleted
            // rather than Saved.
            if (changed == 0)
                return SaveOutcome::Deleted;
            // The state is read after the text update, and alarmAfter decides from it; a row with
            // no result reads as state 0.
            const int state = step(SaveStep::AlarmRead, [&] {
                auto query = db.open(sql::alarm::selectState(noteId));
                return query->fetch() ? int(query->integer("Alarm")) : 0;
            });
            // No value from alarmAfter means no alarm statement. Otherwise setState writes the
            // state, the optional schedule and now.
            if (const std::optional<AlarmUpdate> alarm = alarmAfter(state)) {
                step(SaveStep::AlarmWrite, [&] {
                    db.execute(sql::alarm::setState(noteId, alarm->state, alarm->schedule, now));
                });
            }
            // Reached only on the Saved path; the early returns above post no change event.
            change_event::post(db);
            return SaveOutcome::Saved;
        });
    });
}

void deleteNote(TDM& dm, qint32 noteId)
{
    // The statement comes from sql::notes, and the change event is posted even when no row matched
    // the ID.
    dm.transact([&](DbSession& db) {
        db.execute(sql::notes::deleteNote(noteId));
        change_event::post(db);
    });
}

} // namespace note_store

/*
 * Reads the note list by running the running-group statement and then the others statement inside
 * one transaction, handing each fetched row to the caller's callback. A shared row reader looks up
 * the column positions once per statement, refills one ListedNote on each fetch and asks abandon
 * before each fetch. read picks between an own transaction and the kept one, and reports engine
 * errors through ReportDbError unless the fill was abandoned. plans prepares both statements
 * without running them, to get their access plans.
 */
#include "core/storage/NoteListStore.h"

#include "core/storage/DataModule.h"

namespace note_list_store {

namespace {

// Hands on every row of the open statement; false when abandoned.
bool readRows(fb::Statement& query, bool running,
              const std::function<void(const ListedNote&)>& take,
              const std::function<bool()>& abandon)
{
    // Column positions are looked up by name once per statement, so each fetched row is then read
    // by index.
    const int id = query.column("ID");
    const int title = query.column("Tytul");
    const int created = query.column("DataGodzina");
    const int alarm = query.column("Alarm");
    // One ListedNote serves every row; titleUtf8 views titleBytes, which lives only until the end
    // of that loop pass, so take must copy whatever it keeps.
    ListedNote note;
    note.running = running;
    while (!(abandon && abandon())) {
        if (!query.fetch())
            return true;
        const auto [day, time] = query.timestampParts(created);
        note.id = qint32(query.integer(id));
        const QByteArray titleBytes = query.bytes(title);
        note.titleUtf8 = titleBytes;
        note.createdDay = day;
        note.createdTime = time;
        note.alarmState = int(query.integer(alarm));
        take(note);
    }
    return false;
}

} // namespace

bool read(TDM& dm, const sql::notes::ListStatements& statements,
          const std::function<void(const ListedNote&)>& take, const QString& where,
          const std::function<bool()>& abandon, Transaction transaction)
{
    const auto both = [&](DbSession& db) {
        // The && short-circuits, so the others statement is opened only when the running one was
        // read to its end; an abandoned fill never starts the second.
        return readRows(*db.open(statements.running), true, take, abandon) &&
               readRows(*db.open(statements.others), false, take, abandon);
    };
    try {
        return transaction == Transaction::Kept ? dm.watch(both) : dm.transact(both);
    } catch (const fb::Error& e) {
        // A fill given up on is no failure: its statement may have been cancelled on purpose.
        if (!(abandon && abandon()))
            dm.ReportDbError(QStringLiteral("Can't read the note list!"), where, e.text());
        // Rows that take already received stay received; only the result says the fill did not
        // finish.
        return false;
    }
}

QStringList plans(TDM& dm, const sql::notes::ListStatements& statements)
{
    return dm.transact([&](DbSession& db) {
        return QStringList{db.prepare(statements.running)->plan(),
                           db.prepare(statements.others)->plan()};
    });
}

} // namespace note_list_store

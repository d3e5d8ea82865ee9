/*
 * Turns an fb::ErrorKind into English text for the user. reason gives one sentence for each listed
 * kind and an empty string for Other. The message builders put that sentence under a fixed
 * headline. noteNotSavedMessage falls back to the engine's status code when the kind has no
 * sentence. noConnectionMessage uses a caller's detail in place of the kind's sentence.
 * fileLostAnnouncement adds a request to restart to the FileMoved sentence.
 */
#include "core/storage/SaveFailure.h"

namespace save_failure {

QString reason(fb::ErrorKind kind)
{
    // Each case but Other returns its own sentence; Other breaks out to the empty result below.
    switch (kind) {
    case fb::ErrorKind::ConnectionLost:
        return QStringLiteral("The database server does not answer.");
    case fb::ErrorKind::DiskFull:
        return QStringLiteral("The disk is full.");
    case fb::ErrorKind::NotWritable:
        return QStringLiteral(
            "The database file cannot be written (no permission, or it is read-only).");
    case fb::ErrorKind::FolderNotWritable:
        return QStringLiteral("The database's folder is read-only.");
    case fb::ErrorKind::LockFolder:
        return QStringLiteral("The lock folder .dbn.lock beside the database cannot be written.");
    case fb::ErrorKind::LockFolderUnsafe:
        return QStringLiteral("The lock folder .dbn.lock beside the database is not safe (a link, "
                              "another user's file in it, or not sticky): it is not used.");
    case fb::ErrorKind::EngineFolder:
        return QStringLiteral("The program's private engine folder (quillbox-firebird) belongs "
                              "to another user or cannot be made.");
    case fb::ErrorKind::FileMissing:
        return QStringLiteral("The database file is missing or was moved.");
    case fb::ErrorKind::FileMoved:
        return QStringLiteral(
            "The database file was moved or replaced while the program was running.");
    case fb::ErrorKind::NotDatabase:
        return QStringLiteral("The file is not a Quillbox database.");
    case fb::ErrorKind::LoginRefused:
        return QStringLiteral("The server refused the user name or password.");
    case fb::ErrorKind::DuplicateKey:
        return QStringLiteral("The database already holds a note under the same number.");
    case fb::ErrorKind::MissingPart:
        return QStringLiteral("The file is not a Quillbox database (a table, column or "
                              "generator the program needs is missing).");
    case fb::ErrorKind::WriteConflict:
        return QStringLiteral("Another program is changing the same note. Try again.");
    case fb::ErrorKind::ValueRefused:
        return QStringLiteral("The database does not accept a value of the note.");
    case fb::ErrorKind::Other:
        break;
    }
    // Reached for Other and for any value no case returns for; an empty string means there is no
    // reason to show.
    return {};
}

QString fileLostAnnouncement()
{
    // The FileMoved sentence is reused, so the two texts about a moved file cannot drift apart.
    return reason(fb::ErrorKind::FileMoved) + QStringLiteral(" Please restart the program.");
}

QString noteNotSavedMessage(fb::ErrorKind kind, ISC_STATUS engineCode)
{
    const QString plain = QStringLiteral("The note could not be saved!");
    QString why = reason(kind);
    // The code is used only when the kind gave no sentence and the code is not 0. Example: Other
    // with code 12345 gives "The database refused the change (code 12345)".
    if (why.isEmpty() && engineCode != 0)
        why = QStringLiteral("The database refused the change (code %1)").arg(engineCode);
    // The reason follows the headline after a blank line; with no reason and a code of 0, only the
    // headline is returned.
    return why.isEmpty() ? plain : plain + QStringLiteral("\n\n") + why;
}

QString noConnectionMessage(fb::ErrorKind kind, const QString& detail)
{
    const QString plain = QStringLiteral("No connection to database!");
    // A non-empty detail replaces the kind's sentence entirely. It follows the headline after a
    // single newline, not the blank line the note message uses.
    const QString why = detail.isEmpty() ? reason(kind) : detail;
    return why.isEmpty() ? plain : plain + QLatin1Char('\n') + why;
}

} // namespace save_failure

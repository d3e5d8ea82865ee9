#pragma once

// What a failure of the database comes down to, for the messages a user reads. Decided once,
// where the failure is raised: from the engine's status vector (its error codes and the
// operating-system error it carries), or by the program's own check that failed. Messages
// follow from the kind, never from the wording of the engine's text.

#include <ibase.h>

namespace fb {

enum class ErrorKind
{
    Other,
    ConnectionLost,    // the server does not answer, went away or shut the database down
    DiskFull,          // no space left, or the user's quota is used up
    NotWritable,       // the file is read-only, on a read-only file system, or not this user's
    FolderNotWritable, // the engine cannot make its lock folder: the file's folder is read-only
    LockFolder,        // the lock folder (.dbn.lock) is there but cannot be used
    LockFolderUnsafe,  // the lock folder is a link, holds a link or a stranger's file, or
                       // others may replace its files: it is not used
    EngineFolder,      // the private folder of the engine's configuration cannot be had
    FileMissing,       // no file at the path
    FileMoved,         // the file was moved, replaced or deleted while the program ran
    NotDatabase,       // the file is no Firebird database
    LoginRefused,      // the server refused the user name or password
    DuplicateKey,      // a row with the same key is stored already
    MissingPart,       // a table, column or generator the statement names is not in the file
    WriteConflict,     // another connection holds or changed the same row (lock conflict)
    ValueRefused,      // a value the column cannot hold: too long, malformed, or not allowed
};

// The kind of the failure a status vector reports.
ErrorKind kindOf(const ISC_STATUS* status);

// The most telling error code of a status vector: the first one that is not the general
// "SQL error" heading of a statement's failure; 0 when it holds none.
ISC_STATUS leadingCode(const ISC_STATUS* status);

} // namespace fb

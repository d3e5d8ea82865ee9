#pragma once

// The safety of the lock folder beside a database file (.dbn.lock). The engine writes its lock
// tables into the files it finds there and gives them the folder's group, so a folder that
// another user can turn against this one (a link to somewhere else, a link or a stranger's file
// in it, or files that anyone may replace) would make the engine overwrite or expose this
// user's own files. The folder is shared by the users of the database file's group: it is
// sticky, so that none of them may replace another's files.

#include <QString>

namespace lock_folder {

// The mode the lock folder is given: group-shared, set-group-ID (its files take its group) and
// sticky (only a file's owner may remove or rename it).
constexpr unsigned kMode = 03770;

// Empty when the lock folder of the database file may be used, or is not there yet; otherwise
// why it is refused. A folder this user owns is first repaired (its mode and its group).
QString problem(const QString& lockDirectory, const QString& databasePath);

} // namespace lock_folder

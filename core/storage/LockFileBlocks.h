#pragma once

// The engine's shared files in the lock directory (the lock table, the event table, the
// monitoring and trace areas) are made at their full length without the disk blocks behind
// them, and mapped into the memory of every process that uses them. On a full disk the first
// touch of a page without a block kills the process with SIGBUS. Once a file is there, its
// blocks are claimed here for its whole length: from then on a full disk can fail a write to
// the database, which the program reports, but never the engine's memory.

#include <QString>

namespace lock_file_blocks {

// Claims the disk blocks of every regular file in lockDir that this process may write, for
// its whole length. Returns 0, or the error that stopped it (ENOSPC or EDQUOT when the disk or
// the quota is full). A file system that cannot claim blocks ahead is left to itself.
int claim(const QString& lockDir);

} // namespace lock_file_blocks

#pragma once

// The engine's shared files in the lock directory (the lock table, the event table, the
// monitoring and trace areas) are made at their full length without the disk blocks behind
// them, and mapped into the memory of every process that uses them. On a full disk the first
// touch of a page without a block kills the process with SIGBUS. Before the engine first opens
// a database, its files are made here with their blocks; once a file is there, its blocks are
// claimed for its whole length: from then on a full disk can fail a write to the database,
// which the program reports, but never the engine's memory.

#include <QString>
#include <sys/stat.h>

namespace lock_file_blocks {

// The engine's name for a database file in the names of its shared files: the raw bytes of
// the file's device and inode numbers, in hexadecimal.
QString fileId(const struct stat& file);

// Makes the shared files the engine maps for the database file at databasePath in lockDir,
// or claims their blocks when they are there, at the length the engine maps them with its
// default sizes. The engine takes a file it finds and at most cuts it to that length, which
// keeps its blocks. Returns 0, or the error that stopped it (ENOSPC or EDQUOT when the disk or
// the quota is full); files made here that could not get their blocks are removed again.
int reserve(const QString& lockDir, const QString& databasePath);

// Claims the disk blocks of every regular file in lockDir that this process may write, for
// its whole length. Returns 0, or the error that stopped it (ENOSPC or EDQUOT when the disk or
// the quota is full). A file system that cannot claim blocks ahead is left to itself.
int claim(const QString& lockDir);

} // namespace lock_file_blocks

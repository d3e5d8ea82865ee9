#pragma once

// The engine's backup files begin with a description record: the record type 0, then the
// backup's attributes (format version, date, name of the database, block size, ...), each a
// tag, a length byte and that many bytes, ended by the tag 0. A file that begins so is a
// backup the engine made; a database, a text or any other file does not.

#include <QByteArray>

namespace backup_header {

// Enough of a file's beginning to hold the whole description record.
inline constexpr int kReadSize = 1024;

// Whether head, the beginning of a file, is the description record of an engine backup: the
// record type, the format version first, attributes that fit, a date among them, and the end
// tag.
bool isEngineBackup(const QByteArray& head);

} // namespace backup_header

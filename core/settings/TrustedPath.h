#pragma once

// Whether a file may be trusted as code of this program: nobody but this user and the superuser
// can have put it there or can change it. A module loaded from a place another user may write
// would run as this user.

#include <QString>

namespace trusted_path {

// Empty when the file exists and neither it nor any folder above it can be changed by another
// user: each is owned by this user or the superuser, the file is writable by neither its group
// nor everyone, and each folder lets nobody else replace what it holds (not writable by others,
// or sticky). Otherwise why not. Links are followed first: their targets are judged.
QString whyUntrusted(const QString& file);

} // namespace trusted_path

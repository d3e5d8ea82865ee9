#pragma once

// The stored form of the access password: a salted, slow hash (Argon2id), so that the value in
// the settings reveals no password to whoever can read the database or a backup of it.

#include <QString>

namespace access_password {

// The hash string to store for password; empty when no hash could be made (out of memory).
QString hashPassword(const QString& password);

// Whether a stored value is a hash string rather than a password stored in clear by an earlier
// version of the program.
bool isPasswordHash(const QString& stored);

// Whether entry is the password of the stored value: a hash string is verified; any other
// value is an earlier version's clear password, compared in constant time.
bool storedValueAccepts(const QString& stored, const QString& entry);

} // namespace access_password

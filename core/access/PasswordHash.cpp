/*
 * Makes and checks the stored form of the password with libsodium. hashPassword yields a
 * self-describing Argon2 hash string. storedValueAccepts tells hash strings from older clear
 * values by their algorithm prefix and verifies each in its own way. Both need libsodium
 * initialised, which sodiumReady does once on its first call; if that fails, no hash is made and
 * every entry is refused.
 */
#include "core/access/PasswordHash.h"

#include <sodium.h>

namespace access_password {
namespace {

bool sodiumReady()
{
    // A static local runs sodium_init exactly once, and a failure stays cached for the life of the
    // process.
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

// The comparison of two texts of any lengths that takes the same time wherever they differ:
// both are compared as their hashes, whose lengths are equal.
bool sameInConstantTime(const QByteArray& a, const QByteArray& b)
{
    unsigned char left[crypto_generichash_BYTES];
    unsigned char right[crypto_generichash_BYTES];
    crypto_generichash(left, sizeof left, reinterpret_cast<const unsigned char*>(a.constData()),
                       size_t(a.size()), nullptr, 0);
    crypto_generichash(right, sizeof right, reinterpret_cast<const unsigned char*>(b.constData()),
                       size_t(b.size()), nullptr, 0);
    return ::sodium_memcmp(left, right, sizeof left) == 0;
}

} // namespace

QString hashPassword(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES] = {};
    // The cost limits are written into the hash string, so verification reads them back from the
    // stored value.
    if (crypto_pwhash_str(hashed, bytes.constData(), size_t(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hashed);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) ||
           stored.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

bool storedValueAccepts(const QString& stored, const QString& entry)
{
    if (!sodiumReady())
        return false;
    const QByteArray typed = entry.toUtf8();
    if (isPasswordHash(stored)) {
        const QByteArray hashed = stored.toLatin1();
        return crypto_pwhash_str_verify(hashed.constData(), typed.constData(),
                                        size_t(typed.size())) == 0;
    }
    return sameInConstantTime(stored.toUtf8(), typed);
}

} // namespace access_password

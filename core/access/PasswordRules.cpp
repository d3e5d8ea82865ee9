/*
 * Checks the password window's two fields in a fixed order, where the first failing rule decides,
 * and tells whether a stored value counts as protection. refuse builds each refusal with its
 * message and the field that should take the focus.
 */
#include "core/access/PasswordRules.h"

#include <algorithm>

namespace access_password {

namespace {

qsizetype characterCount(const QString& text)
{
    // A character outside the Basic Multilingual Plane is a pair of UTF-16 units.
    const auto trailing =
        std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
    // Each low surrogate ends one pair, so subtracting them counts a pair once. For example, a
    // 3-unit text holding one emoji (2 units) and one letter counts 2, and is refused as too
    // short.
    return text.size() - trailing;
}

PasswordVerdict refuse(const char* message, PasswordField focus)
{
    return {false, QString::fromLatin1(message), focus};
}

} // namespace

PasswordVerdict ValidatePassword(const QString& haslo, const QString& powtorka)
{
    if (haslo.isEmpty() && powtorka.isEmpty())
        return {true, QString(), PasswordField::None};
    if (haslo.isEmpty())
        return refuse("Enter password!", PasswordField::Haslo);
    const qsizetype length = characterCount(haslo);
    if (length < kMinPasswordLength || length > kMaxPasswordLength)
        return refuse("Password must be from 3 to 20 characters length!", PasswordField::Haslo);
    if (powtorka.isEmpty())
        return refuse("Repeat password!", PasswordField::Powtorka);
    if (haslo != powtorka)
        return refuse("Repeated password is wrong!", PasswordField::Powtorka);
    return {true, QString(), PasswordField::None};
}

bool isProtectedBy(const std::optional<QString>& storedValue)
{
    // A missing row and a row holding the empty text both leave the program unprotected.
    return storedValue && !storedValue->isEmpty();
}

} // namespace access_password

/*
 * Keeps the program's password in the settings under kPasswordKey and gates start-up on it. Each
 * function reads or writes that setting afresh. CheckAccess and the login window it runs share
 * dm.AccessGranted, and CheckAccess returns whatever that holds once the window has returned.
 * Non-empty passwords are stored only as hashes, and CheckPassword upgrades a clear value it has
 * just accepted. Database errors are caught and reported through dm.ReportDbError, so no fb::Error
 * leaves these functions.
 */
#include "core/access/AccessControl.h"

#include "core/access/PasswordHash.h"
#include "core/access/PasswordRules.h"
#include "core/storage/DataModule.h"
#include "core/storage/SettingsStore.h"

namespace access_password {

QString LoadPassword(TDM& dm, const QString& where)
{
    try {
        return settings_store::readValue(dm, kPasswordKey).value_or(QString());
    } catch (const fb::Error& e) {
        dm.ReportDbError(QStringLiteral("Can't retrieve password!"), where, e.text());
        return QString();
    }
}

bool SavePassword(TDM& dm, const QString& password)
{
    if (password.isEmpty())
        return dm.SetSetting(kPasswordKey, QString());
    const QString hashed = hashPassword(password);
    // An empty result means hashing failed; it is not written, because an empty value would
    // silently remove the password.
    return !hashed.isEmpty() && dm.SetSetting(kPasswordKey, hashed);
}

bool CheckAccess(TDM& dm, const std::function<void()>& showLoginWindow)
{
    bool guarded = false;
    try {
        guarded = isProtectedBy(settings_store::readValue(dm, kPasswordKey));
    } catch (const fb::Error& e) {
        dm.ReportDbError(
            QStringLiteral("Nie można sprawdzić czy dostęp do programu jest strzeżony hasłem!"),
            QStringLiteral("DM"), e.text());
    }
    if (guarded) {
        // Cleared before the window runs, so leaving the window without a right entry keeps access
        // denied.
        dm.AccessGranted = false;
        showLoginWindow();
    } else {
        dm.AccessGranted = true;
    }
    return dm.AccessGranted;
}

bool CheckPassword(TDM& dm, const QString& entry, const QString& where)
{
    try {
        const std::optional<QString> stored = settings_store::readValue(dm, kPasswordKey);
        if (!stored || !isProtectedBy(stored) || !storedValueAccepts(*stored, entry))
            return false;
        // A password an earlier version stored in clear is stored as a hash from now on. The
        // entry was right either way: a failed rewrite only leaves the old value for next time.
        if (!isPasswordHash(*stored))
            SavePassword(dm, entry);
        return true;
    } catch (const fb::Error& e) {
        dm.ReportDbError(QStringLiteral("Can't check if password ") + kPasswordMask +
                             QStringLiteral(" is correct!"),
                         where, e.text());
        return false;
    }
}

} // namespace access_password

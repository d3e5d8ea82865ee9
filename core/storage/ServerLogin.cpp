/*
 * Chooses the login a connection uses and keeps a server password out of the process environment:
 * takePasswordFromEnvironment moves ISC_PASSWORD into a private copy, and processEnvironment adds
 * it back for choose, mayAskTheUser and forDatabase.
 */
#include "core/storage/ServerLogin.h"

#include "core/storage/FirebirdEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>

namespace server_login {

Login builtIn()
{
    return {QStringLiteral("sysdba"), QStringLiteral("ironbirch")};
}

Login choose(const QString& databasePath, const QProcessEnvironment& environment)
{
    Login login = builtIn();
    if (!firebird_environment::isRemote(databasePath))
        return login;
    const QString user = environment.value(QStringLiteral("ISC_USER"));
    const QString password = environment.value(QStringLiteral("ISC_PASSWORD"));
    // Each field is replaced on its own: with only ISC_USER set, a server login uses that user and
    // the built-in password.
    if (!user.isEmpty())
        login.user = user;
    if (!password.isEmpty())
        login.password = password;
    return login;
}

bool mayAskTheUser(const QString& databasePath, const QProcessEnvironment& environment)
{
    return firebird_environment::isRemote(databasePath) &&
           environment.value(QStringLiteral("ISC_PASSWORD")).isEmpty();
}

namespace {

const char kPasswordVariable[] = "ISC_PASSWORD";

// The password taken from the environment; set once, before any thread exists.
QString& takenPassword()
{
    static QString password;
    return password;
}

} // namespace

void takePasswordFromEnvironment()
{
    char* value = std::getenv(kPasswordVariable);
    if (!value)
        return;
    // The text is copied before it is wiped in place, while value still points into the
    // environment; an empty value is still unset but does not guard the process memory.
    takenPassword() = QString::fromLocal8Bit(value);
    if (!takenPassword().isEmpty())
        guardProcessMemory();
    ::explicit_bzero(value, std::strlen(value));
    ::unsetenv(kPasswordVariable);
}

QProcessEnvironment processEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The system environment no longer holds ISC_PASSWORD once it has been taken, so the kept copy
    // is added back here on every call.
    if (!takenPassword().isEmpty())
        environment.insert(QString::fromLatin1(kPasswordVariable), takenPassword());
    return environment;
}

void guardProcessMemory()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

Login forDatabase(const QString& databasePath)
{
    return choose(databasePath, processEnvironment());
}

} // namespace server_login

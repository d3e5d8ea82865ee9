/*
 * Guards a local database file against being moved or replaced while it is open. At the first
 * successful opening it records the device and inode that the path names. Each check() then
 * compares what the path names now against them and throws a FileMoved error when they differ. It
 * emits lost() only on the first such finding, and clears the state when the file is back. Remote
 * paths skip all of this. The guard also holds the login that every connection sharing it uses.
 */
#include "core/storage/DatabaseFileGuard.h"

#include "core/storage/Firebird.h"
#include "core/storage/FirebirdEnvironment.h"
#include "core/storage/SaveFailure.h"

#include <QFile>
#include <sys/stat.h>

DatabaseFileGuard::DatabaseFileGuard(QString databasePath)
    : path_(std::move(databasePath)), remote_(firebird_environment::isRemote(path_))
{}

QString DatabaseFileGuard::lostErrorText(const QString& databasePath)
{
    return QStringLiteral("the database file %1 ").arg(databasePath) +
           save_failure::kFileLostMarker;
}

void DatabaseFileGuard::check()
{
    if (remote_)
        return;
    bool foundNow = false;
    {
        std::lock_guard lock(mutex_);
        // Until recordOpened() has run there is nothing to compare against, so check() lets the
        // call through.
        if (!recorded_)
            return;
        struct stat info = {};
        if (::stat(QFile::encodeName(path_).constData(), &info) == 0 && info.st_dev == device_ &&
            info.st_ino == inode_) {
            lost_ = false; // put back where it was: the connections are on the right file
            return;
        }
        // exchange() makes only the first thread to find the change emit lost(). Later checks
        // still throw until the path names the recorded file again. The signal is emitted after
        // the mutex is released.
        foundNow = !lost_.exchange(true);
    }
    if (foundNow)
        emit lost();
    throw fb::Error(lostErrorText(path_).toStdString(), fb::ErrorKind::FileMoved);
}

void DatabaseFileGuard::recordOpened()
{
    if (remote_)
        return;
    std::lock_guard lock(mutex_);
    if (recorded_)
        return;
    struct stat info = {};
    // When stat fails, nothing is recorded and hasOpened() stays false. The next attach then runs
    // the first-opening checks again and tries to record once more.
    if (::stat(QFile::encodeName(path_).constData(), &info) != 0)
        return;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    recorded_ = true;
}

bool DatabaseFileGuard::hasOpened() const
{
    std::lock_guard lock(mutex_);
    return recorded_;
}

bool DatabaseFileGuard::claimAnnouncement()
{
    return !announced_.exchange(true);
}

void DatabaseFileGuard::setLogin(const server_login::Login& login)
{
    std::lock_guard lock(mutex_);
    // Only a non-empty password triggers the guardProcessMemory call.
    if (!login.password.isEmpty())
        server_login::guardProcessMemory();
    login_ = login;
}

std::optional<server_login::Login> DatabaseFileGuard::login() const
{
    std::lock_guard lock(mutex_);
    return login_;
}

#include "core/storage/LockFolderCheck.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lock_folder {
namespace {

// Whether the user is one this user trusts with the lock folder: this user, the superuser, or a
// member of the database file's group.
bool trusted(uid_t user, gid_t group)
{
    if (user == 0 || user == ::getuid())
        return true;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (found->pw_gid == group)
        return true;
    int count = 64;
    std::vector<gid_t> groups(64);
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(size_t(count));
    for (const gid_t member : groups) {
        if (member == group)
            return true;
    }
    return false;
}

QString entryProblem(int folder, const char* name, gid_t group)
{
    struct stat info = {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {}; // gone meanwhile
    const QString shown = QFile::decodeName(name);
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it holds a symbolic link, %1").arg(shown);
    if (!trusted(info.st_uid, group))
        return QStringLiteral("it holds %1, owned by a user outside the database file's group")
            .arg(shown);
    if (S_ISREG(info.st_mode) && info.st_nlink > 1)
        return QStringLiteral("it holds %1, a file with another name elsewhere (a hard link)")
            .arg(shown);
    return {};
}

// What makes the open lock folder unsafe for the users of the group; empty when nothing does.
QString folderProblem(int folder, gid_t group)
{
    struct stat info = {};
    if (::fstat(folder, &info) != 0)
        return QStringLiteral("it cannot be examined");
    if (!trusted(info.st_uid, group))
        return QStringLiteral("it belongs to a user outside the database file's group");
    if (info.st_uid == ::getuid()) {
        // Repaired in place: an earlier version made it without the sticky bit.
        if (info.st_gid != group) [[maybe_unused]]
            const int regrouped = ::fchown(folder, uid_t(-1), group);
        if ((info.st_mode & 07777) != kMode)
            ::fchmod(folder, kMode);
        ::fstat(folder, &info);
    }
    // Without the sticky bit, whoever else may write in the folder may replace any file in it.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        return QStringLiteral("others may write in it and it is not sticky (its owner's next "
                              "start of the program repairs it)");
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!listing)
        return QStringLiteral("its files cannot be listed");
    QString found;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        found = entryProblem(folder, entry->d_name, group);
        if (!found.isEmpty())
            break;
    }
    ::closedir(listing);
    return found;
}

} // namespace

QString problem(const QString& lockDirectory, const QString& databasePath)
{
    const QByteArray path = QFile::encodeName(lockDirectory);
    struct stat file = {};
    if (::stat(QFile::encodeName(databasePath).constData(), &file) != 0)
        return {}; // the attach reports what is wrong with the database file
    struct stat link = {};
    if (::lstat(path.constData(), &link) != 0)
        return {}; // not there yet: made safe when it is made
    const QString refused = QStringLiteral("the lock folder %1 is not used: ").arg(lockDirectory);
    if (S_ISLNK(link.st_mode))
        return refused + QStringLiteral("it is a symbolic link");
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return refused + QStringLiteral("it is not a folder this user may open");
    const QString found = folderProblem(folder, file.st_gid);
    ::close(folder);
    return found.isEmpty() ? QString() : refused + found;
}

} // namespace lock_folder

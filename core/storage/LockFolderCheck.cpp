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

// Whether the user is a member of the group, by the user and group databases.
bool memberOf(uid_t user, gid_t group)
{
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

// Whether the owner of a file or folder in the lock folder is one this user trusts with it:
// this user, the superuser, or a member of the database file's group, which is also whoever
// made it carrying that group (only a member may give a file the group, or create one in the
// set-group-ID lock folder).
bool trusted(const struct stat& info, gid_t group)
{
    return info.st_uid == 0 || info.st_uid == ::getuid() || info.st_gid == group ||
           memberOf(info.st_uid, group);
}

QString entryProblem(int folder, const char* name, gid_t group)
{
    struct stat info = {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {}; // gone meanwhile
    const QString shown = QFile::decodeName(name);
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it holds a symbolic link, %1").arg(shown);
    if (!trusted(info, group))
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
    if (!trusted(info, group))
        return QStringLiteral("it belongs to a user outside the database file's group");
    // Without the sticky bit, whoever else may write in the folder may replace any file in it.
    const auto othersReplace = [&info] {
        return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0;
    };
    // Repaired in place when it is this user's: an earlier version made it without the bit.
    if (othersReplace() && info.st_uid == ::getuid() &&
        ::fchmod(folder, (info.st_mode & 07777) | S_ISVTX) == 0)
        ::fstat(folder, &info);
    if (othersReplace())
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
    // Not a folder, or not one this user may enter: the engine cannot use it and says so.
    if (folder < 0)
        return {};
    const QString found = folderProblem(folder, file.st_gid);
    ::close(folder);
    return found.isEmpty() ? QString() : refused + found;
}

} // namespace lock_folder

#include "core/settings/TrustedPath.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace trusted_path {
namespace {

bool ownedByTrusted(const struct stat& info)
{
    return info.st_uid == ::getuid() || info.st_uid == 0;
}

// Writable by someone other than this user and the superuser: by everyone, or by a group that
// is neither this user's own nor the superuser's.
bool othersMayWrite(const struct stat& info)
{
    if ((info.st_mode & S_IWOTH) != 0)
        return true;
    return (info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getgid() && info.st_gid != 0;
}

} // namespace

QString whyUntrusted(const QString& file)
{
    const QString resolved = QFileInfo(file).canonicalFilePath();
    if (resolved.isEmpty())
        return file + QStringLiteral(": no such file");
    QString path = resolved;
    bool isFile = true;
    while (true) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return path + QStringLiteral(": cannot be examined");
        if (!ownedByTrusted(info))
            return path + QStringLiteral(" belongs to another user");
        // The file itself may not be changed by others; a folder may let others add entries
        // only when it is sticky, where nobody may replace an entry that is not theirs.
        if (othersMayWrite(info) && (isFile || (info.st_mode & S_ISVTX) == 0))
            return path + QStringLiteral(" may be changed by other users");
        if (path == QLatin1String("/"))
            return {};
        path = QFileInfo(path).path();
        isFile = false;
    }
}

} // namespace trusted_path

#include "core/storage/LockFileBlocks.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lock_file_blocks {

namespace {

bool outOfSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// Gives the file at least `length` bytes, all of them with blocks. Mode 0 keeps what is
// written and gives the holes blocks of zeros, which is what the engine reads there anyway.
// Returns 0 or the error; a file system that cannot claim blocks ahead counts as done.
int allocate(int fd, off_t length)
{
    while (::fallocate(fd, 0, 0, length) != 0) {
        if (errno == EINTR)
            continue;
        return outOfSpace(errno) ? errno : 0;
    }
    return 0;
}

bool lacksBlocks(const struct stat& file, off_t length)
{
    return file.st_size < length || file.st_blocks * 512 < length;
}

struct EngineFile
{
    QString name;
    off_t length;
};

// The files the engine maps for one database in SuperClassic mode, at the lengths of its
// default configuration: the trace area (one for the directory), the monitoring area, the
// event table and the lock table (LockMemSize, EventMemSize). The engine grows the last three
// when they fill; claim() gives the grown parts their blocks at the next connection.
QList<EngineFile> engineFiles(const QString& id)
{
    return {{QStringLiteral("fb12_trace"), 4192},
            {QStringLiteral("fb12_monitor_") + id, 1024 * 1024},
            {QStringLiteral("fb_event_") + id, 64 * 1024},
            {QStringLiteral("fb_lock_") + id, 1024 * 1024}};
}

} // namespace

QString fileId(const struct stat& file)
{
    QByteArray id(reinterpret_cast<const char*>(&file.st_dev), sizeof file.st_dev);
    id.append(reinterpret_cast<const char*>(&file.st_ino), sizeof file.st_ino);
    return QString::fromLatin1(id.toHex());
}

int reserve(const QString& lockDir, const QString& databasePath)
{
    struct stat database = {};
    if (::stat(QFile::encodeName(databasePath).constData(), &database) != 0)
        return 0; // the attach reports what is wrong with the file
    for (const EngineFile& wanted : engineFiles(fileId(database))) {
        const QByteArray path = QFile::encodeName(lockDir + QLatin1Char('/') + wanted.name);
        bool made = true;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
        if (fd >= 0) {
            // As the engine makes them: shared with the directory's group whatever the umask.
            ::fchmod(fd, 0660);
        } else if (errno == EEXIST) {
            made = false;
            fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0)
            continue; // another user's, or no lock directory: the engine reports the rest
        struct stat file = {};
        int error = 0;
        if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && lacksBlocks(file, wanted.length))
            error = allocate(fd, std::max(file.st_size, wanted.length));
        if (error != 0 && made)
            ::unlink(path.constData());
        ::close(fd);
        if (error != 0)
            return error;
    }
    return 0;
}

int claim(const QString& lockDir)
{
    const QStringList names = QDir(lockDir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(lockDir + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue; // another user's, or gone meanwhile: not mapped by this process
        struct stat file = {};
        int error = 0;
        if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_size > 0 &&
            lacksBlocks(file, file.st_size))
            error = allocate(fd, file.st_size);
        ::close(fd);
        if (error != 0)
            return error;
    }
    return 0;
}

} // namespace lock_file_blocks

#include "core/storage/LockFileBlocks.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lock_file_blocks {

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
            file.st_blocks * 512 < file.st_size) {
            // Mode 0 keeps what is written and gives the holes blocks of zeros, which is what
            // the engine reads there anyway.
            while (::fallocate(fd, 0, 0, file.st_size) != 0) {
                if (errno == EINTR)
                    continue;
                if (errno == ENOSPC || errno == EDQUOT)
                    error = errno;
                break;
            }
        }
        ::close(fd);
        if (error != 0)
            return error;
    }
    return 0;
}

} // namespace lock_file_blocks

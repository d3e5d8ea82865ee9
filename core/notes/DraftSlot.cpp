#include "core/notes/DraftSlot.h"

#include "core/settings/DatabaseLocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDraftSuffix = QStringLiteral(".draft");
const QString kLockSuffix = QStringLiteral(".lock");

// The first part of every slot's name of one database: the same for every program that opens
// the file under any of its names.
QString databaseKey(const QString& database)
{
    const QFileInfo file(database);
    const QString name = file.exists() ? file.canonicalFilePath() : database;
    return QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

bool makePrivateDirectory(const QString& directory, QString* error)
{
    if (QDir().mkpath(directory) &&
        QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner))
        return true;
    if (error)
        *error = directory + QStringLiteral(": cannot be made");
    return false;
}

// Makes a rename in the directory durable.
void syncDirectory(const QString& directory)
{
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DraftSlot::DraftSlot(const QString& directory, const QString& database)
    : base_(directory + QLatin1Char('/') + databaseKey(database) + QLatin1Char('.') +
            QString::number(::getpid()) + QLatin1Char('-') +
            QString::number(QRandomGenerator::global()->generate64(), 16))
{}

DraftSlot::DraftSlot(QString base) : base_(std::move(base)) {}

DraftSlot::~DraftSlot()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool DraftSlot::lock()
{
    if (lockFd_ >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(base_ + kLockSuffix).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

bool DraftSlot::write(const NoteDraft& draft, QString* error)
{
    const QString directory = QFileInfo(base_).absolutePath();
    if (!makePrivateDirectory(directory, error))
        return false;
    if (!lock()) {
        if (error)
            *error = base_ + kLockSuffix + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QSaveFile file(path());
    // QSaveFile writes a new file beside the old one, flushes it to the disk and only then
    // renames it over the old one.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(note_draft::encode(draft)) < 0 || !file.commit()) {
        if (error)
            *error = path() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    syncDirectory(directory);
    return true;
}

std::optional<NoteDraft> DraftSlot::read() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return note_draft::decode(file.readAll());
}

void DraftSlot::remove()
{
    QFile::remove(path());
    // The lock file goes while it is still locked: a program that opened it meanwhile finds
    // no draft once it has the lock.
    if (lockFd_ >= 0) {
        QFile::remove(base_ + kLockSuffix);
        ::close(lockFd_);
        lockFd_ = -1;
    }
    syncDirectory(QFileInfo(base_).absolutePath());
}

std::vector<std::unique_ptr<DraftSlot>> DraftSlot::leftBehind(const QString& directory,
                                                              const QString& database)
{
    struct Found
    {
        std::unique_ptr<DraftSlot> slot;
        QDateTime written;
    };
    std::vector<Found> found;
    const QDir folder(directory);
    const QString prefix = databaseKey(database) + QLatin1Char('.');
    for (const QString& name :
         folder.entryList({prefix + QLatin1Char('*') + kLockSuffix}, QDir::Files)) {
        auto slot = std::unique_ptr<DraftSlot>(
            new DraftSlot(folder.filePath(name.chopped(kLockSuffix.size()))));
        if (!slot->lock())
            continue; // a running program's
        if (!QFileInfo::exists(slot->path())) {
            // A program that ended between making its lock and its first draft, or a slot
            // removed while it was being looked at.
            slot->remove();
            continue;
        }
        const std::optional<NoteDraft> draft = slot->read();
        if (!draft)
            continue;
        found.push_back({std::move(slot), draft->written});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.written < b.written; });
    std::vector<std::unique_ptr<DraftSlot>> result;
    for (Found& f : found)
        result.push_back(std::move(f.slot));
    return result;
}

QString DraftSlot::userDirectory()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    const QString data = database_location::dataHome(qEnvironmentVariable("XDG_DATA_HOME"), home);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/quillbox/drafts");
}

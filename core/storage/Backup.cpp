/*
 * Backs up and restores a local database from the command line through the embedded engine's
 * service manager. backupDatabase checks the database and the target. It then runs the backup, a
 * trial restore of it and a note count in a separate process via runApart, inside a private work
 * directory beside the target. If all of that succeeds, it syncs the file and renames it onto the
 * target. restoreDatabase restores and counts the same way, then renames with RENAME_NOREPLACE so
 * an existing file is never replaced. runBackup and runRestore print the Outcome and turn it into
 * an exit status.
 */
#include "core/storage/Backup.h"

#include "core/storage/BackupHeader.h"
#include "core/storage/DataModule.h"
#include "core/storage/EngineInChild.h"
#include "core/storage/FirebirdEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {
namespace {

QString statusText(const ISC_STATUS* status)
{
    QByteArray text;
    const ISC_STATUS* cursor = status;
    char line[1024];
    // fb_interpret advances cursor one message at a time; the messages are joined by newlines. A
    // vector that yields no message gets a generic text.
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!text.isEmpty())
            text += '\n';
        text += line;
    }
    return text.isEmpty() ? QStringLiteral("unknown database error") : QString::fromUtf8(text);
}

bool failed(const ISC_STATUS* status)
{
    // A status vector reports an error when it begins with 1 followed by a nonzero code; on
    // success the code there is zero.
    return status[0] == 1 && status[1] != 0;
}

// The length takes a single byte, so the value must be at most 255 bytes; "SYSDBA" takes 6.
void appendShortString(QByteArray& block, char tag, const QByteArray& value)
{
    block += tag;
    block += char(value.size());
    block += value;
}

void appendLongString(QByteArray& block, char tag, const QByteArray& value)
{
    block += tag;
    // The two-byte length goes least significant byte first: a 300-byte path gives 0x2C, then
    // 0x01.
    block += char(value.size() & 0xFF);
    block += char((value.size() >> 8) & 0xFF);
    block += value;
}

void appendNumber(QByteArray& block, char tag, quint32 value)
{
    block += tag;
    // Four bytes, least significant first, as the parameter block expects for numbers.
    for (int shift = 0; shift < 32; shift += 8)
        block += char((value >> shift) & 0xFF);
}

// One use of the embedded engine's service manager: start an action and wait until it ends.
// Returns the empty text on success, otherwise the engine's error.
QString runService(const QByteArray& action)
{
    QByteArray spb;
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    // The block names only the user, SYSDBA; no password is added.
    appendShortString(spb, isc_spb_user_name, QByteArrayLiteral("SYSDBA"));
    ISC_STATUS_ARRAY status;
    isc_svc_handle service = 0;
    const char name[] = "service_mgr";
    isc_service_attach(status, 0, name, &service, static_cast<unsigned short>(spb.size()),
                       spb.constData());
    if (failed(status))
        return statusText(status);

    QString error;
    isc_service_start(status, &service, nullptr, static_cast<unsigned short>(action.size()),
                      action.constData());
    if (failed(status)) {
        error = statusText(status);
    } else {
        // The service's output is drained until it ends; its failure arrives as the status of
        // the last query.
        const char request = isc_info_svc_to_eof;
        char buffer[8192];
        for (;;) {
            isc_service_query(status, &service, nullptr, 0, nullptr, 1, &request, sizeof buffer,
                              buffer);
            if (failed(status)) {
                error = statusText(status);
                break;
            }
            if (buffer[0] != isc_info_svc_to_eof)
                break;
            const int length = int(isc_vax_integer(buffer + 1, 2));
            // The bound check keeps the read of the byte after the data inside the buffer.
            const bool truncated =
                3 + length < int(sizeof buffer) && buffer[3 + length] == isc_info_truncated;
            if (length == 0 && !truncated)
                break;
        }
    }
    // A separate status vector keeps a failing detach from overwriting the error already taken.
    // The handle is detached on every path once the attach succeeded.
    ISC_STATUS_ARRAY detachStatus;
    isc_service_detach(detachStatus, &service);
    return error;
}

// Counts the notes of a database by opening it the way the program does; a failure is thrown
// as fb::Error.
qint64 countNotes(const QString& databasePath)
{
    TDM dm(databasePath);
    return dm.transact([](DbSession& db) {
        qint64 notes = 0;
        {
            // The inner scope ends the first query before the second one is opened.
            auto query = db.open(QStringLiteral("SELECT COUNT(*) FROM NOTATKI"));
            notes = query->fetch() ? query->integer(0) : 0;
        }
        auto settings = db.open(QStringLiteral("SELECT COUNT(*) FROM USTAWIENIA"));
        // The second count's value is discarded; the query only has to run, so an unreadable table
        // fails the whole count.
        settings->fetch();
        return notes;
    });
}

// A private working directory beside target, for the files made before the final rename (the
// rename must not cross file systems).
class WorkDirectory
{
public:
    explicit WorkDirectory(const QString& target)
    {
        QByteArray pattern = QFile::encodeName(QFileInfo(target).absolutePath() +
                                               QStringLiteral("/.quillbox-work-XXXXXX"));
        // mkdtemp replaces the XXXXXX and creates the directory. On failure path_ stays empty and
        // errno is left for the caller's message.
        if (::mkdtemp(pattern.data()))
            path_ = QFile::decodeName(pattern);
    }
    ~WorkDirectory()
    {
        // Removes the directory with whatever is still inside it: a failed partial file, or the
        // trial database after a backup.
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }

private:
    QString path_;
};

bool syncFile(const QString& path)
{
    // The file is opened read-only only to fsync it; a false result leaves errno for the caller's
    // message.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void syncDirectoryOf(const QString& path)
{
    // Syncing the directory makes the completed rename itself durable; failures here are ignored.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first = {};
    struct stat second = {};
    // Links are followed, and a missing file gives false, so a target that does not exist yet
    // passes this check.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Outcome failure(const QString& message)
{
    return Outcome{false, message};
}

QString notesText(qint64 notes)
{
    // Gives "1 note", and otherwise, for example, "0 notes" or "3 notes".
    return notes == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(notes);
}

QByteArray restoreAction(const QString& backupFile, const QString& databasePath)
{
    QByteArray action;
    action += char(isc_action_svc_restore);
    appendLongString(action, isc_spb_bkp_file, QFile::encodeName(backupFile));
    appendLongString(action, isc_spb_dbname, QFile::encodeName(databasePath));
    // Create only: a restore never replaces a database.
    appendNumber(action, isc_spb_options, isc_spb_res_create);
    return action;
}

// Whether the regular file at path begins as a backup the engine made.
bool holdsEngineBackup(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray head(backup_header::kReadSize, '\0');
    qsizetype filled = 0;
    while (filled < head.size()) {
        const ssize_t got = ::read(fd, head.data() + filled, size_t(head.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += got;
    }
    ::close(fd);
    // A file shorter than kReadSize gives a shorter head, and isEngineBackup judges only what was
    // read.
    head.truncate(filled);
    return backup_header::isEngineBackup(head);
}

// Empty when a backup may be written to target: nothing is there, or an earlier backup (then
// *replacing is set). Otherwise why not: any other file or node is left as it is.
QString targetProblem(const QString& target, bool* replacing)
{
    struct stat present = {};
    // lstat examines a link itself rather than its target. When the call fails, the target counts
    // as absent.
    if (::lstat(QFile::encodeName(target).constData(), &present) != 0) {
        *replacing = false;
        return {};
    }
    *replacing = S_ISREG(present.st_mode);
    if (*replacing) {
        if (holdsEngineBackup(target))
            return {};
        return QStringLiteral("%1 exists and is not a backup: nothing was written.").arg(target);
    }
    const QString what = S_ISDIR(present.st_mode)    ? QStringLiteral("a directory")
                         : S_ISLNK(present.st_mode)  ? QStringLiteral("a symbolic link")
                         : S_ISFIFO(present.st_mode) ? QStringLiteral("a pipe")
                         : S_ISSOCK(present.st_mode) ? QStringLiteral("a socket")
                                                     : QStringLiteral("a device");
    return QStringLiteral("%1 is %2, not a file: a backup is written only as a new file or over "
                          "an earlier backup.")
        .arg(target, what);
}

// The engine's part of a backup or a restore, run apart (see engine_in_child): the number of
// notes it leaves readable, or why it failed.
struct EngineWork
{
    bool ok = false;
    qint64 notes = 0;
    QString failure;
};

QByteArray encoded(const EngineWork& work)
{
    // A success is encoded as "1" and the count (42 notes gives "142"), a failure as "0" and the
    // UTF-8 text; runApart splits the answer at its first byte.
    return work.ok ? QByteArray("1") + QByteArray::number(work.notes)
                   : QByteArray("0") + work.failure.toUtf8();
}

// What the engine's work came to, or why it did not: interrupted by a signal, or cut short by
// the engine asking for the rest of the backup.
EngineWork runApart(const std::function<EngineWork()>& work, const QString& stopped)
{
    const engine_in_child::Result result =
        engine_in_child::run([&work] { return encoded(work()); });
    EngineWork outcome;
    switch (result.end) {
    case engine_in_child::End::Interrupted:
        // The signal's description fills the caller's %1, as in "The backup was stopped (%1).".
        outcome.failure = stopped.arg(QString::fromLocal8Bit(strsignal(result.signal)));
        return outcome;
    case engine_in_child::End::Failed:
        outcome.failure = QStringLiteral("The database engine ended unexpectedly.");
        return outcome;
    case engine_in_child::End::Finished:
        break;
    }
    // The engine prints only to ask for the next volume of a backup, which it does when the
    // file ends before the backup's last record.
    if (!result.engineOutput.trimmed().isEmpty()) {
        // Any engine output fails the work even when the answer itself reports success.
        outcome.failure = QStringLiteral("The backup is incomplete: the file ends before the "
                                         "last of the data it holds (it was cut short).");
        return outcome;
    }
    outcome.ok = result.answer.startsWith('1');
    if (outcome.ok)
        outcome.notes = result.answer.mid(1).toLongLong();
    else
        outcome.failure = QString::fromUtf8(result.answer.mid(1));
    return outcome;
}

void print(const Outcome& outcome)
{
    // Success goes to stdout and failure to stderr, flushed at once.
    std::FILE* stream = outcome.ok ? stdout : stderr;
    std::fprintf(stream, "%s\n", outcome.message.toLocal8Bit().constData());
    std::fflush(stream);
}

} // namespace

Outcome backupDatabase(const QString& databasePath, const QString& backupFile)
{
    if (firebird_environment::isRemote(databasePath))
        return failure(QStringLiteral("The database %1 is on a server: back it up there with "
                                      "the server's own tools.")
                           .arg(databasePath));
    // Absolute paths are used in every comparison, in every engine call and in the messages.
    const QString database = QFileInfo(databasePath).absoluteFilePath();
    const QString target = QFileInfo(backupFile).absoluteFilePath();
    if (!QFileInfo::exists(database))
        return failure(QStringLiteral("There is no database file %1.").arg(database));
    // Links are followed, so a target that reaches the database by another name is refused here
    // too.
    if (sameFile(database, target))
        return failure(QStringLiteral("The backup cannot be written over the database itself."));
    bool replacing = false;
    // Checked before any engine work, so a bad target costs nothing and nothing is written.
    if (const QString problem = targetProblem(target, &replacing); !problem.isEmpty())
        return failure(problem);
    firebird_environment::prepare(database);
    // prepare must come first: the lock check concerns the environment it has just set up.
    const QString lockProblem = firebird_environment::lockSharingProblem(database);
    if (!lockProblem.isEmpty())
        return failure(QStringLiteral("The database was not backed up: ") + lockProblem + u'.');

    // The work directory lies beside the target, so the final rename stays on one file system.
    WorkDirectory work(target);
    if (!work.isValid())
        return failure(QStringLiteral("Cannot write in the directory of %1: %2")
                           .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    const QString partial = work.file(QStringLiteral("backup.fbk"));
    const QString trial = work.file(QStringLiteral("trial.ib"));
    const EngineWork made = runApart(
        [&] {
            EngineWork done;
            QByteArray action;
            action += char(isc_action_svc_backup);
            appendLongString(action, isc_spb_dbname, QFile::encodeName(database));
            appendLongString(action, isc_spb_bkp_file, QFile::encodeName(partial));
            if (const QString error = runService(action); !error.isEmpty()) {
                done.failure = QStringLiteral("The backup failed:\n") + error;
                return done;
            }
            // Read back: a backup counts only when a database can be made from it again.
            if (const QString error = runService(restoreAction(partial, trial)); !error.isEmpty()) {
                done.failure =
                    QStringLiteral("The backup was made but cannot be read back:\n") + error;
                return done;
            }
            try {
                // The reported count comes from the read-back copy, not from the database.
                done.notes = countNotes(trial);
                done.ok = true;
            } catch (const fb::Error& e) {
                done.failure =
                    QStringLiteral("The backup was made but its notes cannot be read:\n") +
                    e.text();
            }
            return done;
        },
        QStringLiteral("The backup was stopped (%1)."));
    if (!made.ok)
        return failure(made.failure);
    const qint64 notes = made.notes;
    // The notes are no more readable in the backup than in the database.
    struct stat databaseInfo = {};
    if (::stat(QFile::encodeName(database).constData(), &databaseInfo) == 0)
        ::chmod(QFile::encodeName(partial).constData(), databaseInfo.st_mode & 0660);
    // The data reaches the disk before the rename, so the name never points at a backup whose
    // content is still unwritten.
    if (!syncFile(partial))
        return failure(QStringLiteral("The backup could not be written to disk: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Looked at again just before the rename: a node put there meanwhile is not replaced.
    if (const QString problem = targetProblem(target, &replacing); !problem.isEmpty())
        return failure(problem);
    // A plain rename replaces an earlier backup in one step; the second targetProblem check has
    // already accepted it.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) !=
        0)
        return failure(QStringLiteral("The backup could not be named %1: %2")
                           .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    syncDirectoryOf(target);
    QString message =
        QStringLiteral("Backed up %1 of %2 into %3.").arg(notesText(notes), database, target);
    if (replacing)
        message += QStringLiteral(" It replaced the earlier backup there.");
    return Outcome{true, message};
}

Outcome restoreDatabase(const QString& backupFile, const QString& newDatabasePath,
                        const QString& databasePath)
{
    if (firebird_environment::isRemote(newDatabasePath))
        return failure(QStringLiteral("Restore into a database on a server with the server's own "
                                      "tools."));
    const QString source = QFileInfo(backupFile).absoluteFilePath();
    const QString target = QFileInfo(newDatabasePath).absoluteFilePath();
    if (!QFileInfo(source).isFile())
        return failure(QStringLiteral("There is no backup file %1.").arg(source));
    struct stat present = {};
    // lstat makes even a dangling link at the target count as existing.
    if (::lstat(QFile::encodeName(target).constData(), &present) == 0)
        return failure(
            QStringLiteral("%1 exists already: a restore never replaces a file.").arg(target));
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        return failure(
            QStringLiteral("There is no directory %1.").arg(QFileInfo(target).absolutePath()));
    // The program's own engine settings, as long as its database is a local file that is
    // there; a server's database has none here, and a missing one no lock directory yet.
    const bool programSettings =
        !firebird_environment::isRemote(databasePath) && QFileInfo(databasePath).isFile();
    // The engine settings come from the program's local database when it exists, and otherwise
    // from the restore's own target.
    firebird_environment::prepare(programSettings ? databasePath : target);

    WorkDirectory work(target);
    if (!work.isValid())
        return failure(QStringLiteral("Cannot write in the directory of %1: %2")
                           .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    const QString partial = work.file(QStringLiteral("restored.ib"));
    const EngineWork restored = runApart(
        [&] {
            EngineWork done;
            if (const QString error = runService(restoreAction(source, partial));
                !error.isEmpty()) {
                done.failure = QStringLiteral("The restore failed:\n") + error;
                return done;
            }
            try {
                // The count is taken from the restored file before it is named, so an unreadable
                // restore never appears at the target.
                done.notes = countNotes(partial);
                done.ok = true;
            } catch (const fb::Error& e) {
                done.failure = QStringLiteral("The restored database cannot be read:\n") + e.text();
            }
            return done;
        },
        QStringLiteral("The restore was stopped (%1)."));
    if (!restored.ok)
        return failure(restored.failure);
    const qint64 notes = restored.notes;
    if (!syncFile(partial))
        return failure(QStringLiteral("The restored database could not be written to disk: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // RENAME_NOREPLACE fails with EEXIST if something appeared at the target meanwhile; the
    // partial file then goes with the work directory.
    if (::renameat2(AT_FDCWD, QFile::encodeName(partial).constData(), AT_FDCWD,
                    QFile::encodeName(target).constData(), RENAME_NOREPLACE) != 0)
        return failure(QStringLiteral("The restored database could not be named %1: %2")
                           .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    syncDirectoryOf(target);
    return Outcome{true, QStringLiteral("Restored %1 into %2.").arg(notesText(notes), target)};
}

int runBackup(const QString& databasePath, const QString& backupFile)
{
    Outcome outcome = backupDatabase(databasePath, backupFile);
    if (!outcome.ok)
        outcome.message += QStringLiteral("\nNo backup of %1 was written.").arg(databasePath);
    print(outcome);
    return outcome.ok ? 0 : 1;
}

int runRestore(const QString& databasePath, const QString& backupFile,
               const QString& newDatabasePath)
{
    Outcome outcome = restoreDatabase(backupFile, newDatabasePath, databasePath);
    // On success the user is told the program still opens its own database, and how to open the
    // restored one.
    if (outcome.ok)
        outcome.message += QStringLiteral("\nThe program's database is %1; start the program "
                                          "with --database %2 to open the restored notes.")
                               .arg(databasePath, QFileInfo(newDatabasePath).absoluteFilePath());
    else
        outcome.message += QStringLiteral("\nNo database was written.");
    print(outcome);
    // The exit status is 0 on success and 1 on any failure.
    return outcome.ok ? 0 : 1;
}

} // namespace backup

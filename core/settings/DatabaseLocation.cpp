/*
 * Implements the location rule and the making of the per-user database. choose() works only on a
 * Facts value, and factsOfThisProcess() fills that value from the running process. isDefault()
 * reruns choose() with the user's choices cleared and compares the paths. createPerUserDatabase()
 * copies the first existing template into a mkstemp file and publishes it with a rename that never
 * replaces.
 */
#include "core/settings/DatabaseLocation.h"

#include "core/storage/FirebirdEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUILLBOX_INSTALLED_DATABASE
// A build-time default that a compiler definition can override; installedEmptyDatabases() lists it
// after the path relative to the executable.
#define QUILLBOX_INSTALLED_DATABASE "/usr/share/quillbox/dbn.ib"
#endif
#ifndef QUILLBOX_DATA_FROM_BIN
#define QUILLBOX_DATA_FROM_BIN "../share/quillbox"
#endif

namespace database_location {
namespace {

const QString kFileName = QStringLiteral("dbn.ib");

// A path the user typed: a server's database is passed on as it stands, a local file is made
// absolute so that the lock directory and every message name the same place.
QString given(const QString& path, const QString& workingDir)
{
    // A remote connection string is returned before any path handling, so cleanPath never rewrites
    // it.
    if (firebird_environment::isRemote(path) || QDir::isAbsolutePath(path))
        return path;
    // For example, "notes.ib" from /home/a gives /home/a/notes.ib, and "../x.ib" from /home/a/b
    // gives /home/a/x.ib.
    return QDir::cleanPath(QDir(workingDir).absoluteFilePath(path));
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// mkdir -p with mode 0700 for every directory it makes; existing ones are left as they are.
bool makePrivateDirectories(const QString& directory, QString* error)
{
    // Components are joined from the root, so /home/a/.local creates or checks /home, then
    // /home/a, then /home/a/.local.
    const QString clean = QDir::cleanPath(directory);
    QString sofar;
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        sofar += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(sofar);
        // EEXIST alone is not enough: stat (following links) must confirm that the existing entry
        // is a directory, otherwise the step fails.
        if (::mkdir(name.constData(), 0700) == 0 || errno == EEXIST) {
            struct stat info = {};
            if (::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode))
                continue;
        }
        if (error)
            *error = sofar + QStringLiteral(": ") + errnoText();
        return false;
    }
    return true;
}

bool copyInto(int fd, const QString& source, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source + QStringLiteral(": ") + in.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk counts as a failure only when the file reports an error.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            if (error)
                *error = source + QStringLiteral(": ") + in.errorString();
            return false;
        }
        qsizetype done = 0;
        // write may accept fewer bytes than asked, so the loop resumes at done. EINTR is retried,
        // and a zero or negative return ends with the errno text.
        while (done < chunk.size()) {
            const ssize_t n = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (error)
                    *error = errnoText();
                return false;
            }
            done += n;
        }
    }
    // The data is flushed before the caller renames the file, so the published file's contents are
    // already on disk.
    if (::fsync(fd) != 0) {
        if (error)
            *error = errnoText();
        return false;
    }
    return true;
}

} // namespace

QString dataHome(const QString& xdgDataHome, const QString& home)
{
    // A relative XDG_DATA_HOME is ignored in favour of home; for example, home /home/a gives
    // /home/a/.local/share.
    if (QDir::isAbsolutePath(xdgDataHome))
        return QDir::cleanPath(xdgDataHome);
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/share"));
    return {};
}

Choice choose(const Facts& facts)
{
    // The option wins over the environment; an empty value counts as not given.
    if (!facts.option.isEmpty())
        return {given(facts.option, facts.workingDir), Source::Option};
    if (!facts.environment.isEmpty())
        return {given(facts.environment, facts.workingDir), Source::Environment};
    if (facts.besideExecutableExists)
        return {facts.executableDir + QLatin1Char('/') + kFileName, Source::BesideExecutable};
    const QString data = dataHome(facts.dataHome, facts.home);
    if (data.isEmpty())
        return {QString(), Source::PerUser};
    return {data + QStringLiteral("/quillbox/") + kFileName, Source::PerUser};
}

bool isDefault(const QString& path, Facts facts)
{
    // Facts is taken by value, so clearing the user's choices leaves the caller's copy intact.
    facts.option.clear();
    facts.environment.clear();
    const QString byDefault = choose(facts).path;
    if (path.isEmpty() || byDefault.isEmpty())
        return false;
    // The same file under another spelling (a symbolic link, "./", "..") is the same database.
    const auto same = [](const QString& file) {
        const QFileInfo info(file);
        const QString canonical = info.canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist, so the cleaned absolute path
        // is compared instead.
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return path == byDefault || same(path) == same(byDefault);
}

Facts factsOfThisProcess(const QString& option)
{
    Facts facts;
    facts.option = option;
    facts.environment = qEnvironmentVariable("QUILLBOX_DATABASE");
    if (QCoreApplication::instance()) {
        facts.executableDir = QCoreApplication::applicationDirPath();
    } else {
        // What the application object reads too, on a system that has it.
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        if (!self.isEmpty())
            facts.executableDir = QFileInfo(self).absolutePath();
    }
    facts.besideExecutableExists =
        QFileInfo::exists(facts.executableDir + QLatin1Char('/') + kFileName);
    facts.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    facts.home = qEnvironmentVariable("HOME");
    if (facts.home.isEmpty())
        facts.home = QDir::homePath();
    facts.workingDir = QDir::currentPath();
    return facts;
}

QStringList installedEmptyDatabases(const QString& executableDir)
{
    QStringList candidates{QDir::cleanPath(executableDir + QLatin1Char('/') +
                                           QStringLiteral(QUILLBOX_DATA_FROM_BIN) +
                                           QLatin1Char('/') + kFileName)};
    const QString configured = QStringLiteral(QUILLBOX_INSTALLED_DATABASE);
    // The configured path is skipped when it equals the relative candidate, so no template is
    // tried twice.
    if (!candidates.contains(configured))
        candidates << configured;
    return candidates;
}

Creation createPerUserDatabase(const QString& path, const QStringList& templates, QString* error)
{
    if (QFileInfo::exists(path))
        return Creation::AlreadyThere;
    QString source;
    for (const QString& candidate : templates) {
        // Only regular files (after following links) serve as templates; the first one in list
        // order wins.
        if (QFileInfo(candidate).isFile()) {
            source = candidate;
            break;
        }
    }
    if (source.isEmpty()) {
        if (error)
            *error = QStringLiteral("no empty database installed (looked for %1)")
                         .arg(templates.join(QStringLiteral(", ")));
        return Creation::NoTemplate;
    }
    if (!makePrivateDirectories(QFileInfo(path).absolutePath(), error))
        return Creation::Failed;

    // Written under a private name and moved into place only when complete; the move never
    // replaces a file another program put there meanwhile.
    QByteArray draft = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp replaces the XXXXXX in place, so afterwards draft holds the real temporary name used
    // by unlink and rename.
    const int fd = ::mkstemp(draft.data());
    if (fd < 0) {
        if (error)
            *error = path + QStringLiteral(": ") + errnoText();
        return Creation::Failed;
    }
    const bool copied = ::fchmod(fd, 0600) == 0 && copyInto(fd, source, error);
    ::close(fd);
    if (!copied) {
        ::unlink(draft.constData());
        return Creation::Failed;
    }
    const QByteArray target = QFile::encodeName(path);
    // With RENAME_NOREPLACE the rename fails with EEXIST instead of overwriting; that case removes
    // the temporary file and reports AlreadyThere.
    if (::renameat2(AT_FDCWD, draft.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) !=
        0) {
        // errno is saved because unlink may overwrite it, and it is restored for errnoText.
        const int failure = errno;
        ::unlink(draft.constData());
        if (failure == EEXIST)
            return Creation::AlreadyThere;
        errno = failure;
        if (error)
            *error = path + QStringLiteral(": ") + errnoText();
        return Creation::Failed;
    }
    return Creation::Created;
}

} // namespace database_location

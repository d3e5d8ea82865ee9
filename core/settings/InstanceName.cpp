#include "core/settings/InstanceName.h"

#include "core/storage/FirebirdEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace instance_name {

QString databaseKey(const QString& databasePath)
{
    if (databasePath.isEmpty() || firebird_environment::isRemote(databasePath))
        return databasePath;
    const QFileInfo file(databasePath);
    const QString canonical = file.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Not there (yet): its folder's canonical path, when the folder is there.
    const QString folder = file.absoluteDir().canonicalPath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + QLatin1Char('/') + file.fileName();
}

QString serviceName(const QString& databasePath)
{
    // A bus name's elements are letters, digits and underscores and may not begin with a
    // digit; a hash keeps the name short and free of the path's characters.
    const QByteArray hash =
        QCryptographicHash::hash(databaseKey(databasePath).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return QLatin1String(kServicePrefix) + QString::fromLatin1(hash);
}

QString displayName(const QString& databasePath, bool isDefaultDatabase)
{
    const QString program = QStringLiteral("Quillbox");
    if (isDefaultDatabase || databasePath.isEmpty())
        return program;
    // A server's connection string ends in the file's path on the server ("host:/srv/team.ib",
    // "host:C:\\data\\team.ib"); a local file's name may hold a colon or a backslash.
    QString file = databasePath;
    if (firebird_environment::isRemote(file)) {
        file = file.mid(file.indexOf(QLatin1Char(':')) + 1);
        file = file.mid(
            std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))) + 1);
    } else {
        file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return file.isEmpty() ? program : program + QStringLiteral(" - ") + file;
}

} // namespace instance_name

/*
 * Lays out a program and, when given, its database as dbn.ib in a temporary folder, and prepares
 * the environment of a traced run of such a copy.
 */
#include "ProgramCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace bench {

ProgramCopy::ProgramCopy(const QString& program, const QString& database)
{
    // Without a temporary folder nothing is copied and valid_ stays false.
    if (!folder_.isValid())
        return;
    program_ = folder_.filePath(QFileInfo(program).fileName());
    const QString copiedDatabase = folder_.filePath(QStringLiteral("dbn.ib"));
    if (!QFile::copy(program, program_) ||
        (!database.isEmpty() && !QFile::copy(database, copiedDatabase)))
        return;
    // Adds owner execute so that the copy can be started.
    QFile::setPermissions(program_, QFile::permissions(program_) | QFileDevice::ExeOwner);
    if (!database.isEmpty())
        QFile::setPermissions(copiedDatabase, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    valid_ = true;
}

void prepareTracedRun(QProcess& process, QProcessEnvironment desktop)
{
    desktop.insert(QStringLiteral("QUILLBOX_TRACE"), QStringLiteral("1"));
    process.setProcessEnvironment(desktop);
    // Only standard output is forwarded; standard error stays readable through the QProcess, which
    // is where callers read the trace lines.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
}

} // namespace bench

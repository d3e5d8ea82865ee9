#pragma once

// A copy of a program in a folder of its own, with a database file beside it as dbn.ib: the
// copy opens that file, as a portable installation does, and each run starts from the same
// file. The folder goes with the object.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class QProcess;

namespace bench {

class ProgramCopy
{
public:
    // No database: the copy makes the per-user one, or finds none.
    ProgramCopy(const QString& program, const QString& database);
    bool isValid() const { return valid_; }
    const QString& program() const { return program_; }

private:
    QTemporaryDir folder_;
    QString program_;
    bool valid_ = false;
};

// Readies a process to run a copy on a desktop (its environment given) with the program's timing
// trace on standard error (QUILLBOX_TRACE=1), its standard output passed through.
void prepareTracedRun(QProcess& process, QProcessEnvironment desktop);

} // namespace bench

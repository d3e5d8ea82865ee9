#include "core/storage/OpeningInBackground.h"
#include "core/storage/ProcessEnd.h"
#include "core/storage/ServerLogin.h"
#include "gui/main/Startup.h"
#include "gui/platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    startup::traceStage("program");
    // Help, a wrong option, backup and restore end here, before any GUI object exists; Ctrl+C
    // stops a backup or a restore.
    if (const auto exitCode = startup::answerCommandLine(argc, argv))
        return *exitCode;
    // Before any thread or child process exists: no child inherits a server password.
    server_login::takePasswordFromEnvironment();
    // Before any thread exists, so that every thread inherits the blocked signals.
    TerminationSignals::blockInAllThreads();
    ProcessEnd end;
    // The engine loads and the database opens while the toolkit starts.
    std::unique_ptr<OpeningInBackground> opening = startup::startOpening(argc, argv);
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        startup::traceStage("toolkit");
        // Once the main window has been up, the process ends inside run().
        exitCode = startup::run(app, &end, std::move(opening));
    }
    end.exit(exitCode);
}

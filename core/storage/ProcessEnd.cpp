/*
 * Ends the process once the database is closed: exitClosing disconnects dm and then calls exit,
 * which shuts the client library down, flushes stdio and calls _exit.
 */
#include "core/storage/ProcessEnd.h"

#include "core/storage/DataModule.h"

#include <cstdio>
#include <ibase.h>
#include <unistd.h>

void ProcessEnd::exitClosing(TDM& dm, int exitCode)
{
    dm.Disconnect();
    exit(exitCode);
}

void ProcessEnd::exit(int exitCode)
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
    std::fflush(nullptr);
    ::_exit(exitCode);
}

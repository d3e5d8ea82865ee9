#include "core/storage/ProcessEnd.h"

#include "core/storage/DataModule.h"

#include <cstdio>
#include <ibase.h>
#include <unistd.h>

namespace {

void shutDownClientLibrary()
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

} // namespace

ProcessEnd::ProcessEnd() = default;

ProcessEnd::~ProcessEnd()
{
    if (closing_.joinable())
        closing_.join();
}

void ProcessEnd::closeBeside(std::unique_ptr<TDM> dm)
{
    if (closing_.joinable())
        closing_.join();
    // The data module itself stays here, closed: the process ends without destroying it.
    dm_ = std::move(dm);
    closing_ = std::thread([dm = dm_.get()] {
        if (dm)
            dm->Disconnect();
        shutDownClientLibrary();
    });
}

void ProcessEnd::exit(int exitCode)
{
    if (closing_.joinable())
        closing_.join();
    else
        shutDownClientLibrary();
    std::fflush(nullptr);
    ::_exit(exitCode);
}

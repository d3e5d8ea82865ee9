#pragma once

#include <memory>
#include <thread>

class TDM;

// How the process ends once its windows are gone. Closing the last connection to a database
// (the engine then writes the file's header and lets go of its shared files) and shutting the
// client library down take several milliseconds, which need not wait for the toolkit to be taken
// down: closeBeside() runs them on a thread of their own while the caller goes on, and exit()
// waits for them before the process ends.
class ProcessEnd
{
public:
    ProcessEnd();
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;
    // Waits for the closing thread when exit() was never reached.
    ~ProcessEnd();

    // Closes dm's connection and then shuts the client library down, beside the caller. Every
    // other connection of the process must be closed by then.
    void closeBeside(std::unique_ptr<TDM> dm);

    // Ends the process once every connection of it is closed: waits for closeBeside(), or else
    // shuts the client library down itself, which removes the engine's shared files of this
    // process from the lock directory; flushes standard output and error; and exits without
    // running the static destructors. Those would free the engine's memory one unmapping at a
    // time, each making every processor flush its address cache, which the kernel does at once
    // for the whole process when it ends.
    [[noreturn]] void exit(int exitCode);

private:
    std::unique_ptr<TDM> dm_;
    std::thread closing_;
};

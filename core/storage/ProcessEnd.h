#pragma once

class TDM;

// How the process ends once its window's event loop is over. Taking the window and the toolkit
// down piece by piece costs milliseconds that nobody sees: the X server and the session bus let
// go of the process's windows, tray icon and names when it ends. What must happen first is the
// database's: every connection closes (the engine then writes the file's header and lets go of
// its shared files) and the client library shuts down.
class ProcessEnd
{
public:
    // Closes dm's connection, the process's last, and ends the process as exit() does.
    [[noreturn]] void exitClosing(TDM& dm, int exitCode);

    // Ends the process once every connection of it is closed: shuts the client library down,
    // which removes the engine's shared files of this process from the lock directory; flushes
    // standard output and error; and exits without running the static destructors. Those would
    // free the engine's memory one unmapping at a time, each making every processor flush its
    // address cache, which the kernel does at once for the whole process when it ends.
    [[noreturn]] void exit(int exitCode);
};

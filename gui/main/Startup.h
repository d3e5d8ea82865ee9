#pragma once

#include "core/storage/OpeningInBackground.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class ProcessEnd;
class QApplication;
class TDM;
class TFormMain;

namespace startup {

// Creates the data module for the database file and opens the connection. When that fails
// the user is told once, with the reason when it is known, and the program goes on: every
// later statement tries to open the connection again.
std::unique_ptr<TDM> createDataModule(const QString& databasePath);
// The same for a connection opened in the background: waits for it, then tells the user or
// asks for a server's login as above.
std::unique_ptr<TDM> finishOpening(OpeningInBackground& opening);

// Judges the command line before the window system is touched, so that everything that needs
// no window works without a display: --help, --version and --paths, a wrong option (exit 2),
// --backup and --restore on the database the program would open. A missing display is said in one
// line (exit 1) instead of Qt's fatal error. Returns the exit status when the program should
// end here.
std::optional<int> answerCommandLine(int argc, char** argv);

// Starts opening the database the command line names, in the background, for run() to take
// once the application object exists; none when the command line asks a running program to
// show itself, or when the database cannot be worked out yet. Call it after the termination
// signals are blocked and before the application object exists.
std::unique_ptr<OpeningInBackground> startOpening(int argc, char** argv);

// The database the program opens for the --database value (empty when not given), by the
// rule of core/settings/DatabaseLocation.h; the per-user database is made when it is the one
// chosen and does not exist yet. Empty when there is no place for it.
QString chooseDatabase(const QString& option);

// For timing from outside, on standard error: "quillbox trace: first rows <ns>" once the
// start-up fill has put its first screenful into the list (nanoseconds of the monotonic
// clock), and "quillbox trace: list rows <window> <x> <y> <width> <height>" whenever the
// place of the list's rows changes, from its first paint on: the X window of the main window and
// where in it, in device pixels, the rows are drawn, scroll bars left out, for a reader of the
// screen. run() calls it when QUILLBOX_TRACE=1.
void traceForTiming(const TFormMain& form);
// The same for the stages of the start, when QUILLBOX_TRACE=1: "quillbox trace: stage <ns>
// <name>", at the moment given (now when none is).
void traceStage(const char* name,
                std::chrono::steady_clock::time_point when = std::chrono::steady_clock::now());

// The whole program: its command line, start-up, the event loop, shutdown. Returns the exit
// code. With --show it first asks a program running on the same database for this user to show
// its window, and ends there (0) when one did. Given end, the process ends through it once the
// main window's event loop is over (run() then never returns from there): the connections
// close and the window is left to the end of the process. Without, the window is taken down
// and every connection closed before run() returns.
// An opening started by startOpening() is used when it is of the same database.
int run(QApplication& app, ProcessEnd* end = nullptr,
        std::unique_ptr<OpeningInBackground> opening = nullptr);
// The same on the given database file. Every program offers its window's "show" on the session
// bus (gui/main/ShowWindowService.h); showWindow shows the window at start, tray or not.
int run(QApplication& app, const QString& databasePath, bool showWindow = false,
        ProcessEnd* end = nullptr, std::unique_ptr<OpeningInBackground> opening = nullptr);

} // namespace startup

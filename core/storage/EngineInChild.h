#pragma once

// Runs a piece of work with the database engine in a child process of its own, for the
// command-line backup and restore.
//
// The engine's backup tool, reading a backup that ends early, asks on the terminal for the
// next volume ("Name:") and waits there; it installs its own handlers for Ctrl+C and SIGTERM,
// which do not end the process. In the child, which has a session of its own and so no
// terminal, the question goes to a pipe read here and its answer comes from /dev/null: the
// engine gives up at once, and what it printed tells that the backup was incomplete. Ctrl+C,
// SIGTERM or SIGHUP sent to this process kill the child at once, so the work ends within
// moments whatever the engine is doing, and the caller cleans up.

#include <QByteArray>
#include <functional>

namespace engine_in_child {

enum class End
{
    Finished,    // the work ran to its end and answered
    Interrupted, // a termination signal arrived: the child was killed
    Failed,      // the child could not be made, or died without answering
};

struct Result
{
    End end = End::Failed;
    // What the work answered.
    QByteArray answer;
    // What the engine wrote on the child's standard output or error: a question meant for a
    // terminal. Empty when the engine asked nothing.
    QByteArray engineOutput;
    // The signal that interrupted, for End::Interrupted.
    int signal = 0;
};

// Runs work in a child process and returns its answer. Called before the engine has been used
// in this process, and while this process has no other threads (fork() copies only the calling
// one). SIGINT, SIGTERM and SIGHUP are blocked in this process from then on; one arriving
// while the child runs kills it.
Result run(const std::function<QByteArray()>& work);

} // namespace engine_in_child

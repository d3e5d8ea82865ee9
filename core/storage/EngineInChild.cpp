/*
 * Runs work in a forked child. The child's standard input comes from /dev/null, its standard
 * output and error go into one pipe, and its answer goes into another. The parent polls both pipes
 * together with a signalfd for SIGINT, SIGTERM and SIGHUP. On the first such signal it kills the
 * child and stops reading. It then reaps the child and marks the run Finished only when the child
 * exited with 0 and answered something.
 */
#include "core/storage/EngineInChild.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine_in_child {
namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // A write interrupted by a signal is retried. Any other failure ends the write silently,
        // leaving a shortened answer.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}

// Reads what is there on fd into into; false once the writer has closed it.
bool readSome(int fd, QByteArray& into)
{
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, n);
        return true;
    }
    // End of file (n == 0) or a real error returns false, so the pipe is no longer polled. EINTR
    // and EAGAIN keep it watched.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

[[noreturn]] void runChild(const std::function<QByteArray()>& work, int answerFd, int outputFd)
{
    // A session of its own: no controlling terminal, so the engine cannot open /dev/tty, and
    // a Ctrl+C typed in the terminal reaches only the parent.
    ::setsid();
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    // The answer is written before fb_shutdown, so the parent has it even if the shutdown hangs or
    // fails.
    const QByteArray answer = work();
    writeAll(answerFd, answer);
    // Every connection of the work is closed: the engine lets go of its shared files.
    fb_shutdown(0, fb_shutrsn_exit_called);
    ::_exit(0);
}

} // namespace

Result run(const std::function<QByteArray()>& work)
{
    Result result;
    const sigset_t blocked = terminationSignals();
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    const int signalFd = ::signalfd(-1, &blocked, SFD_CLOEXEC | SFD_NONBLOCK);
    int answerPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    if (signalFd < 0 || ::pipe2(answerPipe, O_CLOEXEC) != 0 ||
        ::pipe2(outputPipe, O_CLOEXEC) != 0) {
        // When setup fails, the result stays Failed with no child made, and the signals remain
        // blocked.
        for (const int fd : {signalFd, answerPipe[0], answerPipe[1], outputPipe[0], outputPipe[1]})
            if (fd >= 0)
                ::close(fd);
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answerPipe[0]);
        ::close(outputPipe[0]);
        runChild(work, answerPipe[1], outputPipe[1]);
    }
    ::close(answerPipe[1]);
    ::close(outputPipe[1]);
    // When fork fails (child < 0), the parent skips the loop, closes the pipes and returns Failed.
    if (child > 0) {
        bool answerOpen = true;
        bool outputOpen = true;
        while (answerOpen || outputOpen) {
            // poll ignores an entry whose descriptor is -1, so a pipe already closed stops being
            // watched while the array keeps its three slots.
            pollfd watched[3] = {{signalFd, POLLIN, 0},
                                 {answerOpen ? answerPipe[0] : -1, POLLIN, 0},
                                 {outputOpen ? outputPipe[0] : -1, POLLIN, 0}};
            if (::poll(watched, 3, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            signalfd_siginfo info = {};
            // The signal is checked before the pipes, so output that arrived in the same poll
            // round is dropped once the child is killed.
            if (watched[0].revents & POLLIN && ::read(signalFd, &info, sizeof info) > 0) {
                ::kill(child, SIGKILL);
                result.end = End::Interrupted;
                result.signal = int(info.ssi_signo);
                break;
            }
            if (watched[1].revents)
                answerOpen = readSome(answerPipe[0], result.answer);
            if (watched[2].revents)
                outputOpen = readSome(outputPipe[0], result.engineOutput);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Exit code 0 alone is not enough. A child that died before writing any answer still
        // counts as Failed.
        if (result.end != End::Interrupted && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            !result.answer.isEmpty())
            result.end = End::Finished;
    }
    ::close(answerPipe[0]);
    ::close(outputPipe[0]);
    ::close(signalFd);
    return result;
}

} // namespace engine_in_child

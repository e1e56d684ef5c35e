#include "platform/process_control.h"

#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

[[noreturn]] void EndNow(int exitCode)
{
    std::fflush(nullptr);
    ::_exit(exitCode);
}

// In the new process, after fork(): only async-signal-safe calls. Writes errno to `report` when the
// program cannot be run.
[[noreturn]] void RunFile(int fd, char* const argv[], int report)
{
    // What the client set for itself (blocked and ignored signals) is not the installer's business.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &standard, nullptr);
    // None of the client's descriptors goes along, except a copy of the program's own: a script's
    // interpreter reads the script through it (/dev/fd/N).
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    const int program = ::fcntl(fd, F_DUPFD, 3);
    if (program >= 0)
        ::fexecve(program, argv, environ);
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

bool LinuxProcessControl::StartDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

bool LinuxProcessControl::StartDetachedFile(int fd, const std::string& name)
{
    // The write end closes when the program has been executed, or carries the errno of the failure.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    std::string programName = name;
    char* const argv[] = {programName.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        // A session of its own, and a grandchild that nobody here waits for: the installer outlives
        // the client.
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            RunFile(fd, argv, report[1]);
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    bool started = false;
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ::close(report[0]);
    return started;
}

void LinuxProcessControl::TerminateCurrent(int exitCode)
{
    EndNow(exitCode);
}

void LinuxProcessControl::TerminateCurrentAfter(int exitCode, std::chrono::milliseconds delay)
{
    // A thread of its own, which needs nothing of this object: the main thread may be the one that
    // hangs, or may already have left main().
    std::thread([exitCode, delay] {
        std::this_thread::sleep_for(delay);
        EndNow(exitCode);
    }).detach();
}

#include "platform/parent_watchdog.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

void WatchParentProcess(IProcessControl& process)
{
    const pid_t parent = ::getppid();
    // A process descriptor of the parent becomes readable when it ends. It is taken first and the
    // parent checked again afterwards: had the parent ended before, this process would already have
    // a new parent and the descriptor might name an unrelated process.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, parent, 0));
    if (pidfd >= 0 && ::getppid() == parent) {
        pollfd watched{pidfd, POLLIN, 0};
        while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    process.TerminateCurrent(kOrphanedSubProcessExitCode);
}

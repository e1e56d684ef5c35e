// A start with "--type=" is a browser sub-process: it must end with exit code 11 when its parent
// ends. This test process becomes the sub-reaper of what it starts, so that it inherits the orphaned
// sub-process and can read its exit code.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/client_process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 90;

// True once `pid` holds a process descriptor: the watchdog has its parent in view. Without this
// the parent could be killed before the watchdog had looked, and it would watch its new parent.
bool WatchesItsParent(pid_t pid)
{
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (fs::read_symlink(fd.path(), error).string() == "anon_inode:[pidfd]")
            return true;
    return false;
}

TEST(SubProcess, EndsWithElevenWhenItsParentIsKilledAndNeverTakesTheLock)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ClientSandbox sandbox;
    std::vector<std::string> argv = sandbox.Argv({"--type=renderer"});
    std::vector<std::string> environment = sandbox.Environment();
    std::vector<char*> argvPointers, environmentPointers;
    for (std::string& a : argv)
        argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    for (std::string& e : environment)
        environmentPointers.push_back(e.data());
    environmentPointers.push_back(nullptr);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        // The parent: starts the sub-process, reports its id and waits to be killed.
        const pid_t child = ::fork();
        if (child == 0) {
            ::execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
            ::_exit(127);
        }
        (void)!::write(pipeFds[1], &child, sizeof child);
        for (;;)
            ::pause();
    }
    pid_t child = 0;
    ASSERT_EQ(::read(pipeFds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    ASSERT_TRUE(WaitUntil([&] { return WatchesItsParent(child); }, kSeconds * 1000));
    EXPECT_TRUE(fs::is_directory(sandbox.CacheFolder()));
    EXPECT_EQ(LockHolder(sandbox.LockFile()), 0);
    EXPECT_FALSE(WaitForWindow(child, "KestrovaV6.4", 1));

    ASSERT_EQ(::kill(parent, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);

    bool ended = WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, kSeconds * 1000);
    if (!ended)
        ::kill(child, SIGKILL);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 11);
}

} // namespace

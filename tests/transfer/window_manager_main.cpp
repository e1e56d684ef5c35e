// Tests of window stacking: they run on an X display of their own with a real window manager
// (openbox), so that a box that belongs to the wrong window shows behind a dialog kept on top, as
// on a desktop. The display and the window manager end with the tests.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

pid_t Spawn(std::initializer_list<const char*> command)
{
    std::vector<char*> argv;
    for (const char* word : command)
        argv.push_back(const_cast<char*>(word));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void End(pid_t pid)
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

// Whether the display's root window names a running window manager.
bool WindowManagerRuns()
{
    return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Xvfb tells the display it chose on a pipe.
    int ends[2];
    if (::pipe(ends) != 0)
        return 1;
    const std::string fd = std::to_string(ends[1]);
    const pid_t display = Spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ::close(ends[1]);
    char number[16] = {};
    const ssize_t got = display > 0 ? ::read(ends[0], number, sizeof number - 1) : -1;
    ::close(ends[0]);
    if (got <= 0) {
        std::fprintf(stderr, "window manager tests: Xvfb did not start\n");
        End(display);
        return 1;
    }
    ::setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);
    const pid_t manager = Spawn({"openbox", "--sm-disable"});
    // Up to a minute: a loaded machine starts it slowly.
    for (int i = 0; i < 1200 && manager > 0 && !WindowManagerRuns(); ++i)
        ::usleep(50'000);
    if (!WindowManagerRuns()) {
        std::fprintf(stderr, "window manager tests: openbox did not start\n");
        End(manager);
        End(display);
        return 1;
    }
    int result;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    End(manager);
    End(display);
    return result;
}

/*
 * Starts Xvfb, which reports its display number on a pipe, and points DISPLAY at that display. It
 * then starts openbox there and polls the root window until the manager shows up. Failures go into
 * m_error rather than being thrown, and the destructor ends the manager before the display.
 */
#include "support/window_manager_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

extern char** environ;

namespace {

pid_t Spawn(std::initializer_list<const char*> command)
{
    std::vector<char*> argv;
    for (const char* word : command)
        argv.push_back(const_cast<char*>(word));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH for the program. Any failure to start gives -1, which End then
    // skips.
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

WindowManagerDisplay::WindowManagerDisplay()
{
    // Xvfb tells the display it chose on a pipe.
    int ends[2];
    if (::pipe(ends) != 0) {
        m_error = "no pipe for Xvfb";
        return;
    }
    // Xvfb writes the display number it chose to this descriptor, which the child inherits because
    // the pipe has no close-on-exec flag.
    const std::string fd = std::to_string(ends[1]);
    m_display = Spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ::close(ends[1]);
    char number[16] = {};
    const ssize_t got = m_display > 0 ? ::read(ends[0], number, sizeof number - 1) : -1;
    ::close(ends[0]);
    if (got <= 0) {
        m_error = "Xvfb did not start";
        return;
    }
    ::setenv("DISPLAY", (":" + std::to_string(std::atoi(number))).c_str(), 1);
    m_manager = Spawn({"openbox", "--sm-disable"});
    // Up to a minute: a loaded machine starts it slowly.
    for (int i = 0; i < 1200 && m_manager > 0 && !WindowManagerRuns(); ++i)
        ::usleep(50'000);
    if (!WindowManagerRuns())
        m_error = "openbox did not start";
}

WindowManagerDisplay::~WindowManagerDisplay()
{
    End(m_manager);
    End(m_display);
}

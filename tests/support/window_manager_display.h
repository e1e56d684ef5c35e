#pragma once
// An X display of the test program's own (Xvfb) with a real window manager (openbox) on it, set as
// DISPLAY for the program and what it starts, so that windows stack and take the focus as on a
// desktop. Both end with the object.

#include <string>

#include <sys/types.h>

class WindowManagerDisplay {
public:
    WindowManagerDisplay();
    ~WindowManagerDisplay();
    WindowManagerDisplay(const WindowManagerDisplay&) = delete;
    WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

    // Why the display or its window manager did not start; empty when both run.
    const std::string& Error() const { return m_error; }

private:
    pid_t m_display = -1;
    pid_t m_manager = -1;
    std::string m_error;
};

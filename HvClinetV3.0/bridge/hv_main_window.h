#pragma once
// What the window functions need of the program's main window and tray icon. The shell's main
// window implements it. GUI thread only.

class IHvMainWindow {
public:
    virtual ~IHvMainWindow() = default;
    virtual void ShowMinimized() = 0;
    virtual void ShowMaximized() = 0;
    virtual void RemoveTrayIcon() = 0;
    // Ends the client in order once the current call has returned (temporary documents removed,
    // tray icon gone), with a hard end behind it should that hang.
    virtual void ExitOrderly() = 0;
};

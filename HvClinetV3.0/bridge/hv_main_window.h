#pragma once
// What the window functions need of the program's main window and tray icon. The shell's main
// window implements it. GUI thread only.

class IHvMainWindow {
public:
    virtual ~IHvMainWindow() = default;
    virtual void ShowMinimized() = 0;
    virtual void ShowMaximized() = 0;
    virtual void RemoveTrayIcon() = 0;
};

#pragma once
// Test double for the main window: records what the window functions asked of it.

#include <string>
#include <vector>

#include "bridge/hv_main_window.h"

class FakeMainWindow final : public IHvMainWindow {
public:
    void ShowMinimized() override { calls.push_back("ShowMinimized"); }
    void ShowMaximized() override { calls.push_back("ShowMaximized"); }
    void RemoveTrayIcon() override { calls.push_back("RemoveTrayIcon"); }
    void ExitOrderly() override { calls.push_back("ExitOrderly"); }

    std::vector<std::string> calls;
};

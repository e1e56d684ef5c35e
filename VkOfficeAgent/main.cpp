// The print agent: prints the Word document its command line names (see VkPrintCommandAgent). It
// shows no window of its own; its boxes need a display, and without one they go to standard error.
// The Word server is the office suite's when it is installed: its own suite process, with its
// windows on the display when there is one and headless without.

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "office/uno/hv_office_profile.h"
#include "office/uno/hv_office_suite_servers.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"
#include "platform/cache_folder.h"
#include "vk_console_message_box.h"
#include "vk_print_command_agent.h"

namespace {

bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool display = HasDisplay();
    // The suite's events reach the agent through the Qt event loop, which needs an application
    // object even without a display.
    const std::unique_ptr<QCoreApplication> application =
        display ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);

    // Without the suite nothing is registered and printing fails as on a machine without Word.
    ProgIdRegistry servers;
    DesktopWindowBoard windows;
    const auto office =
        HvRegisterOfficeSuite(servers, windows, CacheFolderPathFor(ProgramLocation::Current(), "VkOfficeAgentCache"),
                              HvFindOfficeProgram(), !display);
    if (!display) {
        VkConsoleMessageBox boxes;
        return RunVkCommandAgents(arguments, servers, boxes);
    }
    QtMessageBox boxes;
    return RunVkCommandAgents(arguments, servers, boxes);
}

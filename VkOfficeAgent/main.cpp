// The print agent: prints the Word document its command line names (see VkPrintCommandAgent). It
// shows no window of its own; its boxes need a display, and without one they go to standard error.

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/progid_registry.h"
#include "platform/qt_message_box.h"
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
    // The automation servers of this machine: no office server is registered yet, so printing fails
    // as on a machine without one.
    const ProgIdRegistry servers;

    if (!HasDisplay()) {
        VkConsoleMessageBox boxes;
        return RunVkCommandAgents(arguments, servers, boxes);
    }
    QApplication application(argc, argv);
    QtMessageBox boxes;
    return RunVkCommandAgents(arguments, servers, boxes);
}

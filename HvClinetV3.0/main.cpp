// The client program: picks the platform services once and runs the application object.

#include "common/hv_build_settings.h"
#include "platform/automation/progid_registry.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/process_control.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"
#include "platform/single_instance_lock.h"
#include "shell/hv_clinet_app.h"

int main(int argc, char* argv[])
{
    QtMessageBox boxes;
    LinuxProcessControl processControl;
    FlockSingleInstanceLock instanceLock(FlockSingleInstanceLock::UserRuntimeFolder());
    SystemClock clock;
    // No office server is registered yet: Office documents fail as on a machine without Office.
    const ProgIdRegistry officeServers;
    DesktopWindowBoard desktopWindows;

    CHvClinetV20App app(argc, argv,
                        HvShellServices{boxes, processControl, instanceLock, clock, ProgramLocation::Current(),
                                        HvBuildSettings::kStartUrl,
                                        [&boxes](QWidget* mainWindow) { boxes.SetMainWindow(mainWindow); }, "",
                                        officeServers, desktopWindows});
    return app.Run();
}

// The client program: picks the platform services once and runs the application object.

#include "common/hv_build_settings.h"
#include "office/hv_office_suite_library.h"
#include "office/uno/hv_office_profile.h"
#include "platform/automation/progid_registry.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/process_control.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"
#include "platform/shared_library.h"
#include "platform/single_instance_lock.h"
#include "platform/cache_folder.h"
#include "shell/hv_clinet_app.h"

int main(int argc, char* argv[])
{
    QtMessageBox boxes;
    LinuxProcessControl processControl;
    FlockSingleInstanceLock instanceLock(FlockSingleInstanceLock::UserRuntimeFolder());
    SystemClock clock;
    const ProgramLocation program = ProgramLocation::Current();
    // The Office servers are the office suite's when it is installed (its process ends with the
    // client on every path); without it the registry stays empty and Office documents fail as without Office.
    ProgIdRegistry officeServers;
    DesktopWindowBoard desktopWindows;
    DlopenLibraryLoader libraries;
    const auto office = HvOfficeSuiteLibrary::Register(
        officeServers, desktopWindows, libraries,
        {program.folder + kHvOfficeSuiteLibraryFile, CacheFolderPathFor(program), HvFindOfficeProgram()});

    CHvClinetV20App app(argc, argv,
                        HvShellServices{boxes, processControl, instanceLock, clock, program, HvBuildSettings::kStartUrl,
                                        [&boxes](QWidget* mainWindow) { boxes.SetMainWindow(mainWindow); }, "",
                                        officeServers, desktopWindows, office.get()});
    return app.Run();
}

// The client program: picks the platform services once and runs the application object.

#include "platform/auto_answer_message_box.h"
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
    QtMessageBox qtBoxes;
    AutoAnswerMessageBox autoAnswerBoxes;
    LinuxProcessControl processControl;
    FlockSingleInstanceLock instanceLock(FlockSingleInstanceLock::UserRuntimeFolder());
    SystemClock clock;
    // No office server is registered yet: Office documents fail as on a machine without Office.
    const ProgIdRegistry officeServers;
    DesktopWindowBoard desktopWindows;

    CHvClinetV20App app(argc, argv,
                        HvShellServices{AutoAnswerMessageBox::Requested() ? static_cast<IMessageBox&>(autoAnswerBoxes)
                                                                          : static_cast<IMessageBox&>(qtBoxes),
                                        processControl, instanceLock, clock, ProgramLocation::Current(),
                                        [&qtBoxes](QWidget* mainWindow) { qtBoxes.SetMainWindow(mainWindow); },
                                        officeServers, desktopWindows});
    return app.Run();
}

// The client program: picks the platform services once and runs the application object.
// HV_TEST_CA_FILE names a certificate file (PEM) that the update's download trusts in place of the
// system's, for end-to-end tests against the stand-in's own certificate (libcurl here reads no
// environment variable for that).

#include "common/hv_build_settings.h"
#include "platform/clock.h"
#include "platform/process_control.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"
#include "platform/single_instance_lock.h"
#include "shell/hv_clinet_app.h"

#include <cstdlib>

int main(int argc, char* argv[])
{
    QtMessageBox boxes;
    LinuxProcessControl processControl;
    FlockSingleInstanceLock instanceLock(FlockSingleInstanceLock::UserRuntimeFolder());
    SystemClock clock;

    CHvClinetV20App app(argc, argv,
                        HvShellServices{boxes, processControl, instanceLock, clock, ProgramLocation::Current(),
                                        HvBuildSettings::kStartUrl,
                                        [&boxes](QWidget* mainWindow) { boxes.SetMainWindow(mainWindow); }});
    return app.Run();
}

// The client program: picks the platform services once and runs the application object.
// HV_TEST_CA_FILE names a certificate file (PEM) that the update's download trusts in place of the
// system's, for end-to-end tests against the stand-in's own certificate (libcurl here reads no
// environment variable for that).

#include "platform/auto_answer_message_box.h"
#include "platform/clock.h"
#include "platform/process_control.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"
#include "platform/single_instance_lock.h"
#include "shell/hv_clinet_app.h"

#include <cstdlib>

int main(int argc, char* argv[])
{
    QtMessageBox qtBoxes;
    AutoAnswerMessageBox autoAnswerBoxes;
    LinuxProcessControl processControl;
    FlockSingleInstanceLock instanceLock(FlockSingleInstanceLock::UserRuntimeFolder());
    SystemClock clock;
    const char* caFile = std::getenv("HV_TEST_CA_FILE");

    CHvClinetV20App app(argc, argv,
                        HvShellServices{AutoAnswerMessageBox::Requested() ? static_cast<IMessageBox&>(autoAnswerBoxes)
                                                                          : static_cast<IMessageBox&>(qtBoxes),
                                        processControl, instanceLock, clock, ProgramLocation::Current(),
                                        [&qtBoxes](QWidget* mainWindow) { qtBoxes.SetMainWindow(mainWindow); },
                                        caFile ? caFile : ""});
    return app.Run();
}

// The client program as the end-to-end tests run it: the program's own parts, except that
//  - its boxes are answered at once when HV_TEST_AUTOANSWER_BOXES=1 (each becomes a line "HV_BOX ..."
//    on standard error), and
//  - it starts on HV_TEST_START_URL, the page of the stand-in the test started on a port of its own,
//    instead of the compiled start URL; without it the program refuses to run, and
//  - its update downloads trust the certificates in HV_TEST_CA_FILE (the stand-in's own), when set,
//    and
//  - its Office servers are the office suite's only when HV_TEST_OFFICE_SUITE=1 (otherwise Office
//    is not installed).

#include <cstdio>
#include <cstdlib>
#include <string_view>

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
#include "support/auto_answer_message_box.h"

int main(int argc, char* argv[])
{
    const char* startUrl = std::getenv("HV_TEST_START_URL");
    if (startUrl == nullptr || *startUrl == '\0') {
        std::fprintf(stderr, "HV_TEST_START_URL is not set: the test program has no start URL\n");
        return 3;
    }
    QtMessageBox qtBoxes;
    AutoAnswerMessageBox autoAnswerBoxes;
    LinuxProcessControl processControl;
    FlockSingleInstanceLock instanceLock(FlockSingleInstanceLock::UserRuntimeFolder());
    SystemClock clock;
    const char* caFile = std::getenv("HV_TEST_CA_FILE");
    ProgIdRegistry officeServers;
    DesktopWindowBoard desktopWindows;
    DlopenLibraryLoader libraries;
    const char* withSuite = std::getenv("HV_TEST_OFFICE_SUITE");
    const ProgramLocation program = ProgramLocation::Current();
    const auto office = withSuite && std::string_view(withSuite) == "1"
                            ? HvOfficeSuiteLibrary::Register(officeServers, desktopWindows, libraries,
                                                             {program.folder + kHvOfficeSuiteLibraryFile,
                                                              CacheFolderPathFor(program), HvFindOfficeProgram()})
                            : nullptr;

    CHvClinetV20App app(argc, argv,
                        HvShellServices{AutoAnswerMessageBox::Requested() ? static_cast<IMessageBox&>(autoAnswerBoxes)
                                                                          : static_cast<IMessageBox&>(qtBoxes),
                                        processControl, instanceLock, clock, program, startUrl,
                                        [&qtBoxes](QWidget* mainWindow) { qtBoxes.SetMainWindow(mainWindow); },
                                        caFile ? caFile : "", officeServers, desktopWindows, office.get()});
    return app.Run();
}

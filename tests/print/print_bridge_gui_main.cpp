// The main function of the printing tests on real pages: the program's services and bridge on the
// browser's profile, printing through the local scheduler to a cups-pdf queue of this test's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/cups_test_queue.h"
#include "print_bridge_env.h"
#include "standin/standin_server.h"
#include "support/browser_test_program.h"
#include "support/gui_support.h"
#include "support/program_bridge_rig.h"
#include "support/stepping_clock.h"

namespace {

PrintBridgeEnvironment* g_environment = nullptr;

} // namespace

PrintBridgeEnvironment& PrintEnv()
{
    return *g_environment;
}

int main(int argc, char** argv)
{
    BrowserTestProgram program(argc, argv);
    CupsTestQueue queue;
    if (!queue.Ready()) {
        std::fprintf(stderr, "the test's print queue could not be made\n");
        return 2;
    }
    StandinServer http;
    if (!http.Start(0))
        return 2;
    SetTestEnvironment(&program.App(), &http);

    const std::filesystem::path uploadTemp = program.FilePath(QStringLiteral("upload-temp")).toStdString();
    std::filesystem::create_directory(uploadTemp);
    SteppingClock clock;
    ProgramBridgeRig rig(program.App(), program.Profile(), program.FilePath(QStringLiteral("vks.dat")), clock,
                         uploadTemp);
    PrintBridgeEnvironment environment{queue, rig.boxes};
    g_environment = &environment;

    const int result = RUN_ALL_TESTS();
    http.Stop();
    return result;
}

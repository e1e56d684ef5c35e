// The main function of the local data tests under Xvfb: the program's services and bridge on the
// browser's profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "local_data_gui_env.h"
#include "support/browser_test_program.h"
#include "support/gui_support.h"
#include "support/program_bridge_rig.h"
#include "support/stepping_clock.h"

namespace {

LocalDataEnvironment* g_environment = nullptr;

} // namespace

LocalDataEnvironment& Env()
{
    return *g_environment;
}

void SetLocalDataEnvironment(LocalDataEnvironment* environment)
{
    g_environment = environment;
}

int main(int argc, char** argv)
{
    // The https stand-in's certificate is made on the spot; only this test program accepts it.
    BrowserTestProgram program(argc, argv, "--ignore-certificate-errors");
    InstallFrameScripting(&program.Profile());

    StandinServer http, httpOtherPort, https(HV_STANDIN_WWW, StandinServer::Scheme::Https), untrusted;
    if (!http.Start(0) || !httpOtherPort.Start(0) || !https.Start(0) || !untrusted.Start(0, "127.0.0.2"))
        return 2;
    SetTestEnvironment(&program.App(), &http);

    // The program's services and bridge, with the store and the uploads' folders in the temporary
    // folder and the file dialog answered by the tests.
    const std::filesystem::path uploadTemp = program.FilePath("upload-temp").toStdString();
    std::filesystem::create_directory(uploadTemp);
    SteppingClock uploadClock;
    ProgramBridgeRig rig(program.App(), program.Profile(), program.FilePath("vks.dat"), uploadClock, uploadTemp);

    LocalDataEnvironment environment{rig.Store(), rig.dialog,    rig.assembly.Services().Cookies(),
                                     http,        httpOtherPort, https,
                                     untrusted,   rig.boxes,     uploadTemp};
    SetLocalDataEnvironment(&environment);

    return RUN_ALL_TESTS();
}

// The main function of the local data tests under Xvfb: the browser application handler before the
// QApplication, as in the program, then the program's services and bridge on its profile.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include "support/gui_support.h"
#include "browser/hv_cef_client_app.h"
#include "local_data_gui_env.h"
#include "support/stepping_clock.h"
#include "support/program_bridge_rig.h"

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
    testing::InitGoogleTest(&argc, argv);
    // The https stand-in's certificate is made on the spot; only this test program accepts it.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --ignore-certificate-errors");
    QTemporaryDir folder;
    HvCefClientApp browserApp;
    QApplication application(argc, argv);
    QWebEngineProfile* profile = browserApp.InitializeBrowser(folder.filePath("HvCefCache"));
    InstallFrameScripting(profile);

    StandinServer http, httpOtherPort, https(HV_STANDIN_WWW, StandinServer::Scheme::Https), untrusted;
    if (!http.Start(0) || !httpOtherPort.Start(0) || !https.Start(0) || !untrusted.Start(0, "127.0.0.2"))
        return 2;
    SetTestEnvironment(&browserApp, &http);

    // The program's services and bridge, with the store and the uploads' folders in the temporary
    // folder and the file dialog answered by the tests.
    const std::filesystem::path uploadTemp = folder.filePath("upload-temp").toStdString();
    std::filesystem::create_directory(uploadTemp);
    SteppingClock uploadClock;
    ProgramBridgeRig rig(browserApp, *profile, folder.filePath("vks.dat"), uploadClock, uploadTemp);

    LocalDataEnvironment environment{rig.Store(), rig.dialog,   rig.assembly.Services().Cookies(), http, httpOtherPort,
                                     https,     untrusted,     rig.boxes,              uploadTemp};
    SetLocalDataEnvironment(&environment);

    const int result = RUN_ALL_TESTS();
    browserApp.ShutdownBrowser();
    return result;
}

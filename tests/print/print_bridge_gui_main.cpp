// The main function of the printing tests on real pages: the program's services and bridge on the
// browser's profile, printing through the local scheduler to a cups-pdf queue of this test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <filesystem>

#include "support/gui_support.h"
#include "browser/hv_cef_client_app.h"
#include "cups_test_queue.h"
#include "support/stepping_clock.h"
#include "print_bridge_env.h"
#include "support/program_bridge_rig.h"
#include "standin/standin_server.h"

namespace {

PrintBridgeEnvironment* g_environment = nullptr;

} // namespace

PrintBridgeEnvironment& PrintEnv()
{
    return *g_environment;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir folder;
    HvCefClientApp browserApp;
    QApplication application(argc, argv);
    CupsTestQueue queue;
    if (!queue.Ready()) {
        std::fprintf(stderr, "the test's print queue could not be made\n");
        return 2;
    }
    QWebEngineProfile* profile = browserApp.InitializeBrowser(folder.filePath(QStringLiteral("HvCefCache")));
    StandinServer http;
    if (!http.Start(0))
        return 2;
    SetTestEnvironment(&browserApp, &http);

    const std::filesystem::path uploadTemp = folder.filePath(QStringLiteral("upload-temp")).toStdString();
    std::filesystem::create_directory(uploadTemp);
    SteppingClock clock;
    ProgramBridgeRig rig(browserApp, *profile, folder.filePath(QStringLiteral("vks.dat")), clock, uploadTemp);
    PrintBridgeEnvironment environment{queue, rig.boxes};
    g_environment = &environment;

    const int result = RUN_ALL_TESTS();
    http.Stop();
    browserApp.ShutdownBrowser();
    return result;
}

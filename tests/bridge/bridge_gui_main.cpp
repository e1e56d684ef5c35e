// The main function of the bridge tests under Xvfb: the browser application object comes before the
// QApplication, as in the program, with its switches (web security off, one renderer per site). A
// test host name is mapped to loopback so that the stand-in can serve a frame of an
// untrusted origin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "browser/hv_cef_client_app.h"
#include "gui_harness.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " \"--host-resolver-rules=MAP evil.test 127.0.0.1\"");
    QTemporaryDir cacheFolder;
    HvCefClientApp browserApp;
    QApplication application(argc, argv);
    InstallFrameScripting(browserApp.InitializeBrowser(cacheFolder.path()));
    BridgeGui::browserApp = &browserApp;
    const int result = RUN_ALL_TESTS();
    browserApp.ShutdownBrowser();
    return result;
}

// The main function of the browser tests under Xvfb: the browser application handler comes before
// the QApplication, as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>

#include "browser/hv_cef_client_app.h"
#include "support/gui_support.h"
#include "standin/standin_server.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The profile's files go before the folder does: the engine lets go of them with the application.
    QTemporaryDir cacheFolder;
    HvCefClientApp browserApp;
    QApplication application(argc, argv);
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    QApplication::setWindowIcon(QIcon(icon));

    browserApp.InitializeBrowser(cacheFolder.path());
    StandinServer standin;
    if (!standin.Start(0))
        return 2;
    SetTestEnvironment(&browserApp, &standin);

    const int result = RUN_ALL_TESTS();
    standin.Stop();
    browserApp.ShutdownBrowser();
    return result;
}

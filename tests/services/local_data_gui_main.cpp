// The main function of the local data tests under Xvfb: the browser application handler before the
// QApplication, as in the program, then the program's services and bridge on its profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include "../browser/gui_support.h"
#include "bridge/hv_bridge.h"
#include "browser/hv_cef_client_app.h"
#include "local_data_gui_env.h"
#include "platform/testing/fake_process_control.h"
#include "platform/testing/recording_message_box.h"
#include "platform/testing/stepping_clock.h"
#include "shell/hv_client_values.h"
#include "shell/hv_program_services.h"

namespace {

LocalDataEnvironment* g_environment = nullptr;

class NoMainWindow : public IHvMainWindow {
public:
    void ShowMinimized() override {}
    void ShowMaximized() override {}
    void RemoveTrayIcon() override {}
};

} // namespace

LocalDataEnvironment& Env()
{
    return *g_environment;
}

void SetLocalDataEnvironment(LocalDataEnvironment* environment)
{
    g_environment = environment;
}

QString JsLiteral(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QVariant RunJsInFrame(QWebEnginePage* page, const QString& frameId, const QString& script)
{
    return RunJs(page, QStringLiteral("document.getElementById(%1).contentWindow.eval(%2)")
                           .arg(JsLiteral(frameId), JsLiteral(script)));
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

    StandinServer http, httpOtherPort, https(HV_STANDIN_WWW, StandinServer::Scheme::Https), untrusted;
    if (!http.Start(0) || !httpOtherPort.Start(0) || !https.Start(0) || !untrusted.Start(0, "127.0.0.2"))
        return 2;
    SetTestEnvironment(&browserApp, &http);

    // The program's services and bridge, with the store and the uploads' folders in the temporary
    // folder and the file dialog answered by the tests.
    HvLocalStore store(folder.filePath("vks.dat").toStdString());
    const std::filesystem::path uploadTemp = folder.filePath("upload-temp").toStdString();
    std::filesystem::create_directory(uploadTemp);
    SteppingClock uploadClock;
    ScriptedOpenFileDialog dialog;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    NoMainWindow mainWindow;
    HvProgramServices services(*profile, boxes, store, dialog, uploadClock, uploadTemp);
    browserApp.SetBridge(std::make_unique<HvBridge>(
        profile, HvBridgeSetup{services.Services(),
                               HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", "/opt/hv/", ""},
                               HvWindowValues{ClientAppCode, ClientVersion, ClientProductName},
                               [] { return LastCreatedBrowser.data(); }}));

    LocalDataEnvironment environment{store, dialog,    services.Cookies(), http, httpOtherPort,
                                     https, untrusted, boxes,              uploadTemp};
    SetLocalDataEnvironment(&environment);

    const int result = RUN_ALL_TESTS();
    browserApp.ShutdownBrowser();
    return result;
}

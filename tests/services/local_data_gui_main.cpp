// The main function of the local data tests under Xvfb: the browser application handler before the
// QApplication, as in the program, then the bridge with the local data services on its profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include "../browser/gui_support.h"
#include "bridge/hv_browser_messages.h"
#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_full_screen.h"
#include "bridge/hv_trusted_host.h"
#include "bridge/hv_unavailable_services.h"
#include "bridge/hv_webengine_calling_page.h"
#include "bridge/hv_window_binding.h"
#include "browser/hv_cef_client_app.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "cookies/hv_web_engine_cookie_feed.h"
#include "local_data_gui_env.h"
#include "platform/testing/fake_process_control.h"
#include "platform/testing/recording_message_box.h"
#include "services/hv_local_data_services.h"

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

    HvCookieSynchronizer cookies;
    HvWebEngineCookieFeed cookieFeed(*profile->cookieStore(), cookies);
    HvLocalStore store(folder.filePath("vks.dat").toStdString());
    ScriptedOpenFileDialog dialog;
    HvLocalDataServices localData(
        store, dialog,
        std::make_shared<HvRequestServices>(HvRequestServices{
            [](std::string_view url) { return IsTrustedHost(url); },
            [&cookies](const std::string& url) { return cookies.GetCookieString(url); }}));

    RecordingMessageBox boxes;
    FakeProcessControl processes;
    NoMainWindow mainWindow;
    HvUnavailableServices unavailable(boxes);
    const HvBridgeServices services{unavailable.word,    unavailable.officeApps, unavailable.officeApps,
                                    unavailable.desktop, unavailable.desktop,    unavailable.desktop,
                                    unavailable.desktop, localData,              localData,
                                    localData,           localData,              unavailable.localData};
    HvFullScreen fullScreen([] { return nullptr; });
    HvBrowserMessages messages(fullScreen, [] { return nullptr; });
    HvWebEngineCallingPages callingPages(messages);
    browserApp.SetPromptHandler(std::make_unique<HvCefClientV8Handler>(
        services, HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", "/opt/hv/", ""}, callingPages,
        HvTrustedOrigins::Compiled()));
    InstallWindowBinding(profile, HvWindowValues{"VIRERO-PKM", "6.4", "Kestrova"});

    LocalDataEnvironment environment{store, dialog, cookies, http, httpOtherPort, https, untrusted};
    SetLocalDataEnvironment(&environment);

    const int result = RUN_ALL_TESTS();
    browserApp.SetPromptHandler(nullptr);
    browserApp.ShutdownBrowser();
    return result;
}

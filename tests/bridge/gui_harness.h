#pragma once
// The bridge on a real Qt WebEngine page against the local platform stand-in, with doubles only
// for the services, the message boxes, the process control and the main window.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

#include "../browser/gui_support.h"
#include "bridge/hv_bridge.h"
#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_cef_client_view.h"
#include "fake_main_window.h"
#include "platform/testing/fake_process_control.h"
#include "platform/testing/recording_message_box.h"
#include "recording_services.h"
#include "shell/hv_client_values.h"
#include "standin/standin_server.h"

// Runs `script` in the main frame and waits for its value.
inline QVariant Eval(QWebEnginePage* page, const QString& script)
{
    struct State {
        QVariant value;
        bool done = false;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    page->runJavaScript(script, QWebEngineScript::MainWorld, [state](const QVariant& v) {
        state->value = v;
        state->done = true;
        state->loop.quit();
    });
    if (!state->done) {
        QTimer::singleShot(20000, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    return state->value;
}

// The frame loads the bridge page counted, by frame name, in name order.
inline const char* kLoadsScript = "JSON.stringify(Object.keys(loads).sort().map(k => [k, loads[k]]))";

// Runs `script` in the main frame, or inside the iframe with id `frameId`, also one of another site.
inline QVariant EvalIn(QWebEnginePage* page, const QString& frameId, const QString& script)
{
    if (frameId.isEmpty())
        return Eval(page, script);
    return RunJsInFrame(page, frameId, script);
}

// Runs `call` (an expression) in a frame; answers "undefined", "string:<value>" or
// "exception:<message>".
inline QString CallIn(QWebEnginePage* page, const QString& frameId, const QString& call)
{
    return EvalIn(page, frameId,
                  QStringLiteral("(function () { try { const r = %1; return r === undefined ? 'undefined' : "
                                 "typeof r + ':' + r; } catch (e) { return 'exception:' + e; } })()")
                      .arg(call))
        .toString();
}

// The real browser client on the stand-in's bridge page, its main browser in a shown host window as
// the main window would hold it, and the program's bridge with doubles for its services, boxes,
// processes and main window.
class BridgeGui : public ::testing::Test {
public:
    static inline HvCefClientApp* browserApp = nullptr; // one per test program, made by main()

protected:
    void SetUp() override
    {
        // Idle keep-alive connections would hold the server's workers, and its stop, for seconds.
        server.Http().set_keep_alive_timeout(1);
        ASSERT_TRUE(server.Start());
        browserApp->SetBridge(std::make_unique<HvBridge>(
            browserApp->Profile(),
            HvBridgeSetup{services.Services(),
                          HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", "/nonexistent/",
                                           "/NewInstance:http://127.0.0.1/x"},
                          HvWindowValues{ClientAppCode, ClientVersion, ClientProductName},
                          [] { return LastCreatedBrowser.data(); }}));
        host = std::make_unique<QWidget>();
        host->setGeometry(0, 0, 800, 600);
        host->show();
        const QUrl start(QString::fromStdString(server.Origin() + "/bridge/main.html"));
        client = std::make_unique<HvCefClientView>(*browserApp, boxes, HvCefClientOptions{"", start, std::nullopt});
        view = client->CreateBrowser(host.get());
        view->setGeometry(0, 0, host->width(), host->height());
        view->show();
        page = client->GetBrowser();
        ASSERT_TRUE(WaitUntil([&] { return page->url() == start && !page->isLoading(); }, 30000));
        ASSERT_TRUE(WaitFor("window.loads && Object.keys(loads).length === 4")) << RequestedPaths();
    }

    void TearDown() override
    {
        client.reset();
        host.reset();
        browserApp->SetPromptHandler(nullptr);
    }

    bool WaitFor(const QString& condition, const QString& frameId = QString())
    {
        return WaitUntil([&] { return EvalIn(page, frameId, condition).toBool(); }, 20000);
    }

    std::string RequestedPaths() const
    {
        std::string paths;
        for (const StandinRequest& r : server.Requests())
            paths += " " + r.path + "?" + r.query;
        return paths;
    }

    StandinServer server;
    RecordingServices services;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    FakeMainWindow mainWindow;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<HvCefClientView> client;
    QWebEngineView* view = nullptr;
    QWebEnginePage* page = nullptr;
};

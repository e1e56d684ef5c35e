#pragma once
// The bridge on a real Qt WebEngine page against the local platform stand-in, with doubles only
// for the services, the message boxes, the process control and the main window.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_cef_client_view.h"
#include "standin/standin_server.h"
#include "support/fake_main_window.h"
#include "support/gui_support.h"
#include "support/program_bridge_rig.h"
#include "support/recording_services.h"
#include "support/stepping_clock.h"

// Runs `script` in the main frame and waits for its value. Scripts and frame ids may be plain UTF-8
// literals.
inline QVariant Eval(QWebEnginePage* page, QAnyStringView script)
{
    struct State {
        QVariant value;
        bool done = false;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    page->runJavaScript(script.toString(), QWebEngineScript::MainWorld, [state](const QVariant& v) {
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
inline QVariant EvalIn(QWebEnginePage* page, QAnyStringView frameId, QAnyStringView script)
{
    if (frameId.isEmpty())
        return Eval(page, script);
    return RunJsInFrame(page, frameId, script);
}

// Runs `call` (an expression) in a frame; answers "undefined", "string:<value>" or
// "exception:<message>".
inline QString CallIn(QWebEnginePage* page, QAnyStringView frameId, QAnyStringView call)
{
    return EvalIn(page, frameId,
                  QStringLiteral("(function () { try { const r = %1; return r === undefined ? 'undefined' : "
                                 "typeof r + ':' + r; } catch (e) { return 'exception:' + e; } })()")
                      .arg(call.toString()))
        .toString();
}

// The main window as the tests have it: a shown host window holding the main browser over its area,
// as the main window would, and a record of what the window functions asked of it.
class HostMainWindow final : public IHvMainWindow {
public:
    HostMainWindow(HvCefClientView& client, FakeMainWindow& record) : m_record(record)
    {
        host.setGeometry(0, 0, 800, 600);
        host.show();
        view = client.CreateBrowser(&host);
        view->setGeometry(0, 0, host.width(), host.height());
        view->show();
    }
    void ShowMinimized() override { m_record.ShowMinimized(); }
    void ShowMaximized() override { m_record.ShowMaximized(); }
    void RemoveTrayIcon() override { m_record.RemoveTrayIcon(); }
    void ExitOrderly() override { m_record.ExitOrderly(); }

    QWidget host;
    QWebEngineView* view = nullptr;

private:
    FakeMainWindow& m_record;
};

// The real browser client on the stand-in's bridge page, its main browser in a shown host window as
// the main window would hold it, built by the client's assembly with doubles for its services, boxes,
// processes and main window.
class BridgeGui : public ::testing::Test {
public:
    static inline HvCefClientApp* browserApp = nullptr; // one per test program, made by main()

protected:
    BridgeGui()
        : serverStarted(StartServer(server)),
          rig(*browserApp, *browserApp->Profile(), folder.filePath(QStringLiteral("vks.dat")), clock,
              folder.path().toStdString(),
              ProgramBridgeRigSetup{
                  .services = services.Services(),
                  .client = HvCefClientOptions{"", StartUrl(), std::nullopt},
                  .mainWindow = [this](HvCefClientView& client) -> std::unique_ptr<IHvMainWindow> {
                      auto window = std::make_unique<HostMainWindow>(client, mainWindow);
                      hostWindow = window.get();
                      return window;
                  },
                  .program = ProgramLocation{"/opt/hv/HvClinetV3.0", "/nonexistent/"},
                  .commandLine = "/NewInstance:http://127.0.0.1/x",
              }),
          boxes(rig.boxes),
          processes(rig.processes),
          host(&hostWindow->host),
          view(hostWindow->view),
          page(rig.assembly.Client()->GetBrowser())
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(serverStarted);
        ASSERT_TRUE(WaitUntil([&] { return page->url() == StartUrl() && !page->isLoading(); }, 30000));
        ASSERT_TRUE(WaitFor("window.loads && Object.keys(loads).length === 4")) << RequestedPaths();
    }

    QUrl StartUrl() const { return QUrl(QString::fromStdString(server.Origin() + "/bridge/main.html")); }

    static bool StartServer(StandinServer& server)
    {
        // Idle keep-alive connections would hold the server's workers, and its stop, for seconds.
        server.Http().set_keep_alive_timeout(1);
        return server.Start();
    }

    bool WaitFor(QAnyStringView condition, QAnyStringView frameId = {})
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
    bool serverStarted;
    RecordingServices services;
    FakeMainWindow mainWindow;
    QTemporaryDir folder;
    SteppingClock clock;
    HostMainWindow* hostWindow = nullptr;
    ProgramBridgeRig rig;
    RecordingMessageBox& boxes;
    FakeProcessControl& processes;
    QWidget* host;
    QWebEngineView* view;
    QWebEnginePage* page;
};

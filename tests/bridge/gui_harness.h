#pragma once
// The bridge on a real Qt WebEngine page against the local platform stand-in, with doubles only
// for the services, the message boxes, the process control and the main window.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

#include "bridge/hv_browser_messages.h"
#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_clipboard_paste.h"
#include "bridge/hv_full_screen.h"
#include "bridge/hv_qt_clipboard.h"
#include "bridge/hv_view_keys.h"
#include "bridge/hv_webengine_calling_page.h"
#include "bridge/hv_window_binding.h"
#include "fake_main_window.h"
#include "platform/testing/fake_process_control.h"
#include "platform/testing/recording_message_box.h"
#include "recording_services.h"
#include "standin/standin_server.h"
#include "test_page.h"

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

// A JavaScript string literal for `text` (JSON), for test scripts.
inline QString Literal(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Runs `script` inside the iframe with id `frameId` (every frame is reachable: web security is off).
inline QVariant EvalIn(QWebEnginePage* page, const QString& frameId, const QString& script)
{
    if (frameId.isEmpty())
        return Eval(page, script);
    return Eval(page, QStringLiteral("document.getElementById(%1).contentWindow.eval(%2)")
                          .arg(Literal(frameId), Literal(script)));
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

class BridgeGui : public ::testing::Test {
protected:
    BridgeGui()
        : fullScreen([this] { return page; })
        , messages(fullScreen, [this] { return page; })
        , callingPages(messages)
        , handler(services.Services(),
                  HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", "/nonexistent/",
                                   "/NewInstance:http://127.0.0.1/x"},
                  callingPages, HvTrustedOrigins::Compiled())
        , keys(fullScreen, paste)
    {
        InstallWindowBinding(&profile, HvWindowValues{"VIRERO-PKM", "6.4", "Kestrova"});
    }

    void SetUp() override
    {
        // Idle keep-alive connections would hold the server's workers, and its stop, for seconds.
        server.Http().set_keep_alive_timeout(1);
        ASSERT_TRUE(server.Start());
        page = new TestPage(&profile, handler);
        view = std::make_unique<QWebEngineView>();
        view->setPage(page);
        fullScreen.AttachPage(page);
        keys.Attach(view.get());
        view->setGeometry(0, 0, 800, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        view.reset();
        delete page;
        page = nullptr;
    }

    // Loads the bridge test page and waits until its four frames have loaded.
    void LoadMainPage()
    {
        bool finished = false;
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [&finished] { finished = true; },
                         Qt::SingleShotConnection);
        page->load(QUrl(QString::fromStdString(server.Origin() + "/bridge/main.html")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
        ASSERT_TRUE(WaitFor("Object.keys(loads).length === 4"))
            << EvalIn(page, "", "JSON.stringify(loads) + ' ' + Array.from(document.querySelectorAll('iframe'), "
                                "f => { try { return f.contentWindow.location.href; } catch (e) { return 'x:' + e; } })")
                   .toString()
                   .toStdString()
            << RequestedPaths();
    }

    std::string RequestedPaths() const
    {
        std::string paths;
        for (const StandinRequest& r : server.Requests())
            paths += " " + r.path + "?" + r.query;
        return paths;
    }

    bool WaitFor(const QString& condition, const QString& frameId = QString())
    {
        return QTest::qWaitFor([&] { return EvalIn(page, frameId, condition).toBool(); }, 20000);
    }

    QWebEngineProfile profile;
    TestPage* page = nullptr;
    std::unique_ptr<QWebEngineView> view;
    StandinServer server;
    RecordingServices services;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    FakeMainWindow mainWindow;
    HvFullScreen fullScreen;
    HvBrowserMessages messages;
    HvWebEngineCallingPages callingPages;
    HvCefClientV8Handler handler;
    HvQtClipboard clipboard;
    HvClipboardPaste paste{clipboard};
    HvViewKeys keys;
};

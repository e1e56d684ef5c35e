#include "support/gui_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "standin/standin_server.h"

namespace {

HvCefClientApp* g_app = nullptr;
StandinServer* g_standin = nullptr;

} // namespace

void SetTestEnvironment(HvCefClientApp* app, StandinServer* standin)
{
    g_app = app;
    g_standin = standin;
}

HvCefClientApp& TestBrowserApp()
{
    return *g_app;
}

StandinServer& Standin()
{
    return *g_standin;
}

QString StandinUrl(QAnyStringView path)
{
    return QString::fromStdString(g_standin->Origin()) + path.toString();
}

QVariant RunJs(QWebEnginePage* page, QAnyStringView script)
{
    struct Result {
        bool done = false;
        QVariant value;
    };
    // The result is shared with the callback, so it stays valid should the callback fire after
    // this function has returned.
    auto result = std::make_shared<Result>();
    page->runJavaScript(script.toString(), [result](const QVariant& value) {
        result->value = value;
        result->done = true;
    });
    WaitUntil([&] { return result->done; });
    return result->value;
}

void InstallFrameScripting(QWebEngineProfile* profile)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("test-frame-scripting"));
    // Runs at document creation in every frame, so each frame listens before its page's own
    // scripts run.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    // A frame evaluates code only when its parent window posts it, and answers the parent. A value
    // that postMessage cannot send is sent again as a string.
    script.setSourceCode(QStringLiteral(R"((function () {
        const results = Object.create(null);
        Object.defineProperty(window, '__testFrameResults', { value: results });
        window.addEventListener('message', function (event) {
            const data = event.data;
            if (data === null || typeof data !== 'object')
                return;
            if (typeof data.testEval === 'number' && event.source === window.parent) {
                let value;
                try {
                    value = (0, eval)(data.code);
                } catch (e) {
                    value = 'exception:' + e;
                }
                try {
                    event.source.postMessage({ testResult: data.testEval, value: value }, '*');
                } catch (e) {
                    event.source.postMessage({ testResult: data.testEval, value: String(value) }, '*');
                }
            } else if (typeof data.testResult === 'number') {
                results[data.testResult] = data.value;
            }
        });
    })();)"));
    profile->scripts()->insert(script);
}

QVariant RunJsInFrame(QWebEnginePage* page, QAnyStringView frameId, QAnyStringView script)
{
    static int lastRun = 0;
    // A fresh number on each call keeps the results of earlier runs from being taken for this one.
    const QString run = QString::number(++lastRun);
    RunJs(page,
          QStringLiteral("document.getElementById(%1).contentWindow.postMessage({ testEval: %2, code: %3 }, '*'); 0")
              .arg(JsLiteral(frameId.toString()), run, JsLiteral(script.toString())));
    // Polls the top page for up to 20 seconds; an empty QVariant means the frame never answered.
    if (!WaitUntil([&] { return RunJs(page, run + QStringLiteral(" in __testFrameResults")).toBool(); }, 20000))
        return QVariant();
    return RunJs(page, QStringLiteral("__testFrameResults[") + run + QStringLiteral("]"));
}

QString JsLiteral(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Serializing a one-element array and stripping the brackets gives a quoted, escaped
    // JavaScript string literal, e.g. ab becomes "ab".
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

ClipboardHold::ClipboardHold()
{
    const char* display = std::getenv("DISPLAY");
    // There is one lock file per DISPLAY value, so only tests on the same X display wait for each
    // other.
    const std::string path = "/tmp/hv-test-clipboard-" + std::string(display ? display : "") + ".lock";
    m_file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    int locked = -1;
    // Retries only when a signal interrupted the wait; any other failure leaves locked non-zero.
    while (m_file >= 0 && (locked = ::flock(m_file, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0)
        ADD_FAILURE() << "cannot hold the clipboard through " << path;
}

ClipboardHold::~ClipboardHold()
{
    if (m_file >= 0)
        ::close(m_file);
}

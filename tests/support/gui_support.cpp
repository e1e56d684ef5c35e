#include "support/gui_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>

#include <memory>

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

QString StandinUrl(const QString& path)
{
    return QString::fromStdString(g_standin->Origin()) + path;
}

bool WaitUntil(const std::function<bool()>& done, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QVariant RunJs(QWebEnginePage* page, const QString& script)
{
    struct Result {
        bool done = false;
        QVariant value;
    };
    auto result = std::make_shared<Result>();
    page->runJavaScript(script, [result](const QVariant& value) {
        result->value = value;
        result->done = true;
    });
    WaitUntil([&] { return result->done; });
    return result->value;
}

QString JsLiteral(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

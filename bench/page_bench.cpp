#include "page_bench.h"

#include <QWebEngineView>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "bridge/hv_trusted_host.h"
#include "browser/hv_cef_client_view.h"

PageBench::Switches::Switches()
{
    // No GPU, and no sandbox when running as root.
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    if (::getuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

PageBench::PageBench(int& argc, char** argv)
    : m_app(HvTrustedOrigins::Compiled().IsolatedOrigins()),
      m_application(argc, argv),
      m_profile(m_app.InitializeBrowser(m_folder.filePath(QStringLiteral("HvCefCache")))),
      m_started(m_standin.Start(0))
{
}

bool PageBench::RunOnPage(const std::string& path, IMessageBox& boxes, const std::function<void(QWebEnginePage&)>& run)
{
    const QUrl start(QString::fromStdString(m_standin.Origin() + path));
    QWidget window;
    window.resize(1024, 768);
    HvCefClientView client(m_app, boxes, HvCefClientOptions{"", start, std::nullopt});
    QWebEngineView* view = client.CreateBrowser(&window);
    view->resize(window.size());
    window.show();
    QWebEnginePage& page = *view->page();
    if (!WaitUntil([&] { return page.url() == start && !page.isLoading(); }, kPageWaitMs))
        return false;
    run(page);
    return true;
}

QVariant RunJs(QWebEnginePage& page, const QString& script)
{
    // Shared ownership keeps the result alive for a callback that arrives after a timeout; on a
    // timeout an invalid QVariant is returned.
    auto result = std::make_shared<std::pair<bool, QVariant>>();
    page.runJavaScript(script, [result](const QVariant& v) { *result = {true, v}; });
    WaitUntil([&] { return result->first; }, kPageWaitMs);
    return result->second;
}

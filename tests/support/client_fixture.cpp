#include "support/client_fixture.h"

#include <QApplication>
#include <QWebEngineView>

#include "browser/hv_cef_client_page.h"
#include "support/gui_support.h"
#include "standin/standin_server.h"

void ClientFixture::Start(HvCefClientOptions options, IMessageBox* boxes)
{
    if (options.startUrl.isEmpty())
        options.startUrl = QUrl(StandinUrl("/browser/start.html"));
    const QUrl startUrl = options.startUrl;
    m_host = std::make_unique<QWidget>();
    m_host->resize(900, 700);
    m_host->show();
    m_client = std::make_unique<HvCefClientView>(TestBrowserApp(), boxes ? *boxes : m_boxes, std::move(options));
    // A new client has no browser until CreateBrowser runs.
    ASSERT_EQ(m_client->GetBrowser(), nullptr);
    m_view = m_client->CreateBrowser(m_host.get());
    m_view->resize(m_host->size());
    m_view->show();
    QObject::connect(m_view->page(), &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
        // A failed load is logged with a "failed:" prefix, so it never matches the plain start URL
        // the wait below looks for.
        m_loads << (ok ? QString() : QStringLiteral("failed:")) + m_view->page()->url().toString();
    });
    ASSERT_TRUE(WaitUntil([&] { return m_loads.contains(startUrl.toString()); })) << m_loads.join(u' ').toStdString();
}

void ClientFixture::TearDown()
{
    m_client.reset();
    m_host.reset();
    Standin().ClearRequests();
    WaitUntil([] { return false; }, 50); // let the engine finish with the deleted pages
}

HvCefClientPage* ClientFixture::Page() const
{
    return m_client->GetBrowser();
}

QString ClientFixture::Calls() const
{
    return RunJs(Page(), QStringLiteral("JSON.stringify(window.app ? app.calls : null)")).toString();
}

size_t ClientFixture::RequestsFor(const std::string& part) const
{
    size_t n = 0;
    // Each request counts once, however often `part` occurs in its path.
    for (const StandinRequest& request : Standin().Requests())
        n += request.path.find(part) != std::string::npos;
    return n;
}

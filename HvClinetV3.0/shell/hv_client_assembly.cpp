/*
 * The constructor builds each part from those declared before it and gives the bridge to the
 * browser application. When the parts ask for them, it also makes the browser client and the main
 * window. The assembly serves as the bridge's main window and message sink, forwarding to those
 * parts only while they exist.
 */
#include "shell/hv_client_assembly.h"

#include "browser/hv_cef_client_app.h"
#include "common/hv_client_values.h"

HvClientAssembly::HvClientAssembly(HvCefClientApp& browserApp, QWebEngineProfile& profile, HvClientParts parts)
    : m_browserApp(browserApp),
      m_parts(std::move(parts)),
      m_store(m_parts.storeFile),
      m_services(profile, m_store, m_parts, [this] { ExitOrderly(); }),
      m_bridge(&profile, HvBridgeSetup{m_parts.services ? *m_parts.services : m_services.Services(),
                                       HvBridgePlatform{m_parts.boxes, m_parts.processes, *this, m_parts.program.path,
                                                        m_parts.commandLine},
                                       HvWindowValues{ClientAppCode, ClientVersion, ClientProductName}, *this,
                                       HvTrustedOrigins(m_parts.trustedHosts, m_parts.startUrl)})
{
    m_browserApp.SetBridge(&m_bridge);
    // Without client options there is no browser client and so no main window.
    if (!m_parts.client)
        return;
    m_client = std::make_unique<HvCefClientView>(m_browserApp, m_parts.boxes, *m_parts.client);
    if (m_parts.mainWindow)
        m_mainWindow = m_parts.mainWindow(*m_client);
}

HvClientAssembly::~HvClientAssembly()
{
    // The pages go with the main window and the client; none asks the bridge anything meanwhile.
    m_browserApp.SetBridge(nullptr);
    // Done explicitly, so that both are gone while the bridge, services and store still exist, the
    // window before the client that made its browser.
    m_mainWindow.reset();
    m_client.reset();
}

void HvClientAssembly::ShowMinimized()
{
    if (m_mainWindow)
        m_mainWindow->ShowMinimized();
}

void HvClientAssembly::ShowMaximized()
{
    if (m_mainWindow)
        m_mainWindow->ShowMaximized();
}

void HvClientAssembly::RemoveTrayIcon()
{
    if (m_mainWindow)
        m_mainWindow->RemoveTrayIcon();
}

void HvClientAssembly::ExitOrderly()
{
    if (m_mainWindow)
        m_mainWindow->ExitOrderly();
}

void HvClientAssembly::Post(QWebEnginePage* sender, const QString& name, const QVariantList& arguments)
{
    // Messages that arrive with no client are dropped.
    if (m_client)
        m_client->BrowserMessages().Post(sender, name, arguments);
}

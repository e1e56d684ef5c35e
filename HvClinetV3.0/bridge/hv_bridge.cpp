#include "bridge/hv_bridge.h"

#include "bridge/hv_window_binding.h"

#include <QWebEngineProfile>
#include <QWebEngineView>

HvBridge::HvBridge(QWebEngineProfile* profile, HvBridgeSetup setup)
    : m_profile(profile)
    , m_fullScreen(setup.lastCreatedBrowser)
    , m_messages(m_fullScreen, setup.lastCreatedBrowser)
    , m_callingPages(m_messages)
    , m_dispatcher(setup.services, setup.platform, m_callingPages, std::move(setup.origins), &m_leaving)
    , m_leaving(profile, m_dispatcher, m_callingPages)
    , m_paste(m_clipboard)
    , m_keys(m_fullScreen, m_paste)
{
    InstallWindowBinding(profile, setup.windowValues);
}

HvBridge::~HvBridge()
{
    if (m_profile)
        RemoveWindowBinding(m_profile);
}

std::optional<QString> HvBridge::HandlePrompt(QWebEnginePage* page, const QUrl& securityOrigin,
                                              const QString& message, const QString& defaultValue)
{
    return m_dispatcher.HandlePrompt(page, securityOrigin, message, defaultValue);
}

void HvBridge::AttachBrowser(QWebEngineView* view)
{
    m_fullScreen.AttachPage(view->page());
    m_keys.Attach(view);
}

/*
 * Builds the bridge's parts in member order and installs the window binding script into the
 * profile. It removes the binding on destruction, but only while the profile still exists.
 */
#include "bridge/hv_bridge.h"

#include "bridge/hv_window_binding.h"

#include <QWebEngineProfile>

HvBridge::HvBridge(QWebEngineProfile* profile, HvBridgeSetup setup)
    : m_profile(profile),
      m_callingPages(setup.browserMessages),
      m_dispatcher(setup.services, setup.platform, m_callingPages, std::move(setup.origins), &m_leaving),
      m_leaving(profile, m_dispatcher, m_callingPages)
{
    InstallWindowBinding(profile, setup.windowValues);
}

HvBridge::~HvBridge()
{
    // The QPointer turns null once the profile is destroyed, so removal is skipped instead of
    // reaching a destroyed profile.
    if (m_profile)
        RemoveWindowBinding(m_profile);
}

std::optional<QString> HvBridge::HandlePrompt(QWebEnginePage* page, const QUrl& securityOrigin, const QString& message,
                                              const QString& defaultValue)
{
    return m_dispatcher.HandlePrompt(page, securityOrigin, message, defaultValue);
}

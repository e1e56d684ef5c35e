#pragma once
// The program's bridge: the window binding in the browser profile, the one dispatcher of the
// process, the profile's interceptor of calls sent while a page is being left, and what every
// browser needs of the bridge (its page's full-screen requests, the keys of its view). The client's
// assembly owns it and lends it to the browser application object, which offers it every prompt();
// the browser client attaches each browser it creates.
//
// GUI thread. Made once the profile exists; must go before the profile does.

#include <functional>

#include <QPointer>

#include "bridge/hv_bridge_scripts.h"
#include "bridge/hv_browser_messages.h"
#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_clipboard_paste.h"
#include "bridge/hv_full_screen.h"
#include "bridge/hv_leaving_call_interceptor.h"
#include "bridge/hv_qt_clipboard.h"
#include "bridge/hv_view_keys.h"
#include "bridge/hv_webengine_calling_page.h"

class QWebEngineProfile;
class QWebEngineView;

struct HvBridgeSetup {
    HvBridgeServices services;
    HvBridgePlatform platform;
    HvWindowValues windowValues;
    // The page of the browser created last (the browser client keeps it), or null.
    std::function<QWebEnginePage*()> lastCreatedBrowser;
    HvTrustedOrigins origins = HvTrustedOrigins::Compiled();
};

class HvBridge final : public IHvBrowserBridge {
public:
    HvBridge(QWebEngineProfile* profile, HvBridgeSetup setup);
    ~HvBridge() override;
    HvBridge(const HvBridge&) = delete;
    HvBridge& operator=(const HvBridge&) = delete;

    std::optional<QString> HandlePrompt(QWebEnginePage* page, const QUrl& securityOrigin, const QString& message,
                                        const QString& defaultValue) override;

    // A new browser: its page may switch full screen, its view's keys are watched.
    void AttachBrowser(QWebEngineView* view) override;

private:
    QPointer<QWebEngineProfile> m_profile;
    HvFullScreen m_fullScreen;
    HvBrowserMessages m_messages;
    HvWebEngineCallingPages m_callingPages;
    HvCefClientV8Handler m_dispatcher;
    // Lent to the dispatcher as its leave-token issuer while still unmade: the dispatcher uses it
    // only for a page's call. Made after the dispatcher, so it goes before it.
    HvLeavingCallInterceptor m_leaving;
    HvQtClipboard m_clipboard;
    HvClipboardPaste m_paste;
    HvViewKeys m_keys;
};

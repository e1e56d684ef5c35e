#pragma once
// The program's bridge, a router only: the window binding in the browser profile, the one
// dispatcher of the process, which checks each call's origin and hands it to its service, and the
// profile's interceptor of calls sent while a page is being left. The client's assembly owns it and
// lends it to the browser application object, which offers it every prompt(). The browser-side
// messages it posts go to the sink it is given (the browser client).
//
// GUI thread. Made once the profile exists; must go before the profile does.

#include <QPointer>

#include "bridge/hv_bridge_scripts.h"
#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_leaving_call_interceptor.h"
#include "bridge/hv_prompt_handler.h"
#include "bridge/hv_webengine_calling_page.h"

class IHvBrowserMessageSink;
class QWebEngineProfile;

struct HvBridgeSetup {
    HvBridgeServices services;
    HvBridgePlatform platform;
    HvWindowValues windowValues;
    // Where "reloadIframe" and "showWindowFullScreen" go; must outlive the bridge.
    IHvBrowserMessageSink& browserMessages;
    HvTrustedOrigins origins = HvTrustedOrigins::Compiled();
};

class HvBridge final : public IHvPromptHandler {
public:
    HvBridge(QWebEngineProfile* profile, HvBridgeSetup setup);
    ~HvBridge() override;
    HvBridge(const HvBridge&) = delete;
    HvBridge& operator=(const HvBridge&) = delete;

    std::optional<QString> HandlePrompt(QWebEnginePage* page, const QUrl& securityOrigin, const QString& message,
                                        const QString& defaultValue) override;

private:
    QPointer<QWebEngineProfile> m_profile;
    HvWebEngineCallingPages m_callingPages;
    HvCefClientV8Handler m_dispatcher;
    // Lent to the dispatcher as its leave-token issuer while still unmade: the dispatcher uses it
    // only for a page's call. Made after the dispatcher, so it goes before it.
    HvLeavingCallInterceptor m_leaving;
};

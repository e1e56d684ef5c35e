#pragma once
// The services behind the page's window functions, as the program has them: the browser's cookies
// for requests made outside it, the local data functions (store, digests, file choice, nativeAjax),
// and the bridge's unavailable services for what the client does not have yet.
//
// GUI thread. Made by the application object once the profile exists, before the first page; the
// bridge borrows them, so they must outlive it. The store and the file dialog are lent (tests give
// their own) and must outlive it too.

#include "bridge/hv_unavailable_services.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "cookies/hv_web_engine_cookie_feed.h"
#include "services/hv_local_data_services.h"

class QWebEngineProfile;

class HvProgramServices {
public:
    HvProgramServices(QWebEngineProfile& profile, IMessageBox& boxes, HvLocalStore& store,
                      IHvOpenFileDialog& openFileDialog);
    HvProgramServices(const HvProgramServices&) = delete;
    HvProgramServices& operator=(const HvProgramServices&) = delete;

    HvBridgeServices Services();
    // The browser's cookies, kept current from the profile.
    HvCookieSynchronizer& Cookies() { return m_cookies; }

private:
    HvUnavailableServices m_unavailable;
    HvCookieSynchronizer m_cookies;
    HvWebEngineCookieFeed m_cookieFeed;
    HvLocalDataServices m_localData;
};

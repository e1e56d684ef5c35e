#pragma once
// The services behind the page's window functions, as the program has them: the browser's cookies
// for requests made outside it, the Office documents, the local data functions (store, digests, file
// choice, nativeAjax), the large-file upload, and the bridge's unavailable services for what the
// client does not have yet.
//
// GUI thread. Made by the application object once the profile exists, before the first page; the
// bridge borrows them, so they must outlive it. The store, the file dialog, the clock and the Office
// platform's registry and windows are lent (tests give their own) and must outlive it too.

#include <filesystem>

#include "bridge/hv_unavailable_services.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "cookies/hv_web_engine_cookie_feed.h"
#include "office/hv_office_services.h"
#include "services/hv_local_data_services.h"
#include "transfer/hv_large_file_upload.h"
#include "transfer/hv_large_upload_service.h"

class IClock;

class QWebEngineProfile;

class HvProgramServices {
public:
    // `clock` tells uploads when a keep-alive is due; each upload's private folder is made under
    // `tempFolder`. The Office objects create their servers from `office`.
    HvProgramServices(QWebEngineProfile& profile, IMessageBox& boxes, HvLocalStore& store,
                      IHvOpenFileDialog& openFileDialog, IClock& clock, std::filesystem::path tempFolder,
                      const HvOfficePlatform& office);
    HvProgramServices(const HvProgramServices&) = delete;
    HvProgramServices& operator=(const HvProgramServices&) = delete;

    HvBridgeServices Services();
    // The browser's cookies, kept current from the profile.
    HvCookieSynchronizer& Cookies() { return m_cookies; }

private:
    HvUnavailableServices m_unavailable;
    HvCookieSynchronizer m_cookies;
    HvWebEngineCookieFeed m_cookieFeed;
    HvOfficeServices m_office;
    HvLocalDataServices m_localData;
    HvLargeFileUpload m_largeFileUpload;
    // Finds a file by the ids that the local data functions' selectLocalFiles gave out.
    HvLargeUploadService m_largeUpload;
};

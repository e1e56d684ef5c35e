#pragma once
// The services behind the page's window functions, as the program has them: the browser's cookies
// for requests made outside it, the Office documents, the document window, the local data functions
// (store, digests, file choice, nativeAjax), the large-file upload, layout printing on the local CUPS
// scheduler, the identity-card service, the live update and the camera's face capture.
//
// GUI thread. Made by the client's assembly once the profile exists, before the first page; the
// bridge borrows them, so they must outlive it. What the parts lend (boxes, dialogs, clock, loader,
// the Office servers' registry and windows) must outlive them too.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/hv_face_capture.h"
#include "bridge/services/hv_bridge_services.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "cookies/hv_web_engine_cookie_feed.h"
#include "document_window/hv_ie_window_service.h"
#include "office/hv_office_services.h"
#include "print/hv_layout_print_service.h"
#include "services/hv_id_card_reader.h"
#include "services/hv_id_card_service.h"
#include "services/hv_local_data.h"
#include "services/hv_large_upload_service.h"
#include "shell/hv_client_parts.h"
#include "transfer/hv_large_file_upload.h"
#include "transfer/hv_live_update_service.h"
#include "transfer/hv_qt_live_update_window.h"
#include "transfer/hv_qt_upload_window.h"

class QWebEngineProfile;

class HvProgramServices {
public:
    // Each upload's, update's and card read's private folder is made under the parts' temporary
    // folder; native requests go only to their trusted hosts. `exitClient` ends the client in order
    // (the card service's exit command, a started update).
    HvProgramServices(QWebEngineProfile& profile, HvLocalStore& store, const HvClientParts& parts,
                      std::function<void()> exitClient);
    HvProgramServices(const HvProgramServices&) = delete;
    HvProgramServices& operator=(const HvProgramServices&) = delete;

    HvBridgeServices Services();
    // The browser's cookies, kept current from the profile.
    HvCookieSynchronizer& Cookies() { return m_cookies; }
    // openUrlWithIE's windows; their owner is the main window once it is set.
    HvIeWindowService& IeWindows() { return m_ieWindows; }

private:
    HvCupsLayoutPrintService m_print;
    HvIdCardReader m_idCardReader;
    HvIdCardService m_idCard;
    HvCookieSynchronizer m_cookies;
    HvWebEngineCookieFeed m_cookieFeed;
    HvOfficeServices m_office;
    HvLocalDataServices m_localData;
    HvQtUploadWindow m_uploadWindow;
    HvLargeFileUpload m_largeFileUpload;
    // Finds a file by the ids that the local data functions' selectLocalFiles gave out.
    HvLargeUploadService m_largeUpload;
    HvQtLiveUpdateWindow m_liveUpdateWindow;
    HvLiveUpdateService m_liveUpdate;
    HvIeWindowService m_ieWindows;
    HvFaceCapture m_faceCapture;
};

#pragma once
// The program's Office objects for the bridge, with what they use around them: the automation
// servers of this machine, the desktop windows those servers publish, the cache folder for
// temporary documents, the boxes, the browser's cookies and the clock.
//
// GUI thread. Made once with the program's services and owned by them; the borrowed services
// outlive it.

#include <string>

#include "office/hv_cef_client_excel_app.h"
#include "office/hv_cef_client_ppt_app.h"
#include "office/hv_cef_client_word_app.h"
#include "office/hv_office_qt_transfers.h"
#include "platform/debug_output.h"

class IDesktopWindows;
class ProgIdRegistry;

// Where the Office objects find their servers and keep their documents.
struct HvOfficePlatform {
    const ProgIdRegistry& servers;
    IDesktopWindows& windows;
    std::string cacheFolder;
};

class HvOfficeServices {
public:
    HvOfficeServices(const HvOfficePlatform& platform, IMessageBox& boxes, const HvCookieSynchronizer& cookies,
                     IClock& clock);
    HvOfficeServices(const HvOfficeServices&) = delete;
    HvOfficeServices& operator=(const HvOfficeServices&) = delete;

private:
    HvQtOfficeTransfers m_transfers;
    HvMirroredOfficeCookies m_cookies;
    QtDebugOutput m_debug;

public:
    HvCefClientWordApp word;
    HvCefClientExcelApp excel;
    HvCefClientPptApp ppt;
};

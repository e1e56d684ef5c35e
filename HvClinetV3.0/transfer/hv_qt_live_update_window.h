#pragma once
// liveUpdate's window in the program: a modal CLiveUpdateDlg for each update.
//
// GUI thread. Owned by the program's services; the boxes, the cookie mirror and the process control
// are borrowed and must outlive it.

#include "transfer/hv_live_update_window.h"
#include "transfer/hv_live_update_dlg.h"

class HvQtLiveUpdateWindow final : public IHvLiveUpdateWindow {
public:
    HvQtLiveUpdateWindow(IMessageBox& boxes, const HvCookieSynchronizer& cookies, IProcessControl& processes,
                         HvLiveUpdateKeys keys)
        : m_boxes(boxes),
          m_cookies(cookies),
          m_processes(processes),
          m_keys(std::move(keys))
    {
    }

    bool DownloadCheckAndStart(const std::string& url, const std::string& path,
                               const std::string& expectedDigest) override;

private:
    IMessageBox& m_boxes;
    const HvCookieSynchronizer& m_cookies;
    IProcessControl& m_processes;
    HvLiveUpdateKeys m_keys;
};

/*
 * Runs one modal update dialog built from the borrowed services; true only when its exec returns
 * 1.
 */
#include "transfer/hv_qt_live_update_window.h"

bool HvQtLiveUpdateWindow::DownloadCheckAndStart(const std::string& url, const std::string& path,
                                                 const std::string& expectedDigest)
{
    CLiveUpdateDlg dialog(m_boxes, m_cookies, m_processes, m_keys);
    dialog.SetUrl(url);
    dialog.SetLocalPath(path);
    dialog.SetExpectedDigest(expectedDigest);
    return dialog.exec() == 1;
}

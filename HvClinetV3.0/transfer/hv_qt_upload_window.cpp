/*
 * Runs one modal upload dialog with keep-alive; the reply comes back only when the run returns 1.
 */
#include "transfer/hv_qt_upload_window.h"

#include "transfer/hv_upload_file_dlg.h"

std::optional<std::string> HvQtUploadWindow::Upload(const std::string& url, const std::string& path,
                                                    HvKeepAlive::Request keepAlive)
{
    CUploadFileDlg dialog(m_boxes, m_clock);
    if (dialog.RunWithKeepAlive(url, path, std::move(keepAlive)) != 1)
        return std::nullopt;
    return dialog.Reply();
}

#pragma once
// The large-file upload's window in the program: a modal CUploadFileDlg for each upload.
//
// GUI thread. Owned by the program's services; the boxes and the clock are borrowed and must
// outlive it.

#include "transfer/hv_upload_window.h"

class IClock;
class IMessageBox;

class HvQtUploadWindow final : public IHvUploadWindow {
public:
    HvQtUploadWindow(IMessageBox& boxes, IClock& clock) : m_boxes(boxes), m_clock(clock) {}

    std::optional<std::string> Upload(const std::string& url, const std::string& path,
                                      HvKeepAlive::Request keepAlive) override;

private:
    IMessageBox& m_boxes;
    IClock& m_clock;
};

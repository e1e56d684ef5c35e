#pragma once
// The presentation server's event sink: accepts every event of EApplication with its declared
// parameters (a dispatch map: ids 2001 to 2019) and hands PresentationClose, PresentationSave,
// PresentationOpen and PresentationBeforeSave to its owner. Before PresentationSave it reads the
// saved file through once and tells the user when it cannot. See HvComEventSink for thread and
// ownership.

#include <string>

#include "office/hv_com_event_sink.h"
#include "office/hv_office_event_listeners.h"

class IMessageBox;

class HvCefPptComEventListener final : public HvComEventSink {
public:
    // `owner` (may be null) and `boxes` are borrowed and outlive every event; `frameworkCaption` is
    // the application's name, the caption of its framework boxes.
    HvCefPptComEventListener(HvCefPptAppEventListener* owner, IMessageBox& boxes, std::string frameworkCaption);

private:
    HRESULT OnEvent(DISPID dispId, const Guid& riid, DispParams& params) override;
    // Reads the presentation's file in chunks; false when it cannot be opened or read.
    static bool FileReadable(IDispatch* presentation);

    HvCefPptAppEventListener* m_owner;
    IMessageBox& m_boxes;
    std::string m_caption;
};

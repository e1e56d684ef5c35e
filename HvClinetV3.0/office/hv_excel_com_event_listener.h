#pragma once
// The spreadsheet's event sink: hands WorkbookBeforeClose and WorkbookBeforeSave of AppEvents to
// its owner; every other event is accepted and ignored. See HvComEventSink for thread and ownership.

#include "office/hv_com_event_sink.h"
#include "office/hv_office_event_listeners.h"

class HvCefExcelComEventListener final : public HvComEventSink {
public:
    // `owner` (may be null: events are then only accepted) is borrowed and outlives every event.
    explicit HvCefExcelComEventListener(HvCefExcelAppEventListener* owner);

private:
    HRESULT OnEvent(DISPID dispId, const Guid& riid, DispParams& params) override;

    HvCefExcelAppEventListener* m_owner;
};

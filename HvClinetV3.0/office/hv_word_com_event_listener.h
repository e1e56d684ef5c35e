#pragma once
// The word processor's event sink: hands DocumentBeforeSave, DocumentBeforeClose and Quit of
// ApplicationEvents2 to its owner and writes a debug text for the others. The advise cookie is kept
// by the owner. See HvComEventSink for thread and ownership.

#include "office/hv_com_event_sink.h"
#include "office/hv_office_event_listeners.h"

class IDebugOutput;

class HvCefWordComEventListener final : public HvComEventSink {
public:
    // `owner` and `debug` are borrowed and outlive every event.
    HvCefWordComEventListener(HvCefWordAppEventListener& owner, IDebugOutput& debug);

private:
    HRESULT OnEvent(DISPID dispId, const Guid& riid, DispParams& params) override;
    HRESULT BeforeClose(DispParams& params);
    HRESULT BeforeSave(DispParams& params);

    HvCefWordAppEventListener& m_owner;
    IDebugOutput& m_debug;
};

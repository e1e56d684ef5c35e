#pragma once
// The document control the document window hosts, as an automation object. No office document can
// be embedded in a window here, so the control holds none: it takes every call and records it, and
// it raises its events through its connection point to the sinks advised there when told to (by a
// future backend, or a test).
//
// GUI thread. Shared by reference count: its window holds one, the page may hold more through its
// script objects.

#include <cstdint>
#include <vector>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_object.h"

// The control's event interface; its sinks answer it with their IDispatch.
inline constexpr Guid kDsoFramerEvents = Guid::Parse("{1AC3854A-A2DD-4C3E-ACBC-4D3FF2DB6BD1}");

// The control's events and the method the window calls when it closes with a document open.
inline constexpr DISPID kDsoEventDocumentOpened = 2;       // (text, object)
inline constexpr DISPID kDsoEventDocumentClosed = 3;       // ()
inline constexpr DISPID kDsoEventBeforeDocumentSaved = 5;  // (object, boolean by reference)
inline constexpr DISPID kDsoEventBeforeDocumentClosed = 6; // (object, text, boolean by reference)
inline constexpr DISPID kDsoMethodCloseDocument = 0x10009;

struct HvRecordedInvoke {
    DISPID dispId;
    InvokeKind kind;
    std::size_t argumentCount;
};

class HvOfficeDsoFramerControl final : public DispatchObject, public IConnectionPointContainer {
public:
    HvOfficeDsoFramerControl();

    HRESULT QueryInterface(const Guid& iid, void** out) override { return DispatchObject::QueryInterface(iid, out); }
    std::uint32_t AddRef() override { return DispatchObject::AddRef(); }
    std::uint32_t Release() override { return DispatchObject::Release(); }
    HRESULT Invoke(DISPID dispId, const Guid& riid, InvokeKind kind, DispParams& params, Variant* result,
                   ExcepInfo* excepInfo) override;
    // The point of kDsoFramerEvents.
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override;

    // Raises event `dispId` to every advised sink, arguments in call order.
    void RaiseEvent(DISPID dispId, std::vector<Variant> arguments);
    int AdvisedSinks() const { return m_events->Count(); }

    const std::vector<HvRecordedInvoke>& Invokes() const { return m_invokes; }

private:
    ~HvOfficeDsoFramerControl() override = default;
    void* FindInterface(const Guid& iid) override;

    ComPtr<ConnectionPoint> m_events;
    std::vector<HvRecordedInvoke> m_invokes;
};

#pragma once
// The document control the document window hosts, as an automation object. No office document can
// be embedded in a window here, so the control holds none: it takes every call and records it, and
// it raises its events to the sinks advised to it when told to (by a future backend, or a test).
//
// GUI thread. Owned by its window; the page may hold further references through its script object.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/automation/dispatch.h"

// The control's events and the method the window calls when it closes with a document open.
inline constexpr DISPID kDsoEventDocumentOpened = 2;  // (text, object)
inline constexpr DISPID kDsoEventDocumentClosed = 3;  // ()
inline constexpr DISPID kDsoEventBeforeDocumentSaved = 5; // (object, boolean by reference)
inline constexpr DISPID kDsoEventBeforeDocumentClosed = 6; // (object, text, boolean by reference)
inline constexpr DISPID kDsoMethodCloseDocument = 0x10009;

struct HvRecordedInvoke {
    DISPID dispId;
    InvokeKind kind;
    std::size_t argumentCount;
};

class HvOfficeDsoFramerControl final : public IDispatch {
public:
    HRESULT Invoke(DISPID dispId, InvokeKind kind, DispParams& params, Variant* result) override;

    // The control's connection point for its events; the cookie unadvises.
    std::uint32_t Advise(std::shared_ptr<IDispatch> sink);
    void Unadvise(std::uint32_t cookie);
    // Raises event `dispId` to every advised sink, arguments in call order.
    void RaiseEvent(DISPID dispId, std::vector<Variant> arguments);

    const std::vector<HvRecordedInvoke>& Invokes() const { return m_invokes; }

private:
    std::vector<HvRecordedInvoke> m_invokes;
    std::map<std::uint32_t, std::shared_ptr<IDispatch>> m_sinks;
    std::uint32_t m_nextCookie = 1;
};

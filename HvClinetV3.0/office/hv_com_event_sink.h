#pragma once
// The common part of the three Office event sinks: an automation object that answers IUnknown,
// IDispatch and its server's event interface, counts its references (starting at 0; the owner takes
// the first) and ends at the last Release. Its Invoke keeps a reference on itself while it runs, so
// an owner that disconnects and releases it inside the event does not end it under its own call.
//
// Lives on the GUI thread, where the servers' events are delivered. Owned by its references: the
// application object's and the server's (from Advise until Unadvise).

#include <cstdint>
#include <optional>

#include "platform/automation/dispatch_object.h"

class HvComEventSink : public DispatchObject {
public:
    HRESULT GetIDsOfNames(const std::u16string& name, DISPID& dispId) override;
    HRESULT Invoke(DISPID dispId, const Guid& riid, InvokeKind kind, DispParams& params, Variant* result,
                   ExcepInfo* excepInfo) final;

    // The cookie of the sink's connection, 0 until advised. The spreadsheet and presentation objects
    // keep it here; the Word object keeps its own.
    std::uint32_t cookie = 0;

protected:
    explicit HvComEventSink(const Guid& eventInterface) : m_eventInterface(eventInterface) {}

    // The event itself, with the self-reference held.
    virtual HRESULT OnEvent(DISPID dispId, const Guid& riid, DispParams& params) = 0;

    // The event's first parameter (rgvarg[cArgs-1]): a dispatch, or a reference to one. Null for any
    // other kind or a null reference.
    static IDispatch* LentObject(const DispParams& params);
    // rgvarg[index] as a writable flag (see Variant::boolPointer); null for a wrong type.
    static VariantBool* FlagPointer(DispParams& params, size_t index);
    // rgvarg[index] as a flag's value: VT_BOOL, or VT_BYREF|VT_BOOL with a pointer. None otherwise.
    static std::optional<VariantBool> FlagValue(const DispParams& params, size_t index);

private:
    void* FindInterface(const Guid& iid) override;
    Guid m_eventInterface;
};

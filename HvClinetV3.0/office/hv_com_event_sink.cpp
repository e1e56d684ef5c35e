/*
 * Implements the shared sink's dispatch. Names never resolve, and each Invoke pins the sink before
 * forwarding to the subclass's OnEvent. Beyond the base, only the configured event interface is
 * answered. The helpers read event arguments, which are stored last-first, so an event's first
 * parameter is the back element.
 */
#include "office/hv_com_event_sink.h"

HRESULT HvComEventSink::GetIDsOfNames(const std::u16string&, DISPID& dispId)
{
    // No name resolves: the id comes back as -1 together with E_NOTIMPL.
    dispId = -1;
    return E_NOTIMPL;
}

HRESULT HvComEventSink::Invoke(DISPID dispId, const Guid& riid, InvokeKind, DispParams& params, Variant*, ExcepInfo*)
{
    const ComPtr<IDispatch> self(this);
    return OnEvent(dispId, riid, params);
}

void* HvComEventSink::FindInterface(const Guid& iid)
{
    // For any IID other than the configured event interface this returns null.
    return iid == m_eventInterface ? static_cast<IDispatch*>(this) : nullptr;
}

IDispatch* HvComEventSink::LentObject(const DispParams& params)
{
    if (params.args.empty())
        return nullptr;
    // For an event declared (workbook, cancel), args[1] holds the workbook and args[0] the Cancel
    // flag.
    const Variant& first = params.args.back();
    // A by-reference dispatch is read through its pointer, so a reference holding null yields
    // null.
    if (IDispatch** target = first.dispatchRef())
        return *target;
    return first.vt() == static_cast<std::uint16_t>(VarType::Dispatch) ? first.toDispatch().Get() : nullptr;
}

VariantBool* HvComEventSink::FlagPointer(DispParams& params, size_t index)
{
    return index < params.args.size() ? params.args[index].boolPointer() : nullptr;
}

std::optional<VariantBool> HvComEventSink::FlagValue(const DispParams& params, size_t index)
{
    if (index >= params.args.size())
        return std::nullopt;
    const Variant& flag = params.args[index];
    // toInt reads both a direct VT_BOOL and one behind a reference, giving the flag's value either
    // way.
    if (flag.vt() == static_cast<std::uint16_t>(VarType::Bool) || flag.boolRef())
        return static_cast<VariantBool>(flag.toInt());
    return std::nullopt;
}

/*
 * Implements the document control's dispatch interface with one event point. Invoke records each
 * call's id, kind and argument count, gives back an empty Variant and succeeds. Only
 * IConnectionPointContainer is offered as another interface. RaiseEvent fires an event through the
 * same point to whatever sinks are advised there.
 */
#include "document_window/hv_office_dso_framer_control.h"

HvOfficeDsoFramerControl::HvOfficeDsoFramerControl() : m_events(MakeCom<ConnectionPoint>(kDsoFramerEvents)) {}

HRESULT HvOfficeDsoFramerControl::Invoke(DISPID dispId, const Guid&, InvokeKind kind, DispParams& params,
                                         Variant* result, ExcepInfo*)
{
    m_invokes.push_back({dispId, kind, params.args.size()});
    if (result)
        *result = Variant();
    return S_OK;
}

void* HvOfficeDsoFramerControl::FindInterface(const Guid& iid)
{
    return iid == IID_IConnectionPointContainer ? static_cast<IConnectionPointContainer*>(this) : nullptr;
}

HRESULT HvOfficeDsoFramerControl::FindConnectionPoint(const Guid& iid, IConnectionPoint** out)
{
    *out = nullptr;
    // Any other event interface has no connection point.
    if (iid != kDsoFramerEvents)
        return CONNECT_E_NOCONNECTION;
    // The added reference belongs to the caller, as COM's out-parameter rule has it.
    m_events->AddRef();
    *out = m_events.Get();
    return S_OK;
}

void HvOfficeDsoFramerControl::RaiseEvent(DISPID dispId, std::vector<Variant> arguments)
{
    // Held for the event: a sink may let the control go while it handles it.
    const ComPtr<HvOfficeDsoFramerControl> self(this);
    // The arguments are given in call order.
    DispParams params = DispParams::InCallOrder(std::move(arguments));
    m_events->Fire(dispId, params);
}

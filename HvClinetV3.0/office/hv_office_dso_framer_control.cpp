/*
 * Records every call without acting on it and hands out rising cookies to sinks. Events are raised
 * by invoking each advised sink in cookie order.
 */
#include "office/hv_office_dso_framer_control.h"

HRESULT HvOfficeDsoFramerControl::Invoke(DISPID dispId, InvokeKind kind, DispParams& params, Variant* result)
{
    // Only the id, kind and argument count are kept; the result is always an empty variant with
    // S_OK.
    m_invokes.push_back({dispId, kind, params.args.size()});
    if (result)
        *result = Variant();
    return S_OK;
}

std::uint32_t HvOfficeDsoFramerControl::Advise(std::shared_ptr<IDispatch> sink)
{
    // Cookies start at 1 and rise by one per Advise; unadvising an unknown cookie does nothing.
    const std::uint32_t cookie = m_nextCookie++;
    m_sinks.emplace(cookie, std::move(sink));
    return cookie;
}

void HvOfficeDsoFramerControl::Unadvise(std::uint32_t cookie)
{
    m_sinks.erase(cookie);
}

void HvOfficeDsoFramerControl::RaiseEvent(DISPID dispId, std::vector<Variant> arguments)
{
    // A sink may unadvise while it handles the event: raise to a copy.
    const auto sinks = m_sinks;
    for (const auto& [cookie, sink] : sinks) {
        DispParams params = DispParams::InCallOrder(arguments);
        // Each sink is called as a method, with no result slot.
        sink->Invoke(dispId, InvokeKind::Method, params, nullptr);
    }
}

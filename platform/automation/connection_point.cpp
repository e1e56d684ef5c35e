/*
 * Serves one event interface. Advise asks a sink for that interface and keeps the answer under a
 * new cookie, Unadvise drops the sink with that cookie, and Fire invokes every sink held when it
 * starts. The sink map and the cookie counter are the state these calls share, and Release deletes
 * the object when its count reaches zero.
 */
#include "platform/automation/connection_point.h"

#include <vector>

HRESULT ConnectionPoint::QueryInterface(const Guid& iid, void** out)
{
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        AddRef();
        *out = static_cast<IConnectionPoint*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ConnectionPoint::Release()
{
    const std::uint32_t left = m_refs.Drop();
    if (left == 0)
        delete this;
    return left;
}

HRESULT ConnectionPoint::GetConnectionInterface(Guid* iid)
{
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie)
{
    *cookie = 0;
    void* events = nullptr;
    // The reference that QueryInterface added is adopted below rather than added again; a sink
    // that fails or answers null keeps cookie 0.
    if (!sink || FAILED(sink->QueryInterface(m_iid, &events)) || !events)
        return CONNECT_E_CANNOTCONNECT;
    // An event interface is a dispatch interface: the sink answers it with its IDispatch.
    *cookie = m_nextCookie++;
    m_sinks.emplace(*cookie, ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(events)));
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie)
{
    const auto it = m_sinks.find(cookie);
    if (it == m_sinks.end())
        return CONNECT_E_NOCONNECTION;
    ComPtr<IDispatch> sink = std::move(it->second);
    m_sinks.erase(it);
    return S_OK; // the sink's reference goes here, after the map no longer names it
}

int ConnectionPoint::Fire(DISPID dispId, DispParams& params)
{
    // The copy holds a reference on each sink, so a sink that Advises or Unadvises during Invoke
    // changes the map and not this loop.
    std::vector<ComPtr<IDispatch>> sinks;
    for (const auto& [cookie, sink] : m_sinks)
        sinks.push_back(sink);
    for (const ComPtr<IDispatch>& sink : sinks)
        sink->Invoke(dispId, IID_NULL, InvokeKind::Method, params, nullptr, nullptr);
    return static_cast<int>(sinks.size());
}

#pragma once
// Connection points: how a server hands its events to the sinks that asked for them. A client asks
// the server for its container, finds the point of one event interface, Advises its sink there and
// keeps the cookie to Unadvise it later.
//
// ConnectionPoint is the server side's ready-made point: it keeps one reference on each advised sink
// until Unadvise, and Fire calls every sink advised when the event starts. It lives on the thread
// that raises the events (the GUI thread here); it is shared by reference count.

#include <cstdint>
#include <map>

#include "platform/automation/dispatch.h"

class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT GetConnectionInterface(Guid* iid) = 0;
    // The sink is asked for the point's event interface; S_OK with a new cookie (never 0), or
    // CONNECT_E_CANNOTCONNECT when the sink does not answer it.
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not advised.
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
public:
    // S_OK with a counted reference, or CONNECT_E_NOCONNECTION with `out` null.
    virtual HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) = 0;
};

class ConnectionPoint final : public IConnectionPoint {
public:
    explicit ConnectionPoint(const Guid& eventInterface) : m_iid(eventInterface) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return m_refs.Add(); }
    std::uint32_t Release() override;
    HRESULT GetConnectionInterface(Guid* iid) override;
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;

    // Calls Invoke(dispId, IID_NULL, method) on each sink advised now, in the order of advice; a sink
    // unadvised by an earlier one during the event is still called, as its reference is held.
    // Returns how many sinks were called.
    int Fire(DISPID dispId, DispParams& params);
    int Count() const { return static_cast<int>(m_sinks.size()); }

private:
    ~ConnectionPoint() override = default;

    RefCount m_refs;
    Guid m_iid;
    std::uint32_t m_nextCookie = 1;
    std::map<std::uint32_t, ComPtr<IDispatch>> m_sinks;
};

#pragma once
// The base of automation objects served in this process (servers, event sinks): the reference
// count, deletion at the last Release, and QueryInterface answering IUnknown, IDispatch and what
// FindInterface adds. Shared by reference count; lives on the thread that calls it.

#include "platform/automation/dispatch.h"

class DispatchObject : public IDispatch {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        void* found = iid == IID_IUnknown || iid == IID_IDispatch ? static_cast<IDispatch*>(this) : FindInterface(iid);
        *out = found;
        if (!found)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_refs.Add(); }
    std::uint32_t Release() override
    {
        const std::uint32_t left = m_refs.Drop();
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ~DispatchObject() override = default;
    // Another interface of this object, without a reference added; null when it has none.
    virtual void* FindInterface(const Guid& iid) { return nullptr; }

private:
    RefCount m_refs;
};

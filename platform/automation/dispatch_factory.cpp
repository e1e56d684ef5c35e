#include "platform/automation/dispatch_factory.h"

#include "platform/automation/progid_registry.h"

HRESULT CreateDispatchFromProgId(const ProgIdRegistry& registry, std::u16string_view progId, ComPtr<IDispatch>& out)
{
    out.Reset();
    ComPtr<IDispatch> created;
    const HRESULT hr = registry.Create(progId, created);
    if (FAILED(hr))
        return hr;
    // Asked for its dispatch interface as a new object would be.
    out = created.As<IDispatch>(IID_IDispatch);
    return out ? S_OK : E_NOINTERFACE;
}

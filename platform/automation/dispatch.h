#pragma once
// An IDispatch-like late-bound interface: every method and property is reached through Invoke with
// a dispatch id, the interface id the caller means (IID_NULL for the dispatch interface itself) and
// the kind of call.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/hresult.h"
#include "platform/automation/unknown.h"
#include "platform/automation/variant.h"

enum class InvokeKind : std::uint16_t {
    Method = 1,         // DISPATCH_METHOD
    PropertyGet = 2,    // DISPATCH_PROPERTYGET
    PropertyPut = 4,    // DISPATCH_PROPERTYPUT
    PropertyPutRef = 8, // DISPATCH_PROPERTYPUTREF
};

// Arguments in Windows order: the last argument first (rgvarg), so `args.size()` is cArgs.
struct DispParams {
    std::vector<Variant> args;

    // Builds the list from arguments written in call order.
    static DispParams InCallOrder(std::vector<Variant> callOrder);
    // The argument at call position `index` (0 = first), or nullptr.
    const Variant* argAt(size_t index) const;
    Variant* argAt(size_t index);
};

// What a server tells about a failure it reports as DISP_E_EXCEPTION.
struct ExcepInfo {
    HRESULT scode = S_OK;
    std::u16string source;
    std::u16string description;
};

class IDispatch : public IUnknown {
public:
    // How many type descriptions the object gives (none here: 0).
    virtual HRESULT GetTypeInfoCount(unsigned* count)
    {
        *count = 0;
        return S_OK;
    }
    // Looks up a member's id by name (script functions of pages are called by name).
    virtual HRESULT GetIDsOfNames(const std::u16string& name, DISPID& dispId)
    {
        (void)name;
        dispId = -1;
        return DISP_E_UNKNOWNNAME;
    }
    // `result` and `excepInfo` may be null. A server that returns DISP_E_EXCEPTION fills `excepInfo`.
    virtual HRESULT Invoke(DISPID dispId, const Guid& riid, InvokeKind kind, DispParams& params, Variant* result,
                           ExcepInfo* excepInfo) = 0;
};

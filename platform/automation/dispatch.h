#pragma once
// An IDispatch-like late-bound interface: every method and property is reached through Invoke with
// a dispatch id. Objects are shared by std::shared_ptr (the reference count).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/hresult.h"
#include "platform/automation/variant.h"

enum class InvokeKind : std::uint16_t {
    Method = 1,         // DISPATCH_METHOD
    PropertyGet = 2,    // DISPATCH_PROPERTYGET
    PropertyPut = 4,    // DISPATCH_PROPERTYPUT
    PropertyPutRef = 8, // DISPATCH_PROPERTYPUTREF
};

// Arguments in Windows order: the last argument first.
struct DispParams {
    std::vector<Variant> args;

    // Builds the list from arguments written in call order.
    static DispParams InCallOrder(std::vector<Variant> callOrder);
    // The argument at call position `index` (0 = first), or nullptr.
    const Variant* argAt(size_t index) const;
    Variant* argAt(size_t index);
};

class IDispatch {
public:
    virtual ~IDispatch() = default;
    virtual HRESULT Invoke(DISPID dispId, InvokeKind kind, DispParams& params, Variant* result) = 0;
    // Looks up a member's id by name (script functions of pages are called by name).
    virtual HRESULT GetIDOfName(const std::u16string& name, DISPID& dispId)
    {
        (void)name;
        dispId = -1;
        return DISP_E_UNKNOWNNAME;
    }
};

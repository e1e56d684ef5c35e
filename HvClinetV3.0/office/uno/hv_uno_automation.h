#pragma once
// The base of the automation objects that serve the Office ProgIDs over the office suite: a call
// runs only in the shapes the client makes it, any other member or argument shape fails with an
// automation error, and a failure of the suite comes back as DISP_E_EXCEPTION with its text.
//
// Lives on the GUI thread; shared by reference count.

#include <string>
#include <vector>

#include "platform/automation/dispatch_object.h"

// Thrown by a call when the suite failed it; Invoke turns it into DISP_E_EXCEPTION.
struct HvUnoCallError {
    std::string text;
};

// Throws HvUnoCallError with `error` unless `ok`.
void HvUnoCheck(bool ok, const std::string& error);

// Whether an argument (by value or through a variant pointer) is a text.
inline bool HvIsText(const Variant& argument)
{
    return argument.type() == VarType::Bstr;
}

// True when the arguments (in any passing form: by value or through variant pointers) are exactly
// `callOrder`, value for value.
bool HvArgumentsAre(const DispParams& params, const std::vector<Variant>& callOrder);

class HvUnoObject : public DispatchObject {
public:
    HRESULT Invoke(DISPID id, const Guid& riid, InvokeKind kind, DispParams& params, Variant* result,
                   ExcepInfo* excepInfo) final;

protected:
    // The call itself (`result` is never null); DISP_E_MEMBERNOTFOUND for a member it does not
    // serve, DISP_E_TYPEMISMATCH for arguments in a shape it does not serve. Exceptions of the suite
    // may pass through.
    virtual HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) = 0;
};

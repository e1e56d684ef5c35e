/*
 * Turns failures inside a call into automation errors: HvUnoCheck throws HvUnoCallError, Invoke
 * catches that or any exception and returns DISP_E_EXCEPTION with its text, and HvArgumentsAre
 * matches arguments.
 */
#include "office/uno/hv_uno_automation.h"

#include "office/hv_office_text.h"
#include "office/uno/hv_uno_strings.h"

void HvUnoCheck(bool ok, const std::string& error)
{
    if (!ok)
        throw HvUnoCallError{error};
}

bool HvArgumentsAre(const DispParams& params, const std::vector<Variant>& callOrder)
{
    if (params.args.size() != callOrder.size())
        return false;
    for (size_t i = 0; i < callOrder.size(); ++i)
        if (!(params.argAt(i)->deref() == callOrder[i]))
            return false;
    return true;
}

HRESULT HvUnoObject::Invoke(DISPID id, const Guid&, InvokeKind kind, DispParams& params, Variant* result,
                            ExcepInfo* excepInfo)
{
    // Kept for the call: an event raised inside it may let the caller drop its references.
    const ComPtr<HvUnoObject> keep(this);
    Variant local;
    std::string failure;
    try {
        // A caller that passes no result gets a local variant, so Handle always has one to write.
        return Handle(id, kind, params, result ? *result : local);
    } catch (const HvUnoCallError& error) {
        failure = error.text;
    } catch (...) {
        failure = HvCurrentUnoError();
    }
    if (excepInfo) {
        excepInfo->scode = E_FAIL;
        excepInfo->source = u"office suite";
        excepInfo->description = ToUtf16(failure);
    }
    return DISP_E_EXCEPTION;
}

/*
 * Gives the driver's exceptions a message with the status code, and makes its creations and calls.
 * A call that fails becomes an exception.
 */
#include "platform/automation/dispatch_driver.h"

#include <cstdio>

#include "platform/automation/progid_registry.h"

namespace {

// %08x gives at least eight hex digits, so a 32-bit code makes a text of 34 characters, which fits
// in the 48.
std::string Describe(HRESULT scode)
{
    char text[48];
    std::snprintf(text, sizeof text, "automation call failed: 0x%08x", static_cast<unsigned>(scode));
    return text;
}

} // namespace

AutomationError::AutomationError(HRESULT scode) : std::runtime_error(Describe(scode)), m_scode(scode) {}

DispatchException::DispatchException(HRESULT code, std::u16string description)
    : AutomationError(code),
      m_description(std::move(description))
{
}

HRESULT DispatchDriver::CreateDispatch(const ProgIdRegistry& registry, std::u16string_view progId)
{
    // Resetting first means the old object is released even when the creation fails.
    m_object.Reset();
    return registry.Create(progId, m_object);
}

Variant DispatchDriver::Invoke(DISPID dispId, InvokeKind kind, std::vector<Variant> args) const
{
    // Held for the call: an event the call raises may make the owner let go of this driver's object.
    const ComPtr<IDispatch> object = m_object;
    if (!object)
        throw AutomationError(E_POINTER);
    DispParams params = DispParams::InCallOrder(std::move(args));
    Variant result;
    ExcepInfo excepInfo;
    const HRESULT hr = object->Invoke(dispId, IID_NULL, kind, params, &result, &excepInfo);
    if (hr == DISP_E_EXCEPTION)
        throw DispatchException(excepInfo.scode != S_OK ? excepInfo.scode : hr, excepInfo.description);
    if (FAILED(hr))
        throw AutomationError(hr);
    return result;
}

/*
 * Maps automation objects to integer handles for a page script and carries property reads,
 * property writes and method calls between JSON and Variants. Hand gives each distinct object one
 * handle and keeps a reference to it in m_objects. Get, Put and Call each resolve the handle and
 * name through Member, convert any arguments with ToVariant, invoke through a dispatch driver, and
 * let Answer turn the status and result into the shim's answer object. A result that is itself an
 * object is handed out in Answer, so objects returned by calls become reachable by handle too.
 */
#include "document_window/hv_script_objects.h"

#include <QString>

#include <cmath>
#include <cstdio>

#include "platform/automation/dispatch_driver.h"

namespace {

// Hand writes this key and ToVariant reads it back, so both directions must use the same key.
const QLatin1String kHandleKey("o");

} // namespace

// The digits are zero-padded to eight, so a status of 5 reads "0x00000005"; the ten characters and
// the terminator fit in the buffer.
std::string HresultText(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The search is linear over every held object, so an object already held returns its old handle. A
// new object takes m_nextHandle, which only grows from 1, so handles are never reused; they cross
// as JSON doubles.
QJsonValue HvScriptObjects::Hand(const ComPtr<IDispatch>& object)
{
    if (!object)
        return QJsonValue(QJsonValue::Null);
    for (const auto& [handle, held] : m_objects)
        if (held == object)
            return QJsonObject{{kHandleKey, static_cast<double>(handle)}};
    const std::int64_t handle = m_nextHandle++;
    m_objects.emplace(handle, object);
    return QJsonObject{{kHandleKey, static_cast<double>(handle)}};
}

// An unknown handle gives null rather than an error; Member turns that into E_POINTER and
// ToVariant into a failed conversion.
ComPtr<IDispatch> HvScriptObjects::Object(std::int64_t handle) const
{
    const auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
}

// The name goes from UTF-8 through QString to UTF-16; the status is E_POINTER for an unknown
// handle, otherwise whatever GetIDsOfNames returns.
HRESULT HvScriptObjects::Member(std::int64_t handle, const std::string& name, ComPtr<IDispatch>& object, DISPID& dispId)
{
    object = Object(handle);
    if (!object)
        return E_POINTER;
    return object->GetIDsOfNames(QString::fromStdString(name).toStdU16String(), dispId);
}

// Returns false when the value has no Variant form; on false `out` is left as it was.
bool HvScriptObjects::ToVariant(const QJsonValue& value, Variant& out) const
{
    switch (value.type()) {
    case QJsonValue::Null: out = Variant::Null(); return true;
    case QJsonValue::Bool: out = Variant::Bool(value.toBool()); return true;
    case QJsonValue::String: out = Variant::Bstr(value.toString().toStdU16String()); return true;
    case QJsonValue::Double: {
        // The automation layer carries no floating-point kind: integers only.
        const double number = value.toDouble();
        // 3.0 becomes I4 3; 2.5 fails the floor test and 3000000000.0 fails the range, which is
        // exactly that of a 32-bit integer.
        if (std::floor(number) != number || number < -2147483648.0 || number > 2147483647.0)
            return false;
        out = Variant::I4(static_cast<std::int32_t>(number));
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // An object with a "u" key, whatever its value, stands for an omitted argument and is
        // checked before any handle.
        if (object.contains(QLatin1String("u"))) {
            out = Variant::Missing();
            return true;
        }
        // An object without "o" reads as 0, and no handle is 0, so it fails; a fractional handle
        // is truncated first.
        const ComPtr<IDispatch> held = Object(static_cast<std::int64_t>(object.value(kHandleKey).toDouble()));
        if (!held)
            return false;
        out = Variant::Dispatch(held);
        return true;
    }
    // Arrays and undefined values cannot cross.
    default: return false;
    }
}

// The driver reports failure by throwing AutomationError; it is turned back into its status so
// callers deal only in HRESULTs.
HRESULT HvScriptObjects::Invoke(const ComPtr<IDispatch>& object, DISPID dispId, InvokeKind kind,
                                std::vector<Variant> args, Variant& result)
{
    try {
        result = DispatchDriver(object).Invoke(dispId, kind, std::move(args));
        return S_OK;
    } catch (const AutomationError& error) {
        return error.scode();
    }
}

// A failed status wins over any result. Any other Variant type, including the empty Variant Put
// passes, answers {} (undefined). Handing out a dispatch result can add a handle, which is why
// this is not const.
QJsonObject HvScriptObjects::Answer(HRESULT hr, const Variant& result)
{
    if (FAILED(hr))
        return QJsonObject{{QLatin1String("e"), QString::fromStdString(HresultText(hr))}};
    switch (result.type()) {
    case VarType::Null: return QJsonObject{{QLatin1String("r"), QJsonValue(QJsonValue::Null)}};
    case VarType::I2:
    case VarType::I4: return QJsonObject{{QLatin1String("r"), result.toInt()}};
    case VarType::Bool: return QJsonObject{{QLatin1String("r"), result.toBool()}};
    case VarType::Bstr: return QJsonObject{{QLatin1String("r"), QString::fromStdU16String(result.toString())}};
    case VarType::Dispatch: return QJsonObject{{QLatin1String("r"), Hand(result.toDispatch())}};
    default: return QJsonObject{};
    }
}

QJsonObject HvScriptObjects::Get(std::int64_t handle, const std::string& name)
{
    ComPtr<IDispatch> object;
    DISPID dispId = 0;
    if (FAILED(Member(handle, name, object, dispId)))
        return QJsonObject{}; // no such member: undefined, as for any script object
    Variant result;
    const HRESULT hr = Invoke(object, dispId, InvokeKind::PropertyGet, {}, result);
    // The name exists but refuses a property read with this status, so it is reported as a method.
    if (hr == DISP_E_MEMBERNOTFOUND)
        return QJsonObject{{QLatin1String("m"), true}};
    return Answer(hr, result);
}

// The value is converted only after the lookup succeeds; either failure answers an error, and
// success answers {} because the put's result is dropped.
QJsonObject HvScriptObjects::Put(std::int64_t handle, const std::string& name, const QJsonValue& value)
{
    ComPtr<IDispatch> object;
    DISPID dispId = 0;
    HRESULT hr = Member(handle, name, object, dispId);
    Variant argument;
    if (SUCCEEDED(hr) && !ToVariant(value, argument))
        hr = DISP_E_TYPEMISMATCH;
    if (FAILED(hr))
        return Answer(hr, Variant());
    Variant ignored;
    return Answer(Invoke(object, dispId, InvokeKind::PropertyPut, {std::move(argument)}, ignored), Variant());
}

// The first failure, lookup or a type mismatch such as 2.5, is kept; later arguments are still
// converted but the vector is discarded on failure.
QJsonObject HvScriptObjects::Call(std::int64_t handle, const std::string& name, const QJsonArray& arguments)
{
    ComPtr<IDispatch> object;
    DISPID dispId = 0;
    HRESULT hr = Member(handle, name, object, dispId);
    std::vector<Variant> callOrder;
    for (const QJsonValue& argument : arguments) {
        Variant v;
        if (SUCCEEDED(hr) && !ToVariant(argument, v))
            hr = DISP_E_TYPEMISMATCH;
        callOrder.push_back(std::move(v));
    }
    if (FAILED(hr))
        return Answer(hr, Variant());
    Variant result;
    hr = Invoke(object, dispId, InvokeKind::Method, std::move(callOrder), result);
    return Answer(hr, result);
}

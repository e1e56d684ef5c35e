#include "platform/automation/variant.h"

#include "platform/automation/dispatch.h"

Variant Variant::Null() { return Variant(VarType::Null, std::monostate{}); }
Variant Variant::I2(std::int16_t value) { return Variant(VarType::I2, value); }
Variant Variant::I4(std::int32_t value) { return Variant(VarType::I4, value); }
Variant Variant::Bool(bool value) { return Variant(VarType::Bool, value); }
Variant Variant::Bstr(std::u16string value) { return Variant(VarType::Bstr, std::move(value)); }
Variant Variant::Dispatch(std::shared_ptr<IDispatch> value) { return Variant(VarType::Dispatch, std::move(value)); }
Variant Variant::Error(HRESULT code) { return Variant(VarType::Error, Scode{code}); }
Variant Variant::Missing() { return Error(DISP_E_PARAMNOTFOUND); }

Variant Variant::ByRef(Variant* target)
{
    Variant v;
    v.m_ref = target;
    return v;
}

VarType Variant::type() const { return deref().m_type; }

bool Variant::isMissing() const
{
    const Variant& v = deref();
    return v.m_type == VarType::Error && std::get<Scode>(v.m_value).code == DISP_E_PARAMNOTFOUND;
}

std::int32_t Variant::toInt() const
{
    const Variant& v = deref();
    switch (v.m_type) {
    case VarType::I2: return std::get<std::int16_t>(v.m_value);
    case VarType::I4: return std::get<std::int32_t>(v.m_value);
    case VarType::Bool: return std::get<bool>(v.m_value) ? -1 : 0;
    default: return 0;
    }
}

bool Variant::toBool() const { return toInt() != 0; }

std::u16string Variant::toString() const
{
    const Variant& v = deref();
    return v.m_type == VarType::Bstr ? std::get<std::u16string>(v.m_value) : std::u16string();
}

std::shared_ptr<IDispatch> Variant::toDispatch() const
{
    const Variant& v = deref();
    return v.m_type == VarType::Dispatch ? std::get<std::shared_ptr<IDispatch>>(v.m_value) : nullptr;
}

HRESULT Variant::toError() const
{
    const Variant& v = deref();
    return v.m_type == VarType::Error ? std::get<Scode>(v.m_value).code : S_OK;
}

bool Variant::operator==(const Variant& other) const
{
    const Variant& a = deref();
    const Variant& b = other.deref();
    return a.m_type == b.m_type && a.m_value == b.m_value;
}

DispParams DispParams::InCallOrder(std::vector<Variant> callOrder)
{
    return DispParams{std::vector<Variant>(callOrder.rbegin(), callOrder.rend())};
}

const Variant* DispParams::argAt(size_t index) const
{
    return index < args.size() ? &args[args.size() - 1 - index] : nullptr;
}

Variant* DispParams::argAt(size_t index)
{
    return index < args.size() ? &args[args.size() - 1 - index] : nullptr;
}

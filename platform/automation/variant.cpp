/*
 * Implements Variant as a type word plus a std::variant payload, each factory pairing a type word
 * with its one payload alternative. Readers first follow one level of VT_BYREF|VT_VARIANT through
 * deref, then choose the payload by comparing the whole type word, so a kind that does not match
 * yields a neutral default (0, empty string, null, S_OK). DispParams keeps arguments in reverse
 * call order; InCallOrder reverses on entry and argAt maps a call-order index back.
 */
#include "platform/automation/variant.h"

#include "platform/automation/dispatch.h"

namespace {

constexpr std::uint16_t Vt(VarType type)
{
    return static_cast<std::uint16_t>(type);
}

} // namespace

Variant::Variant() = default;
Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;
Variant::Variant(std::uint16_t vt, Value value) : m_vt(vt), m_value(std::move(value)) {}

Variant Variant::Null()
{
    return Variant(Vt(VarType::Null), std::monostate{});
}
Variant Variant::I2(std::int16_t value)
{
    return Variant(Vt(VarType::I2), value);
}
Variant Variant::I4(std::int32_t value)
{
    return Variant(Vt(VarType::I4), value);
}
Variant Variant::Bool(bool value)
{
    // Stored as int16 VARIANT_TRUE (-1) or VARIANT_FALSE, so toInt on Bool(true) gives -1.
    return Variant(Vt(VarType::Bool), value ? VARIANT_TRUE : VARIANT_FALSE);
}
Variant Variant::Bstr(std::u16string value)
{
    return Variant(Vt(VarType::Bstr), std::move(value));
}
Variant Variant::Dispatch(ComPtr<IDispatch> value)
{
    return Variant(Vt(VarType::Dispatch), std::move(value));
}
Variant Variant::Error(HRESULT code)
{
    return Variant(Vt(VarType::Error), Scode{code});
}
Variant Variant::Missing()
{
    return Error(DISP_E_PARAMNOTFOUND);
}
Variant Variant::ByRef(Variant* target)
{
    return Variant(VT_BYREF | Vt(VarType::Variant), target);
}
Variant Variant::BoolRef(VariantBool* target)
{
    return Variant(VT_BYREF | Vt(VarType::Bool), target);
}
Variant Variant::DispatchRef(IDispatch** target)
{
    return Variant(VT_BYREF | Vt(VarType::Dispatch), target);
}

const Variant& Variant::deref() const
{
    // Only one level is followed, and a null target falls back to this variant itself.
    if (m_vt == (VT_BYREF | Vt(VarType::Variant)) && std::get<Variant*>(m_value))
        return *std::get<Variant*>(m_value);
    return *this;
}

Variant& Variant::deref()
{
    return const_cast<Variant&>(static_cast<const Variant&>(*this).deref());
}

VarType Variant::type() const
{
    const Variant& v = deref();
    // Masking VT_BYREF off makes a BoolRef report Bool: 0x400B & ~0x4000 is 0x000B.
    return static_cast<VarType>(v.m_vt & ~VT_BYREF);
}

bool Variant::isMissing() const
{
    return type() == VarType::Error && toError() == DISP_E_PARAMNOTFOUND;
}

std::int32_t Variant::toInt() const
{
    const Variant& v = deref();
    // A by-reference Boolean is checked first because its payload is a pointer; a null pboolVal
    // falls to the switch's default and gives 0.
    if (VariantBool* flag = v.boolRef())
        return *flag;
    switch (v.m_vt) {
    case Vt(VarType::I2):
    // I2 and Bool share the int16 alternative.
    case Vt(VarType::Bool): return std::get<std::int16_t>(v.m_value);
    case Vt(VarType::I4): return std::get<std::int32_t>(v.m_value);
    default: return 0;
    }
}

bool Variant::toBool() const
{
    return toInt() != 0;
}

std::u16string Variant::toString() const
{
    const Variant& v = deref();
    return v.m_vt == Vt(VarType::Bstr) ? std::get<std::u16string>(v.m_value) : std::u16string();
}

ComPtr<IDispatch> Variant::toDispatch() const
{
    const Variant& v = deref();
    // The ComPtr takes its own reference on the lent pointer; a null *target gives a null ComPtr.
    if (IDispatch** target = v.dispatchRef())
        return ComPtr<IDispatch>(*target);
    return v.m_vt == Vt(VarType::Dispatch) ? std::get<ComPtr<IDispatch>>(v.m_value) : nullptr;
}

HRESULT Variant::toError() const
{
    const Variant& v = deref();
    return v.m_vt == Vt(VarType::Error) ? std::get<Scode>(v.m_value).code : S_OK;
}

VariantBool* Variant::boolRef() const
{
    // Reads m_vt directly, not through deref, so a VT_BYREF|VT_VARIANT pointing at a BoolRef
    // yields null here; toInt calls it on the dereferenced variant instead.
    return m_vt == (VT_BYREF | Vt(VarType::Bool)) ? std::get<VariantBool*>(m_value) : nullptr;
}

VariantBool* Variant::boolPointer()
{
    // For a plain VT_BOOL the writer changes this variant's own stored value.
    if (m_vt == Vt(VarType::Bool))
        return &std::get<std::int16_t>(m_value);
    return boolRef();
}

IDispatch** Variant::dispatchRef() const
{
    return m_vt == (VT_BYREF | Vt(VarType::Dispatch)) ? std::get<IDispatch**>(m_value) : nullptr;
}

bool Variant::operator==(const Variant& other) const
{
    // Dispatch payloads compare through ComPtr equality, that is by object pointer.
    return m_vt == other.m_vt && m_value == other.m_value;
}

DispParams DispParams::InCallOrder(std::vector<Variant> callOrder)
{
    // {a, b, c} is stored as {c, b, a}, so args.back() is the first argument in call order.
    return DispParams{std::vector<Variant>(callOrder.rbegin(), callOrder.rend())};
}

const Variant* DispParams::argAt(size_t index) const
{
    // Index 0 is the first call argument: with three args argAt(0) is args[2]; an index past the
    // end gives null.
    return index < args.size() ? &args[args.size() - 1 - index] : nullptr;
}

Variant* DispParams::argAt(size_t index)
{
    return index < args.size() ? &args[args.size() - 1 - index] : nullptr;
}

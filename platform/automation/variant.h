#pragma once
// The argument and result value of automation calls: the VARIANT kinds the client and the Office
// servers exchange, by value or by reference.
//
// A by-reference variant points at storage its creator owns and keeps alive for the call:
//   VT_BYREF|VT_VARIANT  another Variant (what a caller passes as a "variant pointer"),
//   VT_BYREF|VT_BOOL     a VARIANT_BOOL (pboolVal: events' Cancel and SaveAsUI flags),
//   VT_BYREF|VT_DISPATCH a dispatch pointer (ppdispVal: an event's document, lent for the call).

#include <cstdint>
#include <string>
#include <variant>

#include "platform/automation/hresult.h"
#include "platform/automation/unknown.h"

class IDispatch;

// VARIANT_BOOL: true is -1, false 0.
using VariantBool = std::int16_t;
inline constexpr VariantBool VARIANT_TRUE = -1;
inline constexpr VariantBool VARIANT_FALSE = 0;

enum class VarType : std::uint16_t {
    Empty = 0,    // VT_EMPTY
    Null = 1,     // VT_NULL
    I2 = 2,       // VT_I2
    I4 = 3,       // VT_I4
    Bstr = 8,     // VT_BSTR
    Dispatch = 9, // VT_DISPATCH
    Error = 10,   // VT_ERROR
    Bool = 11,    // VT_BOOL
    Variant = 12, // VT_VARIANT, only with VT_BYREF
};
inline constexpr std::uint16_t VT_BYREF = 0x4000;

class Variant {
public:
    Variant();
    // Out of line: copying and ending a variant may count references on a dispatch object.
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();
    static Variant Null();
    static Variant I2(std::int16_t value);
    static Variant I4(std::int32_t value);
    static Variant Bool(bool value);
    static Variant Bstr(std::u16string value);
    static Variant Dispatch(ComPtr<IDispatch> value);
    static Variant Error(HRESULT code);
    // The "omitted argument" marker: VT_ERROR with DISP_E_PARAMNOTFOUND.
    static Variant Missing();
    // VT_BYREF|VT_VARIANT: the callee reads and may write `target`.
    static Variant ByRef(Variant* target);
    // VT_BYREF|VT_BOOL.
    static Variant BoolRef(VariantBool* target);
    // VT_BYREF|VT_DISPATCH.
    static Variant DispatchRef(IDispatch** target);

    // The full type word, VT_BYREF included (0x400B for a by-reference Boolean).
    std::uint16_t vt() const { return m_vt; }
    bool isByRef() const { return (m_vt & VT_BYREF) != 0; }
    // The type of the value this variant stands for: through VT_BYREF|VT_VARIANT the target's
    // type, otherwise the type without VT_BYREF.
    VarType type() const;
    // The Variant a VT_BYREF|VT_VARIANT points at; otherwise this one.
    const Variant& deref() const;
    Variant& deref();

    bool isMissing() const;
    std::int32_t toInt() const;      // I2, I4, Bool (-1/0), by reference too; 0 otherwise
    bool toBool() const;             // a non-zero toInt()
    std::u16string toString() const; // Bstr; empty otherwise
    ComPtr<IDispatch> toDispatch() const;
    HRESULT toError() const; // the code of VT_ERROR; S_OK otherwise

    // The pointers of the typed by-reference kinds, null for any other kind.
    VariantBool* boolRef() const;
    IDispatch** dispatchRef() const;
    // Where a Boolean argument can be written: the target of VT_BYREF|VT_BOOL (pboolVal, possibly
    // null), this variant's own value for VT_BOOL, null for any other kind.
    VariantBool* boolPointer();

    // Same type word and same value; by-reference variants compare their pointers.
    bool operator==(const Variant& other) const;

private:
    struct Scode {
        HRESULT code;
        bool operator==(const Scode&) const = default;
    };
    using Value = std::variant<std::monostate, std::int16_t, std::int32_t, std::u16string, ComPtr<IDispatch>, Scode,
                               Variant*, VariantBool*, IDispatch**>;
    Variant(std::uint16_t vt, Value value);

    std::uint16_t m_vt = 0;
    Value m_value;
};

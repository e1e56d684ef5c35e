#pragma once
// The argument and result value of automation calls: the few VARIANT kinds the client uses.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/automation/hresult.h"

class IDispatch;

enum class VarType : std::uint16_t {
    Empty = 0,    // VT_EMPTY
    Null = 1,     // VT_NULL
    I2 = 2,       // VT_I2
    I4 = 3,       // VT_I4
    Bstr = 8,     // VT_BSTR
    Dispatch = 9, // VT_DISPATCH
    Error = 10,   // VT_ERROR
    Bool = 11,    // VT_BOOL
};

class Variant {
public:
    Variant() = default;
    static Variant Null();
    static Variant I2(std::int16_t value);
    static Variant I4(std::int32_t value);
    static Variant Bool(bool value);
    static Variant Bstr(std::u16string value);
    static Variant Dispatch(std::shared_ptr<IDispatch> value);
    static Variant Error(HRESULT code);
    // The "omitted argument" marker: VT_ERROR with DISP_E_PARAMNOTFOUND.
    static Variant Missing();
    // VT_BYREF: the callee reads and may write `target`, which the caller owns.
    static Variant ByRef(Variant* target);

    VarType type() const;
    bool isByRef() const { return m_ref != nullptr; }
    bool isMissing() const;
    // The value this variant stands for (through a reference).
    const Variant& deref() const { return m_ref ? *m_ref : *this; }
    Variant& deref() { return m_ref ? *m_ref : *this; }

    std::int32_t toInt() const;          // I2, I4, Bool (-1/0); 0 otherwise
    bool toBool() const;                 // Bool, or a non-zero integer
    std::u16string toString() const;     // Bstr; empty otherwise
    std::shared_ptr<IDispatch> toDispatch() const;
    HRESULT toError() const;

    bool operator==(const Variant& other) const;

private:
    // VT_ERROR's code, kept apart from VT_I4 in the value.
    struct Scode {
        HRESULT code;
        bool operator==(const Scode&) const = default;
    };
    using Value = std::variant<std::monostate, std::int16_t, std::int32_t, bool, std::u16string,
                               std::shared_ptr<IDispatch>, Scode>;
    Variant(VarType type, Value value) : m_type(type), m_value(std::move(value)) {}

    VarType m_type = VarType::Empty;
    Value m_value;
    Variant* m_ref = nullptr;
};

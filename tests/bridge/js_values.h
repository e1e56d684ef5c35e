/*
 * Builders that each set an HvJsValue's kind and the one field that kind uses, so tests can write
 * call arguments briefly.
 */
#pragma once
// Builders for call arguments as the window binding describes them.

#include <string>

#include "bridge/hv_js_value.h"

inline HvJsValue S(std::string text)
{
    HvJsValue v;
    v.kind = HvJsKind::String;
    v.text = std::move(text);
    return v;
}

// Takes a kind as well, so a test can build another numeric kind than Int.
inline HvJsValue I(double n, HvJsKind kind = HvJsKind::Int)
{
    HvJsValue v;
    v.kind = kind;
    v.number = n;
    return v;
}

inline HvJsValue B(bool b)
{
    HvJsValue v;
    v.kind = HvJsKind::Bool;
    v.boolean = b;
    return v;
}

// Every function value names the frame frame-1 and carries the given callback id.
inline HvJsValue Fn(std::int64_t id)
{
    HvJsValue v;
    v.kind = HvJsKind::Function;
    v.frame = "frame-1";
    v.callbackId = id;
    return v;
}

inline HvJsValue Undefined()
{
    return HvJsValue{};
}

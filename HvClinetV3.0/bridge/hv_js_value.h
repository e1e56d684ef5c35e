#pragma once
// A page's call as it crosses the bridge: the function name, the calling frame's URL and the
// arguments with their JavaScript kinds, plus the answer that goes back. The readers mirror what
// the engine's value accessors give for a value of another kind (empty text, 0, false), so that a
// call reads its arguments without testing their types. Pure data; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

enum class HvJsKind { Undefined, Null, Bool, Int, UInt, Double, String, Object, Array, Function, Other };

struct HvJsProperty;

struct HvJsValue {
    HvJsKind kind = HvJsKind::Undefined;
    bool boolean = false;
    double number = 0;                    // Int, UInt and Double
    std::string text;                     // String, UTF-8
    std::vector<HvJsProperty> properties; // Object and Array: own enumerable properties, in the page's
                                          // order; filled for arguments only, not for nested objects
    std::string frame;                    // Function: the frame that registered it
    std::string frameOrigin;              // Function: that frame's origin, as the frame gave it
    std::int64_t callbackId = 0;          // Function: its id there; 0 when not registered

    const std::string& StringValue() const; // the text of a string, else empty text
    int IntValue() const;                   // an integer (unsigned ones wrap to 32 bits), else 0
    bool BoolValue() const;                 // a boolean's value, else false
    bool IsString() const { return kind == HvJsKind::String; }
    bool IsFunction() const { return kind == HvJsKind::Function; }
    // Arrays and functions are objects too, as the engine's type test says.
    bool IsObject() const;
};

struct HvJsProperty {
    std::string key;
    HvJsValue value;
};

struct HvBridgeCall {
    std::string name;
    std::string frameUrl; // location.href of the calling frame
    std::vector<HvJsValue> arguments;

    int Count() const { return static_cast<int>(arguments.size()); }
    const HvJsValue& At(int index) const { return arguments.at(static_cast<size_t>(index)); }
};

// Reads a call the window binding sends: its description in JSON, and the texts of the strings
// described by their length ("n" in place of "v"), one after another in `texts`, which they must
// fill exactly. std::nullopt when it is not such a call.
std::optional<HvBridgeCall> ParseHvBridgeCall(QStringView description, QStringView texts);
// A call whose strings all carry their text in the description.
std::optional<HvBridgeCall> ParseHvBridgeCall(const QString& json);

// The JSON the window binding turns into the function's result: a string, or undefined when
// `result` is empty. `keptCallbacks` are the callback ids the native side holds on to; the binding
// forgets every other function it registered for the call.
QString MakeHvBridgeAnswer(const std::optional<std::string>& result, const std::vector<std::int64_t>& keptCallbacks);

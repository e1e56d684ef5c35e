#include "print/hv_print_layout.h"

#include <simdjson.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "print/hv_print_surface.h"

namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

// strtol's reading of a decimal integer at the start of a text, within the 32-bit range.
std::optional<int> LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

// One value of an item's key, as far as the key rules look at it. Texts view the layout text, or
// the reader's buffer when they were written with escapes (valid while the layout is read).
struct KeyValue {
    enum class Kind { Null, Bool, Number, String, Other };
    Kind kind = Kind::Other;
    bool boolean = false;
    std::optional<int> number; // truncated toward zero; nothing beyond the 32-bit range
    std::string_view text;
    bool escaped = false;
};

std::optional<int> LayoutInt(const KeyValue& value)
{
    switch (value.kind) {
    case KeyValue::Kind::Number: return value.number;
    case KeyValue::Kind::Bool: return value.boolean ? 1 : 0;
    case KeyValue::Kind::Null: return 0;
    case KeyValue::Kind::String: return LeadingInteger(value.text);
    case KeyValue::Kind::Other: break;
    }
    return std::nullopt;
}

std::optional<std::string_view> LayoutString(const KeyValue& value)
{
    switch (value.kind) {
    case KeyValue::Kind::String: return value.text;
    case KeyValue::Kind::Null: return std::string_view();
    case KeyValue::Kind::Bool: return std::string_view(value.boolean ? "true" : "false");
    default: return std::nullopt;
    }
}

std::string_view TrimmedToken(std::string_view token)
{
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())))
        token.remove_suffix(1);
    return token;
}

// A number as JSON writes one: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view t)
{
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.' && (++i, !digits()))
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

// Reads every element of `array` with `read`; the first error ends the reading.
template <typename Read>
error_code ForEachElement(od::array& array, Read read)
{
    for (auto element : array) {
        od::value value;
        if (const error_code error = element.get(value))
            return error;
        if (const error_code error = read(value))
            return error;
    }
    return SUCCESS;
}

// Reads every member of `object` with `read(key, value)`; the first error ends the reading.
template <typename Read>
error_code ForEachMember(od::object& object, Read read)
{
    for (auto member : object) {
        od::field field;
        if (const error_code error = std::move(member).get(field))
            return error;
        std::string_view key;
        if (const error_code error = field.unescaped_key().get(key))
            return error;
        if (const error_code error = read(key, field.value()))
            return error;
    }
    return SUCCESS;
}

std::optional<int> TruncatedInt(double value)
{
    const double truncated = std::trunc(value);
    if (!(truncated >= INT_MIN && truncated <= INT_MAX))
        return std::nullopt;
    return static_cast<int>(truncated);
}

// Reads one layout text with the reader's limits: every value is looked at, so that a text that is
// not JSON anywhere is refused, and nesting is counted so that no value is read deeper than
// kMaxLayoutDepth.
class LayoutReader {
public:
    // `read` is where the reader reads `json`: the text itself or a copy of it.
    LayoutReader(std::string_view json, const char* read) : m_json(json), m_read(read) {}

    error_code ReadLayout(od::document& document, HvLayout& layout);

private:
    struct ItemKeys {
        std::optional<KeyValue> x, y, text, fontHeight, width, height, bold, align, fontName, imageType, orientation;
        bool duplex = false;
    };

    error_code ReadPage(od::value page, HvLayout& layout, bool first);
    error_code ReadItemKeys(od::value item, ItemKeys& keys, bool& isObject);
    error_code ReadValue(od::value value, int depth, KeyValue& out);
    error_code ReadString(od::value value, KeyValue& out);
    error_code ReadNumber(od::value value, KeyValue& out);
    std::optional<HvLayoutItem> ItemOf(const ItemKeys& keys, HvLayout& layout) const;

    std::string_view m_json;
    const char* m_read;
};

error_code LayoutReader::ReadLayout(od::document& document, HvLayout& layout)
{
    od::array root;
    if (const error_code error = document.get_array().get(root))
        return error;
    bool first = true;
    if (const error_code error =
            ForEachElement(root, [&](od::value page) { return ReadPage(page, layout, std::exchange(first, false)); }))
        return error;
    // Only white space may follow the root.
    const char* rest = nullptr;
    if (!document.current_location().get(rest))
        return simdjson::TRAILING_CONTENT;
    return SUCCESS;
}

error_code LayoutReader::ReadPage(od::value page, HvLayout& layout, bool first)
{
    std::vector<HvLayoutItem>& items = layout.pages.emplace_back();
    od::json_type type;
    if (const error_code error = page.type().get(type))
        return error;
    if (type != od::json_type::array) {
        KeyValue ignored;
        return ReadValue(page, 2, ignored);
    }
    od::array array;
    if (const error_code error = page.get_array().get(array))
        return error;
    bool firstItem = first;
    return ForEachElement(array, [&](od::value item) {
        ItemKeys keys;
        bool isObject = false;
        if (const error_code error = ReadItemKeys(item, keys, isObject))
            return error;
        if (firstItem) {
            // Orientation and duplex come from the first item of the first page alone.
            const auto orientation = keys.orientation ? LayoutString(*keys.orientation) : std::nullopt;
            const bool landscape = orientation && *orientation == "LANDSCAPE";
            layout.options.orientation = landscape ? PrintOrientation::Landscape : PrintOrientation::Portrait;
            layout.options.duplex = !keys.duplex ? PrintDuplex::Simplex
                                    : landscape  ? PrintDuplex::ShortEdge
                                                 : PrintDuplex::LongEdge;
            firstItem = false;
        }
        if (auto read = isObject ? ItemOf(keys, layout) : std::nullopt)
            items.push_back(std::move(*read));
        return SUCCESS;
    });
}

error_code LayoutReader::ReadItemKeys(od::value item, ItemKeys& keys, bool& isObject)
{
    constexpr int kDepth = 3; // root, page, item
    od::json_type type;
    if (const error_code error = item.type().get(type))
        return error;
    isObject = type == od::json_type::object;
    if (!isObject) {
        KeyValue ignored;
        return ReadValue(item, kDepth, ignored);
    }
    od::object object;
    if (const error_code error = item.get_object().get(object))
        return error;
    static constexpr struct {
        std::string_view name;
        std::optional<KeyValue> ItemKeys::*slot;
    } kKeys[] = {
        {"x", &ItemKeys::x},
        {"y", &ItemKeys::y},
        {"text", &ItemKeys::text},
        {"fontheight", &ItemKeys::fontHeight},
        {"width", &ItemKeys::width},
        {"height", &ItemKeys::height},
        {"bold", &ItemKeys::bold},
        {"align", &ItemKeys::align},
        {"fontname", &ItemKeys::fontName},
        {"imagetype", &ItemKeys::imageType},
        {"orientation", &ItemKeys::orientation},
    };
    return ForEachMember(object, [&](std::string_view key, od::value member) {
        KeyValue value;
        if (const error_code error = ReadValue(member, kDepth + 1, value))
            return error;
        // Of a key written twice, the last counts.
        for (const auto& known : kKeys)
            if (key == known.name)
                keys.*known.slot = value;
        if (key == "duplex")
            keys.duplex = true;
        return SUCCESS;
    });
}

error_code LayoutReader::ReadValue(od::value value, int depth, KeyValue& out)
{
    if (depth > kMaxLayoutDepth)
        return simdjson::DEPTH_ERROR;
    od::json_type type;
    if (const error_code error = value.type().get(type))
        return error;
    out = KeyValue();
    switch (type) {
    case od::json_type::string: return ReadString(value, out);
    case od::json_type::number: return ReadNumber(value, out);
    case od::json_type::boolean: out.kind = KeyValue::Kind::Bool; return value.get_bool().get(out.boolean);
    case od::json_type::null: {
        bool isNull = false;
        if (const error_code error = value.is_null().get(isNull))
            return error;
        out.kind = KeyValue::Kind::Null;
        return isNull ? SUCCESS : simdjson::N_ATOM_ERROR;
    }
    case od::json_type::array: {
        od::array array;
        if (const error_code error = value.get_array().get(array))
            return error;
        return ForEachElement(array, [&](od::value inner) {
            KeyValue ignored;
            return ReadValue(inner, depth + 1, ignored);
        });
    }
    case od::json_type::object: {
        od::object object;
        if (const error_code error = value.get_object().get(object))
            return error;
        return ForEachMember(object, [&](std::string_view, od::value member) {
            KeyValue ignored;
            return ReadValue(member, depth + 1, ignored);
        });
    }
    }
    return simdjson::TAPE_ERROR;
}

error_code LayoutReader::ReadString(od::value value, KeyValue& out)
{
    out.kind = KeyValue::Kind::String;
    const std::string_view token = TrimmedToken(value.raw_json_token());
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        return simdjson::STRING_ERROR;
    const std::string_view inner = token.substr(1, token.size() - 2);
    if (std::memchr(inner.data(), '\\', inner.size()) == nullptr) {
        // As written: a view of the layout text itself, at the same place as where it was read.
        out.text = m_json.substr(static_cast<size_t>(inner.data() - m_read), inner.size());
        return SUCCESS;
    }
    out.escaped = true;
    return value.get_string().get(out.text);
}

error_code LayoutReader::ReadNumber(od::value value, KeyValue& out)
{
    out.kind = KeyValue::Kind::Number;
    od::number number;
    if (value.get_number().get(number) != SUCCESS) {
        // A number the reader cannot hold (beyond 64-bit integers or doubles) is beyond every key's
        // range; anything else that starts like a number is not JSON.
        return IsJsonNumber(TrimmedToken(value.raw_json_token())) ? SUCCESS : simdjson::NUMBER_ERROR;
    }
    switch (number.get_number_type()) {
    case od::number_type::signed_integer: {
        const std::int64_t n = number.get_int64();
        if (n >= INT_MIN && n <= INT_MAX)
            out.number = static_cast<int>(n);
        break;
    }
    case od::number_type::unsigned_integer: break; // above the 64-bit signed range
    case od::number_type::floating_point_number: out.number = TruncatedInt(number.get_double()); break;
    }
    return SUCCESS;
}

std::optional<HvLayoutItem> LayoutReader::ItemOf(const ItemKeys& keys, HvLayout& layout) const
{
    if (!keys.x || !keys.y || !keys.text)
        return std::nullopt;
    const auto x = LayoutInt(*keys.x);
    const auto y = LayoutInt(*keys.y);
    const auto text = LayoutString(*keys.text);
    if (!x || !y || !text)
        return std::nullopt;

    HvLayoutItem out;
    out.x = *x;
    out.y = *y;
    // An unescaped text lives in the reader's buffer only while the layout is read.
    out.text = keys.text->escaped ? std::string_view(layout.unescaped.emplace_back(*text)) : *text;
    auto readInt = [](const std::optional<KeyValue>& key, int& field) {
        if (const auto value = key ? LayoutInt(*key) : std::nullopt)
            field = *value;
    };
    readInt(keys.fontHeight, out.fontHeight);
    if (out.fontHeight == 0)
        out.fontHeight = 3;
    readInt(keys.width, out.width);
    readInt(keys.height, out.height);
    int bold = 0;
    readInt(keys.bold, bold);
    out.bold = bold > 0;
    const auto align = keys.align ? LayoutString(*keys.align) : std::nullopt;
    out.flags = AlignmentFlags(align.value_or(""));
    if (const auto face = keys.fontName ? LayoutString(*keys.fontName) : std::nullopt)
        out.fontName = std::string(*face);

    const auto imageType = keys.imageType ? LayoutString(*keys.imageType) : std::nullopt;
    if (imageType && *imageType == "base64") {
        // Which keys are there decides, not their values.
        const bool hasWidth = keys.width && LayoutInt(*keys.width);
        const bool hasHeight = keys.height && LayoutInt(*keys.height);
        out.kind = hasWidth && hasHeight ? HvLayoutItem::Kind::ImageToSize
                   : hasWidth            ? HvLayoutItem::Kind::ImageToWidth
                                         : HvLayoutItem::Kind::ImageNatural;
    }
    return out;
}

} // namespace

unsigned AlignmentFlags(std::string_view word)
{
    if (word == "center")
        return kTextCenter;
    if (word == "right")
        return kTextRight;
    if (word == "bottom")
        return kTextBottom;
    if (word == "vcenter")
        return kTextVCenter | kTextSingleLine;
    if (word == "middle")
        return kTextCenter | kTextVCenter;
    return kTextLeft; // "left", "top" and any other word
}

std::optional<HvLayout> ParseLayout(const std::string& json)
{
    static_assert(kLayoutReadPadding >= simdjson::SIMDJSON_PADDING);
    // The reader reads a little past the text's end: in place when the text has room for that,
    // else in a copy that has.
    std::optional<simdjson::padded_string> copy;
    const char* text = json.data();
    size_t allocated = json.capacity();
    if (json.capacity() - json.size() < simdjson::SIMDJSON_PADDING) {
        text = copy.emplace(json.data(), json.size()).data();
        allocated = json.size() + simdjson::SIMDJSON_PADDING;
    }
    od::parser parser;
    od::document document;
    if (parser.iterate(text, json.size(), allocated).get(document))
        return std::nullopt;
    HvLayout layout;
    if (LayoutReader(json, text).ReadLayout(document, layout))
        return std::nullopt;
    return layout;
}

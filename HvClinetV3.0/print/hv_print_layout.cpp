#include "print/hv_print_layout.h"

#include <json/reader.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <memory>

#include "print/hv_print_surface.h"

namespace {

// strtol's reading of a decimal integer at the start of a text, within the 32-bit range.
std::optional<int> LeadingInteger(const std::string& text)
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

const Json::Value* Member(const Json::Value& item, const char* key)
{
    return item.find(key, key + std::char_traits<char>::length(key));
}

template <typename T, typename Read>
void ReadOptional(const Json::Value& item, const char* key, T& field, Read read)
{
    if (const Json::Value* value = Member(item, key))
        if (const auto readValue = read(*value))
            field = *readValue;
}

std::optional<HvLayoutItem> ReadItem(const Json::Value& item)
{
    if (!item.isObject())
        return std::nullopt;
    const Json::Value* x = Member(item, "x");
    const Json::Value* y = Member(item, "y");
    const Json::Value* text = Member(item, "text");
    if (!x || !y || !text)
        return std::nullopt;
    const auto xValue = LayoutInt(*x);
    const auto yValue = LayoutInt(*y);
    auto textValue = LayoutString(*text);
    if (!xValue || !yValue || !textValue)
        return std::nullopt;

    HvLayoutItem out;
    out.x = *xValue;
    out.y = *yValue;
    out.text = std::move(*textValue);
    ReadOptional(item, "fontheight", out.fontHeight, LayoutInt);
    if (out.fontHeight == 0)
        out.fontHeight = 3;
    ReadOptional(item, "width", out.width, LayoutInt);
    ReadOptional(item, "height", out.height, LayoutInt);
    int bold = 0;
    ReadOptional(item, "bold", bold, LayoutInt);
    out.bold = bold > 0;
    std::string align;
    ReadOptional(item, "align", align, LayoutString);
    out.flags = AlignmentFlags(align);
    ReadOptional(item, "fontname", out.fontName, LayoutString);

    std::string imageType;
    ReadOptional(item, "imagetype", imageType, LayoutString);
    if (imageType == "base64") {
        // Which keys are there decides, not their values.
        const Json::Value* width = Member(item, "width");
        const Json::Value* height = Member(item, "height");
        const bool hasWidth = width && LayoutInt(*width);
        const bool hasHeight = height && LayoutInt(*height);
        out.kind = hasWidth && hasHeight ? HvLayoutItem::Kind::ImageToSize
                   : hasWidth            ? HvLayoutItem::Kind::ImageToWidth
                                         : HvLayoutItem::Kind::ImageNatural;
    }
    return out;
}

} // namespace

std::optional<int> LayoutInt(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
        if (value.asLargestInt() < INT_MIN || value.asLargestInt() > INT_MAX)
            return std::nullopt;
        return static_cast<int>(value.asLargestInt());
    case Json::uintValue:
        if (value.asLargestUInt() > static_cast<Json::LargestUInt>(INT_MAX))
            return std::nullopt;
        return static_cast<int>(value.asLargestUInt());
    case Json::realValue: {
        const double truncated = std::trunc(value.asDouble());
        if (!(truncated >= INT_MIN && truncated <= INT_MAX))
            return std::nullopt;
        return static_cast<int>(truncated);
    }
    case Json::booleanValue: return value.asBool() ? 1 : 0;
    case Json::nullValue: return 0;
    case Json::stringValue: return LeadingInteger(value.asString());
    default: return std::nullopt;
    }
}

std::optional<std::string> LayoutString(const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue: return value.asString();
    case Json::nullValue: return std::string();
    case Json::booleanValue: return std::string(value.asBool() ? "true" : "false");
    default: return std::nullopt;
    }
}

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

PrintJobOptions JobOptionsOf(const Json::Value& root)
{
    PrintJobOptions options;
    if (!root.isArray() || root.empty() || !root[0].isArray() || root[0].empty())
        return options;
    const Json::Value& first = root[0][0];
    options.duplex = PrintDuplex::Simplex;
    const bool isObject = first.isObject();
    std::string orientation;
    if (isObject)
        ReadOptional(first, "orientation", orientation, LayoutString);
    const bool duplex = isObject && Member(first, "duplex");
    if (orientation == "LANDSCAPE") {
        options.orientation = PrintOrientation::Landscape;
        if (duplex)
            options.duplex = PrintDuplex::ShortEdge;
    } else {
        options.orientation = PrintOrientation::Portrait;
        if (duplex)
            options.duplex = PrintDuplex::LongEdge;
    }
    return options;
}

std::optional<HvLayout> ParseLayout(const std::string& json)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors) || !root.isArray())
        return std::nullopt;
    HvLayout layout;
    layout.options = JobOptionsOf(root);
    for (const Json::Value& page : root) {
        std::vector<HvLayoutItem>& items = layout.pages.emplace_back();
        if (!page.isArray())
            continue;
        for (const Json::Value& item : page)
            if (auto read = ReadItem(item))
                items.push_back(std::move(*read));
    }
    return layout;
}

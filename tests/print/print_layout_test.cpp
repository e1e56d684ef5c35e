// The layout JSON: key coercions, alignment words, orientation and duplex, odd shapes, texts that
// are not layouts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "print/hv_print_layout.h"
#include "print/hv_print_surface.h"

namespace {

// A one-page layout whose page holds one item, or nothing when the item is left out. Its texts
// stay valid while `json` and the layout do.
std::optional<HvLayout> OneItemLayout(const std::string& json)
{
    std::optional<HvLayout> layout = ParseLayout(json);
    // The test fails only on a parse failure or a wrong page count; a page whose item was skipped
    // still returns nothing, which the tables read as the item left out.
    EXPECT_TRUE(layout && layout->pages.size() == 1) << json;
    if (!layout || layout->pages.size() != 1 || layout->pages[0].size() != 1)
        return std::nullopt;
    return layout;
}

TEST(PrintLayout, IntegerKeyCoercions)
{
    // Strings are read after unescaping: optional leading white space and a sign, then digits up
    // to the first other character, with no digits giving 0. Numbers truncate toward zero, so −2.5
    // gives −2 and 2147483647.9 still fits. A value outside the int range, whether written as a
    // number or a string, drops the item, as arrays and objects do.
    const struct {
        const char* json;
        std::optional<int> expected;
    } rows[] = {
        {"15", 15},
        {"\"15\"", 15},
        {"\" -7ab\"", -7},
        {"\"\\t+8\"", 8},
        {"\"abc\"", 0},
        {"\"\"", 0},
        {"\"-\"", 0},
        {"15.9", 15},
        {"-2.5", -2},
        {"2.0", 2},
        {"1e3", 1000},
        {"true", 1},
        {"false", 0},
        {"null", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e300", std::nullopt},
        {"2147483647.9", INT_MAX},
        {"\"99999999999\"", std::nullopt},
        {"\"-2147483648x\"", INT_MIN},
        {"\"\\u0031\\u0035\"", 15},
        {"-0", 0},
        {"123456789012345678901234", std::nullopt},
        {"1e400", std::nullopt},
        {"[1]", std::nullopt},
        {"{}", std::nullopt},
    };
    // As "x": a value that does not count leaves the item out.
    for (const auto& row : rows) {
        // x goes last so the row's raw JSON sits just before the closing brace, after a valid y
        // and text.
        const auto layout = OneItemLayout(std::string(R"([[{"y":0,"text":"","x":)") + row.json + "}]]");
        EXPECT_EQ(layout ? std::optional<int>(layout->pages[0][0].x) : std::nullopt, row.expected) << row.json;
    }
}

TEST(PrintLayout, StringKeyCoercions)
{
    // Strings are unescaped, null reads as empty and booleans as their word; numbers, arrays and
    // objects drop the item.
    const struct {
        const char* json;
        std::optional<std::string> expected;
    } rows[] = {
        {"\"宋体\"", "宋体"},  {"\"a\\u0041\\n\\/\"", "aA\n/"},
        {"null", ""},          {"true", "true"},
        {"false", "false"},    {"5", std::nullopt},
        {"1.5", std::nullopt}, {"[]", std::nullopt},
        {"{}", std::nullopt},
    };
    // As "text": a value that does not count leaves the item out.
    for (const auto& row : rows) {
        const std::string json = std::string(R"([[{"x":0,"y":0,"text":)") + row.json + "}]]";
        const auto layout = OneItemLayout(json);
        EXPECT_EQ(layout ? std::optional<std::string>(layout->pages[0][0].text) : std::nullopt, row.expected)
            << row.json;
    }
}

TEST(PrintLayout, AlignmentWords)
{
    // Matching is exact and case-sensitive: capitals, a leading space or another spelling fall
    // back to 0, as left and top do.
    const struct {
        const char* word;
        unsigned flags;
    } rows[] = {
        {"left", 0},   {"center", 1}, {"right", 2}, {"top", 0}, {"bottom", 8}, {"vcenter", 0x24},
        {"middle", 5}, {"Center", 0}, {"RIGHT", 0}, {"", 0},    {"centre", 0}, {" right", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AlignmentFlags(row.word), row.flags) << row.word;
}

TEST(PrintLayout, OrientationAndDuplexComeFromTheFirstItemOnly)
{
    using O = PrintOrientation;
    using D = PrintDuplex;
    // Orientation needs the exact word LANDSCAPE. Duplex is Simplex when the key is absent,
    // ShortEdge for 1 or true, and LongEdge for false, null or an array. Only the first item of
    // the first page is read, and a first item that is not an object keeps Portrait and Simplex.
    const struct {
        const char* json;
        PrintJobOptions expected;
    } rows[] = {
        {R"([[{"orientation":"LANDSCAPE","duplex":1}]])", {O::Landscape, D::ShortEdge}},
        {R"([[{"orientation":"LANDSCAPE"}]])", {O::Landscape, D::Simplex}},
        {R"([[{"orientation":"landscape"}]])", {O::Portrait, D::Simplex}},
        {R"([[{"duplex":false}]])", {O::Portrait, D::LongEdge}},
        {R"([[{"duplex":null,"orientation":"PORTRAIT"}]])", {O::Portrait, D::LongEdge}},
        {R"([[{"x":1},{"orientation":"LANDSCAPE","duplex":true}]])", {O::Portrait, D::Simplex}},
        {R"([[{"x":1}],[{"orientation":"LANDSCAPE","duplex":true}]])", {O::Portrait, D::Simplex}},
        {R"([[{"orientation":{},"duplex":[]}]])", {O::Portrait, D::LongEdge}},
        {R"([[7]])", {O::Portrait, D::Simplex}},
        // No page, an empty first page or a first page of another shape leave the defaults.
        {R"([])", {}},
        {R"([[],[{"orientation":"LANDSCAPE"}]])", {}},
        {R"([{"orientation":"LANDSCAPE"}])", {}},
    };
    for (const auto& row : rows) {
        const std::optional<HvLayout> layout = ParseLayout(row.json);
        ASSERT_TRUE(layout) << row.json;
        EXPECT_EQ(layout->options, row.expected) << row.json;
    }
}

TEST(PrintLayout, ItemsTakeTheirDefaultsAndSkipWithoutPosition)
{
    // Only the first, third and last of the seven entries are kept: a missing y, an object for x,
    // a number for text or a bare string drops the entry.
    const std::string json = R"([[
        {"x":10,"y":20,"text":"A"},
        {"x":"15","text":"no y"},
        {"x":1,"y":2,"text":"B","fontheight":0,"width":"40","height":null,"bold":2,"align":"middle","fontname":"黑体"},
        {"x":{},"y":2,"text":"bad x"},
        {"x":1,"y":2,"text":5},
        "not an item",
        {"x":1.9,"y":true,"text":null,"fontheight":[],"bold":-1,"align":5,"fontname":false}
    ]])";
    const auto layout = ParseLayout(json);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->pages.size(), 1u);
    const auto& items = layout->pages[0];
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].x, 10);
    EXPECT_EQ(items[0].y, 20);
    EXPECT_EQ(items[0].text, "A");
    EXPECT_EQ(items[0].fontHeight, 3);
    EXPECT_EQ(items[0].width, 0);
    EXPECT_EQ(items[0].height, 50);
    EXPECT_FALSE(items[0].bold);
    EXPECT_EQ(items[0].flags, 0u);
    EXPECT_EQ(items[0].fontName, "宋体");
    EXPECT_EQ(items[0].kind, HvLayoutItem::Kind::Text);

    // A fontheight of 0 falls back to 3, while a null height is coerced to 0 rather than taking
    // the default of 50.
    EXPECT_EQ(items[1].fontHeight, 3);
    EXPECT_EQ(items[1].width, 40);
    EXPECT_EQ(items[1].height, 0);
    EXPECT_TRUE(items[1].bold);
    EXPECT_EQ(items[1].flags, kTextCenter | kTextVCenter);
    EXPECT_EQ(items[1].fontName, "黑体");

    // Here x 1.9 and y true both give 1, and text null is empty. A fontheight of [] falls back to
    // 3 without dropping the item, bold −1 is not bold, a numeric align gives no flags, and
    // fontname false becomes the word false.
    EXPECT_EQ(items[2].x, 1);
    EXPECT_EQ(items[2].y, 1);
    EXPECT_EQ(items[2].text, "");
    EXPECT_EQ(items[2].fontHeight, 3);
    EXPECT_FALSE(items[2].bold);
    EXPECT_EQ(items[2].flags, 0u);
    EXPECT_EQ(items[2].fontName, "false");
}

TEST(PrintLayout, WhichImageDrawIsDecidedByTheKeysPresent)
{
    using K = HvLayoutItem::Kind;
    // The type must be exactly base64. Width and height both present give ImageToSize, width alone
    // gives ImageToWidth even at 0, and anything else gives ImageNatural; a width that does not
    // coerce counts as absent.
    const struct {
        const char* item;
        K kind;
    } rows[] = {
        {R"({"x":0,"y":0,"text":"","imagetype":"base64","width":10,"height":5})", K::ImageToSize},
        {R"({"x":0,"y":0,"text":"","imagetype":"base64","width":0})", K::ImageToWidth},
        {R"({"x":0,"y":0,"text":"","imagetype":"base64","height":5})", K::ImageNatural},
        {R"({"x":0,"y":0,"text":"","imagetype":"base64"})", K::ImageNatural},
        {R"({"x":0,"y":0,"text":"","imagetype":"BASE64","width":10,"height":5})", K::Text},
        {R"({"x":0,"y":0,"text":"","imagetype":"base64","width":{},"height":5})", K::ImageNatural},
    };
    for (const auto& row : rows) {
        const auto layout = ParseLayout(std::string("[[") + row.item + "]]");
        ASSERT_TRUE(layout && layout->pages.size() == 1 && layout->pages[0].size() == 1) << row.item;
        EXPECT_EQ(layout->pages[0][0].kind, row.kind) << row.item;
    }
}

TEST(PrintLayout, ShapesOtherThanArraysOfArrays)
{
    // A root that is not an array, or text that is not JSON, gives no layout at all.
    for (const char* bad : {"", "not json", "{}", R"({"pages":[]})", "5", "\"[]\"", "null", "[[{]]"})
        EXPECT_FALSE(ParseLayout(bad)) << bad;
    // Entries of the root that are not arrays still count as pages, so page positions keep
    // matching the root's positions.
    const auto layout = ParseLayout(R"([{"x":1,"y":1,"text":"A"}, 5, [], [{"x":1,"y":1,"text":"B"}]])");
    ASSERT_TRUE(layout);
    // Pages of another shape print empty; every page stays a page.
    ASSERT_EQ(layout->pages.size(), 4u);
    EXPECT_TRUE(layout->pages[0].empty());
    EXPECT_TRUE(layout->pages[1].empty());
    EXPECT_TRUE(layout->pages[2].empty());
    EXPECT_EQ(layout->pages[3].size(), 1u);
}

// Texts that are not one JSON text are not layouts, wherever the fault stands, also in keys no rule
// reads; nesting beyond the reader's limit counts as not JSON.
TEST(PrintLayout, TextsThatAreNotJsonAreNotLayouts)
{
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The item sits inside the root array, the page array and its object, three levels that count
    // toward the depth, so depth − 3 more arrays make the total exactly depth.
    const auto nestedInItem = [](int depth) {
        return R"([[{"x":1,"y":1,"text":"A","extra":)" + std::string(depth - 3, '[') + std::string(depth - 3, ']') +
               "}]]";
    };
    // Each level opens an object with key a, so the text is depth objects around the number 1.
    const auto nestedObjects = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += R"({"a":)";
        return text + "1" + std::string(depth, '}');
    };
    const struct {
        std::string name;
        std::string json;
        bool layout;
    } rows[] = {
        {"arrays 1000 deep", nested(kMaxLayoutDepth), true},
        {"arrays 1001 deep", nested(kMaxLayoutDepth + 1), false},
        {"an item's value 1000 deep", nestedInItem(kMaxLayoutDepth), true},
        {"an item's value 1001 deep", nestedInItem(kMaxLayoutDepth + 1), false},
        {"objects 100000 deep", nestedObjects(100000), false},
        {"a bad atom in a key no rule reads", R"([[{"x":1,"y":1,"text":"A","z":tru}]])", false},
        {"a bad escape in a key no rule reads", R"([[{"x":1,"y":1,"text":"A","z":"\q"}]])", false},
        {"a bad number", R"([[{"x":01,"y":1,"text":"A"}]])", false},
        {"a comma before the end", R"([[{"x":1,"y":1,"text":"A"},]])", false},
        {"text after the root", R"([[{"x":1,"y":1,"text":"A"}]] [)", false},
        {"a comment", "[[]] // pages", false},
        {"an unterminated text", R"([["AAAA)", false},
        {"white space around the root", " \n[[]]\t\r\n ", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseLayout(row.json).has_value(), row.layout) << row.name;
}

TEST(PrintLayout, KeysAreReadUnescapedAndTheLastOfTwoCounts)
{
    const std::string json =
        R"([[{"\u0078":1,"y":2,"y":3,"text":"\"A\"","text":"B\u00e9","fontname":"黑体","fontname":null}]])";
    const auto layout = OneItemLayout(json);
    ASSERT_TRUE(layout);
    const HvLayoutItem* item = &layout->pages[0][0];
    EXPECT_EQ(item->x, 1);
    EXPECT_EQ(item->y, 3);
    EXPECT_EQ(item->text, "Bé");
    EXPECT_EQ(item->fontName, "");
}

// A text written without escapes is not copied: the item views the layout text.
TEST(PrintLayout, PlainTextsViewTheLayoutText)
{
    // The view points into json itself and unescaped stays empty, so the layout must not outlive
    // json.
    const std::string json = R"([[{"x":1,"y":2,"imagetype":"base64","text":"iVBORw0KGgo="}]])";
    const auto layout = ParseLayout(json);
    ASSERT_TRUE(layout && layout->pages.size() == 1 && layout->pages[0].size() == 1);
    const std::string_view text = layout->pages[0][0].text;
    EXPECT_EQ(text, "iVBORw0KGgo=");
    EXPECT_EQ(text.data(), json.data() + json.find("iVBOR"));
    EXPECT_TRUE(layout->unescaped.empty());
}

// A text with room after its end is read where it is; items view it either way.
TEST(PrintLayout, ATextWithRoomAfterItIsReadInPlace)
{
    std::string json = R"([[{"x":1,"y":2,"text":"A"}]])";
    // Both zero spare bytes and kLayoutReadPadding spare bytes are tried: shrink_to_fit and then
    // reserve set the capacity after the text, and in either case the item's text points into
    // json.
    for (size_t spare : {size_t(0), kLayoutReadPadding}) {
        json.shrink_to_fit();
        json.reserve(json.size() + spare);
        const auto layout = ParseLayout(json);
        ASSERT_TRUE(layout && layout->pages.size() == 1 && layout->pages[0].size() == 1) << spare;
        EXPECT_EQ(layout->pages[0][0].text.data(), json.data() + json.find('A')) << spare;
    }
}

} // namespace

// The layout JSON: key coercions, alignment words, orientation and duplex, odd shapes.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <memory>

#include "print/hv_print_layout.h"
#include "print/hv_print_surface.h"

namespace {

Json::Value Json(const std::string& text)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

TEST(PrintLayout, IntegerKeyCoercions)
{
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
        {"[1]", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LayoutInt(Json(std::string("[") + row.json + "]")[0]), row.expected) << row.json;
}

TEST(PrintLayout, StringKeyCoercions)
{
    const struct {
        const char* json;
        std::optional<std::string> expected;
    } rows[] = {
        {"\"宋体\"", "宋体"}, {"null", ""},          {"true", "true"},     {"false", "false"},
        {"5", std::nullopt},  {"1.5", std::nullopt}, {"[]", std::nullopt}, {"{}", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LayoutString(Json(std::string("[") + row.json + "]")[0]), row.expected) << row.json;
}

TEST(PrintLayout, AlignmentWords)
{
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
    const auto layout = ParseLayout(R"([[
        {"x":10,"y":20,"text":"A"},
        {"x":"15","text":"no y"},
        {"x":1,"y":2,"text":"B","fontheight":0,"width":"40","height":null,"bold":2,"align":"middle","fontname":"黑体"},
        {"x":{},"y":2,"text":"bad x"},
        {"x":1,"y":2,"text":5},
        "not an item",
        {"x":1.9,"y":true,"text":null,"fontheight":[],"bold":-1,"align":5,"fontname":false}
    ]])");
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

    EXPECT_EQ(items[1].fontHeight, 3);
    EXPECT_EQ(items[1].width, 40);
    EXPECT_EQ(items[1].height, 0);
    EXPECT_TRUE(items[1].bold);
    EXPECT_EQ(items[1].flags, kTextCenter | kTextVCenter);
    EXPECT_EQ(items[1].fontName, "黑体");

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
    for (const char* bad : {"", "not json", "{}", R"({"pages":[]})", "5", "\"[]\"", "null", "[[{]]"})
        EXPECT_FALSE(ParseLayout(bad)) << bad;
    const auto layout = ParseLayout(R"([{"x":1,"y":1,"text":"A"}, 5, [], [{"x":1,"y":1,"text":"B"}]])");
    ASSERT_TRUE(layout);
    // Pages of another shape print empty; every page stays a page.
    ASSERT_EQ(layout->pages.size(), 4u);
    EXPECT_TRUE(layout->pages[0].empty());
    EXPECT_TRUE(layout->pages[1].empty());
    EXPECT_TRUE(layout->pages[2].empty());
    EXPECT_EQ(layout->pages[3].size(), 1u);
}

} // namespace

/*
 * Checks the hv_encoding text helpers against fixed byte tables: UTF-8, ANSI and UTF-16 conversion
 * through a named code page, a case-insensitive prefix test, and GUID formatting and generation. A
 * parameterised table runs each conversion pair in both directions, so every row also asserts that
 * the mapping is reversible. Separate tests fix the edge rules. Input ends at the first NUL. Each
 * unmappable or invalid unit becomes one "?" and conversion goes on. Output grows for code pages
 * with four-byte forms, and an unknown code page yields an empty string.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "common/hv_encoding.h"

namespace {

// "中文" in UTF-8 and in CP936.
const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
// The same two characters take two bytes each in CP936, so the GBK form is four bytes against six
// in UTF-8.
const std::string kChineseGbk = "\xD6\xD0\xCE\xC4";

struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string ansi;
};

class Utf8AnsiTable : public ::testing::TestWithParam<ConversionCase> {};

// Both directions are checked, so a row only passes if the conversion round-trips for that text.
TEST_P(Utf8AnsiTable, ConvertsBothWays)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Utf8ToAnsi(c.utf8, "CP936"), c.ansi);
    EXPECT_EQ(AnsiToUtf8(c.ansi, "CP936"), c.utf8);
}

// The final lambda turns each row's name into the test name, so names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cp936, Utf8AnsiTable,
                         ::testing::Values(ConversionCase{"empty", "", ""},
                                           ConversionCase{"ascii", "http://a/b?c=1", "http://a/b?c=1"},
                                           ConversionCase{"chinese", kChineseUtf8, kChineseGbk},
                                           ConversionCase{"mixed", "a" + kChineseUtf8 + "z", "a" + kChineseGbk + "z"},
                                           ConversionCase{"system_texts",
                                                          "\xE7\xB3\xBB\xE7\xBB\x9F\xE6\x8F\x90\xE7\xA4\xBA",
                                                          "\xCF\xB5\xCD\xB3\xCC\xE1\xCA\xBE"}),
                         [](const auto& info) { return info.param.name; });

TEST(Encoding, StopsAtFirstNul)
{
    // Each string is built with an explicit length of 5 so the NUL really sits inside it; all
    // three functions must drop "cd" after it.
    EXPECT_EQ(Utf8ToAnsi(std::string("ab\0cd", 5), "CP936"), "ab");
    EXPECT_EQ(AnsiToUtf8(std::string("ab\0cd", 5), "CP936"), "ab");
    EXPECT_EQ(WideToOem(std::u16string(u"ab\0cd", 5), "CP936"), "ab");
}

TEST(Encoding, UnmappableCharacterBecomesQuestionMarkAndConversionGoesOn)
{
    // U+0627 and U+1F600 have no CP936 form.
    EXPECT_EQ(Utf8ToAnsi("a\xD8\xA7"
                         "b\xF0\x9F\x98\x80"
                         "c",
                         "CP936"),
              "a?b?c");
}

TEST(Encoding, InvalidUtf8BytesBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToAnsi("a\xFF"
                         "b",
                         "CP936"),
              "a?b");
    // Two bytes of a three-byte sequence stand at the very end, and together they yield a single
    // "?", not one per byte.
    EXPECT_EQ(Utf8ToAnsi("ab\xE4\xB8", "CP936"), "ab?"); // a sequence cut off at the end
}

TEST(Encoding, OutputGrowsForCodePagesWithLongerForms)
{
    // GB18030 needs four bytes for many characters: the result must hold them whole.
    const std::string text(3000, 'x');
    std::string emoji;
    for (int i = 0; i < 1000; ++i)
        emoji += "\xF0\x9F\x98\x80";
    // 1000 emoji at four bytes each must give exactly 4000 bytes, so the result may not be cut to
    // an estimate of fewer bytes per character.
    EXPECT_EQ(Utf8ToAnsi(emoji, "GB18030").size(), 4000u);
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(emoji, "GB18030"), "GB18030"), emoji);
    // 3000 ASCII bytes map one to one, so a long input of single-byte characters comes back
    // unchanged.
    EXPECT_EQ(Utf8ToAnsi(text, "CP936"), text);
}

TEST(Encoding, WideForms)
{
    EXPECT_EQ(AnsiToWide(kChineseGbk, "CP936"), u"\u4E2D\u6587");
    EXPECT_EQ(AnsiToWide("", "CP936"), u"");
    EXPECT_EQ(WideToOem(u"JSESSIONID=\u4E2D", "CP936"), "JSESSIONID=\xD6\xD0");
}

TEST(Encoding, InvalidUtf16UnitIsSkippedWholeAndTheRestStaysInStep)
{
    // Lone surrogates: a low one, and a high one that no low one follows.
    EXPECT_EQ(WideToOem(u"a\xDC00"
                        u"b\u4E2D",
                        "CP936"),
              "a?b\xD6\xD0");
    // The high surrogate is followed by U+4E2D, not by a low surrogate, so only that one unit
    // becomes "?" and U+4E2D still converts to its two CP936 bytes.
    EXPECT_EQ(WideToOem(u"a\xD800"
                        u"\u4E2Dc",
                        "CP936"),
              "a?\xD6\xD0"
              "c");
}

TEST(Encoding, UnknownCodePageGivesEmptyText)
{
    EXPECT_EQ(Utf8ToAnsi("abc", "NO-SUCH-CODE-PAGE"), "");
}

// Rows pin the edges: an empty prefix matches empty text, text shorter than the prefix is false,
// and only ASCII letters fold case.
TEST(StartsWithNoCase, Table)
{
    struct Case {
        const char* text;
        const char* prefix;
        bool expected;
    } cases[] = {
        {"HTTP://host/", "http://", true},
        {"http://host/", "http://", true},
        {"http", "http://", false},
        {"https://host/", "http://", false},
        {"", "", true},
        {"\xC4x", "\xE4", false}, // bytes above 0x7F compare by value
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
}

TEST(Guid, FormatsFieldsAsWindowsDoes)
{
    // The first three fields are stored little-endian, so bytes 78 56 34 12 print as 12345678, 34
    // 12 as 1234 and CD AB as ABCD, while the last eight bytes print in stored order.
    const HvGuidBytes g = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0xCD, 0xAB,
                           0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFF};
    EXPECT_EQ(FormatGuid(g), "{12345678-1234-ABCD-0102-0304050607FF}");
}

TEST(Guid, NewGuidsHaveTheShapeAndDiffer)
{
    const std::regex shape(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string guid = NewGuidString();
        // 38 characters are 32 hex digits, 4 hyphens and 2 braces.
        ASSERT_EQ(guid.size(), 38u);
        ASSERT_TRUE(std::regex_match(guid, shape)) << guid;
        seen.insert(guid);
    }
    // The set reaches 1000 only if none of the 1000 GUIDs repeated.
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace

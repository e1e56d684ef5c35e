/*
 * Checks EscapeJsString and QuoteJsString byte for byte. The table covers characters that could
 * end or break a JavaScript string literal or an inline script: backslash, both quotes, CR and LF,
 * U+2028 and U+2029, and "</script". It also has rows that must pass unchanged: other UTF-8 text,
 * another character with the same first two bytes as the separators, a truncated separator, tab
 * and NUL. QuoteJsString escapes the same way and wraps the result in double quotes.
 */
#include <gtest/gtest.h>

#include "common/hv_js_escape.h"

namespace {

// One table row, with a name that becomes the test name, the raw input, and the exact expected
// output.
struct EscapeCase {
    const char* name;
    std::string input;
    std::string expected;
};

class EscapeJsStringTable : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeJsStringTable, Escapes)
{
    EXPECT_EQ(EscapeJsString(GetParam().input), GetParam().expected);
}

// In the ScriptEnd row only "<" turns into \x3C and ">" stays. "\xE2\x80\x94" shares its first two
// bytes with the separators, so the third byte must decide. A cut-off "\xE2\x80" is copied as it
// is.
INSTANTIATE_TEST_SUITE_P(Cases, EscapeJsStringTable,
                         testing::Values(EscapeCase{"Empty", "", ""},
                                         EscapeCase{"PlainAscii", "https://a.b/c?d=1&e=2#f", "https://a.b/c?d=1&e=2#f"},
                                         EscapeCase{"Backslash", "a\\b", "a\\\\b"},
                                         EscapeCase{"DoubleQuote", "say \"hi\"", "say \\\"hi\\\""},
                                         EscapeCase{"SingleQuote", "it's", "it\\'s"},
                                         EscapeCase{"CrLf", "a\r\nb", "a\\r\\nb"},
                                         EscapeCase{"LineSeparator",
                                                    "a\xE2\x80\xA8"
                                                    "b",
                                                    "a\\u2028b"},
                                         EscapeCase{"ParagraphSeparator",
                                                    "a\xE2\x80\xA9"
                                                    "b",
                                                    "a\\u2029b"},
                                         EscapeCase{"ScriptEnd", "</script><script>", "\\x3C/script>\\x3Cscript>"},
                                         EscapeCase{"ChineseUnchanged", "系统提示", "系统提示"},
                                         // Other characters of the same lead byte are not separators.
                                         EscapeCase{"OtherE280", "\xE2\x80\x94", "\xE2\x80\x94"},
                                         EscapeCase{"TruncatedSeparatorPasses", "\xE2\x80", "\xE2\x80"},
                                         EscapeCase{"TabAndNulPass", std::string("\t\0x", 3), std::string("\t\0x", 3)}),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

// The inner quote is escaped before the outer quotes are added, and an empty string still gets
// both quotes.
TEST(QuoteJsString, WrapsInDoubleQuotes)
{
    EXPECT_EQ(QuoteJsString("a\"b"), "\"a\\\"b\"");
    EXPECT_EQ(QuoteJsString(""), "\"\"");
}

} // namespace

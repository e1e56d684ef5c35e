/*
 * Checks the string helpers that build script text and HTML for pages. They quote a URL into an
 * app.gohome call and a URL and name into an app.onWindowPopup call. OpensInPage tests a target
 * for an http or https prefix. PopupName and PopupNameFromGuid pick a window name.
 * NewInstanceRedirectPage builds a page whose script forwards to a given URL. The table tests run
 * OpensInPage and NewInstanceRedirectPage over fixed inputs, each paired with the exact output
 * expected.
 */
#include <gtest/gtest.h>

#include <regex>

#include "browser/hv_page_scripts.h"

namespace {

TEST(PageScripts, GohomeEscapesTheUrl)
{
    // The URL is written inside a double-quoted script string, and both its double and its single
    // quotes come out backslash-escaped.
    EXPECT_EQ(GohomeScript("https://p.cn/a?b=\"c\"&d='e'"), R"(app.gohome("https://p.cn/a?b=\"c\"&d=\'e\'"))");
}

TEST(PageScripts, WindowPopupPassesUrlAndNameUnchangedToThePage)
{
    // The name is not passed bare: the expected text puts "TVN_" before it, while the URL stays as
    // given.
    EXPECT_EQ(WindowPopupScript("http://x/r", "report"), R"(app.onWindowPopup("http://x/r","TVN_report"))");
    // The quote and the backslash are escaped, and the "<" of "</script>" becomes \x3C, so the
    // text cannot end a surrounding script element.
    EXPECT_EQ(WindowPopupScript("http://x/", "a\"b\\c</script>"),
              R"(app.onWindowPopup("http://x/","TVN_a\"b\\c\x3C/script>"))");
}

struct TargetCase {
    const char* url;
    bool opensInPage;
};

class OpensInPageTable : public testing::TestWithParam<TargetCase> {};

TEST_P(OpensInPageTable, TestsThePrefixWithoutCase)
{
    EXPECT_EQ(OpensInPage(GetParam().url), GetParam().opensInPage);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpensInPageTable,
                         testing::Values(TargetCase{"https://a/", true}, TargetCase{"http://a/", true},
                                         TargetCase{"HTTPS://A/", true}, TargetCase{"hTtP://a", true},
                                         TargetCase{"about:blank", false}, TargetCase{"", false},
                                         TargetCase{"ftp://a/", false}, TargetCase{"virero://welcome", false},
                                         TargetCase{"http:/a", false}, TargetCase{"httpx://a", false}));

TEST(PopupName, FormatsAGuidWithTheThirdGroupInLowerCase)
{
    // The braces are dropped and only the third group is lowered ("6A7B" becomes "6a7b"); the
    // other groups keep their case as given.
    EXPECT_EQ(PopupNameFromGuid("{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}"), "0A1B2C3D-4E5F-6a7b-8C9D-AEBFC0D1E2F3");
}

TEST(PopupName, IsTheTargetNameOrANewGuidText)
{
    EXPECT_EQ(PopupName("report"), "report");
    // Same shape as the formatted GUID above: upper-case hex digits, except the third group in
    // lower case.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    const std::string first = PopupName("");
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    // A second call with an empty name gives a different text, so each unnamed request gets a
    // fresh GUID.
    EXPECT_NE(PopupName(""), first);
    // Names that ask for a window without a name.
    for (const char* unnamed : {"_blank", "_BLANK", "_Blank"})
        EXPECT_TRUE(std::regex_match(PopupName(unnamed), shape)) << unnamed;
    // Only the exact word "_blank", in any case, asks for a generated name; "_blanks" and "blank"
    // are kept as the window's name.
    EXPECT_EQ(PopupName("_blanks"), "_blanks");
    EXPECT_EQ(PopupName("blank"), "blank");
}

struct RedirectCase {
    const char* name;
    const char* url;
    std::string page;
};

class NewInstanceRedirectTable : public testing::TestWithParam<RedirectCase> {};

TEST_P(NewInstanceRedirectTable, BuildsThePage)
{
    EXPECT_EQ(NewInstanceRedirectPage(GetParam().url), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewInstanceRedirectTable,
    testing::Values(RedirectCase{"Plain", "https://p.cn/a", "<script>window.location.href='https://p.cn/a';</script>"},
                    RedirectCase{"QuotesAndScriptEnd", "http://x/?a='1'</script><b>",
                                 "<script>window.location.href='http://x/?a=\\'1\\'\\x3C/script>\\x3Cb>';</script>"},
                    RedirectCase{"LineSeparator", "http://x/\xE2\x80\xA8y",
                                 "<script>window.location.href='http://x/\\u2028y';</script>"}),
    [](const testing::TestParamInfo<RedirectCase>& info) { return info.param.name; });

} // namespace

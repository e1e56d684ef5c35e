/*
 * Table tests for two pure rules: DecideNavigation, which allows or refuses a navigation and says
 * whether to report a refusal, and WindowTextForTitle, which turns a page title into window text.
 * Each row names its own test case through the naming lambda, so a failure shows the row's name.
 */
#include <gtest/gtest.h>

#include "browser/hv_navigation.h"

namespace {

// The page committed in most rows, so each row varies only the request.
constexpr const char* kStart = "https://p.example.cn/kestrova/navigation_top.html";

struct NavigationCase {
    const char* name;
    bool isMainFrame;
    const char* committedUrl;
    const char* requestUrl;
    bool isReload;
    HvNavigationDecision expected;
};

// The fields read as allow, then report; a refusal is either reported or silent.
const HvNavigationDecision kAllow{true, false};
const HvNavigationDecision kRefuseAndReport{false, true};
// The same URL asked again without a reload is dropped without a report.
const HvNavigationDecision kRefuseSilently{false, false};

class NavigationTable : public testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationTable, Decides)
{
    const NavigationCase& c = GetParam();
    EXPECT_EQ(DecideNavigation(c.isMainFrame, c.committedUrl, c.requestUrl, c.isReload), c.expected);
}

// Subframes and a first load from about:blank are always allowed. From a committed page, the main
// frame may move to non-web schemes (welcome, data, about, file) or reload itself. Any other http
// or https request is refused and reported, even one carrying a reload flag or coming from the
// welcome page. The scheme test is case-sensitive, so an upper-case HTTP counts as not web and is
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTable,
    testing::Values(NavigationCase{"FirstLoadFromAboutBlank", true, "about:blank", kStart, false, kAllow},
                    NavigationCase{"SubFrameAnywhere", false, kStart, "https://other.example/x", false, kAllow},
                    NavigationCase{"SubFrameFromBlank", false, "about:blank", "http://a/b", false, kAllow},
                    NavigationCase{"LinkToAnotherPage", true, kStart, "https://p.example.cn/kestrova/other.html", false,
                                   kRefuseAndReport},
                    NavigationCase{"HttpToAnotherHost", true, kStart, "http://other.example/", false, kRefuseAndReport},
                    NavigationCase{"SameUrlRefusedWithoutCall", true, kStart, kStart, false, kRefuseSilently},
                    NavigationCase{"ReloadOfTheCommittedPage", true, kStart, kStart, true, kAllow},
                    NavigationCase{"ReloadFlagForAnotherUrl", true, kStart, "https://p.example.cn/x", true,
                                   kRefuseAndReport},
                    NavigationCase{"WelcomeScheme", true, kStart, "virero://welcome", false, kAllow},
                    NavigationCase{"DataUrl", true, kStart, "data:text/html,hi", false, kAllow},
                    NavigationCase{"AboutBlank", true, kStart, "about:blank", false, kAllow},
                    NavigationCase{"FileUrl", true, kStart, "file:///tmp/a.html", false, kAllow},
                    NavigationCase{"FromWelcomeToWeb", true, "virero://welcome", kStart, false, kRefuseAndReport},
                    // The engine reports schemes in lower case; the test is case-sensitive like the browser's.
                    NavigationCase{"UpperCaseSchemeIsNotWeb", true, kStart, "HTTP://X/", false, kAllow}),
    [](const testing::TestParamInfo<NavigationCase>& info) { return info.param.name; });

struct TitleCase {
    const char* title;
    const char* windowText;
};

class TitleTable : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTable, BecomesWindowText)
{
    EXPECT_EQ(WindowTextForTitle(GetParam().title), GetParam().windowText);
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleTable,
                         testing::Values(TitleCase{"Kestrova服务平台", "Kestrova服务平台"}, TitleCase{"", ""},
                                         TitleCase{"see https://x.cn/a", "  "},
                                         TitleCase{"http://127.0.0.1:1/page.html", "  "},
                                         TitleCase{"http:/ almost", "http:/ almost"},
                                         TitleCase{"HTTPS://X", "HTTPS://X"}));

} // namespace

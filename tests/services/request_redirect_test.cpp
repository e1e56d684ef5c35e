/*
 * Tests the pure redirect and cookie-header rules without any network. DecideRedirect takes the
 * sent request, the response, the redirect count so far and a trust predicate. It returns
 * Complete, Follow with the next request, or Fail with an error. The table cases vary the status,
 * Location and count, and the separate tests cover network errors and header changes.
 * SetCookieHeader replaces any existing cookie header with the given text, or drops it when the
 * text is too short.
 */
#include <gtest/gtest.h>

#include "services/hv_request_redirect.h"

namespace {

using Kind = HvRedirectDecision::Kind;

// Requires the slash after the host, so "platform.test.evil" does not pass as "platform.test".
bool TrustOnlyPlatform(std::string_view url)
{
    return url.starts_with("http://platform.test/") || url.starts_with("https://platform.test/");
}

// Carries a Cookie header so the tests can check that it is never copied onto the next request.
const HvNameValueList kPostHeaders = {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"},
                                      {"Accept", " text/html"},
                                      {"Cookie", "s=old-session"}};

// nextMethod and nextUrl are checked only for Follow cases, and error only for Fail cases.
struct RedirectCase {
    const char* name;
    std::string method;
    int status;
    std::string location;
    int redirectsSoFar;
    Kind kind;
    std::string nextMethod; // Follow
    std::string nextUrl;    // Follow
    int error;              // Fail
};

class RedirectTable : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectTable, DecidesLikeABrowserWithinTrustedHosts)
{
    const RedirectCase& c = GetParam();
    // Only a POST carries the body "a=1". A following request must keep it only when it stays a
    // POST.
    const HvHttpRequest sent{c.method, "http://platform.test/app/a.do", kPostHeaders, c.method == "POST" ? "a=1" : ""};
    // A network error of 0 means the response arrived, so only status and Location decide.
    const HvRedirectDecision decision =
        DecideRedirect(sent, HvHttpResponse{0, c.status, c.location, "moved"}, c.redirectsSoFar, TrustOnlyPlatform);
    ASSERT_EQ(decision.kind, c.kind);
    if (c.kind == Kind::Fail) {
        EXPECT_EQ(decision.error, c.error);
    }
    if (c.kind != Kind::Follow)
        return;
    EXPECT_EQ(decision.next.method, c.nextMethod);
    EXPECT_EQ(decision.next.url, c.nextUrl);
    // The old cookie never travels on: the caller sets the cookie of the new URL.
    for (const auto& [name, value] : decision.next.headers)
        EXPECT_NE(name, "Cookie");
    EXPECT_EQ(decision.next.body, c.nextMethod == "POST" ? "a=1" : "");
}

// "../b.do?x=1" from /app/a.do resolves to /b.do?x=1. 301, 302 and 303 turn a POST into a GET,
// while 307 and 308 keep it. A Location outside the trusted prefix, including another scheme,
// fails. A count of kMaxRedirects - 1 is still followed, and kMaxRedirects fails.
INSTANTIATE_TEST_SUITE_P(
    Answers, RedirectTable,
    testing::Values(
        RedirectCase{"OkCompletes", "GET", 200, "", 0, Kind::Complete, "", "", 0},
        RedirectCase{"NotFoundCompletes", "GET", 404, "", 0, Kind::Complete, "", "", 0},
        RedirectCase{"RedirectWithoutLocationCompletes", "GET", 302, "", 0, Kind::Complete, "", "", 0},
        RedirectCase{"RelativeLocation", "GET", 302, "../b.do?x=1", 0, Kind::Follow, "GET", "http://platform.test/b.do?x=1", 0},
        RedirectCase{"PostAfter302BecomesGet", "POST", 302, "/c", 0, Kind::Follow, "GET", "http://platform.test/c", 0},
        RedirectCase{"PostAfter303BecomesGet", "POST", 303, "/c", 0, Kind::Follow, "GET", "http://platform.test/c", 0},
        RedirectCase{"PostAfter307StaysPost", "POST", 307, "https://platform.test/c", 0, Kind::Follow, "POST",
                     "https://platform.test/c", 0},
        RedirectCase{"PostAfter308StaysPost", "POST", 308, "/c", 0, Kind::Follow, "POST", "http://platform.test/c", 0},
        RedirectCase{"UntrustedHostRefused", "GET", 302, "http://elsewhere.test/", 0, Kind::Fail, "", "",
                     HvNetError::kUnsafeRedirect},
        RedirectCase{"LookAlikeHostRefused", "GET", 301, "http://platform.test.evil/", 0, Kind::Fail, "", "",
                     HvNetError::kUnsafeRedirect},
        RedirectCase{"OtherSchemeRefused", "GET", 302, "file:///etc/passwd", 0, Kind::Fail, "", "",
                     HvNetError::kUnsafeRedirect},
        RedirectCase{"TwentiethRedirectFollowed", "GET", 302, "/d", kMaxRedirects - 1, Kind::Follow, "GET",
                     "http://platform.test/d", 0},
        RedirectCase{"TwentyFirstRedirectFails", "GET", 302, "/d", kMaxRedirects, Kind::Fail, "", "",
                     HvNetError::kTooManyRedirects}),
    [](const auto& info) { return std::string(info.param.name); });

// A nonzero network error completes as it is, even though a Location is present.
TEST(Redirect, NetworkErrorCompletesAsItIs)
{
    const HvRedirectDecision decision =
        DecideRedirect({"GET", "http://platform.test/", {}, {}}, HvHttpResponse{-102, 0, "/x", ""}, 0, TrustOnlyPlatform);
    EXPECT_EQ(decision.kind, Kind::Complete);
}

TEST(Redirect, PostTurnedGetDropsItsContentType)
{
    const HvRedirectDecision decision = DecideRedirect({"POST", "http://platform.test/a", kPostHeaders, "a=1"},
                                                       HvHttpResponse{0, 303, "/b", ""}, 0, TrustOnlyPlatform);
    ASSERT_EQ(decision.kind, Kind::Follow);
    // Turning a POST into a GET drops Content-Type and Cookie, leaving only Accept.
    EXPECT_EQ(decision.next.headers, (HvNameValueList{{"Accept", " text/html"}}));
}

struct CookieCase {
    const char* name;
    std::string cookieText;
    HvNameValueList headers;
};

class CookieHeaderTable : public testing::TestWithParam<CookieCase> {};

TEST_P(CookieHeaderTable, SentOnlyWhenLongerThanThreeCharacters)
{
    // The lowercase "cookie" is removed in every case, so matching ignores case. A new "Cookie" is
    // appended only for text longer than three characters.
    HvNameValueList headers{{"Accept", "*/*"}, {"cookie", "stale=1"}};
    SetCookieHeader(headers, GetParam().cookieText);
    EXPECT_EQ(headers, GetParam().headers);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CookieHeaderTable,
    testing::Values(CookieCase{"Empty", "", {{"Accept", "*/*"}}},
                    CookieCase{"ThreeCharacters", "a=1", {{"Accept", "*/*"}}},
                    CookieCase{"FourCharacters", "a=12", {{"Accept", "*/*"}, {"Cookie", "a=12"}}},
                    CookieCase{"SessionWithPath", "JSESSIONID=7f;path=/",
                               {{"Accept", "*/*"}, {"Cookie", "JSESSIONID=7f;path=/"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

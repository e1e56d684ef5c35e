/*
 * Checks two functions. ParseCookieUrl turns a URL string into the scheme, normalised host and
 * path used for matching. CookieMatches decides, for a cookie, a parsed URL and a time, whether
 * that URL receives the cookie. Each table row is parsed first, so every URL in the table must be
 * accepted. The rows cover host-only against leading-dot domain cookies, IP hosts, path prefixes
 * at slash boundaries, Secure over http and https, expiry against a fixed clock, and URLs a
 * browser would still take.
 */
#include <gtest/gtest.h>

#include "cookies/hv_cookie.h"

namespace {

// A fixed time in milliseconds is passed to every match, so the expiry rows never depend on the
// real clock.
constexpr std::int64_t kNow = 1'700'000'000'000;

struct MatchCase {
    const char* name;
    const char* url;
    HvCookie cookie;
    bool receives;
};

// Builds a cookie named "a" with value "1". The aggregate order is name, value, domain, path,
// secure, httpOnly, expiry, and an empty expiry means the cookie never expires.
HvCookie Cookie(const char* domain, const char* path, bool secure = false, std::optional<std::int64_t> expires = {},
                bool httpOnly = false)
{
    return HvCookie{"a", "1", domain, path, secure, httpOnly, expires};
}

// A domain without a leading dot is host-only: it matches the same host, ignoring case and port.
// With a dot, the domain and its subdomains match only at a label boundary, and never an IP host.
// Path "/app" covers "/app" and "/app/..." but not "/application". Path comparison is
// case-sensitive and leaves out the query, and an expiry equal to kNow already counts as expired.
const MatchCase kMatchCases[] = {
    {"HostOnlyExactHost", "http://pt.example.com/x", Cookie("pt.example.com", "/"), true},
    {"HostOnlyIgnoresCaseAndPort", "http://PT.Example.COM:8080/x", Cookie("pt.example.com", "/"), true},
    {"HostOnlyNotForSubdomain", "http://a.pt.example.com/x", Cookie("pt.example.com", "/"), false},
    {"HostOnlyNotForParent", "http://example.com/x", Cookie("pt.example.com", "/"), false},
    {"DomainCookieForItsDomain", "http://example.com/", Cookie(".example.com", "/"), true},
    {"DomainCookieForSubdomain", "http://a.b.example.com/", Cookie(".example.com", "/"), true},
    {"DomainCookieNotForLookalike", "http://badexample.com/", Cookie(".example.com", "/"), false},
    {"DomainCookieNotForOtherDomain", "http://example.org/", Cookie(".example.com", "/"), false},
    {"DomainCookieNeverBySuffixOfIp", "http://10.1.2.3/", Cookie(".2.3", "/"), false},
    {"HostOnlyIpAddress", "http://127.0.0.1:5000/", Cookie("127.0.0.1", "/"), true},
    {"OtherIpAddress", "http://127.0.0.2/", Cookie("127.0.0.1", "/"), false},
    {"RootPathForEveryPath", "http://h/a/b/c.docx?x=1", Cookie("h", "/"), true},
    {"EmptyUrlPathIsRoot", "http://h", Cookie("h", "/"), true},
    {"PathEqual", "http://h/app", Cookie("h", "/app"), true},
    {"PathBelowAtSlash", "http://h/app/doc", Cookie("h", "/app"), true},
    {"PathNotAtSlashBoundary", "http://h/application", Cookie("h", "/app"), false},
    {"PathWithTrailingSlashBelow", "http://h/app/doc", Cookie("h", "/app/"), true},
    {"PathWithTrailingSlashNotParent", "http://h/app", Cookie("h", "/app/"), false},
    {"PathIsCaseSensitive", "http://h/App/doc", Cookie("h", "/app"), false},
    {"QueryIsNoPartOfPath", "http://h/ap?p=/app", Cookie("h", "/app"), false},
    {"NoPathForEveryPath", "http://h/x", Cookie("h", ""), true},
    {"SecureNotOverHttp", "http://h/", Cookie("h", "/", true), false},
    {"SecureOverHttps", "https://h/", Cookie("h", "/", true), true},
    {"PlainOverHttps", "https://h/", Cookie("h", "/"), true},
    {"ExpiredIsOut", "http://h/", Cookie("h", "/", false, kNow - 1), false},
    {"ExpiringNowIsOut", "http://h/", Cookie("h", "/", false, kNow), false},
    {"NotYetExpired", "http://h/", Cookie("h", "/", false, kNow + 1), true},
    {"HttpOnlyIsIn", "http://h/", Cookie("h", "/", false, {}, true), true},
    // What a browser still reads as a URL gets its cookies.
    {"SpaceInPath", "http://h/app/a b.docx", Cookie("h", "/app"), true},
    {"BracesBarAndCaretInPath", "http://h/app/{x}|^.docx", Cookie("h", "/app"), true},
    {"LonePercentInPath", "http://h/app/100%.docx", Cookie("h", "/app"), true},
    {"SpaceAndBracesInQuery", "http://h/app/d?name=a b{1}&p=5%", Cookie("h", "/app"), true},
    {"DotSegmentsResolved", "http://h/app/../other/x", Cookie("h", "/app"), false},
    {"DotSegmentsResolvedInto", "http://h/other/../app/x", Cookie("h", "/app"), true},
};

class CookieMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(CookieMatch, DecidesWhetherTheUrlReceivesTheCookie)
{
    const MatchCase& c = GetParam();
    const std::optional<HvCookieUrl> url = ParseCookieUrl(c.url);
    // A URL that fails to parse stops the row here, rather than counting as receiving no cookie.
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(CookieMatches(c.cookie, *url, kNow), c.receives);
}

INSTANTIATE_TEST_SUITE_P(Table, CookieMatch, testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseCookieUrl, NormalisesHostAndRejectsWhatIsNoAbsoluteUrl)
{
    // The host comes back lowercased and in punycode without its port. The "%20" escape stays, and
    // the query and fragment are cut from the path.
    const auto url = ParseCookieUrl("HTTPS://Dé.Example.com:444/a%20b/c?q#f");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->host, "xn--d-bga.example.com");
    EXPECT_EQ(url->path, "/a%20b/c");

    // Paths as a browser sends them: a lone "%" stays, "|" and "^" stay, space and braces are escaped.
    const struct {
        const char* url;
        const char* path;
    } paths[] = {{"http://h/a b/{x}|^%/c d.docx?q=1 2", "/a%20b/%7Bx%7D|^%/c%20d.docx"},
                 {" http://h/a\tb\n ", "/ab"},
                 {"http://h\\files\\x", "/files/x"},
                 {"http://h/a/./b/%2E%2e/c", "/a/c"},
                 {"http://h/\xE6\x96\x87", "/%E6%96%87"},
                 {"http://h?q", "/"}};
    // Each row must give host "h". Tabs and newlines inside are removed and outer spaces trimmed.
    // Backslashes act as slashes, and "." and ".." segments are resolved, even as %2E. Non-ASCII
    // path bytes are percent-escaped, and a "?" right after the host leaves path "/".
    for (const auto& p : paths) {
        const auto parsed = ParseCookieUrl(p.url);
        ASSERT_TRUE(parsed) << p.url;
        EXPECT_EQ(parsed->path, p.path) << p.url;
        EXPECT_EQ(parsed->host, "h") << p.url;
    }

    // Empty input, a relative path and a file URL are all refused.
    EXPECT_FALSE(ParseCookieUrl(""));
    EXPECT_FALSE(ParseCookieUrl("/relative/path"));
    EXPECT_FALSE(ParseCookieUrl("file:///etc/hosts"));
}

} // namespace

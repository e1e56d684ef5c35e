/*
 * Checks HvUrlParts::Parse on a table of URLs: the scheme, host, port, path and query it splits
 * out, and GetPathAndQuery, which joins the last two. Rows fix the length limits, with a scheme of
 * up to 10 characters and a host of up to 255. They also fix the defaults: path "/" when none is
 * given and port 80 whatever the scheme. Rows that must fail only check the return value.
 */
#include <gtest/gtest.h>

#include "common/hv_url_parts.h"

namespace {

struct UrlCase {
    const char* name;
    std::string url;
    bool ok;
    std::string scheme, host;
    int port;
    std::string path, query, pathAndQuery;
};

class UrlPartsTable : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlPartsTable, Splits)
{
    const UrlCase& c = GetParam();
    HvUrlParts parts;
    // The preset "stale" host means a passing row proves that Parse wrote the host itself.
    parts.host = "stale";
    ASSERT_EQ(parts.Parse(c.url), c.ok);
    // Failing rows give only name, URL and false, so their other fields are left unchecked.
    if (!c.ok)
        return;
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.path, c.path);
    EXPECT_EQ(parts.query, c.query);
    EXPECT_EQ(parts.GetPathAndQuery(), c.pathAndQuery);
}

// A 601-character path that must come back whole in both path and GetPathAndQuery.
const std::string kLongPath = "/" + std::string(600, 'p');

// Notable rows: a "?" before any "/" stays part of the host, a bare "?" gives no "?" in
// GetPathAndQuery, and a port too large for int fails the parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPartsTable,
    ::testing::Values(UrlCase{"path_and_query", "http://host/a/b?x=1&y=2", true, "http", "host", 80, "/a/b", "x=1&y=2",
                              "/a/b?x=1&y=2"},
                      UrlCase{"port_no_path", "https://host:8443", true, "https", "host", 8443, "/", "", "/"},
                      UrlCase{"question_in_host", "http://host?q", true, "http", "host?q", 80, "/", "", "/"},
                      UrlCase{"https_default_80", "https://host/x", true, "https", "host", 80, "/x", "", "/x"},
                      UrlCase{"empty_query", "http://h/p?", true, "http", "h", 80, "/p", "", "/p"},
                      UrlCase{"scheme_10", "abcdefghij://h/", true, "abcdefghij", "h", 80, "/", "", "/"},
                      UrlCase{"long_path_kept_whole", "http://h" + kLongPath + "?q=1", true, "http", "h", 80, kLongPath,
                              "q=1", kLongPath + "?q=1"},
                      UrlCase{"host_255", "http://" + std::string(255, 'h') + "/", true, "http", std::string(255, 'h'),
                              80, "/", "", "/"},
                      UrlCase{"port_not_number", "http://host:x/", false}, UrlCase{"no_slashes", "http:/host", false},
                      UrlCase{"empty_scheme", "://host/a", false}, UrlCase{"empty_host", "http:///a", false},
                      UrlCase{"no_scheme", "host/a", false}, UrlCase{"scheme_11", "abcdefghijk://h/", false},
                      UrlCase{"host_256", "http://" + std::string(256, 'h') + "/", false},
                      UrlCase{"port_over_int", "http://host:99999999999/", false}),
    [](const auto& info) { return info.param.name; });

} // namespace

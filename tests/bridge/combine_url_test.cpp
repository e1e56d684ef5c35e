/*
 * Checks CombineUrl, which resolves a relative URL against a base and returns the result as text,
 * against a table of results that a browser's URL resolution gives, an empty string marking
 * failure. Each CombineCase row becomes its own parameterized test, and a separate test checks
 * that long inputs are not cut.
 */
#include <gtest/gtest.h>

#include "bridge/hv_combine_url.h"

namespace {

struct CombineCase {
    const char* relative;
    const char* base;
    // Comparing with "" means every failed resolution must give exactly the empty string.
    const char* expected; // what a browser's URL resolution gives; "" when it fails
};

// Parameterized over CombineCase, so each row passes or fails on its own.
class CombineUrlTable : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineUrlTable, ResolvesAsABrowserDoes)
{
    const CombineCase& c = GetParam();
    // The message names both inputs, since the table rows carry no names.
    EXPECT_EQ(CombineUrl(c.relative, c.base), c.expected) << c.relative << " against " << c.base;
}

// Examples from the rows: dot segments past the root stop there ("../../../../x" on /d/p gives
// /x); scheme and host are lowercased and the default port 80 dropped; surrounding whitespace is
// trimmed; spaces and non-ASCII text are percent-encoded as UTF-8; backslashes count as slashes
// for http; an empty base only works with an absolute URL; bases without a hierarchical path, or
// unreadable ones, give "".
INSTANTIATE_TEST_SUITE_P(
    Table, CombineUrlTable,
    ::testing::Values(CombineCase{"next.html", "http://a.example/dir/page.html", "http://a.example/dir/next.html"},
                      CombineCase{"../up.html", "http://a.example/dir/sub/page.html", "http://a.example/dir/up.html"},
                      CombineCase{"../../../../x", "http://a.example/d/p", "http://a.example/x"},
                      CombineCase{"/root?q=1", "https://a.example:8443/d/p?z#f", "https://a.example:8443/root?q=1"},
                      CombineCase{"//b.example/p", "https://a.example/d/", "https://b.example/p"},
                      CombineCase{"?q=2", "http://a.example/d/p?q=1#f", "http://a.example/d/p?q=2"},
                      CombineCase{"#top", "http://a.example/d/p?q=1#f", "http://a.example/d/p?q=1#top"},
                      CombineCase{"", "http://a.example/d/p?q=1#f", "http://a.example/d/p?q=1"},
                      CombineCase{"https://b.example", "http://a.example/", "https://b.example/"},
                      CombineCase{"HTTP://B.Example:80/X", "http://a.example/", "http://b.example/X"},
                      CombineCase{"http://b.example:8080/", "", "http://b.example:8080/"},
                      CombineCase{"  \t next.html\n ", "http://a.example/d/", "http://a.example/d/next.html"},
                      CombineCase{"a b.html", "http://a.example/d/", "http://a.example/d/a%20b.html"},
                      CombineCase{"文件.html?名=值", "http://a.example/d/",
                                  "http://a.example/d/%E6%96%87%E4%BB%B6.html?%E5%90%8D=%E5%80%BC"},
                      CombineCase{"..\\x\\y.html", "http://a.example/d/e/", "http://a.example/d/x/y.html"},
                      CombineCase{"http:rel.html", "http://a.example/d/p", "http://a.example/d/rel.html"},
                      CombineCase{"page", "virero://welcome/index.html", "virero://welcome/page"},
                      CombineCase{"x.html", "file:///home/u/a.html", "file:///home/u/x.html"},
                      CombineCase{"x.html", "about:blank", ""}, CombineCase{"x.html", "data:text/html,hi", ""},
                      CombineCase{"x.html", "not a url", ""}, CombineCase{"x.html", "", ""},
                      CombineCase{"http://[bad", "http://a.example/", ""},
                      // A query goes as a browser sends it: "{}|^" and a stray '%' stay raw.
                      CombineCase{"a?f={x}|y^&p=5%&q=%41%zz", "http://a.example/d/",
                                  "http://a.example/d/a?f={x}|y^&p=5%&q=%41%zz"},
                      CombineCase{"/b?q=a b\"<>'#h", "http://a.example/d/", "http://a.example/b?q=a%20b%22%3C%3E%27#h"},
                      CombineCase{"http://b.example/?{%}", "", "http://b.example/?{%}"},
                      CombineCase{"#f", "http://a.example/p?{%}#e", "http://a.example/p?{%}#f"},
                      CombineCase{"", "http://a.example/p?|^", "http://a.example/p?|^"},
                      CombineCase{"next", "http://a.example/p?{%}", "http://a.example/next"}));

// A 2000-character path comes back whole after the base's directory.
TEST(CombineUrl, HasNoLengthLimit)
{
    const std::string path(2000, 'p');
    EXPECT_EQ(CombineUrl(path, "http://a.example/d/"), "http://a.example/d/" + path);
}

} // namespace

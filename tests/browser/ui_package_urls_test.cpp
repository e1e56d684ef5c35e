/*
 * Checks how web URLs map to UI package keys and to internal "hvui-" URLs, and back again. The key
 * is the MD5 of the URL's encoded text. The internal form puts "hvui-" before an http or https
 * scheme, and FromUiPackageUrl gives back the web URL. UiPackageBody skips a leading byte order
 * mark of a packed entry.
 */
#include <gtest/gtest.h>

#include "browser/hv_ui_package.h"
#include "browser/hv_ui_package_urls.h"
#include "common/hv_md5.h"
#include "support/ui_package_writer.h"

namespace {

struct UrlCase {
    const char* name;
    const char* web;     // as the page writes it
    const char* encoded; // as the engine reports it, the text the key digests
    // The same URL with "hvui-" put before its scheme.
    const char* internal;
};

class UiPackageUrlTable : public testing::TestWithParam<UrlCase> {};

// Host, port, path and query all survive: the internal URL converts back to exactly the encoded
// web URL.
TEST_P(UiPackageUrlTable, KeepsHostPortPathAndQuery)
{
    const QUrl web(QString::fromUtf8(GetParam().web));
    EXPECT_EQ(web.toEncoded().toStdString(), GetParam().encoded);
    EXPECT_EQ(UiPackageKey(web), HvMd5::Of(GetParam().encoded));
    const QUrl internal = ToUiPackageUrl(web);
    EXPECT_EQ(internal.toEncoded().toStdString(), GetParam().internal);
    EXPECT_EQ(FromUiPackageUrl(internal).toEncoded(), web.toEncoded());
}

// In "NonAsciiPath", "界面/é" is percent-encoded as UTF-8. That encoded text is what gets digested,
// so a page's raw form and the engine's encoded form give the same key.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiPackageUrlTable,
    testing::Values(UrlCase{"Plain", "http://127.0.0.1:18080/kestrova/app.js", "http://127.0.0.1:18080/kestrova/app.js",
                            "hvui-http://127.0.0.1:18080/kestrova/app.js"},
                    UrlCase{"Query", "https://p.cn/a.css?v=2&x=1", "https://p.cn/a.css?v=2&x=1",
                            "hvui-https://p.cn/a.css?v=2&x=1"},
                    UrlCase{"Space", "https://p.cn/a%20b.js", "https://p.cn/a%20b.js", "hvui-https://p.cn/a%20b.js"},
                    UrlCase{"NonAsciiPath", "https://p.cn/界面/é.png", "https://p.cn/%E7%95%8C%E9%9D%A2/%C3%A9.png",
                            "hvui-https://p.cn/%E7%95%8C%E9%9D%A2/%C3%A9.png"}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

// Schemes other than http and https, such as the custom one or data:, have no internal form, and a
// URL without "hvui-" has no web form.
TEST(UiPackageUrls, OnlyWebUrlsHaveAnInternalForm)
{
    EXPECT_FALSE(ToUiPackageUrl(QUrl(QStringLiteral("virero://welcome"))).isValid());
    EXPECT_FALSE(ToUiPackageUrl(QUrl(QStringLiteral("data:text/plain,x"))).isValid());
    EXPECT_FALSE(FromUiPackageUrl(QUrl(QStringLiteral("https://p.cn/a.js"))).isValid());
}

class UiPackageBodyTable : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(UiPackageBodyTable, LeavesOutALeadingByteOrderMark)
{
    HvUiPackage package;
    const std::string file = UiPackageBytes({{"k", ".js", "", GetParam().first}});
    package.Parse(reinterpret_cast<const unsigned char*>(file.data()), static_cast<std::int64_t>(file.size()));
    ASSERT_EQ(package.Count(), 1u);
    const QByteArray body = UiPackageBody(package.At(0));
    EXPECT_EQ(body.toStdString(), GetParam().second);
    if (!body.isEmpty()) {
        // A non-empty body starts at or after the entry's own data, so the mark is skipped by
        // offset, not by copying.
        EXPECT_GE(body.constData(), reinterpret_cast<const char*>(package.At(0).Data())) << "served without a copy";
    }
}

// BOM+"abc" gives "abc" and BOM+"x" gives "x". A body of only the mark is kept whole, text without
// a mark is unchanged, and an empty body stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, UiPackageBodyTable,
                         testing::Values(std::pair<std::string, std::string>{"\xEF\xBB\xBF"
                                                                             "abc",
                                                                             "abc"},
                                         std::pair<std::string, std::string>{"\xEF\xBB\xBF", "\xEF\xBB\xBF"},
                                         std::pair<std::string, std::string>{"\xEF\xBB\xBF"
                                                                             "x",
                                                                             "x"},
                                         std::pair<std::string, std::string>{"abc", "abc"},
                                         std::pair<std::string, std::string>{"", ""}));

} // namespace

#include <gtest/gtest.h>

#include <QUrl>

#include "bridge/hv_trusted_host.h"

namespace {

struct HostCase {
    const char* url;
    bool trusted;
};

const std::vector<std::string> kEntries = {".school.example", ".Edu.Example.", "platform.example", "10.0.0.5"};

class TrustedHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(TrustedHost, FollowsTheEntries)
{
    EXPECT_EQ(IsTrustedHost(GetParam().url, kEntries), GetParam().trusted) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrustedHost,
    ::testing::Values(
        // Exact host entries.
        HostCase{"https://platform.example/a", true}, HostCase{"http://platform.example:8080/", true},
        HostCase{"https://www.platform.example/", false}, HostCase{"https://evilplatform.example/", false},
        HostCase{"https://platform.example.evil.test/", false},
        // Domain entries: the domain itself and its sub-domains, at a dot boundary.
        HostCase{"https://school.example/", true}, HostCase{"https://a.school.example/", true},
        HostCase{"https://a.b.school.example/x?y#z", true}, HostCase{"https://evilschool.example/", false},
        HostCase{"https://school.example.evil.test/", false}, HostCase{"https://x.edu.example/", true},
        // IPv4 entries match only themselves.
        HostCase{"http://10.0.0.5/", true}, HostCase{"http://110.0.0.5/", false}, HostCase{"http://10.0.0.50/", false},
        HostCase{"http://10.0.0.5.evil.test/", false},
        // Case and one trailing dot do not matter.
        HostCase{"HTTPS://PLATFORM.EXAMPLE/", true}, HostCase{"https://A.School.Example/", true},
        HostCase{"https://platform.example./", true}, HostCase{"https://a.school.example./", true},
        // localhost only exactly.
        HostCase{"http://localhost:3000/", true}, HostCase{"http://LOCALHOST/", true},
        HostCase{"http://localhost.evil.test/", false}, HostCase{"http://evillocalhost/", false},
        // User information, back-slashes and white space are refused whatever the host.
        HostCase{"https://platform.example@evil.test/", false}, HostCase{"https://evil.test@platform.example/", false},
        HostCase{"https://user:pw@platform.example/", false}, HostCase{"https://evil.test\\@platform.example/", false},
        HostCase{"https://platform.example\\@evil.test/", false}, HostCase{"https://platform.example /", false},
        HostCase{" https://platform.example/", false}, HostCase{"https://plat\tform.example/", false},
        // Not a URL with a host.
        HostCase{"", false}, HostCase{"platform.example", false}, HostCase{"/relative/path", false},
        HostCase{"file:///etc/passwd", false}, HostCase{"https://", false}, HostCase{"::::", false}));

TEST(TrustedHostList, SplitsTheCompiledSetting)
{
    const std::vector<std::string> entries = CompiledTrustedHosts();
    EXPECT_FALSE(entries.empty());
    for (const std::string& entry : entries)
        EXPECT_EQ(entry.find(';'), std::string::npos);
}

TEST(TrustedOrigins, TrustTheClientSchemeTheStartHostAndTheList)
{
    const HvTrustedOrigins origins({".school.example"}, "https://Start.Example:8443/index.html");
    EXPECT_TRUE(origins.IsTrusted(QUrl(QStringLiteral("virero://welcome"))));
    EXPECT_TRUE(origins.IsTrusted(QUrl(QStringLiteral("https://start.example"))));
    EXPECT_TRUE(origins.IsTrusted(QUrl(QStringLiteral("http://start.example:81"))));
    EXPECT_TRUE(origins.IsTrusted(QUrl(QStringLiteral("https://x.school.example"))));
    EXPECT_TRUE(origins.IsTrusted(QUrl(QStringLiteral("http://localhost:1"))));
    EXPECT_FALSE(origins.IsTrusted(QUrl(QStringLiteral("https://sub.start.example"))));
    EXPECT_FALSE(origins.IsTrusted(QUrl(QStringLiteral("https://other.example"))));
    EXPECT_FALSE(origins.IsTrusted(QUrl(QStringLiteral("null"))));
    EXPECT_FALSE(origins.IsTrusted(QUrl()));
    EXPECT_FALSE(origins.IsTrusted(QUrl(QStringLiteral("viReRo-x://welcome"))));
}

struct IsolationCase {
    std::vector<std::string> entries;
    const char* startUrl;
    std::vector<std::string> isolated;
};

class IsolatedOrigins : public ::testing::TestWithParam<IsolationCase> {};

TEST_P(IsolatedOrigins, AreTheTrustedHostNamesWithBothSchemes)
{
    EXPECT_EQ(HvTrustedOrigins(GetParam().entries, GetParam().startUrl).IsolatedOrigins(), GetParam().isolated);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsolatedOrigins,
    ::testing::Values(
        // The start URL's host name goes with both schemes; the engine ignores ports.
        IsolationCase{{},
                      "http://Trusted.Example.localhost:18080/start/page.html?q#f",
                      {"http://trusted.example.localhost", "https://trusted.example.localhost"}},
        // A domain entry stands for its sub-domains; case, a trailing dot and repeats do not count.
        IsolationCase{
            {".School.Example.", "platform.example", "PLATFORM.example", "localhost"},
            "https://platform.example/",
            {"http://school.example", "https://school.example", "http://platform.example", "https://platform.example"}},
        // Addresses and localhost are sites of their own; what is no host name cannot be an origin.
        IsolationCase{{"10.0.0.5", "bad,entry", "a b", ""}, "http://127.0.0.1:18080/x", {}},
        IsolationCase{{}, "http://localhost:8080/", {}}, IsolationCase{{}, "http://[::1]:8080/", {}},
        IsolationCase{{}, "user:pw@x", {}}));

} // namespace

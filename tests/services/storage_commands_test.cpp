/*
 * Checks how a page URL and a key become the text that names a stored value, the MD5 digest of
 * that text, and the get and set commands built on them. Each command test runs over a store file
 * in a scratch folder. A URL that gives no key text makes both commands answer nullopt. A store
 * that cannot be written makes them answer empty text.
 */
#include <gtest/gtest.h>

#include "services/hv_local_store.h"
#include "services/hv_storage_commands.h"
#include "support/scratch_folder.h"

namespace {

using namespace std::string_literals;

// One row of the table. `name` becomes the test's name, and `text` is the expected key text, or
// nullopt when the URL is refused.
struct KeyTextCase {
    const char* name;
    const char* url;
    const char* key;
    std::optional<std::string> text;
};

class StorageKeyTextTable : public testing::TestWithParam<KeyTextCase> {};

TEST_P(StorageKeyTextTable, BuildsSchemeHostAndKeyWithoutColon)
{
    EXPECT_EQ(StorageKeyText(GetParam().url, GetParam().key), GetParam().text);
}

// The rows show the rules. Port, path, query and fragment are dropped, and scheme and host are
// lower-cased. An international host turns into its IDNA ASCII form, and IPv6 brackets stay. A
// file URL has an empty host, so three slashes meet. The key is appended unchanged, dot segments
// and blanks included, even when it is empty. An empty URL, a relative URL or a host with a blank
// gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Urls, StorageKeyTextTable,
    testing::Values(KeyTextCase{"Https", "https://example.com/page.html", "k", "https//example.com/k"},
                    KeyTextCase{"PortPathQueryDropped", "http://example.com:8080/a/b.html?q=1#f", "k",
                                "http//example.com/k"},
                    KeyTextCase{"HostAndSchemeLowerCased", "HTTP://Example.COM/", "k", "http//example.com/k"},
                    KeyTextCase{"InternationalHostInAsciiForm", "https://bücher.de/", "k", "https//xn--bcher-kva.de/k"},
                    KeyTextCase{"Ipv6InBrackets", "http://[::1]:8080/x", "k", "http//[::1]/k"},
                    KeyTextCase{"FileUrlHasNoHost", "file:///home/u/a.html", "k", "file///k"},
                    KeyTextCase{"KeyTakenAsItIs", "https://h/", "键/../ x", "https//h/键/../ x"},
                    KeyTextCase{"EmptyKey", "https://h/", "", "https//h/"},
                    KeyTextCase{"EmptyUrl", "", "k", std::nullopt},
                    KeyTextCase{"RelativeUrl", "page.html", "k", std::nullopt},
                    KeyTextCase{"BadHost", "http://exa mple.com/", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageKey, IsTheMd5OfTheKeyText)
{
    // Path and query drop out before hashing, so any page on this origin gives this 32-digit
    // lowercase hex digest.
    EXPECT_EQ(StorageKey("https://example.com/any/page?x", "k"), "f36eac7d92c0b40bd240d0adf7db321e");
    // Where StorageKeyText refuses the URL, no digest is made either.
    EXPECT_EQ(StorageKey("nonsense", "k"), std::nullopt);
}

class StorageCommandsTest : public testing::Test {
protected:
    // The members are declared in this order because each is built from the one above it, and C++
    // initialises members in declaration order.
    ScratchFolder m_folder;
    HvLocalStore m_store{m_folder.File("vks.dat")};
    HvStorageCommands m_commands{m_store};
};

TEST_F(StorageCommandsTest, SameHostSharesAcrossPortsAndPathsButNotSchemes)
{
    EXPECT_EQ(m_commands.SetStorageValue("http://127.0.0.1:8001/a.html", "k", "plain"), "ok");
    EXPECT_EQ(m_commands.SetStorageValue("https://127.0.0.1:8443/a.html", "k", "secure"), "ok");

    EXPECT_EQ(m_commands.GetStorageValue("http://127.0.0.1:8002/other/b.html", "k"), "plain");
    EXPECT_EQ(m_commands.GetStorageValue("https://127.0.0.1/", "k"), "secure");
    EXPECT_EQ(m_commands.GetStorageValue("http://localhost:8001/a.html", "k"), "");
}

TEST_F(StorageCommandsTest, ValueWithNulComesBackWhole)
{
    // The s suffix makes a std::string that keeps the embedded NUL, where a plain char pointer
    // would end at it.
    const std::string value = "before\0after"s;
    ASSERT_EQ(m_commands.SetStorageValue("https://h/", "k", value), "ok");
    EXPECT_EQ(m_commands.GetStorageValue("https://h/", "k"), value);
}

TEST_F(StorageCommandsTest, UnparsableTopPageGivesUndefinedAndTouchesNothing)
{
    EXPECT_EQ(m_commands.SetStorageValue("", "k", "v"), std::nullopt);
    EXPECT_EQ(m_commands.GetStorageValue("", "k"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("vks.dat")));
}

TEST(StorageCommands, FailedStoreAnswersEmptyTextNotOk)
{
    ScratchFolder folder;
    // The store's folder does not exist, so the file cannot be written. The commands report this
    // with empty text, unlike the nullopt of a refused URL.
    HvLocalStore store(folder.File("missing-folder/vks.dat"));
    HvStorageCommands commands(store);
    EXPECT_EQ(commands.SetStorageValue("https://h/", "k", "v"), "");
    EXPECT_EQ(commands.GetStorageValue("https://h/", "k"), "");
}

} // namespace

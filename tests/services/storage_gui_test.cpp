// setStorageValue and getStorageValue on real pages of the client.
#include <gtest/gtest.h>

#include <QUrl>

#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "browser/hv_cef_client_page.h"
#include "local_data_gui_env.h"

namespace {

// Gives the URL of /store/page.html on `server`'s origin. `query` is appended as it is, so it must
// already be encoded.
QUrl PageOn(const StandinServer& server, const QString& query = {})
{
    return QUrl(QString::fromStdString(server.Origin()) + QStringLiteral("/store/page.html") + query);
}

// All tests share one store file: each takes keys of its own, new also when a test runs again.
class StorageGui : public ClientFixture {
protected:
    void SetUp() override
    {
        // The counter is static, so it runs on across every test in the process: the first test to
        // run gets k1, the next k2.
        static int run = 0;
        m_key = QStringLiteral("k") + QString::number(++run);
    }

    // A fresh client on `url`, as the client is after a start.
    void StartOn(const QUrl& url)
    {
        // m_loads is emptied before every Start, so a test that starts twice keeps only the latest
        // client's entries.
        m_loads.clear();
        Start(HvCefClientOptions{"", url, ""});
    }
    // `script` with every "KEY" replaced by this test's key.
    QVariant Call(QAnyStringView script)
    {
        // Every KEY is replaced, so 'KEY.2' becomes, for example, 'k3.2', a second key belonging
        // to the same test.
        return RunJs(Page(), script.toString().replace(QStringLiteral("KEY"), m_key));
    }
    QVariant CallInFrame(QAnyStringView script)
    {
        // Does the same in the frame named sub of the page.
        return RunJsInFrame(Page(), "sub", script.toString().replace(QStringLiteral("KEY"), m_key));
    }

    QString m_key;
};

TEST_F(StorageGui, SubFrameOfAnotherOriginReadsAndWritesTheTopPagesValues)
{
    // The frame URL uses the host name localhost on the http server's port. It reaches the page
    // percent-encoded in the frame query parameter.
    const QString frame =
        QStringLiteral("http://localhost:") + QString::number(Env().http.Port()) + QStringLiteral("/store/frame.html");
    StartOn(PageOn(Env().http, QStringLiteral("?frame=") + QString::fromUtf8(QUrl::toPercentEncoding(frame))));
    EXPECT_EQ(Call("setStorageValue('KEY', 'from the top')").toString(), QStringLiteral("ok"));
    // Confirms that the frame really was loaded from localhost before storage is checked.
    EXPECT_EQ(CallInFrame("location.host").toString(),
              QStringLiteral("localhost:") + QString::number(Env().http.Port()));
    // Values follow the top page's URL, not the frame's. The frame reads what the top wrote, and
    // the top then reads what the frame wrote.
    EXPECT_EQ(CallInFrame("getStorageValue('KEY')").toString(), QStringLiteral("from the top"));
    EXPECT_EQ(CallInFrame("setStorageValue('KEY.2', 'from the frame')").toString(), QStringLiteral("ok"));
    EXPECT_EQ(Call("getStorageValue('KEY.2')").toString(), QStringLiteral("from the frame"));
}

TEST_F(StorageGui, SameHostOnTwoPortsSharesAValue)
{
    StartOn(PageOn(Env().http));
    ASSERT_EQ(Call("setStorageValue('KEY', '两个端口')").toString(), QStringLiteral("ok"));
    // A fresh client on another port of the same host reads the value written through the first
    // port.
    StartOn(PageOn(Env().httpOtherPort));
    EXPECT_EQ(Call("getStorageValue('KEY')").toString(), QStringLiteral("两个端口"));
}

TEST_F(StorageGui, HttpAndHttpsKeepSeparateValues)
{
    StartOn(PageOn(Env().http));
    ASSERT_EQ(Call("setStorageValue('KEY', 'plain')").toString(), QStringLiteral("ok"));
    StartOn(PageOn(Env().https));
    // Asserted so that the empty read below is known to come from an https page.
    ASSERT_EQ(Call("location.protocol").toString(), QStringLiteral("https:"));
    // The http value is not visible over https, and an absent value comes back as empty text.
    EXPECT_EQ(Call("getStorageValue('KEY')").toString(), QString());
    ASSERT_EQ(Call("setStorageValue('KEY', 'secure')").toString(), QStringLiteral("ok"));
    StartOn(PageOn(Env().http));
    EXPECT_EQ(Call("getStorageValue('KEY')").toString(), QStringLiteral("plain"));
}

TEST_F(StorageGui, ValueWithNulComesBackWholeAndAbsentKeyIsEmptyText)
{
    StartOn(PageOn(Env().http));
    // The C++ literal holds a backslash-u escape, so the NUL character is made by JavaScript in
    // the page.
    ASSERT_EQ(Call("setStorageValue('KEY', 'a\\u0000b')").toString(), QStringLiteral("ok"));
    // Compared inside the page, so the check does not depend on how a string holding a NUL crosses
    // into a QVariant.
    EXPECT_EQ(Call("getStorageValue('KEY') === 'a\\u0000b'").toBool(), true);
    // KEY.never is never written, so this shows both the type and the value of an absent read in
    // one string.
    EXPECT_EQ(Call("typeof getStorageValue('KEY.never') + ':' + getStorageValue('KEY.never')").toString(),
              QStringLiteral("string:"));
}

TEST_F(StorageGui, DigestOfAText)
{
    StartOn(PageOn(Env().http));
    // Non-ASCII text goes in, and the answer is compared as 32 lowercase hex digits.
    EXPECT_EQ(Call("getMd5FromString('中文')").toString(), QStringLiteral("a7bac2239fcdcb3a067903d8077c4a07"));
}

} // namespace

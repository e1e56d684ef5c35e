// setStorageValue and getStorageValue on real pages of the client.
#include <gtest/gtest.h>

#include <QUrl>

#include "../browser/client_fixture.h"
#include "support/gui_support.h"
#include "browser/hv_cef_client_page.h"
#include "local_data_gui_env.h"

namespace {

QUrl PageOn(const StandinServer& server, const QString& query = {})
{
    return QUrl(QString::fromStdString(server.Origin()) + "/store/page.html" + query);
}

// All tests share one store file: each takes keys of its own, new also when a test runs again.
class StorageGui : public ClientFixture {
protected:
    void SetUp() override
    {
        static int run = 0;
        m_key = "k" + QString::number(++run);
    }

    // A fresh client on `url`, as the client is after a start.
    void StartOn(const QUrl& url)
    {
        m_loads.clear();
        Start(HvCefClientOptions{"", url, ""});
    }
    // `script` with every "KEY" replaced by this test's key.
    QVariant Call(QString script) { return RunJs(Page(), script.replace("KEY", m_key)); }
    QVariant CallInFrame(QString script) { return RunJsInFrame(Page(), "sub", script.replace("KEY", m_key)); }

    QString m_key;
};

TEST_F(StorageGui, SubFrameOfAnotherOriginReadsAndWritesTheTopPagesValues)
{
    const QString frame = "http://localhost:" + QString::number(Env().http.Port()) + "/store/frame.html";
    StartOn(PageOn(Env().http, "?frame=" + QString::fromUtf8(QUrl::toPercentEncoding(frame))));
    EXPECT_EQ(Call("setStorageValue('KEY', 'from the top')").toString(), "ok");
    EXPECT_EQ(CallInFrame("location.host").toString(), "localhost:" + QString::number(Env().http.Port()));
    EXPECT_EQ(CallInFrame("getStorageValue('KEY')").toString(), "from the top");
    EXPECT_EQ(CallInFrame("setStorageValue('KEY.2', 'from the frame')").toString(), "ok");
    EXPECT_EQ(Call("getStorageValue('KEY.2')").toString(), "from the frame");
}

TEST_F(StorageGui, SameHostOnTwoPortsSharesAValue)
{
    StartOn(PageOn(Env().http));
    ASSERT_EQ(Call("setStorageValue('KEY', '两个端口')").toString(), "ok");
    StartOn(PageOn(Env().httpOtherPort));
    EXPECT_EQ(Call("getStorageValue('KEY')").toString(), QString("两个端口"));
}

TEST_F(StorageGui, HttpAndHttpsKeepSeparateValues)
{
    StartOn(PageOn(Env().http));
    ASSERT_EQ(Call("setStorageValue('KEY', 'plain')").toString(), "ok");
    StartOn(PageOn(Env().https));
    ASSERT_EQ(Call("location.protocol").toString(), "https:");
    EXPECT_EQ(Call("getStorageValue('KEY')").toString(), "");
    ASSERT_EQ(Call("setStorageValue('KEY', 'secure')").toString(), "ok");
    StartOn(PageOn(Env().http));
    EXPECT_EQ(Call("getStorageValue('KEY')").toString(), "plain");
}

TEST_F(StorageGui, ValueWithNulComesBackWholeAndAbsentKeyIsEmptyText)
{
    StartOn(PageOn(Env().http));
    ASSERT_EQ(Call("setStorageValue('KEY', 'a\\u0000b')").toString(), "ok");
    EXPECT_EQ(Call("getStorageValue('KEY') === 'a\\u0000b'").toBool(), true);
    EXPECT_EQ(Call("typeof getStorageValue('KEY.never') + ':' + getStorageValue('KEY.never')").toString(), "string:");
}

TEST_F(StorageGui, DigestOfAText)
{
    StartOn(PageOn(Env().http));
    EXPECT_EQ(Call("getMd5FromString('中文')").toString(), "a7bac2239fcdcb3a067903d8077c4a07");
}

} // namespace

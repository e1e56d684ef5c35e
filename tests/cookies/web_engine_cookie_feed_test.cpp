#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkCookie>
#include <QTest>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "cookies/hv_cookie_synchronizer.h"
#include "cookies/hv_web_engine_cookie_feed.h"
#include "standin/routes.h"
#include "standin/standin_server.h"
#include "support/wait_until.h"

namespace {

// Loads `url` in `page` and waits until the load has ended.
bool Load(QWebEnginePage& page, const std::string& url)
{
    bool finished = false, ok = false;
    const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    page.load(QUrl(QString::fromStdString(url)));
    (void)WaitUntil([&] { return finished; }, 20000);
    QObject::disconnect(connection);
    return ok;
}

TEST(HvWebEngineCookieFeed, FollowsTheProfileFromItsFirstLoadThroughSessionInAndOut)
{
    int argc = 1;
    char name[] = "cookies_gui_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    StandinServer server;
    ASSERT_TRUE(server.Start(0));
    const std::string origin = server.Origin();

    QWebEngineProfile profile; // off the record: a store of its own for this test
    QWebEnginePage page(&profile);
    QWebEngineCookieStore& store = *profile.cookieStore();
    // Set before the store is up: the profile applies it at its first load, and the feed sees it.
    QNetworkCookie early("lang", "zh-CN");
    early.setDomain(QStringLiteral(".example.com"));
    early.setPath(QStringLiteral("/"));
    store.setCookie(early, QUrl(QStringLiteral("http://pt.example.com/")));

    HvCookieSynchronizer mirror;
    HvWebEngineCookieFeed feed(store, mirror);
    ASSERT_TRUE(Load(page, origin + "/transfer/login"));
    const std::string session = std::string(kStandinSessionName) + "=" + kStandinSessionId + ";path=/";
    const std::string documentUrl = origin + "/transfer/files/a.docx";
    const std::string expected = "hv_user=张三;path=/transfer;" + session;
    ASSERT_TRUE(WaitUntil([&] { return mirror.GetCookieString(documentUrl) == expected; }, 10000))
        << mirror.GetCookieString(documentUrl);
    // The longer path first; the non-ASCII value keeps its UTF-8 bytes; the HttpOnly session is in.
    EXPECT_EQ(mirror.GetCookieString(origin + "/other"), session);
    EXPECT_EQ(mirror.GetCookieValue(origin + "/x", kStandinSessionName), kStandinSessionId);
    ASSERT_TRUE(WaitUntil([&] { return !mirror.GetCookieString("http://a.example.com/").empty(); }, 10000));
    EXPECT_EQ(mirror.GetCookieString("http://example.com/x"), "lang=zh-CN;path=/");
    // Host-only: the same server under another name gets nothing.
    EXPECT_EQ(mirror.GetCookieString("http://localhost:" + std::to_string(server.Port()) + "/transfer/files/a.docx"),
              "");

    ASSERT_TRUE(Load(page, origin + "/transfer/logout"));
    ASSERT_TRUE(WaitUntil([&] { return mirror.GetCookieString(origin + "/other").empty(); }, 10000));
    EXPECT_EQ(mirror.GetCookieString(documentUrl), "hv_user=张三;path=/transfer");
}

} // namespace

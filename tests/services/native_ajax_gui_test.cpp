// nativeAjax on a real page of the client: requests from native code with the session cookie of
// the browser, outcomes in the page's callbacks.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "browser/hv_cef_client_page.h"
#include "local_data_gui_env.h"
#include "standin/routes.h"

namespace {

// Cookie text the echo route writes back, with ";path=/" included because the cookie string is
// forwarded as the mirror holds it.
const QString kSession = QString::fromUtf8(kStandinSessionName) + QStringLiteral("=") +
                         QString::fromUtf8(kStandinSessionId) + QStringLiteral(";path=/");
// Content-Type and Accept joined by '|' as the echo route reports them for a post that carries
// data.
const QString kFormHeaders = QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8|"
                                            "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");

class NativeAjaxGui : public ClientFixture {
protected:
    void SetUp() override
    {
        // The page lies on the same origin as the echo routes, so relative URLs such as 'echo'
        // resolve to /ajax/echo.
        Start(HvCefClientOptions{
            "", QUrl(QString::fromStdString(Env().http.Origin()) + QStringLiteral("/ajax/page.html")), ""});
        // Signs in inside the browser: the session cookie reaches the client's cookie mirror.
        ASSERT_EQ(
            Call("const x = new XMLHttpRequest(); x.open('GET', '/transfer/login', false); x.send(); x.status").toInt(),
            200);
        // Waits for the cookie mirror. Without this, the first nativeAjax could leave before the
        // session cookie is known and echo an empty cookie field.
        ASSERT_TRUE(
            WaitUntil([] { return !Env().cookies.GetCookieString(Env().http.Origin() + "/ajax/echo").empty(); }));
    }

    // Returns the value of the script's last expression.
    QVariant Call(QAnyStringView script) { return RunJs(Page(), script); }

    // The outcomes, once there are `count` of them.
    QJsonArray Outcomes(int count)
    {
        QJsonArray outcomes;
        // Re-reads the page's outcomes array on each poll. On timeout it returns the last read,
        // possibly shorter than count, so callers assert the size.
        WaitUntil([&] {
            outcomes = QJsonDocument::fromJson(Call("JSON.stringify(outcomes)").toString().toUtf8()).array();
            return outcomes.size() >= count;
        });
        return outcomes;
    }
};

TEST_F(NativeAjaxGui, GetAndPostReachTheServerWithTheSessionCookie)
{
    // The two-argument form defaults to GET and returns undefined; the result arrives only through
    // the callback.
    EXPECT_EQ(Call("String(nativeAjax('echo', recorder('get')))").toString(), QStringLiteral("undefined"));
    ASSERT_EQ(Outcomes(1).size(), 1);
    // Object data is form-encoded: 'x y' becomes x+y and '1&2' becomes 1%262.
    Call("nativeAjax('post', 'echo?x=1', {a: 'x y', b: '1&2'}, recorder('post'))");
    const QJsonArray both = Outcomes(2);
    ASSERT_EQ(both.size(), 2);
    // Each outcome is [label, error code, body]; 0 means the reply arrived, whatever its HTTP
    // status.
    EXPECT_EQ(both[0].toArray(), (QJsonArray{QStringLiteral("get"), 0,
                                             QString(QStringLiteral("GET|") + kSession + QStringLiteral("||*/*|"))}));
    EXPECT_EQ(both[1].toArray(), (QJsonArray{QStringLiteral("post"), 0,
                                             QString(QStringLiteral("POST|") + kSession + u'|' + kFormHeaders +
                                                     QStringLiteral("|a=x+y&b=1%262"))}));
}

TEST_F(NativeAjaxGui, NotFoundCallsBackWithZeroAndTheBody)
{
    // A 404 still reports 0, with the server's body passed on.
    Call("nativeAjax('GET', 'missing', recorder('404'))");
    EXPECT_EQ(Outcomes(1), (QJsonArray{QJsonArray{QStringLiteral("404"), 0, QStringLiteral("no such page")}}));
}

TEST_F(NativeAjaxGui, GetWordWithAFunctionFetchesTheRelativeUrlGet)
{
    // A single word before the callback is taken as a URL relative to the page: 'get' fetches
    // /ajax/get.
    Call("nativeAjax('get', recorder('word'))");
    const QJsonArray outcomes = Outcomes(1);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].toArray().at(1).toInt(), 0);
    EXPECT_EQ(Env().http.CountRequests("/ajax/get"), 1u);
}

TEST_F(NativeAjaxGui, UntrustedHostIsNeverSentAndItsCallbackNeverCalled)
{
    const QString untrusted = QString::fromStdString(Env().untrusted.Origin()) + QStringLiteral("/ajax/echo");
    Call(QStringLiteral("nativeAjax(") + JsLiteral(untrusted) + QStringLiteral(", recorder('untrusted'))"));
    Call(QStringLiteral("nativeAjax('post', ") + JsLiteral(untrusted) +
         QStringLiteral(", {a: '1'}, recorder('untrusted post'))"));
    // A trusted request afterwards: its callback is the only one.
    Call("nativeAjax('missing', recorder('trusted'))");
    ASSERT_EQ(Outcomes(1).size(), 1);
    // The predicate is never true, so this just runs the event loop for 300 ms.
    WaitUntil([] { return false; }, 300); // room for a wrong callback to arrive
    EXPECT_EQ(Outcomes(1), (QJsonArray{QJsonArray{QStringLiteral("trusted"), 0, QStringLiteral("no such page")}}));
    // The untrusted server saw no request at all, for the GET or the POST.
    EXPECT_TRUE(Env().untrusted.Requests().empty());
}

TEST_F(NativeAjaxGui, MismatchedFormSendsNothing)
{
    // A mixed-case method with no callback, and a GET given data, must both stay unsent. The later
    // 'after' outcome proves the page still works.
    Call("nativeAjax('Get', 'echo')");
    Call("nativeAjax('get', 'echo', {a: 1}, recorder('none'))");
    Call("nativeAjax('missing', recorder('after'))");
    EXPECT_EQ(Outcomes(1), (QJsonArray{QJsonArray{QStringLiteral("after"), 0, QStringLiteral("no such page")}}));
    EXPECT_EQ(Env().http.CountRequests("/ajax/echo"), 0u);
}

} // namespace

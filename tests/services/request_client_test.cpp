/*
 * Drives the native request client against a local HTTP server that trusts only 127.0.0.1. Each
 * request gets a RecordingCallback writing into an Outcome. The callback's destructor marks the
 * end of the request, whether the callback was called or dropped unused. The tests cover cookie
 * and header sending, redirects, error codes and the shared reply budget. They also check that
 * servers which never answer don't block requests to other servers. The last test checks the
 * curl-to-network-error table.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>

#include "support/core_app.h"
#include "support/wait_until.h"
#include "services/hv_request_client.h"
#include "standin/routes.h"
#include "standin/standin_raw_listener.h"
#include "standin/standin_server.h"

namespace {

// error starts at 1, a value no completion in these tests produces, so an untouched Outcome is
// easy to tell apart. destroyed is the completion signal the tests wait on.
struct Outcome {
    int calls = 0;
    int error = 1;
    std::string body;
    bool onGuiThread = false;
    bool destroyed = false;
};

class RecordingCallback : public HvCefRequestCompletionCallback {
public:
    explicit RecordingCallback(Outcome& outcome) : m_outcome(outcome) {}
    ~RecordingCallback() override { m_outcome.destroyed = true; }
    // Records the last call and counts calls, so a second completion shows up as calls == 2.
    void OnComplete(int errorCode, const std::string& body) override
    {
        ++m_outcome.calls;
        m_outcome.error = errorCode;
        m_outcome.body = body;
        // Tells whether the completion was delivered on the thread of the core application, the
        // GUI thread.
        m_outcome.onGuiThread = QThread::currentThread() == CoreApp().thread();
    }

private:
    Outcome& m_outcome;
};

const std::string kSession = std::string(kStandinSessionName) + "=" + kStandinSessionId + ";path=/";
const std::string kUserAgent = "Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/6.4.2 Chrome/102.0.5005.177";

// Trusts the stand-in's host 127.0.0.1 only; the same server as "localhost" is another, untrusted host.
class RequestClientTest : public testing::Test {
protected:
    // Creates the application first, so the event loop that delivers completions exists before any
    // request starts.
    void SetUp() override
    {
        CoreApp();
        ASSERT_TRUE(m_server.Start(0));
    }

    std::shared_ptr<HvCefRequestClient> NewClient(std::string cookie = kSession)
    {
        return NewClient(m_outcome, cookie);
    }
    std::shared_ptr<HvCefRequestClient> NewClient(Outcome& outcome, std::string cookie = kSession)
    {
        return NewClient(outcome, m_pool, cookie);
    }
    std::shared_ptr<HvCefRequestClient> NewClient(Outcome& outcome, HvRequestPool& pool, std::string cookie = kSession)
    {
        // Trusts URLs by plain prefix, so the same server reached as localhost is untrusted. The
        // cookie function returns the given text for every URL.
        auto services = std::make_shared<HvRequestServices>(
            HvRequestServices{[](std::string_view url) { return url.starts_with("http://127.0.0.1:"); },
                              [cookie](const std::string&) { return cookie; }, kUserAgent});
        // The client owns the callback. The caller's shared_ptr is usually dropped at the end of
        // the statement, and the tests show the request still completes.
        return HvCefRequestClient::Create(services, pool, std::make_unique<RecordingCallback>(outcome));
    }

    std::string Url(const std::string& path) const { return m_server.Origin() + path; }
    std::string UntrustedUrl(const std::string& path) const
    {
        // Same server and port under another host name, refused only because it fails the prefix
        // check.
        return "http://localhost:" + std::to_string(m_server.Port()) + path;
    }

    // Runs the event loop until the callback is gone (called and dropped, or dropped at once).
    void WaitUntilDone(int boundMs = 30000)
    {
        // Waits on destroyed, not on calls, because refused requests drop their callback without
        // ever calling it.
        ASSERT_TRUE(WaitUntil([this] { return m_outcome.destroyed; }, boundMs));
    }

    StandinServer m_server;
    Outcome m_outcome;
    HvRequestPool m_pool;
};

// The Accept value keeps its leading space. The raw-header test shows it is sent unchanged, as
// "Accept:  text/html".
const HvNameValueList kFormHeaders = {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"},
                                      {"Accept", " text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}};

TEST_F(RequestClientTest, GetCarriesTheSessionCookieAndCompletesOnTheGuiThread)
{
    NewClient()->Get(Url("/ajax/echo"), {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error, 0);
    EXPECT_EQ(m_outcome.body, "GET|" + kSession + "||*/*|");
    EXPECT_TRUE(m_outcome.onGuiThread);
}

TEST_F(RequestClientTest, PostSendsBodyAndBothHeaders)
{
    NewClient()->Post(Url("/ajax/echo"), "a=x+y&b=1%262", kFormHeaders);
    WaitUntilDone();
    EXPECT_EQ(m_outcome.error, 0);
    EXPECT_EQ(m_outcome.body, "POST|" + kSession +
                                  "|application/x-www-form-urlencoded; charset=UTF-8|"
                                  "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8|a=x+y&b=1%262");
}

// The cookie text is sent only when longer than three characters. "a=1" leaves the cookie field
// empty, while "a=12" goes out.
TEST_F(RequestClientTest, CookieTextOfThreeCharactersIsNotSentOfFourIs)
{
    NewClient("a=1")->Get(Url("/ajax/echo"), {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.body, "GET|||*/*|");

    // Resets the outcome so the next wait watches the new callback, not the one already destroyed.
    m_outcome = {};
    NewClient("a=12")->Get(Url("/ajax/echo"), {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.body, "GET|a=12||*/*|");
}

TEST_F(RequestClientTest, NotFoundCompletesWithZeroAndItsBody)
{
    NewClient()->Get(Url("/ajax/missing"), {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error, 0);
    EXPECT_EQ(m_outcome.body, "no such page");
}

TEST_F(RequestClientTest, UntrustedHostIsNeverSentAndItsCallbackNeverCalled)
{
    NewClient()->Get(UntrustedUrl("/ajax/echo"), {});
    // Checked without running the event loop: a refused URL drops its callback synchronously,
    // inside Get.
    EXPECT_TRUE(m_outcome.destroyed);
    EXPECT_EQ(m_outcome.calls, 0);
    // A trusted request afterwards is the first the server sees.
    m_outcome = {};
    NewClient()->Get(Url("/ajax/missing"), {});
    WaitUntilDone();
    m_server.Stop();
    EXPECT_EQ(m_server.CountRequests("/ajax/echo"), 0u);
}

TEST_F(RequestClientTest, RedirectIsFollowedOnlyToATrustedHost)
{
    // A relative Location on the trusted host is followed, and the session cookie is sent again on
    // the new URL.
    NewClient()->Get(Url("/transfer/redirect?to=%2Fajax%2Fecho"), {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.error, 0);
    EXPECT_EQ(m_outcome.body, "GET|" + kSession + "||*/*|");

    m_outcome = {};
    NewClient()->Get(
        Url("/transfer/redirect?to=http%3A%2F%2Flocalhost%3A" + std::to_string(m_server.Port()) + "%2Fajax%2Fmissing"),
        {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.calls, 1);
    // Redirecting to an untrusted host ends with an error and an empty body, and the target path
    // is never requested.
    EXPECT_EQ(m_outcome.error, -311); // ERR_UNSAFE_REDIRECT
    EXPECT_EQ(m_outcome.body, "");
    m_server.Stop();
    EXPECT_EQ(m_server.CountRequests("/ajax/missing"), 0u);
}

TEST_F(RequestClientTest, NetworkFailureGivesTheBrowserErrorCode)
{
    const std::string url = Url("/ajax/echo");
    // With the server stopped first, the connection is refused, and that becomes the browser error
    // code.
    m_server.Stop();
    NewClient()->Get(url, {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error, -102); // ERR_CONNECTION_REFUSED
}

TEST_F(RequestClientTest, HeadersAreWrittenAsTheBrowserWritesThemWithItsUserAgent)
{
    StandinRawListener recorder(StandinRawListener::Mode::Recording);
    ASSERT_TRUE(recorder.Start());
    // The form post, and the post without data (no type of its own).
    NewClient()->Post(recorder.Origin() + "/form", "a=1", kFormHeaders);
    WaitUntilDone();
    m_outcome = {};
    // A post with no data and no headers must carry no Content-Type header at all.
    NewClient()->Post(recorder.Origin() + "/bare", "", {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.body, "ok");
    const std::vector<std::string> heads = recorder.Heads();
    ASSERT_EQ(heads.size(), 2u);
    for (const std::string& head : heads)
        EXPECT_NE(head.find("\r\nUser-Agent: " + kUserAgent + "\r\n"), std::string::npos) << head;
    EXPECT_NE(heads[0].find("\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"),
              std::string::npos)
        << heads[0];
    EXPECT_NE(heads[0].find("\r\nAccept:  text/html,"), std::string::npos) << heads[0];
    EXPECT_EQ(heads[1].find("Content-Type"), std::string::npos) << heads[1];
}

TEST_F(RequestClientTest, AnEndlessReplyEndsAsANetworkError)
{
    NewClient()->Get(Url("/ajax/endless"), {});
    // 64 MiB through loopback takes a while under the sanitizers on a busy machine.
    WaitUntilDone(120000);
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error, -8); // ERR_FILE_TOO_BIG
}

// The URL goes out as the page gave it, as the browser sends it: "{}|^" and a stray '%' raw.
TEST_F(RequestClientTest, TheUrlGoesOutAsGiven)
{
    StandinServer server;
    server.Http().Get("/raw", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.target, "text/plain");
    });
    ASSERT_TRUE(server.Start(0));
    // The query holds braces, a pipe, a caret, a lone '%' and "%41". The echo shows that none of
    // them were encoded or decoded on the way out.
    NewClient()->Get(server.Origin() + "/raw?f={x}|y^&p=5%&q=%41", {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.error, 0);
    EXPECT_EQ(m_outcome.body, "/raw?f={x}|y^&p=5%&q=%41");
}

// Endless replies at once, each under its own cap, still hold no more than the replies' budget
// together; every byte goes back once a reply is let go.
TEST_F(RequestClientTest, RepliesTogetherStayWithinOneBudget)
{
    // Every reply created with this pool shares one budget of 1 MiB of held body bytes.
    constexpr std::size_t kBudget = 1024 * 1024;
    HvRequestPool pool(kBudget);
    std::vector<Outcome> endless(4);
    for (Outcome& outcome : endless)
        NewClient(outcome, pool)->Get(Url("/ajax/endless"), {});
    ASSERT_TRUE(WaitUntil(
        [&] { return std::all_of(endless.begin(), endless.end(), [](const Outcome& o) { return o.destroyed; }); }));
    for (const Outcome& outcome : endless) {
        EXPECT_EQ(outcome.error, -8); // ERR_FILE_TOO_BIG, as for one reply over its cap
        EXPECT_LE(outcome.body.size(), kBudget);
    }
    // All four failed and were released, so every byte they took is back in the budget.
    EXPECT_EQ(pool.ReplyBudget()->Held(), 0u);

    // A reply that fits arrives; once the others hold all but a few bytes, it fails as they did.
    Outcome fits, over;
    NewClient(fits, pool)->Get(Url("/ajax/missing"), {});
    ASSERT_TRUE(WaitUntil([&] { return fits.destroyed; }));
    EXPECT_EQ(fits.error, 0);
    EXPECT_EQ(fits.body, "no such page");
    // Leaves 4 bytes free. The 12-byte body "no such page" cannot fit, so this reply fails with
    // the same error as the endless ones.
    ASSERT_TRUE(pool.ReplyBudget()->Take(kBudget - 4));
    NewClient(over, pool)->Get(Url("/ajax/missing"), {});
    ASSERT_TRUE(WaitUntil([&] { return over.destroyed; }));
    EXPECT_EQ(over.error, -8);
    // The failed reply gave back whatever it took, leaving exactly the manual hold.
    EXPECT_EQ(pool.ReplyBudget()->Held(), kBudget - 4);
    // Returns the manual hold so the pool ends at zero.
    pool.ReplyBudget()->Give(kBudget - 4);
}

TEST_F(RequestClientTest, ServersThatNeverAnswerDoNotHoldUpRequestsToOthers)
{
    auto silent = std::make_unique<StandinRawListener>(StandinRawListener::Mode::Silent);
    ASSERT_TRUE(silent->Start());
    // More than a pool of the machine's size, or of the requests' own, could run at once.
    std::vector<Outcome> hanging(std::max(QThread::idealThreadCount(), HvRequestPool::kRequestThreads) + 1);
    for (Outcome& outcome : hanging)
        NewClient(outcome)->Get(silent->Origin() + "/never", {});
    // Uses the same default pool as the hanging requests, yet must complete while they are still
    // waiting.
    NewClient()->Get(Url("/ajax/missing"), {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.body, "no such page");
    EXPECT_TRUE(std::all_of(hanging.begin(), hanging.end(), [](const Outcome& o) { return o.calls == 0; }));

    // Once the silent server is gone, every request ends.
    silent.reset();
    ASSERT_TRUE(WaitUntil(
        [&] { return std::all_of(hanging.begin(), hanging.end(), [](const Outcome& o) { return o.destroyed; }); }));
    for (const Outcome& outcome : hanging)
        EXPECT_LT(outcome.error, 0);
}

TEST(NetErrorFromCurlCode, MapsToBrowserNetworkErrors)
{
    // 0 maps to 0, which the tests treat as success. 99, not among the listed codes, falls back to
    // -2.
    EXPECT_EQ(NetErrorFromCurlCode(0), 0);
    EXPECT_EQ(NetErrorFromCurlCode(7), -102);
    EXPECT_EQ(NetErrorFromCurlCode(6), -105);
    EXPECT_EQ(NetErrorFromCurlCode(28), -7);
    EXPECT_EQ(NetErrorFromCurlCode(47), -310);
    EXPECT_EQ(NetErrorFromCurlCode(42), -311);
    EXPECT_EQ(NetErrorFromCurlCode(60), -202);
    EXPECT_EQ(NetErrorFromCurlCode(99), -2);
}

} // namespace

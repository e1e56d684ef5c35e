#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <mutex>

#include "services/hv_request_client.h"

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "services_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* const app = new QCoreApplication(argc, argv);
    return *app;
}

// Answers from a table of URL -> response and records what was sent, from any thread.
class TableTransport : public IHvHttpTransport {
public:
    explicit TableTransport(std::map<std::string, HvHttpResponse> answers) : m_answers(std::move(answers)) {}

    HvHttpResponse Send(const HvHttpRequest& request) override
    {
        std::lock_guard lock(m_mutex);
        m_sent.push_back(request);
        const auto found = m_answers.find(request.url);
        return found == m_answers.end() ? HvHttpResponse{-102, 0, {}, {}} : found->second;
    }
    std::vector<HvHttpRequest> Sent()
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, HvHttpResponse> m_answers;
    std::vector<HvHttpRequest> m_sent;
};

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
    void OnComplete(int errorCode, const std::string& body) override
    {
        ++m_outcome.calls;
        m_outcome.error = errorCode;
        m_outcome.body = body;
        m_outcome.onGuiThread = QThread::currentThread() == App().thread();
    }

private:
    Outcome& m_outcome;
};

class RequestClientTest : public testing::Test {
protected:
    void SetUpServices(std::map<std::string, HvHttpResponse> answers, std::string cookie = "JSESSIONID=abc;path=/")
    {
        App();
        m_transport = std::make_shared<TableTransport>(std::move(answers));
        m_services = std::make_shared<HvRequestServices>(HvRequestServices{
            m_transport,
            [](std::string_view url) { return url.starts_with("http://trusted.test/"); },
            [cookie](const std::string&) { return cookie; }});
    }

    std::shared_ptr<HvCefRequestClient> NewClient()
    {
        return HvCefRequestClient::Create(m_services, std::make_unique<RecordingCallback>(m_outcome));
    }

    // Runs the event loop until the callback is gone (called and dropped, or dropped at once).
    void WaitUntilDone()
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (m_outcome.destroyed)
                loop.quit();
        });
        poll.start(5);
        if (!m_outcome.destroyed)
            loop.exec();
    }

    std::shared_ptr<TableTransport> m_transport;
    std::shared_ptr<HvRequestServices> m_services;
    Outcome m_outcome;
};

TEST_F(RequestClientTest, UntrustedHostIsNeverSentAndItsCallbackNeverCalled)
{
    SetUpServices({});
    NewClient()->Get("http://elsewhere.test/x", {});
    EXPECT_TRUE(m_outcome.destroyed);
    EXPECT_EQ(m_outcome.calls, 0);
    EXPECT_TRUE(m_transport->Sent().empty());
}

TEST_F(RequestClientTest, ErrorStatusCompletesWithZeroAndBodyOnTheGuiThread)
{
    SetUpServices({{"http://trusted.test/missing", HvHttpResponse{0, 404, {}, "not here"}}});
    NewClient()->Get("http://trusted.test/missing", {{"Accept", "*/*"}});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error, 0);
    EXPECT_EQ(m_outcome.body, "not here");
    EXPECT_TRUE(m_outcome.onGuiThread);
    const auto sent = m_transport->Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers, (HvNameValueList{{"Accept", "*/*"}, {"Cookie", "JSESSIONID=abc;path=/"}}));
}

TEST_F(RequestClientTest, ShortCookieTextSendsNoHeaderAndPostCarriesItsBody)
{
    SetUpServices({{"http://trusted.test/save", HvHttpResponse{0, 200, {}, "saved"}}}, "a=1");
    NewClient()->Post("http://trusted.test/save", "a=x+y", {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.body, "saved");
    const auto sent = m_transport->Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "a=x+y");
    EXPECT_TRUE(sent[0].headers.empty());
}

TEST_F(RequestClientTest, RedirectToUntrustedHostIsNotFollowed)
{
    SetUpServices({{"http://trusted.test/go", HvHttpResponse{0, 302, "http://elsewhere.test/steal", "moved"}}});
    NewClient()->Get("http://trusted.test/go", {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error, HvNetError::kUnsafeRedirect);
    EXPECT_EQ(m_outcome.body, "");
    EXPECT_EQ(m_transport->Sent().size(), 1u);
}

TEST_F(RequestClientTest, NetworkFailureReachesTheCallback)
{
    SetUpServices({});
    NewClient()->Get("http://trusted.test/unanswered", {});
    WaitUntilDone();
    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_EQ(m_outcome.error, -102);
}

} // namespace

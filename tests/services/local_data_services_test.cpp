#include <gtest/gtest.h>

#include <QJsonArray>

#include "support/core_app.h"
#include "support/wait_until.h"
#include "services/hv_local_data.h"
#include "services/hv_local_store.h"
#include "support/scripted_open_file_dialog.h"
#include "standin/routes.h"
#include "standin/standin_server.h"
#include "support/scratch_folder.h"

namespace {

// Page functions kept for later calls: records each call, and whether the function was dropped
// unused.
struct PageFunctionLog {
    // WaitForCallbacks balances these counts: a kept function is settled once it shows up in calls
    // or in dropped.
    int kept = 0;
    int dropped = 0;
    std::vector<QJsonArray> calls;
};

class RecordingPageCallback : public IHvPageCallback {
public:
    explicit RecordingPageCallback(PageFunctionLog& log) : m_log(log) {}
    ~RecordingPageCallback() override
    {
        // A function destroyed without a call counts as dropped, so a request that never starts
        // still lets WaitForCallbacks finish.
        if (!m_called)
            ++m_log.dropped;
    }
    void Call(const QJsonArray& arguments) override
    {
        m_called = true;
        m_log.calls.push_back(arguments);
    }

private:
    PageFunctionLog& m_log;
    bool m_called = false;
};

class RecordingCallbacks : public IHvCallbackSource {
public:
    explicit RecordingCallbacks(PageFunctionLog& log) : m_log(log) {}
    std::unique_ptr<IHvPageCallback> KeepCallback(const HvJsValue& function) override
    {
        // Anything but a function is not kept, so kept counts only real page functions.
        if (!function.IsFunction())
            return nullptr;
        ++m_log.kept;
        return std::make_unique<RecordingPageCallback>(m_log);
    }

private:
    PageFunctionLog& m_log;
};

// Short builders for the engine's argument values: text, a function, and an object with its
// properties.
HvJsValue S(std::string text)
{
    HvJsValue value;
    value.kind = HvJsKind::String;
    value.text = std::move(text);
    return value;
}

HvJsValue F()
{
    HvJsValue value;
    value.kind = HvJsKind::Function;
    value.callbackId = 1;
    return value;
}

HvJsValue O(std::vector<HvJsProperty> properties)
{
    HvJsValue value;
    value.kind = HvJsKind::Object;
    value.properties = std::move(properties);
    return value;
}

class LocalDataServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        CoreApp();
        // Port 0 lets a free port be taken; the frame URL then points into the server's /ajax/
        // folder, so relative URLs resolve there, e.g. "get" to /ajax/get.
        ASSERT_TRUE(m_server.Start(0));
        m_frameUrl = m_server.Origin() + "/ajax/page.html";
    }

    void Ajax(std::vector<HvJsValue> arguments)
    {
        // The source lives only for this call; the callbacks it makes hold the log, not the
        // source.
        RecordingCallbacks callbacks(m_log);
        m_services.NativeAjax(HvNativeAjaxCall{arguments, m_frameUrl, callbacks});
    }

    // Waits until every kept page function has been called or dropped.
    void WaitForCallbacks()
    {
        // A request still running keeps the wait going until its function is either called or
        // dropped.
        ASSERT_TRUE(WaitUntil([this] { return int(m_log.calls.size()) + m_log.dropped == m_log.kept; }));
    }

    ScratchFolder m_folder;
    HvLocalStore m_store{m_folder.File("vks.dat")};
    ScriptedOpenFileDialog m_dialog;
    StandinServer m_server;
    std::string m_frameUrl;
    HvLocalDataServices m_services{m_store, m_dialog,
                                   std::make_shared<HvRequestServices>(HvRequestServices{
                                       [](std::string_view url) { return url.starts_with("http://127.0.0.1:"); },
                                       [](const std::string&) { return std::string("JSESSIONID=S1;path=/"); }})};
    PageFunctionLog m_log;
};

TEST_F(LocalDataServicesTest, DigestOfTheTextsUtf8Bytes)
{
    EXPECT_EQ(m_services.GetMd5FromString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(m_services.GetMd5FromString("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST_F(LocalDataServicesTest, StorageAndFileChoiceGoToTheirCommands)
{
    EXPECT_EQ(m_services.SetStorageValue("https://example.com/a", "k", "v"), "ok");
    // The page's key "k" is not used as it stands: the value lands under another key, and another
    // URL of the same host reads it back.
    EXPECT_EQ(m_store.Get("f36eac7d92c0b40bd240d0adf7db321e"), "v");
    EXPECT_EQ(m_services.GetStorageValue("https://example.com/b", "k"), "v");

    m_dialog.Answer("/tmp/a.txt");
    const std::optional<std::string> reply = m_services.SelectLocalFiles("T|*.txt||");
    ASSERT_TRUE(reply);
    // The reply begins {"id":" (7 characters), followed by the 38-character braced id, so this
    // cuts out exactly the id.
    const std::string id = reply->substr(7, 38);
    EXPECT_EQ(m_services.LocalFiles().PathOfFileId(id), "/tmp/a.txt");
}

TEST_F(LocalDataServicesTest, GetWordAndFunctionFetchesTheRelativeUrlGet)
{
    // With a function second, "get" is taken as the URL, which resolves against page.html to
    // /ajax/get.
    Ajax({S("get"), F()});
    WaitForCallbacks();
    ASSERT_EQ(m_log.calls.size(), 1u);
    EXPECT_EQ(m_log.calls[0].at(0).toInt(), 0);
    m_server.Stop();
    EXPECT_EQ(m_server.CountRequests("/ajax/get"), 1u);
}

TEST_F(LocalDataServicesTest, FormPostResolvesAgainstTheCallingFrameAndCallsBack)
{
    // Post with data and a function: the object becomes the encoded body, and the function is
    // called once with the reply.
    Ajax({S("POST"), S("echo?x=1"), O({{"a", S("x y")}, {"b", S("1&2")}}), F()});
    WaitForCallbacks();
    ASSERT_EQ(m_log.calls.size(), 1u);
    // The reply text joins with bars the method, the cookie text from the request services, the
    // two form headers and the encoded body.
    EXPECT_EQ(m_log.calls[0],
              (QJsonArray{
                  0, QStringLiteral("POST|JSESSIONID=S1;path=/|application/x-www-form-urlencoded; charset=UTF-8|"
                                    "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8|a=x+y&b=1%262")}));
}

TEST_F(LocalDataServicesTest, BodyWithNulReachesThePageWhole)
{
    Ajax({S("/ajax/nul"), F()});
    WaitForCallbacks();
    ASSERT_EQ(m_log.calls.size(), 1u);
    // Twelve bytes, "before", the NUL and "after", so the page gets the text past the NUL too.
    EXPECT_EQ(m_log.calls[0].at(1).toString(), QString::fromUtf8("before\0after", 12));
}

TEST_F(LocalDataServicesTest, NoFormSendsNothingAndKeepsNoFunction)
{
    // Mixed-case "Get" and a get with data fit no form, so nothing is sent and no function is
    // kept.
    Ajax({S("Get"), S("/ajax/echo")});
    Ajax({S("get"), S("/ajax/echo"), O({}), F()});
    EXPECT_EQ(m_log.kept, 0);
    // A request sent afterwards is the first the server sees.
    Ajax({S("/ajax/missing"), F()});
    WaitForCallbacks();
    m_server.Stop();
    EXPECT_EQ(m_server.CountRequests("/ajax/echo"), 0u);
}

TEST_F(LocalDataServicesTest, UntrustedOrUncombinableUrlDropsTheFunctionUncalled)
{
    Ajax({S("http://localhost:" + std::to_string(m_server.Port()) + "/ajax/echo"), F()});
    m_frameUrl = "about:blank";
    // about:blank gives no base to combine a relative URL with.
    Ajax({S("relative"), F()});
    // Both functions are kept before the URL is checked, then dropped uncalled, and no request
    // reaches the server.
    EXPECT_EQ(m_log.kept, 2);
    EXPECT_EQ(m_log.dropped, 2);
    EXPECT_TRUE(m_log.calls.empty());
    m_server.Stop();
    EXPECT_TRUE(m_server.Requests().empty());
}

} // namespace

/*
 * Tests HvCefClientV8Handler, which turns a described call into service calls, without a browser.
 * Harness builds it over recording doubles with a fixed program path, command line argument and
 * set of trusted origins. Call runs a call as if from a frame URL through Execute, while the
 * HandlePrompt tests feed the raw prompt form: origin, marked message and JSON description.
 * Effects merges every double's records in a fixed order, so a single comparison covers all that a
 * call did. The tables restate the function table: what reaches each service, which argument
 * counts are refused, and which descriptions are read as no call.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include <functional>
#include <new>
#include <stdexcept>

#include "bridge/hv_cef_client_v8_handler.h"
#include "fake_calling_page.h"
#include "support/fake_main_window.h"
#include "js_values.h"
#include "support/fake_process_control.h"
#include "support/recording_message_box.h"
#include "support/recording_services.h"

namespace {

// The dispatcher with a double for everything it reaches.
struct Harness {
    Harness()
        : handler(services.Services(),
                  HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", "/NewInstance:http://a/"},
                  pages, HvTrustedOrigins({"127.0.0.1", ".school.example"}, "http://start.example:8080/top"))
    {
    }

    // The default frame URL is on the trusted host, so a call is refused only for its name or
    // arguments.
    std::optional<std::string> Call(const std::string& name, std::vector<HvJsValue> arguments,
                                    std::string frameUrl = "http://127.0.0.1/app/page.html")
    {
        // A new calling page for each call, writing to the shared log and reporting the shared
        // main frame URL.
        FakeCallingPage page(pages.log, pages.mainFrameUrl);
        return handler.Execute(HvBridgeCall{name, std::move(frameUrl), std::move(arguments)}, page);
    }

    // Everything the calls did, in one list: services, boxes, processes, the window and the page.
    std::vector<std::string> Effects() const
    {
        // The order is services, notices, started processes, termination, main window, then the
        // page log; expected lists follow it.
        std::vector<std::string> all = services.calls;
        for (const MessageBoxRequest& box : boxes.Shown())
            all.push_back("box " + box.text + "/" + box.caption);
        for (const auto& started : processes.started) {
            std::string line = "start " + started.program;
            for (const std::string& a : started.arguments)
                line += " " + a;
            all.push_back(line);
        }
        if (processes.terminatedWith)
            all.push_back("terminate " + std::to_string(*processes.terminatedWith));
        all.insert(all.end(), mainWindow.calls.begin(), mainWindow.calls.end());
        all.insert(all.end(), pages.log.begin(), pages.log.end());
        return all;
    }

    // Declared first, it is destroyed last, after the handler and services whose kept callbacks
    // still write to it.
    FakeCallingPages pages; // first: kept callbacks write to its log when they go
    RecordingServices services;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    FakeMainWindow mainWindow;
    HvCefClientV8Handler handler;
};

// Tests see the harness members directly, and all calls in one test share one set of records.
class Dispatcher : public ::testing::Test, public Harness {};

struct GoodCall {
    std::string name;
    std::vector<HvJsValue> arguments;
    std::vector<std::string> effects;
    std::optional<std::string> result;
};

TEST_F(Dispatcher, EachFunctionReadsItsArgumentsAndReachesItsService)
{
    const std::string main = "https://main.example/top.html";
    // Worked examples: '../doc.html' from /app/page.html gives /doc.html; 'next.html?a b' gives
    // /app/next.html?a%20b after the /NewInstance: prefix. Storage calls name the main frame's
    // URL, which main must equal, not the caller's.
    const std::vector<GoodCall> table = {
        {"viewRemoteWord", {S("u")}, {"ViewRemoteWord(u)"}, {}},
        {"editRemoteWord", {S("u"), S("up")}, {"EditRemoteWord(u,up)"}, {}},
        {"setBookmarkText", {S("b"), S("文字")}, {"SetBookmarkText(b,文字)"}, {}},
        {"liveUpdate", {S("http://x/i"), S("d")}, {"RunLiveUpdate(http://x/i,d)"}, {}},
        {"callNativeService", {S("{}")}, {"HandleNativeServiceRequestUtf8({})"}, "answer"},
        {"nativeAjax", {S("get"), S("u")}, {"NativeAjax(http://127.0.0.1/app/page.html,6,6)"}, {}},
        {"clearAllCache", {S("ignored")}, {"start /opt/hv/HvClinetV3.0 /clearCache", "terminate 0"}, {}},
        {"printEms", {S("L")}, {"PrintLayout(L)"}, {}},
        {"openUrlWithIE", {S("标题"), S("../doc.html")}, {"OpenIeWindow(标题,http://127.0.0.1/doc.html)"}, {}},
        // Effects are listed by double: the process's end, then the main window's tray icon.
        {"exitApplication", {}, {"terminate 0", "RemoveTrayIcon"}, {}},
        {"reloadPage", {S("x")}, {"reload bypassing cache"}, {}},
        {"setBookmarkImage", {S("b"), S("/p.png")}, {"SetBookmarkImage(b,/p.png)"}, {}},
        {"viewRemoteExcel", {S("u")}, {"ViewRemoteExcel(u)"}, {}},
        {"editRemoteExcel", {S("u"), S("up")}, {"EditRemoteExcel(u,up)"}, {}},
        {"viewRemotePpt", {S("u")}, {"ViewRemotePpt(u)"}, {}},
        {"editRemotePpt", {S("u"), S("up")}, {"EditRemotePpt(u,up)"}, {}},
        {"appendTextToEnd", {S("t")}, {"AppendTextToEnd(t)"}, {}},
        {"appendHtmlToEnd", {S("<b>h</b>")}, {"AppendHtmlToEnd(<b>h</b>)"}, {}},
        {"getMd5FromString", {S("abc")}, {"GetMd5FromString(abc)"}, "answer"},
        {"uploadLargeFile",
         {S("up"), S("{id}"), S("keep")},
         {"UploadLargeFile(up,{id},keep,http://127.0.0.1/app/page.html)"},
         "answer"},
        {"openBrowserInstance",
         {S("next.html?a b")},
         {"start /opt/hv/HvClinetV3.0 /NewInstance:http://127.0.0.1/app/next.html?a%20b"},
         {}},
        {"selectLocalFiles", {S("Images|*.png||"), S("second")}, {"SelectLocalFiles(Images|*.png||)"}, "answer"},
        {"showWindowMax", {}, {"ShowMaximized"}, {}},
        {"printTemplate", {S("L")}, {"PrintLayout(L)"}, {}},
        {"captureFaceFromCamera", {}, {"CaptureFaceFromCamera()"}, "answer"},
        {"printRemoteWord", {S("u"), B(false)}, {"PrintRemoteWord(u,false,true,true)"}, {}},
        {"printWordActiveDocument", {S("x")}, {"PrintWordActiveDocument()"}, {}},
        {"quitWordApp", {}, {"QuitWordApp()"}, {}},
        {"getCommandLineArguments", {S("x")}, {}, "/NewInstance:http://a/"},
        {"showWindowFullScreen", {}, {"message showWindowFullScreen 7 1"}, {}},
        {"setStorageValue", {S("k"), S("v")}, {"SetStorageValue(" + main + ",k,v)"}, "answer"},
        {"getStorageValue", {S("k")}, {"GetStorageValue(" + main + ",k)"}, "answer"},
        {"print", {S("x")}, {"box 抱歉，客户端暂不支持打印！/提示"}, {}},
        {"showWindowMin", {}, {"ShowMinimized"}, {}},
        {"reloadIframe", {S("frameA"), S("ignored")}, {"message reloadIframe frameA"}, {}},
    };
    // 35 rows, one per function, the same count as the binding's table.
    ASSERT_EQ(table.size(), 35u);
    for (const GoodCall& row : table) {
        SCOPED_TRACE(row.name);
        // A fresh harness per row keeps earlier rows' records out of this row's effects.
        Harness fresh;
        EXPECT_EQ(fresh.Call(row.name, row.arguments), row.result);
        EXPECT_EQ(fresh.Effects(), row.effects);
    }
}

struct CountRule {
    std::string name;
    // Each count listed here must give no result and no effect.
    std::vector<int> failing; // argument counts that must do nothing
    // One count the function accepts.
    int passing;
};

// The count conditions of the function table, restated: exactly n, at least n, or any; the
// printing functions need one argument or at least three; reloadIframe reads its first argument.
const std::vector<CountRule> kCountRules = {
    {"viewRemoteWord", {0, 2}, 1},
    {"editRemoteWord", {1, 3}, 2},
    {"setBookmarkText", {1, 3}, 2},
    {"liveUpdate", {1, 3}, 2},
    {"callNativeService", {0, 2}, 1},
    {"nativeAjax", {0}, 5},
    {"clearAllCache", {}, 3},
    {"printEms", {0, 2}, 4},
    {"openUrlWithIE", {1, 3}, 2},
    {"exitApplication", {}, 0},
    {"reloadPage", {}, 2},
    {"setBookmarkImage", {1, 3}, 2},
    {"viewRemoteExcel", {0, 2}, 1},
    {"editRemoteExcel", {1, 3}, 2},
    {"viewRemotePpt", {0, 2}, 1},
    {"editRemotePpt", {1, 3}, 2},
    {"appendTextToEnd", {0, 2}, 1},
    {"appendHtmlToEnd", {0, 2}, 1},
    {"getMd5FromString", {0, 2}, 1},
    {"uploadLargeFile", {2, 4}, 3},
    {"openBrowserInstance", {0, 2}, 1},
    {"selectLocalFiles", {0}, 2},
    {"showWindowMax", {}, 1},
    {"printTemplate", {0, 2}, 5},
    {"captureFaceFromCamera", {}, 1},
    {"printRemoteWord", {0, 1}, 6},
    {"printWordActiveDocument", {}, 4},
    {"quitWordApp", {}, 1},
    {"getCommandLineArguments", {}, 2},
    {"showWindowFullScreen", {}, 3},
    {"setStorageValue", {1, 3}, 2},
    {"getStorageValue", {0, 2}, 1},
    {"print", {}, 1},
    {"showWindowMin", {}, 2},
    {"reloadIframe", {0}, 1},
};

TEST_F(Dispatcher, AFailedCountConditionDoesNothing)
{
    // One row per function, so every function's count condition is covered.
    ASSERT_EQ(kCountRules.size(), 35u);
    for (const CountRule& rule : kCountRules) {
        for (int count : rule.failing) {
            SCOPED_TRACE(rule.name + " with " + std::to_string(count));
            // All calls share the fixture, so the empty Effects() after each one covers every
            // refused call so far.
            EXPECT_EQ(Call(rule.name, std::vector<HvJsValue>(static_cast<size_t>(count), S("a"))), std::nullopt);
            EXPECT_TRUE(Effects().empty());
        }
    }
}

TEST_F(Dispatcher, EveryFunctionAcceptsItsPassingCount)
{
    for (const CountRule& rule : kCountRules) {
        SCOPED_TRACE(rule.name);
        Harness fresh;
        const std::optional<std::string> result =
            fresh.Call(rule.name, std::vector<HvJsValue>(static_cast<size_t>(rule.passing), S("a")));
        // Accepted means the call answered or left at least one record.
        EXPECT_TRUE(result || !fresh.Effects().empty());
    }
}

TEST_F(Dispatcher, UnknownOrMisspelledNamesDoNothing)
{
    // Case, a trailing space and the internal object's name all count as unknown.
    for (const char* name : {"", "unknown", "Print", "getcommandlinearguments", "reloadIframe ", "__hvBridge"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Call(name, {S("a")}), std::nullopt);
    }
    EXPECT_TRUE(Effects().empty());
}

TEST_F(Dispatcher, PrintRemoteWordFillsAbsentFlagsWithTrue)
{
    const std::vector<std::pair<std::vector<HvJsValue>, std::string>> table = {
        {{S("u"), B(false)}, "PrintRemoteWord(u,false,true,true)"},
        {{S("u"), B(false), B(false)}, "PrintRemoteWord(u,false,false,true)"},
        {{S("u"), B(false), B(false), B(false)}, "PrintRemoteWord(u,false,false,false)"},
        {{S("u"), B(false), B(false), B(false), B(false)}, "PrintRemoteWord(u,true,true,true)"},
        // A flag of another kind reads as false, as the engine's accessor gives it.
        {{S("u"), S("yes"), I(1)}, "PrintRemoteWord(u,false,false,true)"},
    };
    for (const auto& [arguments, expected] : table) {
        services.calls.clear();
        Call("printRemoteWord", arguments);
        EXPECT_EQ(services.calls, std::vector<std::string>{expected});
    }
}

TEST_F(Dispatcher, LayoutPrintingReadsLayoutOffsetsAndTitle)
{
    const std::vector<std::tuple<std::string, std::vector<HvJsValue>, std::string>> table = {
        {"printTemplate", {S("L")}, "PrintLayout(L)"},
        {"printTemplate", {I(3), I(-4), S("L")}, "PrintLayout(L,x=3,y=-4)"},
        {"printTemplate", {I(3), I(4), S("L"), S("工资单")}, "PrintLayout(L,x=3,y=4,title=工资单)"},
        {"printTemplate", {I(3), I(4), S("L"), S("t"), S("u")}, "PrintLayout(L)"},
        {"printEms", {I(5), I(6), S("L")}, "PrintLayout(L,x=5,y=6)"},
        {"printEms", {I(5), I(6), S("L"), S("t")}, "PrintLayout(L)"},
        // Offsets of other kinds read as 0; an unsigned beyond 2^31 wraps.
        {"printEms", {S("5"), I(4294967295.0, HvJsKind::UInt), S("L")}, "PrintLayout(L,x=0,y=-1)"},
        {"printEms", {I(1.5, HvJsKind::Double), B(true), S("L")}, "PrintLayout(L,x=0,y=0)"},
    };
    for (const auto& [name, arguments, expected] : table) {
        services.calls.clear();
        Call(name, arguments);
        EXPECT_EQ(services.calls, std::vector<std::string>{expected}) << name;
    }
}

TEST_F(Dispatcher, TextArgumentsOfAnotherKindReadAsEmptyText)
{
    Call("viewRemoteWord", {I(12)});
    Call("setBookmarkText", {Undefined(), B(true)});
    // An empty URL resolves to the calling frame's own URL.
    Call("openBrowserInstance", {I(1)}, "http://127.0.0.1/a.html#top");
    EXPECT_EQ(Effects(), (std::vector<std::string>{"ViewRemoteWord()", "SetBookmarkText(,)",
                                                   "start /opt/hv/HvClinetV3.0 /NewInstance:http://127.0.0.1/a.html"}));
}

TEST_F(Dispatcher, OpenBrowserInstanceKeepsTheUrlOneCommandLineItem)
{
    Call("openBrowserInstance", {S("x.html?q=\"a b\"\t/clearCache")}, "http://127.0.0.1/dir/");
    ASSERT_EQ(processes.started.size(), 1u);
    ASSERT_EQ(processes.started[0].arguments.size(), 1u);
    const std::string& argument = processes.started[0].arguments[0];
    // No space, tab or quote may remain, so the argument cannot split or close a quoted item.
    EXPECT_EQ(argument.find_first_of(" \t\""), std::string::npos) << argument;
    EXPECT_EQ(argument.rfind("/NewInstance:http://127.0.0.1/dir/x.html?q=", 0), 0u) << argument;
    // A URL that cannot be resolved starts the instance with an empty URL.
    Call("openBrowserInstance", {S("x.html")}, "about:blank");
    // about:blank cannot be a base, so the prefix goes alone.
    EXPECT_EQ(processes.started.back().arguments, std::vector<std::string>{"/NewInstance:"});
}

TEST_F(Dispatcher, NativeAjaxKeepsTheCallbacksItsServiceHoldsAndNamesThemInTheAnswer)
{
    services.calls.clear();
    // The marker is the prompt's message and the JSON description its default value; the function
    // argument carries id 4.
    const std::optional<QString> answer = handler.HandlePrompt(
        nullptr, QUrl(QStringLiteral("http://127.0.0.1:8080")), QString::fromLatin1(kHvBridgePromptMarker),
        QStringLiteral(
            R"({"n":"nativeAjax","u":"http://127.0.0.1/p","a":[{"t":"string","v":"u"},{"t":"function","f":"fr","id":4}]})"));
    ASSERT_TRUE(answer);
    // The answer's k list names the ids of the callbacks the service kept.
    EXPECT_EQ(*answer, QStringLiteral(R"({"k":[4]})"));
    ASSERT_EQ(services.kept.size(), 1u);
    services.kept[0]->Call(QJsonArray{0, QStringLiteral("body")});
    // Calling the kept callback logs its id with its arguments as a JSON array.
    EXPECT_EQ(pages.log, std::vector<std::string>{R"(callback 4 [0,"body"])"});
}

struct OriginCase {
    const char* origin;
    bool trusted;
};

TEST_F(Dispatcher, OnlyTrustedOriginsReachTheFunctions)
{
    // In this order: no origin before any origin was trusted, untrusted ones after trusted ones.
    const OriginCase cases[] = {
        {"", false},
        {"http://127.0.0.1:18080", true},
        {"https://start.example", true},
        {"virero://welcome", true},
        {"http://localhost:9000", true},
        {"https://a.school.example", true},
        {"http://evil.example", false},
        {"http://127.0.0.2", false},
        {"null", false},
        {"file:///tmp/page.html", false},
        {"http://start.example.evil.example", false},
    };
    // The description's URL is the trusted host, but trust follows the origin given to
    // HandlePrompt, not this URL.
    const QString call = QStringLiteral(R"({"n":"getCommandLineArguments","u":"http://127.0.0.1/forged","a":[]})");
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(c.origin);
        const std::optional<QString> answer = handler.HandlePrompt(nullptr, QUrl(QString::fromUtf8(c.origin)),
                                                                   QString::fromLatin1(kHvBridgePromptMarker), call);
        ASSERT_TRUE(answer);
        // Trusted origins get the result under r; the others get "{}".
        EXPECT_EQ(*answer, c.trusted ? QStringLiteral(R"({"r":"/NewInstance:http://a/"})") : QStringLiteral("{}"));
    }
}

// The binding's own form: the description after the marker, the texts of its strings as the value.
TEST_F(Dispatcher, ACallDescribedAfterTheMarkerTakesItsTextsFromTheValue)
{
    const QString marker = QString::fromLatin1(kHvBridgePromptMarker);
    // Each n is a length into the prompt's value: "k值v" splits into "k" and "值v".
    const QString description = QStringLiteral(
        R"({"n":"setStorageValue","u":"http://127.0.0.1/p","a":[{"t":"string","n":1},{"t":"string","n":2}]})");
    EXPECT_EQ(handler.HandlePrompt(nullptr, QUrl(QStringLiteral("http://127.0.0.1")), marker + description,
                                   QString::fromUtf8("k值v")),
              QStringLiteral(R"({"r":"answer"})"));
    // Texts that do not fit the description: no call.
    EXPECT_EQ(handler.HandlePrompt(nullptr, QUrl(QStringLiteral("http://127.0.0.1")), marker + description,
                                   QStringLiteral("kv")),
              QStringLiteral("{}"));
    EXPECT_EQ(Effects(), std::vector<std::string>{"SetStorageValue(" + pages.mainFrameUrl + ",k,值v)"});
}

TEST_F(Dispatcher, PromptsThatAreNotCallsAreLeftToThePage)
{
    // A prompt without the marker is not answered, so the page's own prompt goes ahead.
    EXPECT_EQ(handler.HandlePrompt(nullptr, QUrl(QStringLiteral("http://127.0.0.1")), QStringLiteral("Your name?"),
                                   QStringLiteral("x")),
              std::nullopt);
    // A marked prompt whose call cannot be read is answered with undefined.
    for (const char* text : {"", "not json", "[]", R"({"n":5,"a":[]})", R"({"n":"print"})"})
        EXPECT_EQ(handler.HandlePrompt(nullptr, QUrl(QStringLiteral("http://127.0.0.1")),
                                       QString::fromLatin1(kHvBridgePromptMarker), QString::fromUtf8(text)),
                  QStringLiteral("{}"))
            << text;
    EXPECT_TRUE(Effects().empty());
}

// What a service throws fails that call alone: the page gets undefined and the next call is served.
TEST_F(Dispatcher, AnExceptionFromAServiceFailsItsCallOnly)
{
    // Trusted, so only the thrown faults cause the refused answers below.
    const QUrl origin(QStringLiteral("http://127.0.0.1"));
    const QString marker = QString::fromLatin1(kHvBridgePromptMarker);
    const QString call =
        QStringLiteral(R"({"n":"getMd5FromString","u":"http://127.0.0.1/p","a":[{"t":"string","v":"a"}]})");
    const std::function<void()> faults[] = {
        [] { throw std::runtime_error("Exceeded stackLimit"); },
        [] { throw std::bad_alloc(); },
        [] { throw 7; },
    };
    for (const auto& fault : faults) {
        services.fault = fault;
        // Each kind of throw, standard or not, gives "{}".
        EXPECT_EQ(handler.HandlePrompt(nullptr, origin, marker, call), QStringLiteral("{}"));
        // The next call still runs and returns as usual.
        EXPECT_EQ(Call("printTemplate", {S("L")}), std::nullopt);
    }
    services.fault = nullptr;
    // With the fault removed, the same call answers again.
    EXPECT_EQ(handler.HandlePrompt(nullptr, origin, marker, call), QStringLiteral(R"({"r":"answer"})"));
}

// Call descriptions a hostile page could send through a raw prompt(): read as no call.
TEST_F(Dispatcher, HostileCallDescriptionsAreNoCalls)
{
    // A valid name whose argument array holds one array nested 1100 levels deep.
    const QString deepArgument = QStringLiteral(R"({"n":"getMd5FromString","a":[)") +
                                 QStringLiteral("[").repeated(1100) + QStringLiteral("]").repeated(1100) +
                                 QStringLiteral("]}");
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"nested 1100 deep", QStringLiteral("[").repeated(1100) + QStringLiteral("]").repeated(1100)},
        {"an argument nested 1100 deep", deepArgument},
        {"objects nested 100000 deep",
         QStringLiteral(R"({"a":)").repeated(100000) + QStringLiteral("1") + QStringLiteral("}").repeated(100000)},
        {"an unterminated string of 16 MiB", QStringLiteral(R"({"n":")") + QString(16 << 20, QLatin1Char('A'))},
        {"arguments of another type", QStringLiteral(R"({"n":"getMd5FromString","a":{"0":"a"}})")},
        {"a name of another type", QStringLiteral(R"({"n":["getMd5FromString"],"a":[]})")},
    };
    // Each row must be answered "{}", with no effect at all.
    for (const auto& row : rows)
        EXPECT_EQ(handler.HandlePrompt(nullptr, QUrl(QStringLiteral("http://127.0.0.1")),
                                       QString::fromLatin1(kHvBridgePromptMarker), row.text),
                  QStringLiteral("{}"))
            << row.name;
    EXPECT_TRUE(Effects().empty());
}

} // namespace

/*
 * Drives the bridge's page binding end to end in a real web engine page set up by the BridgeGui
 * fixture. The page has a main frame (the empty frame name) and frames named "same", "cross" and
 * "evil", each of which the tests reach with EvalIn or CallIn. After each call the tests read what
 * the recording doubles for services, message boxes, processes and the main window saw, and what
 * the main page's load counters say. A test that expects calls to do nothing ends with
 * AllowedCallArrives, so the absence of effects is checked only once any effect of those calls
 * would have arrived.
 */
#include "support/bridge_gui_harness.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "bridge/hv_bridge_functions.h"

namespace {

// The frames every binding check runs in: the main frame, a frame of the same site, a trusted
// frame of another site, and a frame of an untrusted site, which still gets the binding but whose
// calls must do nothing.
const QStringList kFrames = {QString(), QStringLiteral("same"), QStringLiteral("cross"), QStringLiteral("evil")};
// The record RecordingServices keeps for appendTextToEnd('after'); the no-effect tests expect it
// to be the only record.
const std::string kAllowedCall = "AppendTextToEnd(after)";

// After calls that must have no effect: one that must, from the main frame through the same entry,
// waited for. Once it has arrived, an effect of the calls before it would have arrived too.
bool AllowedCallArrives(QWebEnginePage* page, const RecordingServices& services)
{
    // The empty frame name selects the main frame; CallIn's result is not needed here, only the
    // record the call leaves.
    CallIn(page, "", "appendTextToEnd('after')");
    // Polls until the newest service record is the allowed call; ASSERT_TRUE on the result fails
    // the test when it does not come within the wait.
    return WaitUntil([&] { return !services.calls.empty() && services.calls.back() == kAllowedCall; });
}

// Checks that every frame, untrusted included, has the three values and one property per entry of
// HvBridgeFunctions with the right descriptor.
TEST_F(BridgeGui, EveryFrameHasTheValuesAndAllFunctions)
{
    QStringList names;
    // The name is built from its data and size, so it does not need to end in a null character.
    for (const HvBridgeFunctionInfo& info : HvBridgeFunctions())
        names << QString::fromLatin1(info.name.data(), static_cast<qsizetype>(info.name.size()));
    // A JSON array of strings is also a JavaScript array literal, so it can stand in for %1 in the
    // script below.
    const QString namesJson = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson());
    for (const QString& frame : kFrames) {
        SCOPED_TRACE(frame.toStdString());
        EXPECT_EQ(EvalIn(page, frame, "clientApplicationName").toString(), QStringLiteral("VIRERO-PKM"));
        // The typeof prefix makes a number fail: a numeric version would give "number6.4".
        EXPECT_EQ(EvalIn(page, frame, "typeof clientApplicationVersion + clientApplicationVersion").toString(),
                  QStringLiteral("string6.4"));
        EXPECT_EQ(EvalIn(page, frame, "clientApplicationTitle").toString(), QStringLiteral("Kestrova"));
        // Every function, under its own name, writable, enumerable and deletable, like the values.
        const QString check = QStringLiteral(R"((function (names) {
            const bad = [];
            for (const n of names.concat(['clientApplicationName', 'clientApplicationVersion',
                                          'clientApplicationTitle'])) {
                const d = Object.getOwnPropertyDescriptor(window, n);
                const isValue = n.startsWith('clientApplication');
                if (!d || !d.writable || !d.enumerable || !d.configurable ||
                    (!isValue && (typeof d.value !== 'function' || d.value.name !== n)))
                    bad.push(n);
            }
            return bad.join(',');
        })(%1))")
                                  .arg(namesJson);
        // The script returns the failing names joined by commas, so an empty string means all
        // passed. Values need only be writable, enumerable and configurable; functions must also
        // be functions whose own name matches their property.
        EXPECT_EQ(EvalIn(page, frame, check).toString(), QString());
    }
    // The binding's table has 35 entries, the same count the dispatcher tests' tables check.
    EXPECT_EQ(names.size(), 35);
}

TEST_F(BridgeGui, PrintReplacesTheBrowsersPrintAndShowsTheNotice)
{
    EXPECT_EQ(CallIn(page, "", "window.print()"), QStringLiteral("undefined"));
    // Extra arguments do not stop print, and a call from a frame of another site shows the same
    // notice.
    EXPECT_EQ(CallIn(page, "cross", "print(1, 2)"), QStringLiteral("undefined"));
    // Exactly one notice per call; only the first one's text, caption and owner are checked.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "抱歉，客户端暂不支持打印！");
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    EXPECT_EQ(boxes.Shown()[0].owner, MsgOwner::MainWindow);
}

// Changes to a binding in one frame must not reach another frame's window, and a reloaded document
// starts over.
TEST_F(BridgeGui, AChangedOrDeletedBindingStaysInItsOwnContext)
{
    // The trailing 0 gives the script a plain number as its result.
    EvalIn(page, "cross", "delete window.clientApplicationName; window.nativeAjax = 5; 0");
    EXPECT_EQ(EvalIn(page, "cross", "typeof clientApplicationName + typeof nativeAjax").toString(),
              QStringLiteral("undefinednumber"));
    EXPECT_EQ(EvalIn(page, "", "typeof clientApplicationName + typeof nativeAjax").toString(),
              QStringLiteral("stringfunction"));
    // The frame's next document gets a fresh binding.
    EvalIn(page, "cross", "location.reload(); 0");
    // The load counter of each frame lives in the main page; cross loaded once at setup, so 2
    // means the reload finished.
    ASSERT_TRUE(WaitFor("loads.cross === 2"));
    EXPECT_EQ(EvalIn(page, "cross", "typeof clientApplicationName + typeof nativeAjax").toString(),
              QStringLiteral("stringfunction"));
}

// Each call from a trusted frame reaches its service with the arguments converted and with the
// values the dispatcher adds, such as resolved URLs and the main page's URL.
TEST_F(BridgeGui, CallsCarryTheirArgumentsAndResultsFromEveryTrustedFrame)
{
    const std::string origin = server.Origin();
    // The cross frame is served from localhost on the test server's port, so relative URLs given
    // there resolve against this address.
    const std::string cross = "http://localhost:" + std::to_string(server.Port()) + "/bridge/frame.html?cross";
    // CallIn reports a result as its type, a colon and its value; the configured command line
    // argument comes back as a string, and an extra argument changes nothing.
    EXPECT_EQ(CallIn(page, "", "getCommandLineArguments()"), QStringLiteral("string:/NewInstance:http://127.0.0.1/x"));
    EXPECT_EQ(CallIn(page, "cross", "getCommandLineArguments('ignored')"),
              QStringLiteral("string:/NewInstance:http://127.0.0.1/x"));
    // The two absent flags are filled with true, giving the record
    // PrintRemoteWord(u,false,true,true).
    EXPECT_EQ(CallIn(page, "same", "printRemoteWord('u', false)"), QStringLiteral("undefined"));
    // The offset 4.0 reaches the service as the integer 4; the record lists the layout first, then
    // x, y and title.
    EXPECT_EQ(CallIn(page, "cross", "printTemplate(3, 4.0, '{\"a\":[]}', '标题')"), QStringLiteral("undefined"));
    // '../doc.html' against /bridge/frame.html?cross climbs out of /bridge/ and gives
    // /doc.html?x=1 on the cross frame's host and port.
    EXPECT_EQ(CallIn(page, "cross", "openUrlWithIE('t', '../doc.html?x=1')"), QStringLiteral("undefined"));
    // The storage key is the main page's URL even though the call comes from the cross frame. The
    // NUL inside the value is kept: the expected std::string takes 5 bytes, three UTF-8 bytes for
    // the first character, then the NUL and v.
    EXPECT_EQ(CallIn(page, "cross", "setStorageValue('k', '值\\u0000v')"), QStringLiteral("string:answer"));
    // After JavaScript unescaping the text holds a quote, one backslash, a newline and a closing
    // script tag, and it reaches the service unchanged.
    EXPECT_EQ(CallIn(page, "", "appendTextToEnd('a\"b\\\\c\\n</script>')"), QStringLiteral("undefined"));
    // With no answer set, a function whose service answers gives undefined to the page.
    services.answer.reset();
    EXPECT_EQ(CallIn(page, "cross", "callNativeService('{}')"), QStringLiteral("undefined"));
    // getCommandLineArguments leaves no record, so the list holds the other six calls in the order
    // they were made.
    EXPECT_EQ(services.calls, (std::vector<std::string>{
                                  "PrintRemoteWord(u,false,true,true)",
                                  "PrintLayout({\"a\":[]},x=3,y=4,title=标题)",
                                  "OpenIeWindow(t,http://localhost:" + std::to_string(server.Port()) + "/doc.html?x=1)",
                                  "SetStorageValue(" + origin + "/bridge/main.html,k," + std::string("值\0v", 5) + ")",
                                  "AppendTextToEnd(a\"b\\c\n</script>)",
                                  "HandleNativeServiceRequestUtf8({})",
                              }));
}

// Each function called with a count its condition refuses, and names that are not functions.
TEST_F(BridgeGui, WrongCountsAndUnknownNamesGiveUndefinedWithoutEffectOrException)
{
    // Each argument list here has a count that kCountRules lists as failing for its function.
    const std::vector<std::pair<const char*, const char*>> calls = {
        {"viewRemoteWord", "1, 2"}, {"editRemoteWord", "1"},         {"setBookmarkText", "1, 2, 3"},
        {"liveUpdate", ""},         {"callNativeService", ""},       {"nativeAjax", ""},
        {"printEms", "'a', 'b'"},   {"openUrlWithIE", "'t'"},        {"setBookmarkImage", "1"},
        {"viewRemoteExcel", ""},    {"editRemoteExcel", "1, 2, 3"},  {"viewRemotePpt", "1, 2"},
        {"editRemotePpt", "1"},     {"appendTextToEnd", ""},         {"appendHtmlToEnd", "1, 2"},
        {"getMd5FromString", ""},   {"uploadLargeFile", "1, 2"},     {"openBrowserInstance", "'a', 'b'"},
        {"selectLocalFiles", ""},   {"printTemplate", "'a', 'b'"},   {"printRemoteWord", "'u'"},
        {"setStorageValue", "'k'"}, {"getStorageValue", "'k', 'v'"}, {"reloadIframe", ""},
    };
    // Runs in the main frame and in the trusted frame of another site, where a call must also
    // cross to another renderer.
    for (const QString& frame : {QString(), QStringLiteral("cross")}) {
        for (const auto& [nameText, argumentsText] : calls) {
            const QString name = QString::fromUtf8(nameText);
            const QString arguments = QString::fromUtf8(argumentsText);
            SCOPED_TRACE(
                QString(name + QStringLiteral("(") + arguments + QStringLiteral(") in ") + frame).toStdString());
            // Undefined rather than an exception: a refused count is silent.
            EXPECT_EQ(CallIn(page, frame, name + QStringLiteral("(") + arguments + QStringLiteral(")")),
                      QStringLiteral("undefined"));
        }
        // A page can send a call of any name straight through prompt(); unknown names do nothing.
        const QString forged = QStringLiteral("prompt(%1, %2)")
                                   .arg(JsLiteral(QString::fromLatin1(kHvBridgePromptMarker)),
                                        JsLiteral(QStringLiteral(R"({"n":"deleteEverything","u":"x","a":[]})")));
        // The raw prompt() carries the marker and a call description of an unknown name; the
        // dispatcher answers "{}", which the page receives as a string.
        EXPECT_EQ(CallIn(page, frame, forged), QStringLiteral("string:{}"));
    }
    // Only after this call has been recorded can the empty records below show that the refused
    // calls did nothing.
    ASSERT_TRUE(AllowedCallArrives(page, services));
    EXPECT_EQ(services.calls, std::vector<std::string>{kAllowedCall});
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(processes.started.empty());
    // Every frame, including the one whose name holds quotes and markup, loaded once, so the
    // refused reloadIframe() call reloaded nothing.
    EXPECT_EQ(EvalIn(page, "", kLoadsScript).toString(),
              QStringLiteral(R"([["cross",1],["evil",1],["q\"'</script><b>",1],["same",1]])"));
}

// The evil frame has its own binding, so its calls return undefined without an exception, but none
// reaches a service.
TEST_F(BridgeGui, CallsFromAnUntrustedFrameHaveNoEffect)
{
    // The calls cover a result, a notice, ending the program, a service, starting a process, the
    // window, and reloading a frame or the page.
    for (const QString& call :
         {QStringLiteral("getCommandLineArguments()"), QStringLiteral("print()"), QStringLiteral("exitApplication()"),
          QStringLiteral("viewRemoteWord('u')"), QStringLiteral("openBrowserInstance('x')"),
          QStringLiteral("showWindowMin()"), QStringLiteral("reloadIframe('same')"), QStringLiteral("reloadPage()")}) {
        SCOPED_TRACE(call.toStdString());
        EXPECT_EQ(CallIn(page, "evil", call), QStringLiteral("undefined"));
    }
    // Not even with a forged calling URL.
    const QString forged = QStringLiteral("prompt(%1, %2)")
                               .arg(JsLiteral(QString::fromLatin1(kHvBridgePromptMarker)),
                                    JsLiteral(QString::fromStdString(R"({"n":"print","u":")" + server.Origin() +
                                                                     R"(/bridge/main.html","a":[]})")));
    // The forged prompt is still answered "{}", so the page sees an ordinary string.
    EXPECT_EQ(CallIn(page, "evil", forged), QStringLiteral("string:{}"));
    ASSERT_TRUE(AllowedCallArrives(page, services));
    EXPECT_EQ(services.calls, std::vector<std::string>{kAllowedCall});
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(processes.started.empty());
    // terminatedWith stays empty, so exitApplication() did not end the program.
    EXPECT_FALSE(processes.terminatedWith);
    EXPECT_TRUE(mainWindow.calls.empty());
    // The same frame still shows one load, so reloadIframe('same') from the evil frame did
    // nothing.
    EXPECT_EQ(EvalIn(page, "", "loads.same").toInt(), 1);
}

// The page's own frame, a frame of the same site in the same renderer, and a trusted frame of
// another site, which runs in a renderer of its own.
TEST_F(BridgeGui, AKeptFunctionRunsLaterInTheFrameThatGaveIt)
{
    for (const QString& frame : {QString(), QStringLiteral("same"), QStringLiteral("cross")}) {
        SCOPED_TRACE(frame.toStdString());
        // Cleared for each frame so that index 0 is the callback given by this frame.
        services.kept.clear();
        // received is a global of this frame's window, so results from another frame cannot land
        // in it.
        EvalIn(page, frame, "window.received = []; 0");
        EXPECT_EQ(
            CallIn(page, frame,
                   "nativeAjax('get', 'x', function (code, body) { received.push([code, body, this === window]); })"),
            QStringLiteral("undefined"));
        ASSERT_EQ(services.kept.size(), 1u);
        ASSERT_TRUE(services.kept[0]);
        // The array's items become the callback's arguments: code 0 and the body text.
        services.kept[0]->Call(QJsonArray{0, QStringLiteral("body \"文\"")});
        // The second argument makes WaitFor evaluate its condition in this frame rather than in
        // the main page.
        ASSERT_TRUE(WaitFor("received.length === 1", frame));
        // The third item checks that the callback runs with this set to the frame's window.
        EXPECT_EQ(EvalIn(page, frame, "JSON.stringify(received)").toString(),
                  QStringLiteral(R"([[0,"body \"文\"",true]])"));
        // It runs once only: a second function kept and called afterwards arrives alone.
        services.kept[0]->Call(QJsonArray{1, QStringLiteral("again")});
        CallIn(page, frame, "nativeAjax('get', 'x', function (code) { received.push(['after', code]); })");
        ASSERT_EQ(services.kept.size(), 2u);
        services.kept[1]->Call(QJsonArray{2});
        ASSERT_TRUE(WaitFor("received.length === 2", frame));
        EXPECT_EQ(EvalIn(page, frame, "JSON.stringify(received[1])").toString(), QStringLiteral(R"(["after",2])"));
    }
}

TEST_F(BridgeGui, AKeptFunctionOfADocumentThatWentAwayIsNotCalled)
{
    for (const QString& frame : {QStringLiteral("same"), QStringLiteral("cross")}) {
        SCOPED_TRACE(frame.toStdString());
        services.kept.clear();
        // The callback shows that it ran by loading an image, a request the test server counts
        // even after the document is gone.
        CallIn(page, frame, "nativeAjax('u', function () { new Image().src = '/bridge/called-after-reload'; })");
        ASSERT_EQ(services.kept.size(), 1u);
        // The counter before the reload, read from the main page; the wait below expects exactly
        // one more load.
        const int loads = EvalIn(page, "", QStringLiteral("loads.") + frame).toInt();
        EvalIn(page, frame, "location.reload(); 0");
        ASSERT_TRUE(WaitFor(QStringLiteral("loads.%1 === %2").arg(frame).arg(loads + 1)));
        // The callback belongs to the document that the reload replaced, so this call must go
        // nowhere.
        services.kept[0]->Call(QJsonArray{0, QString()});
        // A function of the new document, called the same way afterwards, runs.
        CallIn(page, frame, "nativeAjax('u', function () { new Image().src = '/bridge/called-after?' + Date.now(); })");
        ASSERT_EQ(services.kept.size(), 2u);
        // The expected count is one more than the count now, made by the new document's callback
        // alone.
        const std::size_t arrived = server.CountRequests("/bridge/called-after") + 1;
        services.kept[1]->Call(QJsonArray{0, QString()});
        ASSERT_TRUE(WaitUntil([&] { return server.CountRequests("/bridge/called-after") == arrived; }));
    }
    // Checked across both frames: neither replaced document's callback made its request.
    EXPECT_EQ(server.CountRequests("/bridge/called-after-reload"), 0u);
}

// The message that carries a callback to a frame of another site is taken only from the top window
// and only for an id that the frame issued: another frame that learned the frame's token, or the top
// page with an id never issued, runs nothing.
TEST_F(BridgeGui, ACallbackMessageFromAnotherWindowOrForAnotherIdRunsNothing)
{
    // The callback pushes to the cross frame's received array, so anything a forged message runs
    // would show up there.
    CallIn(page, "cross", "nativeAjax('get', 'x', function (code) { received.push(code); })");
    ASSERT_EQ(services.kept.size(), 1u);
    // The frame's token is read from its bridge object; the forged messages below carry it.
    const QString token = EvalIn(page, "cross", "__hvBridge.frame").toString();
    ASSERT_FALSE(token.isEmpty());
    // arg fills %1 with the token and leaves %2, so each send below chooses its own id.
    const QString message = QStringLiteral("{ hvFrame: %1, id: %2, args: [7] }").arg(JsLiteral(token));
    // The same-site and untrusted frames post with id 1, and the top page posts with id 2, which
    // the frame never issued.
    for (const QString& frame : {QStringLiteral("same"), QStringLiteral("evil")})
        EvalIn(page, frame,
               QStringLiteral("parent.frames.cross.postMessage(") + message.arg(1) + QStringLiteral(", '*'); 0"));
    EvalIn(page, "", QStringLiteral("frames.cross.postMessage(") + message.arg(2) + QStringLiteral(", '*'); 0"));
    // The kept callback itself still arrives, after them and alone.
    services.kept[0]->Call(QJsonArray{5});
    // Only the kept callback's value 5 is present, so none of the three messages ran anything.
    ASSERT_TRUE(WaitFor("received.length >= 1", "cross"));
    EXPECT_EQ(EvalIn(page, "cross", "JSON.stringify(received)").toString(), QStringLiteral("[5]"));
}

// A frame of an untrusted site reaches no native function through the windows of trusted documents:
// the top page, its parent, their frames, or a trusted frame it embeds itself. The engine keeps each
// site in its own renderer, so every such attempt fails.
TEST_F(BridgeGui, AnUntrustedFrameCannotCallThroughTheWindowsOfTrustedDocuments)
{
    // The untrusted frame embeds a frame of the trusted server origin, which loads and reports to
    // the top page's counters.
    EvalIn(page, "evil",
           QStringLiteral("const inner = document.createElement('iframe'); inner.id = 'inner'; "
                          "inner.name = 'inner'; inner.src = %1; document.body.appendChild(inner); 0")
               .arg(JsLiteral(QString::fromStdString(server.Origin() + "/bridge/frame.html?inner"))));
    ASSERT_TRUE(WaitFor("loads.inner === 1"));
    // Even calling prompt on the top window with a valid description must fail, since the window
    // belongs to another site.
    const QString forged = QStringLiteral("top.prompt(%1, %2)")
                               .arg(JsLiteral(QString::fromLatin1(kHvBridgePromptMarker)),
                                    JsLiteral(QString::fromStdString(
                                        R"({"n":"setStorageValue","u":")" + server.Origin() +
                                        R"(/bridge/main.html","a":[{"t":"string","v":"k"},{"t":"string","v":"v"}]})")));
    // The list covers direct property access, eval and Function on the top window, frames reached
    // through top and parent, and the embedded trusted frame's window.
    const QStringList calls = {
        QStringLiteral("top.setStorageValue('k', 'v')"),
        QStringLiteral("parent.nativeAjax('get', 'x', function () {})"),
        QStringLiteral("top.exitApplication()"),
        QStringLiteral("parent.print()"),
        forged,
        QStringLiteral("top.eval('showWindowMin()')"),
        QStringLiteral("top.Function('return openBrowserInstance(\"x\")')()"),
        QStringLiteral("top.frames.same.getCommandLineArguments()"),
        QStringLiteral("parent.frames.cross.setStorageValue('k', 'v')"),
        QStringLiteral("document.getElementById('inner').contentWindow.eval('setStorageValue(\"k\", \"v\")')"),
        QStringLiteral("document.getElementById('inner').contentWindow.reloadPage()"),
    };
    for (const QString& call : calls) {
        SCOPED_TRACE(call.toStdString());
        // CallIn reports a thrown error with an "exception:" prefix; each attempt must throw
        // rather than return.
        EXPECT_TRUE(CallIn(page, "evil", call).startsWith(QLatin1String("exception:")));
    }
    ASSERT_TRUE(AllowedCallArrives(page, services));
    EXPECT_EQ(services.calls, std::vector<std::string>{kAllowedCall});
    // Nothing was kept, so the parent.nativeAjax() call never reached the service.
    EXPECT_TRUE(services.kept.empty());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(processes.started.empty());
    EXPECT_FALSE(processes.terminatedWith);
    EXPECT_TRUE(mainWindow.calls.empty());
    // The inner frame loaded once and no frame or page was reloaded by the reloadPage() attempt.
    EXPECT_EQ(EvalIn(page, "", kLoadsScript).toString(),
              QStringLiteral(R"([["cross",1],["evil",1],["inner",1],["q\"'</script><b>",1],["same",1]])"));
}

} // namespace

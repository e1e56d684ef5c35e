// The document window's rules without a browser: the control's events and the close call, the
// external object's gate and answers, and objects handed to scripts, reached by member name.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <optional>

#include "support/scratch_folder.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "fake_document_window.h"
#include "document_window/hv_document_window_events.h"
#include "document_window/hv_document_window_external.h"
#include "document_window/hv_office_dso_framer_control.h"
#include "platform/automation/progid_registry.h"
#include "support/recording_message_box.h"

namespace {

// Records each page call as text of the form "name('a','b')" so tests can compare the calls that
// events cause as plain strings.
class RecordingPage final : public IHvPageFunctionCaller {
public:
    void CallPageFunction(const std::string& name, const std::vector<std::string>& arguments) override
    {
        std::string line = name + "(";
        for (size_t i = 0; i < arguments.size(); ++i)
            line += (i ? "," : "") + ("'" + arguments[i] + "'");
        calls.push_back(line + ")");
    }
    std::vector<std::string> calls;
};

// One row: the events raised in order, the page calls expected, and whether OnClose should then
// invoke a method on the control.
struct EventRow {
    const char* name;
    std::vector<DISPID> events;
    std::vector<std::string> pageCalls;
    bool closeInvoked;
};

TEST(DocumentControlEvents, OpenAndCloseEventsDriveThePageAndTheCloseCall)
{
    // Event 2 calls OnDocumentOpened with two empty arguments and event 3 calls OnDocumentClosed.
    // OnClose invokes the control only when the last of the two was an open, and events 5, 6 and 7
    // cause no page call.
    const EventRow rows[] = {
        {"no event", {}, {}, false},
        {"opened", {2}, {"OnDocumentOpened('','')"}, true},
        {"opened then closed", {2, 3}, {"OnDocumentOpened('','')", "OnDocumentClosed()"}, false},
        {"closed then opened", {3, 2}, {"OnDocumentClosed()", "OnDocumentOpened('','')"}, true},
        {"ignored events", {5, 6, 7}, {}, false},
    };
    for (const EventRow& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        const auto control = MakeCom<HvOfficeDsoFramerControl>();
        const auto events = MakeCom<HvDocumentWindowEvents>(page);
        // The connection advises the sink on the control while it lives, and the ASSERT ensures it
        // did before any event is raised.
        const HvDsoEventConnection connection(*control, *events);
        ASSERT_TRUE(connection.Connected());
        for (DISPID event : row.events)
            control->RaiseEvent(event, {});
        EXPECT_EQ(page.calls, row.pageCalls);
        events->OnClose(*control);
        // Exactly one invoke is expected while a document is still open and none otherwise; it is
        // a method call with dispatch id 0x10009 and no arguments.
        ASSERT_EQ(control->Invokes().size(), row.closeInvoked ? 1u : 0u);
        if (row.closeInvoked) {
            EXPECT_EQ(control->Invokes()[0].dispId, 0x10009);
            EXPECT_EQ(control->Invokes()[0].kind, InvokeKind::Method);
            EXPECT_EQ(control->Invokes()[0].argumentCount, 0u);
        }
    }
}

TEST(DocumentControlEvents, ByReferenceBooleansOfEvents5And6StayAsTheyWere)
{
    RecordingPage page;
    const auto control = MakeCom<HvOfficeDsoFramerControl>();
    const HvDsoEventConnection connection(*control, *MakeCom<HvDocumentWindowEvents>(page));
    // Event 5 receives its flag as a by-reference VARIANT and event 6 as a by-reference
    // VARIANT_BOOL, each starting with a value that any write would change.
    Variant cancel = Variant::Bool(true);
    VariantBool save = VARIANT_FALSE;
    control->RaiseEvent(5, {Variant(), Variant::ByRef(&cancel)});
    control->RaiseEvent(6, {Variant(), Variant::Bstr(u"x"), Variant::BoolRef(&save)});
    // Both keep their values and no page call is made, so the handler leaves these events alone.
    EXPECT_EQ(cancel, Variant::Bool(true));
    EXPECT_EQ(save, VARIANT_FALSE);
    EXPECT_TRUE(page.calls.empty());
}

TEST(DocumentControlEvents, AnEndedConnectionLetsTheSinkGoAndItsEventsReachNothing)
{
    RecordingPage page;
    const auto control = MakeCom<HvOfficeDsoFramerControl>();
    std::optional<HvDsoEventConnection> connection;
    // The events object is a temporary, so after this line only the connection point holds it.
    connection.emplace(*control, *MakeCom<HvDocumentWindowEvents>(page));
    ASSERT_EQ(control->AdvisedSinks(), 1); // the point holds the sink alive
    control->RaiseEvent(kDsoEventDocumentOpened, {});
    // Resetting the optional ends the connection and unadvises the sink, so the later close event
    // reaches no page.
    connection.reset();
    EXPECT_EQ(control->AdvisedSinks(), 0);
    control->RaiseEvent(kDsoEventDocumentClosed, {});
    EXPECT_EQ(page.calls, (std::vector<std::string>{"OnDocumentOpened('','')"}));
}

// Text that is not a JSON object parses to an empty object, which the tests read as "no answer".
QJsonObject Parsed(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

class DocumentWindowExternal : public testing::Test, protected DocumentWindowDoubles {
protected:
    // The external object trusts host "trusted.test" and the start URL's host, and its end
    // callback records each code so tests can see which end requests got through.
    DocumentWindowExternal()
        : methods(Context(), control),
          external(methods, HvTrustedOrigins({"trusted.test"}, "http://127.0.0.1:8080/start.html"),
                   [this](int code) { ends.push_back(code); })
    {
    }

    // Builds the JSON a page would send, adding "top" for whether it came from the top frame;
    // origin is the calling frame's and mainFrame the top page's URL.
    QJsonObject Call(const QString& origin, const QString& mainFrame, QJsonObject call, bool top = true)
    {
        call.insert(QStringLiteral("top"), top);
        return Parsed(external.HandleCall(QUrl(origin), QUrl(mainFrame),
                                          QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact))));
    }
    // A method call from the trusted main frame: "k" is "m", "n" is the method name and "a" the
    // argument list.
    QJsonObject Method(const QString& name, const QJsonArray& arguments = {})
    {
        return Call(kTrusted, kTrustedPage,
                    QJsonObject{{QStringLiteral("k"), QStringLiteral("m")},
                                {QStringLiteral("n"), name},
                                {QStringLiteral("a"), arguments}});
    }

    const QString kTrusted = QStringLiteral("http://trusted.test:81");
    const QString kTrustedPage = QStringLiteral("http://trusted.test:81/x/p.html");

    // methods must stay declared before external, because members are built in declaration order
    // and external is constructed from methods.
    HvWebBrowerGuiMethods methods;
    std::vector<int> ends;
    HvDocumentWindowExternal external;
};

struct GateRow {
    const char* name;
    QString origin;
    QString mainFrame;
    bool top;
    bool answered;
};

TEST_F(DocumentWindowExternal, OnlyTheMainFrameOfATrustedOriginIsAnswered)
{
    // A call is answered only from a top frame whose origin matches the main frame's and whose
    // host is trusted. The start URL's host is trusted on any port, here 9 against 8080. A
    // differing port, a look-alike suffix, a trusted frame in an untrusted page, a non-top frame
    // and file pages get nothing.
    const GateRow rows[] = {
        {"trusted main frame", kTrusted, kTrustedPage, true, true},
        {"start URL's host", QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9/p.html"), true,
         true},
        {"untrusted main frame", QStringLiteral("http://evil.test"), QStringLiteral("http://evil.test/p.html"), true,
         false},
        {"look-alike host", QStringLiteral("http://trusted.test.evil"),
         QStringLiteral("http://trusted.test.evil/p.html"), true, false},
        {"frame of another origin", QStringLiteral("http://trusted.test:82"), kTrustedPage, true, false},
        {"trusted frame in an untrusted page", kTrusted, QStringLiteral("http://evil.test/p.html"), true, false},
        {"same-origin frame", kTrusted, kTrustedPage, false, false},
        {"file page", QStringLiteral("file://"), QStringLiteral("file:///tmp/p.html"), true, false},
    };
    for (const GateRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QJsonObject answer = Call(row.origin, row.mainFrame,
                                        QJsonObject{{QStringLiteral("k"), QStringLiteral("m")},
                                                    {QStringLiteral("n"), QStringLiteral("getClientApplicationCode")}},
                                        row.top);
        EXPECT_EQ(answer.value(QStringLiteral("r")).toString(),
                  row.answered ? QStringLiteral("VIRERO-PKM") : QString());
        // A refused call gives an object with no "r" at all, rather than an "r" holding empty
        // text.
        EXPECT_EQ(answer.contains(QStringLiteral("r")), row.answered);
    }
    // An unknown method also gets an empty answer, even from the trusted main frame.
    EXPECT_TRUE(Method(QStringLiteral("noSuchMethod")).isEmpty());
}

TEST_F(DocumentWindowExternal, ResultsHaveTheMethodsTypes)
{
    // Methods without a result answer "r": null, even sleep with -5, and insertImageToDocument
    // with an ftp URL answers false.
    EXPECT_EQ(Method(QStringLiteral("sleep"), {-5}), (QJsonObject{{QStringLiteral("r"), QJsonValue::Null}}));
    EXPECT_EQ(Method(QStringLiteral("showWordApplication"), {QStringLiteral("a")}),
              (QJsonObject{{QStringLiteral("r"), QJsonValue::Null}}));
    EXPECT_EQ(Method(QStringLiteral("createWordApplication")), (QJsonObject{{QStringLiteral("r"), QJsonValue::Null}}));
    EXPECT_EQ(Method(QStringLiteral("insertImageToDocument"), {QString(), QStringLiteral("ftp://x/i.png")}),
              (QJsonObject{{QStringLiteral("r"), false}}));
    // A second createOfficeControl with other sizes returns the same handle as the first.
    const QJsonObject first = Method(QStringLiteral("createOfficeControl"), {1, 2, 3, 4});
    EXPECT_TRUE(first.value(QStringLiteral("r")).toObject().contains(QStringLiteral("o")));
    EXPECT_EQ(Method(QStringLiteral("createOfficeControl"), {5, 6, 7, 8}), first);
    // Only one pause is recorded, and it is 0 for the sleep of -5.
    EXPECT_EQ(platform.pauses, (std::vector<int>{0}));
}

TEST_F(DocumentWindowExternal, TheUploadCallbackTravelsAsDataAndArrivesIntact)
{
    // The reply holds quotes, "</script>", a newline and U+2028, all characters that would matter
    // inside script text.
    const QString reply = QStringLiteral("{\"success\":\"ok\",\"t\":\"\\\"q\\\" '</script>'\n\u2028x\"}");
    platform.upload = HvUploadOutcome{1, reply.toStdString()};
    const std::string file = cache.File("PKM1.doc");
    std::ofstream(cache.File("PKM1.tmp")) << "";
    const QJsonObject answer =
        Method(QStringLiteral("uploadFile"), {QStringLiteral("a.do"), QString::fromStdString(file),
                                              QStringLiteral("cb');alert(1);//"), QStringLiteral("extra\"</script>")});
    // The callback comes back as data under "c": "n" is the callback name exactly as given, and
    // "a" holds the extra argument followed by the unchanged server reply.
    EXPECT_EQ(answer.value(QStringLiteral("r")), QJsonValue(true));
    const QJsonObject call = answer.value(QStringLiteral("c")).toObject();
    EXPECT_EQ(call.value(QStringLiteral("n")).toString(), QStringLiteral("cb');alert(1);//"));
    EXPECT_EQ(call.value(QStringLiteral("a")).toArray(), (QJsonArray{QStringLiteral("extra\"</script>"), reply}));
}

TEST_F(DocumentWindowExternal, ButtonsEndTheWindowFromAnyMainFrameButNeverFromAFrame)
{
    Call(QStringLiteral("http://evil.test"), QStringLiteral("http://evil.test/p.html"),
         QJsonObject{{QStringLiteral("k"), QStringLiteral("end")}, {QStringLiteral("v"), 2}});
    Call(kTrusted, kTrustedPage, QJsonObject{{QStringLiteral("k"), QStringLiteral("end")}, {QStringLiteral("v"), 1}});
    Call(kTrusted, kTrustedPage, QJsonObject{{QStringLiteral("k"), QStringLiteral("end")}, {QStringLiteral("v"), 0}});
    Call(kTrusted, kTrustedPage, QJsonObject{{QStringLiteral("k"), QStringLiteral("end")}, {QStringLiteral("v"), 2}},
         false);
    Call(QStringLiteral("http://evil.test"), kTrustedPage,
         QJsonObject{{QStringLiteral("k"), QStringLiteral("end")}, {QStringLiteral("v"), 2}});
    // Only 2 and 1 arrive: an end request from any top frame whose origin matches its main frame
    // passes, whatever the host, while code 0, a non-top frame and a mismatched frame origin are
    // dropped.
    EXPECT_EQ(ends, (std::vector<int>{2, 1}));
}

TEST_F(DocumentWindowExternal, WordObjectsForwardReadsWritesAndCallsByName)
{
    word.options.bookmarks = {u"标题"};
    // Registers the test server under its ProgIDs so that createWordApplication makes an instance
    // of it; the bookmark set above is found later by "Item".
    word.Register(progIds);
    const QJsonValue app = Method(QStringLiteral("createWordApplication")).value(QStringLiteral("r"));
    ASSERT_TRUE(app.toObject().contains(QStringLiteral("o")));
    ASSERT_EQ(word.Instances().size(), 1u);
    TestWordApp& server = word.Last();
    // op aims a member access at an object handed out earlier by putting its handle under "o".
    const auto op = [&](const QJsonValue& on, QJsonObject call) {
        call.insert(QStringLiteral("o"), on.toObject().value(QStringLiteral("o")));
        return Call(kTrusted, kTrustedPage, call);
    };
    const auto get = [&](const QJsonValue& on, const char* name) {
        return op(on, {{QStringLiteral("k"), QStringLiteral("get")}, {QStringLiteral("n"), QString::fromUtf8(name)}});
    };
    const auto call = [&](const QJsonValue& on, const char* name, const QJsonArray& arguments) {
        return op(on, {{QStringLiteral("k"), QStringLiteral("call")},
                       {QStringLiteral("n"), QString::fromUtf8(name)},
                       {QStringLiteral("a"), arguments}});
    };

    // "get" answers "r" for a property, "set" answers an empty object, a name that is a method
    // answers "m": true, and an unknown name gets an empty answer.
    EXPECT_EQ(get(app, "Visible"), (QJsonObject{{QStringLiteral("r"), false}}));
    EXPECT_TRUE(op(app, {{QStringLiteral("k"), QStringLiteral("set")},
                         {QStringLiteral("n"), QStringLiteral("visible")},
                         {QStringLiteral("v"), true}})
                    .isEmpty()); // names in any case
    // The lowercase "visible" set the property, so member names resolve regardless of case.
    EXPECT_TRUE(server.Visible());
    EXPECT_EQ(get(app, "Quit"), (QJsonObject{{QStringLiteral("m"), true}}));
    EXPECT_TRUE(get(app, "Nothing").isEmpty());

    // Objects the calls return are handed out in turn; omitted arguments go as "missing".
    const std::string file = cache.File("报告.doc");
    std::ofstream(file) << "text";
    // Open gets the path, 0, 1 and thirteen {"u":1} objects to make 16 arguments, each {"u":1}
    // marking an omitted argument.
    QJsonArray openArguments{QString::fromStdString(file), 0, 1};
    while (openArguments.size() < 16)
        openArguments.append(QJsonObject{{QStringLiteral("u"), 1}});
    const QJsonValue documents = get(app, "Documents").value(QStringLiteral("r"));
    const QJsonValue document = call(documents, "Open", openArguments).value(QStringLiteral("r"));
    ASSERT_TRUE(document.toObject().contains(QStringLiteral("o")));
    EXPECT_NE(document, app);
    EXPECT_EQ(get(document, "Name"), (QJsonObject{{QStringLiteral("r"), QStringLiteral("报告.doc")}}));
    ASSERT_EQ(server.DocumentCount(), 1);
    EXPECT_TRUE(server.Document(0).readOnly);
    const std::vector<ArgRecord> opened = word.Log()->CallsOf("Documents", 19).at(0).args;
    // The fourth argument, marked as omitted, reached the server as the value 0x80020004.
    EXPECT_EQ(opened.at(3).value, "0x80020004");

    // An object handed out goes back to its server as itself.
    const QJsonValue bookmark =
        call(get(document, "Bookmarks").value(QStringLiteral("r")), "Item", {QStringLiteral("标题")})
            .value(QStringLiteral("r"));
    const QJsonValue range = get(bookmark, "Range").value(QStringLiteral("r"));
    const QJsonValue shapes = get(range, "InlineShapes").value(QStringLiteral("r"));
    // The range handle passed in goes back to the server as that range object: AddPicture returns
    // the same handle, and the server puts the picture at the "标题" bookmark.
    EXPECT_EQ(call(shapes, "AddPicture", {QStringLiteral("/p.jpg"), 0, 1, range}).value(QStringLiteral("r")), range);
    EXPECT_EQ(server.Document(0).pictures, (std::vector<std::pair<std::u16string, std::string>>{{u"标题", "/p.jpg"}}));

    // A value the property cannot take answers "e" with a code, as do calling a property as a
    // method and opening a missing file.
    EXPECT_EQ(op(app, {{QStringLiteral("k"), QStringLiteral("set")},
                       {QStringLiteral("n"), QStringLiteral("Visible")},
                       {QStringLiteral("v"), 1.5}}),
              (QJsonObject{{QStringLiteral("e"), QStringLiteral("0x80020005")}}));
    EXPECT_EQ(call(app, "Visible", {}), (QJsonObject{{QStringLiteral("e"), QStringLiteral("0x80020003")}}));
    openArguments[0] = QStringLiteral("/nonexistent/a.doc");
    EXPECT_EQ(call(documents, "Open", openArguments),
              (QJsonObject{{QStringLiteral("e"), QStringLiteral("0x80020009")}}));
    // Names first, then the member: unknown names and unconvertible values invoke nothing.
    EXPECT_EQ(word.Log()->Sequence(),
              (std::vector<std::string>{"Application.23", "Application.23", "Application.1105", "Application.6",
                                        "Documents.19", "Document.0", "Document.4", "Bookmarks.0", "Bookmark.1",
                                        "Range.319", "InlineShapes.100", "Application.23", "Documents.19"}));

    // An untrusted page cannot reach an object by its handle.
    QJsonObject foreign{{QStringLiteral("k"), QStringLiteral("get")},
                        {QStringLiteral("n"), QStringLiteral("Visible")},
                        {QStringLiteral("o"), app.toObject().value(QStringLiteral("o"))}};
    // Even a valid handle gets an empty answer when the call comes from an untrusted page.
    EXPECT_TRUE(Call(QStringLiteral("http://evil.test"), QStringLiteral("http://evil.test/p.html"), foreign).isEmpty());
}

} // namespace

// The document window's rules without a browser: the control's events and the close call, the
// external object's gate and answers, and objects handed to scripts, reached by member name.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "../services/temp_folder.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "fake_document_window.h"
#include "office/hv_document_window_events.h"
#include "office/hv_document_window_external.h"
#include "office/hv_office_dso_framer_control.h"
#include "platform/automation/progid_registry.h"
#include "support/recording_message_box.h"
#include "test_word_server.h"

namespace {

// Records each page call as text shaped like name('a','b'), so tests compare plain strings.
// Arguments are wrapped in single quotes without escaping.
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

struct EventRow {
    const char* name;
    std::vector<DISPID> events;
    std::vector<std::string> pageCalls;
    bool closeInvoked;
};

// In each row, events 2 and 3 give the open and close page calls. OnClose invokes method 0x10009
// with no arguments only when the last of those two events was 2. For example, "opened then
// closed" invokes nothing, while "closed then opened" invokes once.
TEST(DocumentControlEvents, OpenAndCloseEventsDriveThePageAndTheCloseCall)
{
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
        HvOfficeDsoFramerControl control;
        const auto events = std::make_shared<HvDocumentWindowEvents>(page);
        control.Advise(events);
        for (DISPID event : row.events)
            control.RaiseEvent(event, {});
        EXPECT_EQ(page.calls, row.pageCalls);
        // OnClose runs after every event of the row, so its choice depends on the state those
        // events left.
        events->OnClose(control);
        ASSERT_EQ(control.Invokes().size(), row.closeInvoked ? 1u : 0u);
        if (row.closeInvoked) {
            EXPECT_EQ(control.Invokes()[0].dispId, 0x10009);
            EXPECT_EQ(control.Invokes()[0].kind, InvokeKind::Method);
            EXPECT_EQ(control.Invokes()[0].argumentCount, 0u);
        }
    }
}

// Events 5 and 6 pass booleans by reference. The handler leaves both values as they were and calls
// nothing on the page.
TEST(DocumentControlEvents, ByReferenceBooleansOfEvents5And6StayAsTheyWere)
{
    RecordingPage page;
    HvOfficeDsoFramerControl control;
    control.Advise(std::make_shared<HvDocumentWindowEvents>(page));
    Variant cancel = Variant::Bool(true);
    Variant save = Variant::Bool(false);
    control.RaiseEvent(5, {Variant(), Variant::ByRef(&cancel)});
    control.RaiseEvent(6, {Variant(), Variant::Bstr(u"x"), Variant::ByRef(&save)});
    EXPECT_EQ(cancel, Variant::Bool(true));
    EXPECT_EQ(save, Variant::Bool(false));
    EXPECT_TRUE(page.calls.empty());
}

// QJsonDocument::fromJson yields a null document for empty or malformed text, and object() then
// gives an empty object. The tests treat that empty object as "no answer".
QJsonObject Parsed(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The members methods and ends are declared before external, so both exist when external is built
// from them. The end callback records every code the window was told to end with.
class DocumentWindowExternal : public testing::Test, protected DocumentWindowDoubles {
protected:
    DocumentWindowExternal()
        : methods(Context(), control),
          external(methods, HvTrustedOrigins({"trusted.test"}, "http://127.0.0.1:8080/start.html"),
                   [this](int code) { ends.push_back(code); })
    {
    }

    // Adds the "top" flag to the call, sends it as compact JSON with the frame's origin and the
    // main frame's URL, and parses the reply.
    QJsonObject Call(const QString& origin, const QString& mainFrame, QJsonObject call, bool top = true)
    {
        call.insert(QStringLiteral("top"), top);
        return Parsed(external.HandleCall(QUrl(origin), QUrl(mainFrame),
                                          QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact))));
    }
    // A method call of kind "m" with name n and arguments a, sent from the trusted main frame.
    QJsonObject Method(const QString& name, const QJsonArray& arguments = {})
    {
        return Call(kTrusted, kTrustedPage, QJsonObject{{"k", "m"}, {"n", name}, {"a", arguments}});
    }

    const QString kTrusted = QStringLiteral("http://trusted.test:81");
    const QString kTrustedPage = QStringLiteral("http://trusted.test:81/x/p.html");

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

// The start URL's host is answered on port 9 though the start URL names 8080. A frame on port 82
// inside a page on port 81 is refused, so the frame must share the main frame's origin. A host
// that only begins with a trusted name is refused.
TEST_F(DocumentWindowExternal, OnlyTheMainFrameOfATrustedOriginIsAnswered)
{
    const GateRow rows[] = {
        {"trusted main frame", kTrusted, kTrustedPage, true, true},
        {"start URL's host", "http://127.0.0.1:9", "http://127.0.0.1:9/p.html", true, true},
        {"untrusted main frame", "http://evil.test", "http://evil.test/p.html", true, false},
        {"look-alike host", "http://trusted.test.evil", "http://trusted.test.evil/p.html", true, false},
        {"frame of another origin", "http://trusted.test:82", kTrustedPage, true, false},
        {"trusted frame in an untrusted page", kTrusted, "http://evil.test/p.html", true, false},
        {"same-origin frame", kTrusted, kTrustedPage, false, false},
        {"file page", "file://", "file:///tmp/p.html", true, false},
    };
    for (const GateRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QJsonObject answer =
            Call(row.origin, row.mainFrame, QJsonObject{{"k", "m"}, {"n", "getClientApplicationCode"}}, row.top);
        EXPECT_EQ(answer.value("r").toString(), row.answered ? "VIRERO-PKM" : "");
        // Refused calls get no "r" key at all, not just an empty one.
        EXPECT_EQ(answer.contains("r"), row.answered);
    }
    // An unknown method name gets an empty answer.
    EXPECT_TRUE(Method("noSuchMethod").isEmpty());
}

// Void methods answer null, and an ftp image URL answers false. The -5 given to sleep shows up as
// a single pause of 0. A second createOfficeControl returns the first result unchanged, whatever
// its new arguments.
TEST_F(DocumentWindowExternal, ResultsHaveTheMethodsTypes)
{
    EXPECT_EQ(Method("sleep", {-5}), (QJsonObject{{"r", QJsonValue::Null}}));
    EXPECT_EQ(Method("showWordApplication", {"a"}), (QJsonObject{{"r", QJsonValue::Null}}));
    EXPECT_EQ(Method("createWordApplication"), (QJsonObject{{"r", QJsonValue::Null}}));
    EXPECT_EQ(Method("insertImageToDocument", {"", "ftp://x/i.png"}), (QJsonObject{{"r", false}}));
    const QJsonObject first = Method("createOfficeControl", {1, 2, 3, 4});
    EXPECT_TRUE(first.value("r").toObject().contains("o"));
    EXPECT_EQ(Method("createOfficeControl", {5, 6, 7, 8}), first);
    EXPECT_EQ(platform.pauses, (std::vector<int>{0}));
}

// The server reply holds quotes, a closing script tag, a newline and U+2028. The callback name and
// the extra argument contain quotes too. All of them must come back in "c" exactly as given, as
// JSON strings beside the reply.
TEST_F(DocumentWindowExternal, TheUploadCallbackTravelsAsDataAndArrivesIntact)
{
    const QString reply = QStringLiteral("{\"success\":\"ok\",\"t\":\"\\\"q\\\" '</script>'\n\u2028x\"}");
    platform.upload = HvUploadOutcome{1, reply.toStdString()};
    const std::string file = cache.File("PKM1.doc");
    const QJsonObject answer =
        Method("uploadFile", {"a.do", QString::fromStdString(file), "cb');alert(1);//", "extra\"</script>"});
    EXPECT_EQ(answer.value("r"), QJsonValue(true));
    const QJsonObject call = answer.value("c").toObject();
    EXPECT_EQ(call.value("n").toString(), "cb');alert(1);//");
    EXPECT_EQ(call.value("a").toArray(), (QJsonArray{"extra\"</script>", reply}));
}

// End codes 2 from an untrusted main frame and 1 from a trusted one are kept. Code 0 is not
// recorded. A call with top false, or one from another origin inside the trusted page, ends
// nothing. That leaves {2, 1}.
TEST_F(DocumentWindowExternal, ButtonsEndTheWindowFromAnyMainFrameButNeverFromAFrame)
{
    Call("http://evil.test", "http://evil.test/p.html", QJsonObject{{"k", "end"}, {"v", 2}});
    Call(kTrusted, kTrustedPage, QJsonObject{{"k", "end"}, {"v", 1}});
    Call(kTrusted, kTrustedPage, QJsonObject{{"k", "end"}, {"v", 0}});
    Call(kTrusted, kTrustedPage, QJsonObject{{"k", "end"}, {"v", 2}}, false);
    Call("http://evil.test", kTrustedPage, QJsonObject{{"k", "end"}, {"v", 2}});
    EXPECT_EQ(ends, (std::vector<int>{2, 1}));
}

TEST_F(DocumentWindowExternal, WordObjectsForwardReadsWritesAndCallsByName)
{
    std::vector<std::shared_ptr<TestWordServer>> made;
    // Each creation adds a fresh server to made, so its count shows how many objects the window
    // created.
    progIds.Register(u"Word.Application", [&made] {
        made.push_back(std::make_shared<TestWordServer>());
        return made.back();
    });
    const QJsonValue word = Method("createWordApplication").value("r");
    const double handle = word.toObject().value("o").toDouble();
    ASSERT_GT(handle, 0);
    ASSERT_EQ(made.size(), 1u);
    // Adds the object's handle to each call, so the window can find the object it refers to.
    const auto op = [&](QJsonObject call) {
        call.insert("o", handle);
        return Call(kTrusted, kTrustedPage, call);
    };

    EXPECT_EQ(op({{"k", "get"}, {"n", "Visible"}}), (QJsonObject{{"r", false}}));
    EXPECT_TRUE(op({{"k", "set"}, {"n", "Visible"}, {"v", true}}).isEmpty());
    EXPECT_EQ(made[0]->visible, Variant::Bool(true));
    EXPECT_EQ(op({{"k", "get"}, {"n", "Caption"}}), (QJsonObject{{"r", "Microsoft Word"}}));
    // A name that is a method, not a property, answers with "m" instead of a value.
    EXPECT_EQ(op({{"k", "get"}, {"n", "Add"}}), (QJsonObject{{"m", true}}));
    EXPECT_TRUE(op({{"k", "get"}, {"n", "Nothing"}}).isEmpty());

    // Passing the object itself as an argument works. The call returns a new object with its own
    // handle.
    const QJsonObject added = op({{"k", "call"}, {"n", "Add"}, {"a", QJsonArray{"a.doc", 3, word}}});
    ASSERT_TRUE(added.value("r").toObject().contains("o"));
    EXPECT_NE(added.value("r").toObject().value("o").toDouble(), handle);
    EXPECT_EQ(made[0]->added, (std::vector<std::u16string>{u"a.doc|#3|#0|"}));

    // Failures from the server come back under "e" as a hexadecimal code string.
    EXPECT_EQ(op({{"k", "set"}, {"n", "Caption"}, {"v", 1.5}}), (QJsonObject{{"e", "0x80020005"}}));
    EXPECT_EQ(op({{"k", "call"}, {"n", "Visible"}, {"a", QJsonArray{}}}), (QJsonObject{{"e", "0x80020003"}}));
    // Names first, then the member: the log holds no invoke of an unknown name.
    EXPECT_EQ(made[0]->log, (std::vector<std::string>{"1:2", "1:4", "2:2", "3:2", "3:1", "1:1"}));

    // An untrusted page cannot reach an object by its handle.
    QJsonObject foreign{{"k", "get"}, {"n", "Caption"}, {"o", handle}};
    EXPECT_TRUE(Call("http://evil.test", "http://evil.test/p.html", foreign).isEmpty());
}

} // namespace

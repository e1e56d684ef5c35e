// The three event sinks: return codes, argument rules, decoding, debug texts and lifetime.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "office/hv_excel_com_event_listener.h"
#include "office/hv_office_automation.h"
#include "office/hv_ppt_com_event_listener.h"
#include "office/hv_word_automation.h"
#include "office/hv_word_com_event_listener.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_object.h"
#include "support/capturing_debug_output.h"
#include "support/recording_message_box.h"

namespace {

// A non-null interface id, passed as riid to check that sinks refuse events which carry it.
constexpr Guid kSomeInterface = Guid::Parse("{12345678-0000-0000-C000-000000000046}");

// A document, workbook or presentation: answers its full name (Word's Path and Excel's
// FullName share nothing; this object answers any property get with the name).
class Document final : public DispatchObject {
public:
    // Every property get answers the stored name and every other kind of call is refused. One
    // object can therefore stand in for a Word document, an Excel workbook or a presentation, and
    // the name is empty by default.
    explicit Document(std::u16string fullName = u"") : m_fullName(std::move(fullName)) {}
    HRESULT Invoke(DISPID, const Guid&, InvokeKind kind, DispParams&, Variant* result, ExcepInfo*) override
    {
        if (kind != InvokeKind::PropertyGet)
            return DISP_E_MEMBERNOTFOUND;
        *result = Variant::Bstr(m_fullName);
        return S_OK;
    }

private:
    std::u16string m_fullName;
};

// One owner callback as it arrived. The pointers are the caller's own storage, so tests compare
// addresses; value holds a flag that was passed by value (Excel's SaveAsUI, PowerPoint's Cancel).
struct Heard {
    std::string event;
    IDispatch* object = nullptr;
    VariantBool* saveAsUI = nullptr;
    VariantBool* cancel = nullptr;
    VariantBool value = 0;
};

// A single object implements all three listener interfaces, so any of the sinks can report to it.
class RecordingOwner final : public HvCefWordAppEventListener,
                             public HvCefExcelAppEventListener,
                             public HvCefPptAppEventListener {
public:
    void onDocumentBeforeSave(IDispatch* d, VariantBool* saveAsUI, VariantBool* cancel) override
    {
        heard.push_back({"BeforeSave", d, saveAsUI, cancel});
        // With writeCancel set, the owner writes true through the cancel pointer, so a test can
        // see the write reach the caller's storage.
        if (cancel && writeCancel)
            *cancel = VARIANT_TRUE;
    }
    void onDocumentBeforeClose(IDispatch* d, VariantBool* cancel) override
    {
        heard.push_back({"BeforeClose", d, nullptr, cancel});
    }
    void onQuit() override
    {
        heard.push_back({"Quit"});
        // Runs test code from inside the Quit event, while the sink is still in its own call.
        if (onQuitAction)
            onQuitAction();
    }
    void OnWorkbookBeforeClose(IDispatch* w, VariantBool* cancel) override
    {
        heard.push_back({"WorkbookBeforeClose", w, nullptr, cancel});
    }
    void OnWorkbookBeforeSave(IDispatch* w, VariantBool saveAsUI, VariantBool* cancel) override
    {
        heard.push_back({"WorkbookBeforeSave", w, nullptr, cancel, saveAsUI});
    }
    void OnPresentationClose(IDispatch* p) override { heard.push_back({"PresentationClose", p}); }
    void OnPresentationSave(IDispatch* p) override { heard.push_back({"PresentationSave", p}); }
    void OnPresentationOpen(IDispatch* p) override { heard.push_back({"PresentationOpen", p}); }
    void OnPresentationBeforeSave(IDispatch* p, VariantBool cancel) override
    {
        heard.push_back({"PresentationBeforeSave", p, nullptr, nullptr, cancel});
    }

    std::vector<Heard> heard;
    bool writeCancel = false;
    std::function<void()> onQuitAction;
};

// Arguments of one event, last first as a server passes them, with the flags' storage.
struct EventArgs {
    // The flags live in this struct so the Boolean-by-reference arguments that point at them stay
    // valid for the whole call.
    VariantBool cancel = VARIANT_FALSE;
    VariantBool saveAsUI = VARIANT_FALSE;
    DispParams params;
};

// Raises an event the way a server does: as a method call with no result and no exception info,
// and with IID_NULL unless a test passes another riid.
HRESULT Raise(IDispatch& sink, DISPID id, DispParams& params, const Guid& riid = IID_NULL)
{
    return sink.Invoke(id, riid, InvokeKind::Method, params, nullptr, nullptr);
}

// ---- Word ----------------------------------------------------------------------------------

struct WordFixture : testing::Test {
    // The Word sink reports to the recording owner and writes its debug texts to the capturing
    // output. The document has an empty name.
    RecordingOwner owner;
    CapturingDebugOutput debug;
    ComPtr<HvCefWordComEventListener> sink = MakeCom<HvCefWordComEventListener>(owner, debug);
    ComPtr<Document> document = MakeCom<Document>();
};

// Events with an argument-count rule, and the count.
const std::map<DISPID, size_t> kCounted = {{6, 2}, {8, 3}, {11, 2}, {12, 1}, {13, 2}};
// The debug text expected for each id when the event is accepted; ids missing here (such as -1, 0,
// 6 and 15) have no entry.
const std::map<DISPID, std::string> kDebugText = {
    {1, "Startup\n"},
    {2, "Quit\n"},
    {3, "DocumentChange\n"},
    {4, "DocumentOpen\n"},
    {5, "No dispID yields 00005. This is wierd!\n"},
    {7, "DocumentBeforePrint\n"},
    {8, "DocumentBeforeSave\n"},
    {9, "New Document\n"},
    {10, "WindowActivate\n"},
    {11, "WindowDeactivate\n"},
    {12, "WindowSelectionChange\n"},
    {13, "WindowBeforeRightClick\n"},
    {14, "WindowBeforeDoubleClick\n"},
};

// Covers ids -1 to 15, each with the right and a wrong argument count and with a null and another
// riid: 17 × 4 = 68 cases.
TEST_F(WordFixture, InvokeTableOverIdsCountsAndInterfaceIds)
{
    for (DISPID id = -1; id <= 15; ++id) {
        const auto counted = kCounted.find(id);
        const size_t rightCount = counted == kCounted.end() ? 0 : counted->second;
        for (const bool rightCountGiven : {true, false}) {
            for (const bool nullIid : {true, false}) {
                SCOPED_TRACE(testing::Message() << "id " << id << (rightCountGiven ? " right" : " wrong") << " count, "
                                                << (nullIid ? "IID_NULL" : "other riid"));
                owner.heard.clear();
                debug.Clear();
                EventArgs a;
                // A document first, then Boolean flags by reference: the shape of the counted events.
                std::vector<Variant> callOrder{Variant::Dispatch(document)};
                // The wrong count is always one more than the right one. For id 8, the right list
                // is document, saveAsUI, cancel, and the wrong one adds a second saveAsUI
                // reference before cancel. For an uncounted id, the right count 0 gives no
                // arguments and the wrong count 1 gives the document only.
                const size_t count = rightCountGiven ? rightCount : rightCount + 1;
                for (size_t i = 1; i < count; ++i)
                    callOrder.push_back(Variant::BoolRef(i == count - 1 ? &a.cancel : &a.saveAsUI));
                // With a count of zero the loop adds nothing, but the document pushed at the start
                // must still be removed.
                if (count == 0)
                    callOrder.clear();
                a.params = DispParams::InCallOrder(callOrder);

                const HRESULT hr = Raise(*sink, id, a.params, nullIid ? IID_NULL : kSomeInterface);

                // A case is refused for any riid other than IID_NULL, or for a counted id given
                // the wrong count; uncounted ids accept any count.
                const bool countFails = counted != kCounted.end() && !rightCountGiven;
                const bool refused = !nullIid || countFails;
                EXPECT_EQ(hr, refused ? E_INVALIDARG : S_OK);

                std::vector<std::string> expectedDebug;
                // Debug text is written only under IID_NULL. Id 8 writes its text even when its
                // count fails. Other ids in the table write only when their count passes. Id 6
                // writes nothing. The remaining ids write the "above 000e" text whenever their
                // count passes.
                if (nullIid) {
                    const auto text = kDebugText.find(id);
                    if (id == 8) // written before the count is tested
                        expectedDebug.push_back(text->second);
                    else if (!countFails && text != kDebugText.end())
                        expectedDebug.push_back(text->second);
                    else if (!countFails && id != 6)
                        expectedDebug.push_back("An event with a dispID above 000e\n");
                }
                EXPECT_EQ(debug.Texts(), expectedDebug);

                // Only ids 2, 6 and 8 reach the owner, and only when the event was not refused.
                std::vector<std::string> expectedCalls;
                if (!refused && id == 2)
                    expectedCalls.push_back("Quit");
                if (!refused && id == 6)
                    expectedCalls.push_back("BeforeClose");
                if (!refused && id == 8)
                    expectedCalls.push_back("BeforeSave");
                std::vector<std::string> calls;
                for (const Heard& h : owner.heard)
                    calls.push_back(h.event);
                EXPECT_EQ(calls, expectedCalls);
            }
        }
    }
}

// The document is passed once by value and once by reference, and in both cases the owner must get
// the same object. The saveAsUI and cancel pointers must be the caller's own variables, not
// copies.
TEST_F(WordFixture, BeforeSaveDecodesLastFirstAndWritesCancelThroughItsPointer)
{
    owner.writeCancel = true;
    for (const bool documentByRef : {false, true}) {
        owner.heard.clear();
        EventArgs a;
        a.saveAsUI = VARIANT_TRUE;
        IDispatch* lent = document.Get();
        a.params = DispParams::InCallOrder({documentByRef ? Variant::DispatchRef(&lent) : Variant::Dispatch(document),
                                            Variant::BoolRef(&a.saveAsUI), Variant::BoolRef(&a.cancel)});
        ASSERT_EQ(Raise(*sink, Word::Event::DocumentBeforeSave, a.params), S_OK);
        ASSERT_EQ(owner.heard.size(), 1u);
        EXPECT_EQ(owner.heard[0].object, document.Get());
        EXPECT_EQ(owner.heard[0].saveAsUI, &a.saveAsUI);
        EXPECT_EQ(owner.heard[0].cancel, &a.cancel);
        EXPECT_EQ(a.cancel, VARIANT_TRUE); // what the server reads after the event
        // After the owner writes through the pointer, the first stored argument keeps its
        // Boolean-by-reference type; only the value behind it changed.
        EXPECT_EQ(a.params.args[0].vt(),
                  VT_BYREF | static_cast<std::uint16_t>(VarType::Bool)); // the argument itself untouched
    }
}

// A null pointer, an I4 and a missing argument are each refused as Cancel for both events, and so
// is a null document passed by reference. The owner must hear none of them.
TEST_F(WordFixture, FlagsWithoutPointerOrOfAnotherTypeRefuseTheEvent)
{
    VariantBool saveAsUI = 0;
    const std::vector<Variant> badCancels{Variant::BoolRef(nullptr), Variant::I4(0), Variant::Missing()};
    for (const Variant& cancel : badCancels) {
        DispParams save = DispParams::InCallOrder({Variant::Dispatch(document), Variant::BoolRef(&saveAsUI), cancel});
        EXPECT_EQ(Raise(*sink, Word::Event::DocumentBeforeSave, save), E_INVALIDARG);
        DispParams close = DispParams::InCallOrder({Variant::Dispatch(document), cancel});
        EXPECT_EQ(Raise(*sink, Word::Event::DocumentBeforeClose, close), E_INVALIDARG);
    }
    IDispatch* none = nullptr;
    VariantBool cancel = 0;
    DispParams noDocument = DispParams::InCallOrder({Variant::DispatchRef(&none), Variant::BoolRef(&cancel)});
    EXPECT_EQ(Raise(*sink, Word::Event::DocumentBeforeClose, noDocument), E_INVALIDARG);
    EXPECT_TRUE(owner.heard.empty());
}

TEST_F(WordFixture, QueryInterfaceAndTypeInformation)
{
    // All three ids return the same IDispatch pointer and add a reference. Release gives 1 because
    // only the fixture's ComPtr is left afterwards.
    for (const Guid& iid : {IID_IUnknown, IID_IDispatch, Word::kApplicationEvents2}) {
        void* out = nullptr;
        ASSERT_EQ(sink->QueryInterface(iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<IDispatch*>(sink.Get()));
        EXPECT_EQ(sink->Release(), 1u); // QueryInterface added one to ours
    }
    // The sentinel 1 checks that a refused QueryInterface writes null to out, and the sentinel 7
    // below checks that the count is overwritten with 0.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(sink->QueryInterface(Excel::kAppEvents, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    unsigned count = 7;
    EXPECT_EQ(sink->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    DISPID id = 0;
    EXPECT_EQ(sink->GetIDsOfNames(u"Quit", id), E_NOTIMPL);
}

TEST(WordSinkLifetime, CountsFromZeroAndEndsAtTheLastRelease)
{
    RecordingOwner owner;
    CapturingDebugOutput debug;
    // Created with new rather than MakeCom, so the count starts at zero: the first AddRef gives 1,
    // and the second Release reaches 0 and ends the object.
    auto* sink = new HvCefWordComEventListener(owner, debug);
    EXPECT_EQ(sink->AddRef(), 1u);
    EXPECT_EQ(sink->AddRef(), 2u);
    EXPECT_EQ(sink->Release(), 1u); // stays
    EXPECT_EQ(sink->Release(), 0u); // ends (the leak checker of the sanitizer build would see it stay)
}

TEST(WordSinkLifetime, OwnerDisconnectingAndReleasingInsideQuitDoesNotEndItUnderItsCall)
{
    RecordingOwner owner;
    CapturingDebugOutput debug;
    ComPtr<ConnectionPoint> point = MakeCom<ConnectionPoint>(Word::kApplicationEvents2);
    ComPtr<HvCefWordComEventListener> sink = MakeCom<HvCefWordComEventListener>(owner, debug);
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    // While the sink is inside its Quit call, the owner disconnects it and drops the test's
    // reference. The sink must still finish the call: Fire reports 1, the point has no sinks left,
    // and "Quit" is written exactly once.
    owner.onQuitAction = [&] {
        point->Unadvise(cookie);
        sink.Reset(); // the last references but the one the call holds
    };
    DispParams none;
    EXPECT_EQ(point->Fire(Word::Event::Quit, none), 1);
    EXPECT_EQ(point->Count(), 0);
    EXPECT_EQ(debug.Texts(), (std::vector<std::string>{"Quit\n"}));
}

// ---- Excel ---------------------------------------------------------------------------------

TEST(ExcelSink, EventRows)
{
    RecordingOwner owner;
    // The Excel sink takes the owner by pointer and has no debug output.
    ComPtr<HvCefExcelComEventListener> sink = MakeCom<HvCefExcelComEventListener>(&owner);
    ComPtr<Document> workbook = MakeCom<Document>();
    VariantBool cancel = VARIANT_FALSE;

    // The arguments in callOrder go through InCallOrder. A null heard means the owner must receive
    // nothing.
    struct Row {
        const char* name;
        DISPID id;
        std::vector<Variant> callOrder;
        Guid riid;
        HRESULT expected;
        const char* heard; // null: nothing
    };
    // Id 1570 takes a workbook and a Cancel reference, and 1571 adds SaveAsUI by value in between.
    // Id 1572 is accepted but not passed on. Each id is refused with E_INVALIDARG for a wrong
    // count, a null Cancel pointer or another riid.
    const std::vector<Row> rows = {
        {"close",
         1570,
         {Variant::Dispatch(workbook), Variant::BoolRef(&cancel)},
         IID_NULL,
         S_OK,
         "WorkbookBeforeClose"},
        {"close, 3 args",
         1570,
         {Variant::Dispatch(workbook), Variant::Bool(false), Variant::BoolRef(&cancel)},
         IID_NULL,
         E_INVALIDARG,
         nullptr},
        {"save, SaveAsUI by value",
         1571,
         {Variant::Dispatch(workbook), Variant::Bool(true), Variant::BoolRef(&cancel)},
         IID_NULL,
         S_OK,
         "WorkbookBeforeSave"},
        {"save, 2 args",
         1571,
         {Variant::Dispatch(workbook), Variant::BoolRef(&cancel)},
         IID_NULL,
         E_INVALIDARG,
         nullptr},
        {"save, Cancel without pointer",
         1571,
         {Variant::Dispatch(workbook), Variant::Bool(true), Variant::BoolRef(nullptr)},
         IID_NULL,
         E_INVALIDARG,
         nullptr},
        {"save, other riid",
         1571,
         {Variant::Dispatch(workbook), Variant::Bool(true), Variant::BoolRef(&cancel)},
         kSomeInterface,
         E_INVALIDARG,
         nullptr},
        {"1572", 1572, {Variant::Dispatch(workbook)}, IID_NULL, S_OK, nullptr},
        {"1572, other riid", 1572, {}, kSomeInterface, E_INVALIDARG, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        owner.heard.clear();
        DispParams params = DispParams::InCallOrder(row.callOrder);
        EXPECT_EQ(Raise(*sink, row.id, params, row.riid), row.expected);
        if (!row.heard) {
            EXPECT_TRUE(owner.heard.empty());
            continue;
        }
        ASSERT_EQ(owner.heard.size(), 1u);
        EXPECT_EQ(owner.heard[0].event, row.heard);
        EXPECT_EQ(owner.heard[0].object, workbook.Get());
        EXPECT_EQ(owner.heard[0].cancel, &cancel);
        // Only the save row passes SaveAsUI by value, so its true value must appear in value.
        if (row.id == 1571) {
            EXPECT_EQ(owner.heard[0].value, VARIANT_TRUE);
        }
    }
}

TEST(ExcelSink, QueryInterfaceAnswersItsOwnEventsOnly)
{
    // The sink accepts a null owner.
    ComPtr<HvCefExcelComEventListener> sink = MakeCom<HvCefExcelComEventListener>(nullptr);
    void* out = nullptr;
    ASSERT_EQ(sink->QueryInterface(Excel::kAppEvents, &out), S_OK);
    EXPECT_EQ(sink->Release(), 1u);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(sink->QueryInterface(Word::kApplicationEvents2, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // No owner: events are accepted and go nowhere.
    VariantBool cancel = 0;
    ComPtr<Document> workbook = MakeCom<Document>();
    DispParams params = DispParams::InCallOrder({Variant::Dispatch(workbook), Variant::BoolRef(&cancel)});
    EXPECT_EQ(Raise(*sink, 1570, params), S_OK);
}

// ---- PowerPoint ----------------------------------------------------------------------------

TEST(PptSink, EventRowsAndTheReadabilityCheck)
{
    // The file is written under the temp directory and removed at the end.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ppt_sink_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path saved = folder / "pkm1.ppt";
    std::ofstream(saved, std::ios::binary) << std::string(200 * 1024, 'p'); // several chunks

    RecordingOwner owner;
    RecordingMessageBox boxes;
    // The third argument becomes the caption of the box the sink shows.
    ComPtr<HvCefPptComEventListener> sink = MakeCom<HvCefPptComEventListener>(&owner, boxes, "HvClinetV3.0");
    // present names a file that exists and gone names one that does not. Saving gone still returns
    // S_OK and reaches the owner, but shows a box as well.
    ComPtr<Document> present = MakeCom<Document>(saved.u16string());
    ComPtr<Document> gone = MakeCom<Document>((folder / "missing.ppt").u16string());
    ComPtr<Document> window = MakeCom<Document>();

    struct Row {
        const char* name;
        DISPID id;
        std::vector<Variant> callOrder;
        Guid riid;
        HRESULT expected;
        const char* heard;
        bool box;
    };
    // Unlike the Word and Excel sinks, this sink reports distinct codes: DISP_E_MEMBERNOTFOUND for
    // an unknown id, DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH and DISP_E_UNKNOWNINTERFACE. Some
    // ids (2001, 2009, 2019) are accepted but not passed on.
    const std::vector<Row> rows = {
        {"close", 2004, {Variant::Dispatch(present)}, IID_NULL, S_OK, "PresentationClose", false},
        {"save of a readable file", 2005, {Variant::Dispatch(present)}, IID_NULL, S_OK, "PresentationSave", false},
        {"save of a missing file", 2005, {Variant::Dispatch(gone)}, IID_NULL, S_OK, "PresentationSave", true},
        {"open", 2006, {Variant::Dispatch(present)}, IID_NULL, S_OK, "PresentationOpen", false},
        {"before save",
         2018,
         {Variant::Dispatch(present), Variant::Bool(true)},
         IID_NULL,
         S_OK,
         "PresentationBeforeSave",
         false},
        {"selection change", 2001, {Variant::Dispatch(present)}, IID_NULL, S_OK, nullptr, false},
        {"window activate",
         2009,
         {Variant::Dispatch(present), Variant::Dispatch(window)},
         IID_NULL,
         S_OK,
         nullptr,
         false},
        {"next click", 2019, {Variant::Dispatch(present), Variant::Dispatch(window)}, IID_NULL, S_OK, nullptr, false},
        {"unknown id", 2020, {Variant::Dispatch(present)}, IID_NULL, DISP_E_MEMBERNOTFOUND, nullptr, false},
        {"close, 2 args",
         2004,
         {Variant::Dispatch(present), Variant::Bool(true)},
         IID_NULL,
         DISP_E_BADPARAMCOUNT,
         nullptr,
         false},
        {"before save, Cancel of another type",
         2018,
         {Variant::Dispatch(present), Variant::I4(0)},
         IID_NULL,
         DISP_E_TYPEMISMATCH,
         nullptr,
         false},
        {"other riid", 2005, {Variant::Dispatch(present)}, kSomeInterface, DISP_E_UNKNOWNINTERFACE, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        owner.heard.clear();
        const size_t boxesBefore = boxes.Shown().size();
        DispParams params = DispParams::InCallOrder(row.callOrder);
        EXPECT_EQ(Raise(*sink, row.id, params, row.riid), row.expected);
        if (row.heard) {
            ASSERT_EQ(owner.heard.size(), 1u);
            EXPECT_EQ(owner.heard[0].event, row.heard);
        } else {
            EXPECT_TRUE(owner.heard.empty());
        }
        const auto shown = boxes.Shown();
        // Only the row that saves the missing file adds a box; every other row must leave the
        // count unchanged.
        ASSERT_EQ(shown.size(), boxesBefore + (row.box ? 1 : 0));
        if (row.box) {
            EXPECT_EQ(shown.back().text, "read ppt file faild!");
            EXPECT_EQ(shown.back().caption, "HvClinetV3.0");
        }
    }
    // heard is cleared before each row, so this checks that the last row, the refused riid,
    // reached no one.
    EXPECT_EQ(owner.heard.size(), 0u);
    std::filesystem::remove_all(folder);
}

} // namespace

// The word processor's automation interface: the test server accepts every call the client and the
// print agent make, with the argument shapes they pass, and raises its events with the shapes the
// sinks decode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "platform/automation/dispatch_driver.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "test_word.h"
#include "word_calls.h"

namespace {

// Event sink that records, for each event, its DISPID and the variant type of every argument, in
// the order received.
class EventShapes final : public DispatchObject {
public:
    HRESULT Invoke(DISPID id, const Guid&, InvokeKind, DispParams& params, Variant*, ExcepInfo*) override
    {
        std::vector<std::uint16_t> types;
        for (const Variant& v : params.args)
            types.push_back(v.vt());
        seen.emplace_back(id, types);
        return S_OK;
    }
    std::vector<std::pair<DISPID, std::vector<std::uint16_t>>> seen;

private:
    void* FindInterface(const Guid& iid) override
    {
        // Answers only the application-events interface, which is the one the connection point
        // asks for.
        return iid == Word::kApplicationEvents2 ? static_cast<IDispatch*>(this) : nullptr;
    }
};

TEST(WordInterface, TestServerAcceptsEveryCallWithTheCallersArgumentShapes)
{
    DesktopWindowBoard windows;
    TestWord word(windows);
    word.options.bookmarks = {u"姓名"};
    ProgIdRegistry registry;
    word.Register(registry);

    // The files live in a folder under the temp directory, which is removed at the end of the
    // test.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "word_interface_test";
    std::filesystem::create_directories(folder);
    const std::string doc = (folder / "pkm1.doc").string();
    const std::string html = (folder / "tmp1.html").string();
    std::ofstream(doc) << "body";
    std::ofstream(html) << "<p>x</p>";

    DispatchDriver app;
    ASSERT_EQ(app.CreateDispatch(registry, Word::kProgId), S_OK);
    // These are filled in by earlier rows and used by later ones, so the row order is required;
    // for example, Show needs the dialog fetched by Item.
    DispatchDriver document, dialog, selection, range, bookmarks, bookmarkRange, shapes;

    struct Row {
        const char* objectClass;
        DISPID id;
        InvokeKind kind;
        std::function<void()> call;
    };
    using K = InvokeKind;
    const std::vector<Row> rows = {
        {"Application", Word::Application::Visible, K::PropertyPut, [&] { app.SetProperty(23, Variant::Bool(true)); }},
        {"Documents", Word::Documents::Open, K::Method,
         [&] {
             ByRefArgs open(Word::OpenValues(ToUtf16(doc), 0));
             app.GetObject(Word::Application::Documents).Call(Word::Documents::Open, open.Refs());
         }},
        {"Application", Word::Application::ActiveDocument, K::PropertyGet,
         [&] { document = app.GetObject(Word::Application::ActiveDocument); }},
        {"Document", Word::Document::Name, K::PropertyGet, [&] { document.GetProperty(Word::Document::Name); }},
        {"Document", Word::Document::Path, K::PropertyGet, [&] { document.GetProperty(Word::Document::Path); }},
        {"Dialogs", Word::Dialogs::Item, K::Method,
         [&] {
             dialog = app.GetObject(Word::Application::Dialogs)
                          .CallObject(Word::Dialogs::Item, {Variant::I4(Word::kSaveAsDialog)});
         }},
        {"Dialog", Word::Dialog::Show, K::Method,
         [&] {
             ByRefArgs show(Word::ShowValues());
             dialog.Call(Word::Dialog::Show, show.Refs());
         }},
        {"Document", Word::Document::SaveAs, K::Method,
         [&] {
             ByRefArgs saveAs(Word::SaveAsValues(ToUtf16(doc)));
             document.Call(Word::Document::SaveAs, saveAs.Refs());
         }},
        {"Document", Word::Document::PrintOut, K::Method,
         [&] {
             ByRefArgs printOut(Word::PrintOutValues());
             document.Call(Word::Document::PrintOut, printOut.Refs());
         }},
        {"Selection", Word::Selection::GoTo, K::Method,
         [&] {
             selection = app.GetObject(Word::Application::Selection);
             ByRefArgs goTo(Word::GoToLastLineValues());
             selection.Call(Word::Selection::GoTo, goTo.Refs());
         }},
        {"Selection", Word::Selection::MoveDown, K::Method,
         [&] {
             ByRefArgs moveDown(Word::MoveDownParagraphValues());
             selection.Call(Word::Selection::MoveDown, moveDown.Refs());
         }},
        {"Selection", Word::Selection::TypeText, K::Method,
         [&] { selection.Call(Word::Selection::TypeText, {Variant::Bstr(u"文字")}); }},
        {"Range", Word::Range::InsertFile, K::Method,
         [&] {
             range = selection.GetObject(Word::Selection::Range);
             ByRefArgs rest(Word::InsertFileValues());
             // The file name goes by value, and the remaining InsertFile arguments follow by
             // reference; AddPicture below is built the same way.
             std::vector<Variant> args{Variant::Bstr(ToUtf16(html))};
             for (Variant& v : rest.Refs())
                 args.push_back(v);
             range.Call(Word::Range::InsertFile, args);
         }},
        {"Bookmarks", Word::Bookmarks::Exists, K::Method,
         [&] {
             bookmarks = document.GetObject(Word::Document::Bookmarks);
             EXPECT_TRUE(bookmarks.Call(Word::Bookmarks::Exists, {Variant::Bstr(u"姓名")}).toBool());
         }},
        {"Bookmark", Word::Bookmark::Range, K::PropertyGet,
         [&] {
             ByRefArgs name({Variant::Bstr(u"姓名")});
             bookmarkRange = bookmarks.CallObject(Word::Bookmarks::Item, name.Refs()).GetObject(Word::Bookmark::Range);
         }},
        {"Range", Word::Range::Text, K::PropertyPut,
         [&] { bookmarkRange.SetProperty(Word::Range::Text, Variant::Bstr(u"")); }},
        {"InlineShapes", Word::InlineShapes::AddPicture, K::Method,
         [&] {
             shapes = bookmarkRange.GetObject(Word::Range::InlineShapes);
             ByRefArgs rest(Word::AddPictureValues(bookmarkRange.Object()));
             std::vector<Variant> args{Variant::Bstr(u"/tmp/图.png")};
             for (Variant& v : rest.Refs())
                 args.push_back(v);
             shapes.Call(Word::InlineShapes::AddPicture, args);
         }},
        {"Document", Word::Document::Close, K::Method,
         [&] {
             ByRefArgs close(Word::SaveChangesValues(0, 0, 0));
             document.Call(Word::Document::Close, close.Refs());
         }},
        {"Application", Word::Application::Quit, K::Method,
         [&] {
             ByRefArgs quit(Word::SaveChangesValues(0, 1, 0));
             app.Call(Word::Application::Quit, quit.Refs());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.objectClass) + "." + std::to_string(row.id));
        // Only records made by this row's call count. The row passes when any of them matches its
        // class, id and kind.
        const size_t before = word.Log()->Calls().size();
        EXPECT_NO_THROW(row.call());
        bool recorded = false;
        for (size_t i = before; i < word.Log()->Calls().size(); ++i) {
            const InvokeRecord& r = word.Log()->Calls()[i];
            recorded |= r.objectClass == row.objectClass && r.id == row.id && r.kind == row.kind;
        }
        EXPECT_TRUE(recorded);
    }
    // State left by the whole sequence: an emptied bookmark, one picture, one print and a quit.
    EXPECT_EQ(word.Last().Document(0).bookmarks.at(u"姓名"), u"");
    EXPECT_EQ(word.Last().Document(0).pictures.size(), 1u);
    EXPECT_EQ(word.Last().Document(0).printed, 1);
    EXPECT_TRUE(word.Last().QuitCalled());
    std::filesystem::remove_all(folder);
}

// The tests' Word with one document, "body", holding the bookmark 姓名, and an application object.
struct WordTable : testing::Test {
    // The fixture writes the document and creates the application object. Creation failure is an
    // EXPECT, so the test still runs after one.
    WordTable()
    {
        word.options.bookmarks = {u"姓名"};
        word.Register(registry);
        WriteFile(doc, "body");
        EXPECT_EQ(app.CreateDispatch(registry, Word::kProgId), S_OK);
    }

    DesktopWindowBoard windows;
    TestWord word{windows};
    ProgIdRegistry registry;
    // `folder` is declared before `doc`, which is initialised from it.
    ScratchFolder folder;
    const std::string doc = folder.File("table.doc");
    DispatchDriver app;
};

// Held to the table as the suite's server is: a call in no shape of the member's is refused with a
// type mismatch and reaches nothing.
TEST_F(WordTable, TestServerRefusesArgumentsOutsideTheTableAsTheSuitesServerDoes)
{
    const std::map<std::string, HRESULT> answers =
        AnswersToWrongArguments(ReachWordObjects(app, ToUtf16(doc), u"姓名"));
    ASSERT_FALSE(answers.empty());
    // Every wrong call, whether with one extra Missing value or with Nulls in place of the
    // arguments, must be refused with DISP_E_TYPEMISMATCH.
    for (const auto& [call, answer] : answers)
        EXPECT_EQ(answer, DISP_E_TYPEMISMATCH) << call;
    // Refused calls leave the document untouched: it is not closed or printed, its text is
    // unchanged, and the server has not quit.
    const TestWordDocumentState& document = word.Last().Document(0);
    EXPECT_FALSE(document.closed);
    EXPECT_EQ(document.printed, 0);
    EXPECT_EQ(document.text, "body");
    EXPECT_FALSE(word.Last().QuitCalled());
}

// The values a page's script passes through the document window are served as the suite's server
// serves them.
TEST_F(WordTable, TestServerTakesAPageScriptsValuesAsTheSuitesServerDoes)
{
    const std::vector<std::string> failures = EditAsAPageScriptDoes(app.Object(), doc, "姓名", "李雷", "/p.png");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();
    const TestWordDocumentState& document = word.Last().Document(0);
    // The script opened the document by path alone, and that gives an editable document.
    EXPECT_FALSE(document.readOnly);
    EXPECT_EQ(document.bookmarks.at(u"姓名"), u"李雷");
    EXPECT_EQ(document.pictures.size(), 1u);
}

TEST(WordInterface, EventsGoOutWithTheirArgumentShapes)
{
    DesktopWindowBoard windows;
    TestWord word(windows);
    ProgIdRegistry registry;
    word.Register(registry);
    const std::filesystem::path doc = std::filesystem::temp_directory_path() / "word_events_test.doc";
    std::ofstream(doc) << "x";

    DispatchDriver app;
    ASSERT_EQ(app.CreateDispatch(registry, Word::kProgId), S_OK);
    // The document is opened editable so the user actions below have a document at index 0.
    ByRefArgs open(Word::OpenValues(doc.u16string(), 0));
    app.GetObject(Word::Application::Documents).Call(Word::Documents::Open, open.Refs());

    auto container = app.QueryInterface<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ASSERT_TRUE(container);
    IConnectionPoint* raw = nullptr;
    // Advises the sink on the application-events connection point, keeping the cookie so the sink
    // can be unadvised at the end.
    ASSERT_EQ(container->FindConnectionPoint(Word::kApplicationEvents2, &raw), S_OK);
    ComPtr<IConnectionPoint> point = ComPtr<IConnectionPoint>::Adopt(raw);
    ComPtr<EventShapes> sink = MakeCom<EventShapes>();
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

    word.Last().UserSave(0);
    word.Last().UserClose(0);
    word.Last().UserQuit();
    const std::uint16_t boolRef = VT_BYREF | static_cast<std::uint16_t>(VarType::Bool);
    const std::uint16_t dispatch = static_cast<std::uint16_t>(VarType::Dispatch);
    using Seen = std::pair<DISPID, std::vector<std::uint16_t>>;
    // In order: the save raises id 8 with two by-reference bools and the document, the close
    // raises id 6 with one by-reference bool and the document, and the quit raises id 2 with no
    // arguments.
    EXPECT_EQ(sink->seen, (std::vector<Seen>{{8, {boolRef, boolRef, dispatch}}, {6, {boolRef, dispatch}}, {2, {}}}));
    // The sink is unadvised before the test ends, and Unadvise must succeed even after the quit.
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    std::filesystem::remove(doc);
}

} // namespace

// "Word.Application" served by the office suite, driven by the client's Word object as on a page:
// an edited document's save taken from the suite and uploaded once, bookmarks, pictures, text and
// HTML at the end, and calls outside the served ones failing.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/text/XTextGraphicObjectsSupplier.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <cppuhelper/implbase1.hxx>

#include "office/hv_cef_client_word_app.h"
#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "office/uno/hv_uno_strings.h"
#include "office/uno/hv_uno_word_server.h"
#include "office_doubles.h"
#include "office_suite.h"
#include "word_calls.h"

using namespace css;
using css::uno::Reference;

namespace {

constexpr char kDocUrl[] = "http://127.0.0.1/doc/lesson.doc";
constexpr char kUploadUrl[] = "http://127.0.0.1/upload?id=7";

// Counts the suite's save events of one document.
class SaveEvents : public cppu::WeakImplHelper1<document::XDocumentEventListener> {
public:
    // Both plain saves and Save As completions count. The counter is atomic because the test reads
    // it while the suite delivers events.
    void SAL_CALL documentEventOccured(const document::DocumentEvent& event) override
    {
        if (event.EventName == "OnSaveDone" || event.EventName == "OnSaveAsDone")
            ++saves;
    }
    // Nothing is held that needs releasing when the broadcaster goes away.
    void SAL_CALL disposing(const lang::EventObject&) override {}
    std::atomic<int> saves{0};
};

// A picture of one pixel, as a PNG file.
std::string WritePicture(const std::string& path)
{
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
        0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0xf8, 0x5f, 0x0f, 0x00, 0x02, 0x87, 0x01, 0x80,
        0xeb, 0x47, 0xba, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // Written in binary mode so no byte is altered. The path is returned for the call that places
    // the picture.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    return path;
}

// Whether each picture of the document has its graphic loaded; none when it has no picture.
std::vector<bool> PicturesOf(const Reference<frame::XModel>& model)
{
    // One entry per graphic object, in the order getElementNames gives. Each Graphic property is
    // queried without throwing, so a picture with no graphic gives false.
    const Reference<container::XNameAccess> pictures =
        Reference<text::XTextGraphicObjectsSupplier>(model, uno::UNO_QUERY_THROW)->getGraphicObjects();
    std::vector<bool> loaded;
    for (const rtl::OUString& name : pictures->getElementNames()) {
        const Reference<graphic::XGraphic> graphic(
            Reference<beans::XPropertySet>(pictures->getByName(name), uno::UNO_QUERY_THROW)
                ->getPropertyValue("Graphic"),
            uno::UNO_QUERY);
        loaded.push_back(graphic.is());
    }
    return loaded;
}

// A .doc made by the suite, holding only the bookmark `bookmark`.
std::string EmptyDocumentWithBookmark(const std::string& name, const std::string& bookmark)
{
    // The bookmark sits in an otherwise empty paragraph, so the document's text is empty. Tests
    // then expect "" when nothing was written, or exactly the bookmark's text.
    return MakeDocument(name,
                        FlatDocument("text", "<office:text><text:p><text:bookmark text:name=\"" + bookmark +
                                                 "\"/></text:p></office:text>"),
                        "MS Word 97", "fodt");
}

std::string TextOf(const Reference<frame::XModel>& model)
{
    // The whole body is converted to UTF-8 so it can be compared with the tests' UTF-8 literals,
    // the Chinese ones included.
    return HvToUtf8(Reference<text::XTextDocument>(model, uno::UNO_QUERY_THROW)->getText()->getString());
}

// The constructor registers the Word server before any test body runs. rig is declared before app,
// so app is built from the environment of an already constructed rig.
struct WordServerTest : testing::Test {
    WordServerTest() { HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows); }

    // Serves a document made by the suite from `source` and edits it through the client.
    Reference<frame::XModel> Edit(const std::string& name, const std::string& source, const std::string& extension)
    {
        // The source, written with `extension`, is made into a Word 97 file. Its bytes are what
        // the rig serves under kDocUrl.
        rig.transfers.served[kDocUrl] = ReadFile(MakeDocument(name, source, "MS Word 97", extension));
        // A failed edit returns a null reference, which each caller asserts against.
        if (!app.EditRemoteWord(kDocUrl, kUploadUrl))
            return nullptr;
        return ModelOf(app.CurrentDocumentPath());
    }
    void TearDown() override
    {
        // The application quits before the boxes are checked. Shown()[0] is streamed only when the
        // expectation fails, that is, when the list is not empty.
        app.QuitWordApp();
        EXPECT_TRUE(rig.boxes.Shown().empty()) << rig.boxes.Shown()[0].text;
    }

    // Naming the rig after the running test gives each test its own rig.
    OfficeRig rig{testing::UnitTest::GetInstance()->current_test_info()->name()};
    HvCefClientWordApp app{rig.Environment()};
};

} // namespace

TEST_F(WordServerTest, SaveOfTheEditedDocumentIsTakenFromTheSuiteAndUploadedOnceWithTheEdit)
{
    // This cookie must come back on the recorded upload, as checked below.
    rig.cookies.text[kUploadUrl] = "JSESSIONID=4711";
    const Reference<frame::XModel> model = Edit("lesson.doc", "server text\n", "txt");
    ASSERT_TRUE(model.is());
    const std::string path = app.CurrentDocumentPath();
    // Exactly one window is registered. It has the local file's name in its title and Word's main
    // window class.
    ASSERT_EQ(rig.windows.Windows().size(), 1u);
    EXPECT_NE(rig.windows.Windows()[0].title.find(std::filesystem::path(path).filename().string()), std::string::npos);
    EXPECT_EQ(rig.windows.Windows()[0].className, Word::kMainWindowClass);

    const rtl::Reference<SaveEvents> events = new SaveEvents;
    // The listener is added before the edit and the save, so every save of this document is
    // counted.
    Reference<document::XDocumentEventBroadcaster>(model, uno::UNO_QUERY_THROW)->addDocumentEventListener(events.get());
    const Reference<text::XText> body = Reference<text::XTextDocument>(model, uno::UNO_QUERY_THROW)->getText();
    body->insertString(body->getEnd(), " and the edit", false);
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:Save");

    // Up to 20 s for the first upload, then a fixed 500 ms pause, so that a duplicate upload would
    // be caught by the exact count.
    ASSERT_TRUE(WaitUntil([&] { return rig.transfers.uploads.size() == 1; }, 20000));
    WaitUntil([] { return false; }, 500);
    ASSERT_EQ(rig.transfers.uploads.size(), 1u);
    const RecordingTransfers::Upload& upload = rig.transfers.uploads[0];
    EXPECT_EQ(upload.url, kUploadUrl);
    EXPECT_EQ(upload.path, path);
    EXPECT_EQ(upload.cookie, "JSESSIONID=4711");
    const std::string uploaded = TestFolder() + "/uploaded.doc";
    // The body goes to a file so its text and filter can be read. It must be Word 97, not the txt
    // the source was written as.
    std::ofstream(uploaded, std::ios::binary) << upload.body;
    EXPECT_NE(DocumentText(uploaded).find("server text and the edit"), std::string::npos);
    EXPECT_EQ(DocumentFilter(uploaded), "MS Word 97");
    // Written once, by the client's own Save As: the suite's own save was cancelled.
    EXPECT_EQ(events->saves, 1);
}

TEST_F(WordServerTest, SaveAsIsTakenTooAndTheNameChosenInItsDialogIsUploaded)
{
    const Reference<frame::XModel> model = Edit("save-as.doc", "saved under a new name\n", "txt");
    ASSERT_TRUE(model.is());
    const std::string opened = app.CurrentDocumentPath();
    const std::string before = ReadFile(opened);
    // A Chinese file name checks that the path survives the file URL and UTF-8 conversions.
    const std::string chosen = TestFolder() + "/另存为.doc";
    // The dialog's answer comes with the command, as the suite's dialog would give it.
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:SaveAs",
                    HvProperties({HvProperty("URL", uno::Any(HvFileUrl(chosen))),
                                  HvProperty("FilterName", uno::Any(rtl::OUString("MS Word 97")))}));
    ASSERT_TRUE(WaitUntil([&] { return rig.transfers.uploads.size() == 1; }, 20000));
    WaitUntil([] { return false; }, 500);
    ASSERT_EQ(rig.transfers.uploads.size(), 1u);
    // The upload, the client's current path and the saved text all follow the chosen file.
    EXPECT_EQ(rig.transfers.uploads[0].path, chosen);
    EXPECT_EQ(app.CurrentDocumentPath(), chosen);
    EXPECT_NE(DocumentText(chosen).find("saved under a new name"), std::string::npos);
    EXPECT_EQ(ReadFile(opened), before) << "the opened file was saved over";
    // Its window is found by the new name, no longer by the old.
    ASSERT_EQ(rig.windows.Windows().size(), 1u);
    // The single window's title must carry the new name and no longer the old one.
    const std::string title = rig.windows.Windows()[0].title;
    EXPECT_NE(title.find("另存为.doc"), std::string::npos) << title;
    EXPECT_EQ(title.find(std::filesystem::path(opened).filename().string()), std::string::npos) << title;
}

TEST_F(WordServerTest, SaveOfADocumentOpenedForViewingUploadsNothing)
{
    // Served and opened with ViewRemoteWord, without an upload URL.
    rig.transfers.served[kDocUrl] = ReadFile(MakeDocument("viewed.doc", "only to be read\n", "MS Word 97"));
    ASSERT_TRUE(app.ViewRemoteWord(kDocUrl));
    const Reference<frame::XModel> model = ModelOf(app.CurrentDocumentPath());
    ASSERT_TRUE(model.is());
    // The document is opened read-only, yet it still takes an edit and a Save command.
    EXPECT_TRUE(Reference<frame::XStorable>(model, uno::UNO_QUERY_THROW)->isReadonly());
    Reference<text::XTextDocument> text(model, uno::UNO_QUERY_THROW);
    text->getText()->insertString(text->getText()->getEnd(), " and an edit", false);
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:Save");
    // Nothing is expected to happen, so a fixed 2 s pause gives a late upload time to show up.
    WaitUntil([] { return false; }, 2000);
    EXPECT_TRUE(rig.transfers.uploads.empty());
}

TEST_F(WordServerTest, PictureIsPlacedAtAChineseBookmark)
{
    const Reference<frame::XModel> model =
        Edit("picture.doc",
             FlatDocument(
                 "text", "<office:text><text:p>照片：<text:bookmark text:name=\"学生照片\"/>。</text:p></office:text>"),
             "fodt");
    ASSERT_TRUE(model.is());
    // A PNG file with a Chinese name is placed at a Chinese bookmark. Exactly one picture must
    // result, with its graphic loaded.
    app.SetBookmarkImage("学生照片", WritePicture(TestFolder() + "/照片.png"));
    EXPECT_EQ(PicturesOf(model), std::vector<bool>{true});
}

TEST_F(WordServerTest, ChineseBookmarkIsFilledAndTextAndHtmlAreAppended)
{
    const Reference<frame::XModel> model =
        Edit("bookmark.doc",
             FlatDocument(
                 "text", "<office:text><text:p>姓名：<text:bookmark text:name=\"学生姓名\"/>。</text:p></office:text>"),
             "fodt");
    ASSERT_TRUE(model.is());
    app.SetBookmarkText("学生姓名", "张三");
    // A bookmark the document lacks: its text must not appear anywhere, and the calls after it
    // still take effect.
    app.SetBookmarkText("没有的书签", "不写");
    app.AppendTextToEnd("追加的文字");
    // Only the HTML's text is checked. With the tags gone, the two parts read as one string.
    app.AppendHtmlToEnd("<p>网页<b>段落</b></p>");
    const std::string text = TextOf(model);
    EXPECT_NE(text.find("姓名：张三。"), std::string::npos) << text;
    EXPECT_EQ(text.find("不写"), std::string::npos) << text;
    EXPECT_NE(text.find("追加的文字"), std::string::npos) << text;
    EXPECT_NE(text.find("网页段落"), std::string::npos) << text;
}

TEST_F(WordServerTest, CallsOutsideTheServedOnesFail)
{
    DispatchDriver application;
    ASSERT_EQ(application.CreateDispatch(rig.registry, Word::kProgId), S_OK);
    // Returns the AutomationError's scode, or S_OK when the call threw nothing.
    const auto scodeOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const AutomationError& error) {
            return error.scode();
        }
        return S_OK;
    };
    // Unknown dispid 9999 gives member not found. A string for Visible and these I2 arguments for
    // Quit are refused as type mismatches.
    EXPECT_EQ(scodeOf([&] { application.GetProperty(9999); }), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(scodeOf([&] { application.SetProperty(Word::Application::Visible, Variant::Bstr(u"yes")); }),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(scodeOf([&] {
                  application.Call(Word::Application::Quit, {Variant::I2(-1), Variant::I2(0), Variant::I2(0)});
              }),
              DISP_E_TYPEMISMATCH);
    const DispatchDriver documents = application.GetObject(Word::Application::Documents);
    // a password the suite would not use
    std::vector<Variant> withPassword = Word::OpenValues(ToUtf16(MakeDocument("shape.doc", "x\n", "MS Word 97")), 0);
    // Index 4 of Open's argument list is replaced with a string.
    withPassword[4] = Variant::Bstr(u"secret");
    ByRefArgs open(std::move(withPassword));
    EXPECT_EQ(scodeOf([&] { documents.Call(Word::Documents::Open, open.Refs()); }), DISP_E_TYPEMISMATCH);
    // A missing file passes the argument checks, so its failure comes from the suite, reported as
    // E_FAIL.
    ByRefArgs missing(Word::OpenValues(ToUtf16(TestFolder() + "/absent.doc"), 1));
    EXPECT_EQ(scodeOf([&] { documents.Call(Word::Documents::Open, missing.Refs()); }), E_FAIL); // the suite's failure
    // Neither failed open left an active document.
    EXPECT_TRUE(application.GetObject(Word::Application::ActiveDocument).Object() == nullptr);
}

// Every member refuses arguments outside the table with a type mismatch, as the tests' server does,
// before the suite is asked anything.
TEST_F(WordServerTest, ArgumentsOutsideTheTableAreRefusedAsByTheTestsServer)
{
    DispatchDriver application;
    ASSERT_EQ(application.CreateDispatch(rig.registry, Word::kProgId), S_OK);
    const std::string path = EmptyDocumentWithBookmark("table.doc", "姓名");
    const std::map<std::string, HRESULT> answers =
        AnswersToWrongArguments(ReachWordObjects(application, ToUtf16(path), u"姓名"));
    ASSERT_FALSE(answers.empty());
    for (const auto& [call, answer] : answers)
        EXPECT_EQ(answer, DISP_E_TYPEMISMATCH) << call;
    const Reference<frame::XModel> model = ModelOf(path);
    ASSERT_TRUE(model.is()); // not closed by a refused Close or Quit
    // The text stays empty: no refused call wrote into the bookmark.
    EXPECT_EQ(TextOf(model), "");
    // A Quit with accepted arguments ends the session after all the refused calls.
    application.Call(Word::Application::Quit, Word::SaveChangesValues(0, 0, 0));
}

// A page's script reaches the suite's Word through the document window with the values a script
// has: integers as I4, booleans, names by value, arguments left off.
TEST_F(WordServerTest, APageScriptEditsThroughTheDocumentWindowWithItsOwnValues)
{
    DispatchDriver application;
    ASSERT_EQ(application.CreateDispatch(rig.registry, Word::kProgId), S_OK);
    const std::string path = EmptyDocumentWithBookmark("script.doc", "姓名");
    const std::vector<std::string> failures =
        EditAsAPageScriptDoes(application.Object(), path, "姓名", "李雷", WritePicture(TestFolder() + "/p.png"));
    // failures.front() is streamed only when the list is not empty, that is, when the check fails.
    EXPECT_TRUE(failures.empty()) << failures.front();
    const Reference<frame::XModel> model = ModelOf(path);
    ASSERT_TRUE(model.is());
    // The bookmark holds the written name and exactly one picture with a loaded graphic.
    EXPECT_EQ(TextOf(model), "李雷");
    EXPECT_EQ(PicturesOf(model), std::vector<bool>{true});
    application.Call(Word::Application::Quit, Word::SaveChangesValues(0, 0, 0));
}

TEST_F(WordServerTest, MembersAreFoundByNameInAnyCaseAsAPageScriptReachesThem)
{
    DispatchDriver application;
    ASSERT_EQ(application.CreateDispatch(rig.registry, Word::kProgId), S_OK);
    // Returns the DISPID on S_OK and the HRESULT otherwise, in the same integer, so expectations
    // compare against either.
    const auto idOf = [](const DispatchDriver& object, std::u16string_view name) {
        DISPID id = 0;
        const HRESULT hr = object.Object()->GetIDsOfNames(std::u16string(name), id);
        return hr == S_OK ? id : hr;
    };
    EXPECT_EQ(idOf(application, u"Visible"), Word::Application::Visible);
    EXPECT_EQ(idOf(application, u"documents"), Word::Application::Documents);
    // Open belongs to Documents. Names resolve only against the object asked.
    EXPECT_EQ(idOf(application, u"Open"), DISP_E_UNKNOWNNAME); // a member of another class
    EXPECT_EQ(idOf(application, u"Documentsx"), DISP_E_UNKNOWNNAME);

    // A document opened through the ids the names gave, and its members by name.
    const DispatchDriver documents = application.GetObject(idOf(application, u"Documents"));
    ByRefArgs open(Word::OpenValues(ToUtf16(MakeDocument("by-name.doc", "x\n", "MS Word 97")), 1));
    // "OPEN" in capitals still resolves, since lookup ignores case.
    const DispatchDriver document = documents.CallObject(idOf(documents, u"OPEN"), open.Refs());
    ASSERT_TRUE(document);
    EXPECT_EQ(idOf(document, u"SaveAs"), Word::Document::SaveAs);
    EXPECT_EQ(idOf(document, u"bookmarks"), Word::Document::Bookmarks);
    const DispatchDriver selection = application.GetObject(idOf(application, u"Selection"));
    EXPECT_EQ(idOf(selection, u"TypeText"), Word::Selection::TypeText);
    const DispatchDriver range = selection.GetObject(idOf(selection, u"Range"));
    EXPECT_EQ(idOf(range, u"InlineShapes"), Word::Range::InlineShapes);
    document.Call(idOf(document, u"Close"), Word::SaveChangesValues(0, 0, 0));
}

TEST_F(WordServerTest, SuiteKilledWhileADocumentIsOpenIsStartedAgainByTheNextEdit)
{
    ASSERT_TRUE(Edit("before-crash.doc", "before the crash\n", "txt").is());
    const pid_t old = SharedOffice().StartedPid();
    // SIGKILL ends the suite at once, with no chance to close its documents.
    ASSERT_EQ(kill(old, SIGKILL), 0);
    // The client hears the application quit and lets it go.
    const auto quits = [&] {
        const std::vector<std::string> texts = rig.debug.Texts();
        return std::count(texts.begin(), texts.end(), "Quit\n");
    };
    ASSERT_TRUE(WaitUntil([&] { return quits() == 1; }, kSuiteWaitMs));
    // Once the quit is heard, the shared office is no longer connected.
    EXPECT_FALSE(SharedOffice().IsConnected());

    const Reference<frame::XModel> model = Edit("after-crash.doc", "after the crash\n", "txt");
    ASSERT_TRUE(model.is());
    // The next edit started a new suite process.
    EXPECT_NE(SharedOffice().StartedPid(), old);
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:Save");
    ASSERT_TRUE(WaitUntil([&] { return rig.transfers.uploads.size() == 1; }, 20000));
    EXPECT_EQ(rig.transfers.uploads[0].path, app.CurrentDocumentPath());
    // Restarting the suite reported no second quit.
    EXPECT_EQ(quits(), 1);
}

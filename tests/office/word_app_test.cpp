// HvCefClientWordApp against the test word processor: view and edit, the save handler's decision
// table with its uploads, letting go, failures.

#include <gtest/gtest.h>

#include "office/hv_cef_client_word_app.h"
#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "office_doubles.h"
#include "test_word.h"

namespace {

// This document URL is served by the fixture; any other URL fails to download.
constexpr char kDocUrl[] = "http://127.0.0.1/doc/a.doc";
constexpr char kUploadUrl[] = "http://127.0.0.1/upload?id=7";
// Every upload is expected to carry this body followed by the " edited" that UserTypes appends.
constexpr char kBody[] = "document body";

// Each test gets a fresh server registration and a fresh app. The table tests below nevertheless
// reuse one app across their rows.
struct WordAppTest : testing::Test {
    WordAppTest()
    {
        word.Register(rig.registry);
        rig.transfers.served[kDocUrl] = kBody;
    }
    // Returns the most recently started server instance, so after a second edit it refers to the
    // new server.
    TestWordApp& Server() { return word.Last(); }
    // UserSave reports whether the save goes ahead. Negating it tells whether the handler set
    // Cancel.
    bool ServerSawCancel(int document, bool saveAsUI = false) { return !Server().UserSave(document, saveAsUI); }

    // Members are initialised in declaration order, so rig must come before word, which takes
    // rig.windows, and before app, which takes rig.Environment().
    OfficeRig rig{testing::UnitTest::GetInstance()->current_test_info()->name()};
    TestWord word{rig.windows};
    HvCefClientWordApp app{rig.Environment()};
};

TEST_F(WordAppTest, ViewOpensReadOnlyAndRaisesTheDocumentsWindow)
{
    ASSERT_TRUE(app.ViewRemoteWord(kDocUrl));
    ASSERT_EQ(rig.transfers.downloads.size(), 1u);
    EXPECT_EQ(rig.transfers.downloads[0].dialog, IHvOfficeTransfers::Dialog::Counts);
    const std::string path = rig.transfers.downloads[0].path;
    // The download lands in the cache folder under a name that starts with "pkm" and keeps the
    // URL's ".doc" extension.
    EXPECT_EQ(path.rfind(rig.cache.string() + "/pkm", 0), 0u);
    EXPECT_EQ(path.substr(path.size() - 4), ".doc");
    // A ".tmp" file with the same stem sits beside the download.
    EXPECT_TRUE(std::filesystem::exists(path.substr(0, path.size() - 4) + ".tmp")); // stays until exit
    EXPECT_EQ(app.CurrentDocumentPath(), path);

    const auto opens = word.Log()->CallsOf("Documents", Word::Documents::Open);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].args, ByRefRecords(Word::OpenValues(ToUtf16(path), 1)));
    EXPECT_EQ(word.Log()->CallsOf("Application", Word::Application::Visible)[0].args, Records({Variant::Bool(true)}));
    EXPECT_TRUE(Server().Document(0).readOnly);
    EXPECT_EQ(Server().ConnectedSinks(), 0); // viewing connects no events
    // The server's window is raised with these three calls, in this order.
    EXPECT_EQ(Server().WindowCalls(), (std::vector<std::string>{"maximise", "top", "foreground"}));

    // Saving a viewed document is the server's own business.
    EXPECT_FALSE(ServerSawCancel(0));
    // Because the document is being viewed, the save is neither cancelled nor uploaded.
    EXPECT_TRUE(rig.transfers.uploads.empty());
}

TEST_F(WordAppTest, WindowTitleWithoutTheFileNameIsNotRaisedAndTheViewStillSucceeds)
{
    // The title drops the ".doc" (for "a.doc" it gives "a - " plus text), so the window cannot be
    // matched by file name. The view still succeeds, but no window calls are made.
    word.options.windowTitle = [](const std::string& name) { return name.substr(0, name.size() - 4) + " - 文字处理"; };
    ASSERT_TRUE(app.ViewRemoteWord(kDocUrl));
    EXPECT_TRUE(Server().WindowCalls().empty());
}

TEST_F(WordAppTest, EditOpensEditableWithEventsConnected)
{
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    EXPECT_EQ(word.Log()->CallsOf("Documents", Word::Documents::Open)[0].args,
              ByRefRecords(Word::OpenValues(ToUtf16(app.CurrentDocumentPath()), 0)));
    // Editing connects exactly one event sink, whereas viewing connects none.
    EXPECT_EQ(Server().ConnectedSinks(), 1);
    EXPECT_EQ(app.UploadUrl(), kUploadUrl);
}

// The save handler over its rows: Cancel as the server sees it, the program's SaveAs, the upload.
TEST_F(WordAppTest, BeforeSaveDecisionTable)
{
    // The first five fields are the row's inputs; cancelled, savedAs, uploaded and toNewName are
    // the expected outcomes.
    struct Row {
        const char* name;
        bool edit;
        bool otherDocument;
        bool saveAsUI;
        std::int32_t dialogResult;
        bool cancelled;
        bool savedAs;
        bool uploaded;
        bool toNewName;
    };
    // Example: in "Save As to a new name" the dialog returns 1 with the path newName. The handler
    // cancels the server's save, makes no SaveAs of its own, and uploads newName. In "Ctrl+S" the
    // handler cancels, calls SaveAs on the opened path and uploads that path.
    const std::vector<Row> rows = {
        {"viewing", false, false, false, 0, false, false, false, false},
        {"another document", true, true, false, 0, false, false, false, false},
        {"Save As cancelled", true, false, true, 0, true, false, false, false},
        {"Save As to a new name", true, false, true, 1, true, false, true, true},
        {"Ctrl+S", true, false, false, 0, true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The app and the server log persist across rows, so each row starts by clearing the
        // uploads and the log.
        rig.transfers.uploads.clear();
        word.Log()->Clear();
        const std::string newName = (rig.cache / "改名.doc").string();
        // The queued dialog result and its path are used only by rows that show the Save As
        // dialog.
        word.options.saveAsDialogResults = {row.dialogResult};
        word.options.saveAsDialogPath = newName;
        // Every row opens the document again, so `opened` is that row's own download path.
        ASSERT_TRUE(row.edit ? app.EditRemoteWord(kDocUrl, kUploadUrl) : app.ViewRemoteWord(kDocUrl));
        const std::string opened = app.CurrentDocumentPath();
        int document = 0;
        // A second document opened in the same server takes index 1. Saving it is neither
        // cancelled nor uploaded.
        if (row.otherDocument) {
            const std::string other = (rig.cache / "other.doc").string();
            std::ofstream(other) << "other";
            Server().Open(other, false);
            document = 1;
        }
        // Appends " edited" to the document, which makes the uploaded body kBody plus " edited".
        Server().UserTypes(document, " edited");

        EXPECT_EQ(ServerSawCancel(document, row.saveAsUI), row.cancelled);

        const auto saveAs = word.Log()->CallsOf("Document", Word::Document::SaveAs);
        ASSERT_EQ(saveAs.size(), row.savedAs ? 1u : 0u);
        if (row.savedAs) {
            EXPECT_EQ(saveAs[0].args, ByRefRecords(Word::SaveAsValues(ToUtf16(opened))));
        }
        const auto shows = word.Log()->CallsOf("Dialog", Word::Dialog::Show);
        // The dialog is shown only when editing with the Save As UI. Viewing with saveAsUI is not
        // a row here, but the formula would give 0 for it.
        ASSERT_EQ(shows.size(), row.saveAsUI && row.edit ? 1u : 0u);
        if (!shows.empty()) {
            EXPECT_EQ(shows[0].args, ByRefRecords(Word::ShowValues()));
        }
        // Each Show is preceded by exactly one Dialogs.Item that fetches the dialog.
        EXPECT_EQ(word.Log()->CallsOf("Dialogs", Word::Dialogs::Item).size(), shows.size());

        ASSERT_EQ(rig.transfers.uploads.size(), row.uploaded ? 1u : 0u);
        if (row.uploaded) {
            const std::string expected = row.toNewName ? newName : opened;
            EXPECT_EQ(rig.transfers.uploads[0].url, kUploadUrl);
            EXPECT_EQ(rig.transfers.uploads[0].path, expected);
            EXPECT_EQ(rig.transfers.uploads[0].body, std::string(kBody) + " edited");
            // After an upload, the current path follows the uploaded file, which for a Save As to
            // a new name is newName.
            EXPECT_EQ(app.CurrentDocumentPath(), expected);
        } else {
            EXPECT_EQ(app.CurrentDocumentPath(), opened);
        }
    }
}

TEST_F(WordAppTest, UploadCarriesTheCookieTextOrTheSessionCookie)
{
    struct Row {
        const char* name;
        std::string text;
        std::string session;
        std::string sent;
    };
    // The cookie text is sent as it is when present. With only a session value, the sent cookie is
    // "JSESSIONID=" followed by that value. With neither, an empty cookie is sent.
    const std::vector<Row> rows = {
        {"cookie text", "JSESSIONID=A1;path=/;lang=zh", "A1", "JSESSIONID=A1;path=/;lang=zh"},
        {"session cookie only", "", "B2", "JSESSIONID=B2"},
        {"none", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rig.transfers.uploads.clear();
        rig.cookies.text[kUploadUrl] = row.text;
        rig.cookies.session[kUploadUrl] = row.session;
        ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
        // An edited document saved with Ctrl+S is cancelled and uploaded, which gives this row's
        // single upload.
        EXPECT_TRUE(ServerSawCancel(0));
        ASSERT_EQ(rig.transfers.uploads.size(), 1u);
        EXPECT_EQ(rig.transfers.uploads[0].cookie, row.sent);
    }
}

TEST_F(WordAppTest, SaveAsInsideTheHandlerIsNotInterceptedAgain)
{
    // The test server announces the handler's own SaveAs with DocumentBeforeSave as well.
    ASSERT_TRUE(word.options.beforeSaveForProgrammaticSaves);
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    EXPECT_TRUE(ServerSawCancel(0));
    EXPECT_TRUE(ServerSawCancel(0));
    EXPECT_EQ(word.Log()->CallsOf("Document", Word::Document::SaveAs).size(), 2u);
    EXPECT_EQ(rig.transfers.uploads.size(), 2u);
}

TEST_F(WordAppTest, BeforeCloseOfTheDocumentLetsItClose)
{
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    EXPECT_TRUE(Server().UserClose(0));
    // Closing the document leaves the application's event sink connected.
    EXPECT_EQ(Server().ConnectedSinks(), 1); // the connection stays
}

TEST_F(WordAppTest, SecondEditLetsGoOfTheFirstServer)
{
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    // Keeps the first instance, because Server() refers to the newest one after the second edit.
    TestWordApp& first = Server();
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, "http://127.0.0.1/upload?id=8"));
    ASSERT_EQ(word.Instances().size(), 2u);
    // The second edit disconnects the first server's sink and releases it, without calling Quit.
    EXPECT_EQ(first.ConnectedSinks(), 0);
    EXPECT_FALSE(first.QuitCalled()); // released, not quit

    EXPECT_TRUE(ServerSawCancel(0)); // the second is watched
    rig.transfers.uploads.clear();
    // The first server is no longer watched, so its save goes ahead and nothing is uploaded.
    EXPECT_TRUE(first.UserSave(0)); // the first saves on its own, nothing uploaded
    EXPECT_TRUE(rig.transfers.uploads.empty());
}

TEST_F(WordAppTest, FailedDownloadLetsGoAndKeepsTheNewUploadUrl)
{
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    TestWordApp& first = Server();
    // The second edit fails at the download. Its upload URL is still stored, and the held
    // application is let go.
    EXPECT_FALSE(app.EditRemoteWord("http://127.0.0.1/missing.doc", "http://127.0.0.1/upload?id=9"));
    EXPECT_EQ(app.UploadUrl(), "http://127.0.0.1/upload?id=9");
    EXPECT_FALSE(app.HoldsApplication());
    EXPECT_EQ(first.ConnectedSinks(), 0);
    // No server is started for the failed edit, so only the first instance exists.
    EXPECT_EQ(word.Instances().size(), 1u);
    EXPECT_TRUE(rig.boxes.Shown().empty()); // the download window told the user
}

TEST_F(WordAppTest, NoServerRegistered)
{
    // With the ProgID removed, creating the server fails after the download has already happened.
    rig.registry.Unregister(Word::kProgId);
    EXPECT_FALSE(app.ViewRemoteWord(kDocUrl));
    const auto shown = rig.boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "打开word失败，请确认是否已经安装MSWORD！");
    EXPECT_EQ(shown[0].caption, "系统提示");
    EXPECT_EQ(shown[0].owner, MsgOwner::TopMost);
    // The downloaded document and its ".tmp" are both still in the cache.
    EXPECT_EQ(rig.CacheFiles().size(), 2u); // the document and its ".tmp" stay until exit
}

TEST_F(WordAppTest, NoTemporaryNameEndsBeforeAnyDownload)
{
    // Without a cache folder no temporary name can be made, so the edit fails before downloading
    // anything or starting a server.
    std::filesystem::remove_all(rig.cache);
    EXPECT_FALSE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    EXPECT_TRUE(rig.transfers.downloads.empty());
    EXPECT_TRUE(word.Instances().empty());
    std::filesystem::create_directories(rig.cache);
}

TEST_F(WordAppTest, ServerQuittingWhileEditingDisconnectsAndReleases)
{
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    // The app disconnects its sink and releases the server from inside the Quit event itself.
    Server().UserQuit(); // the sink's owner lets go inside the sink's own event
    EXPECT_FALSE(app.HoldsApplication());
    EXPECT_EQ(Server().ConnectedSinks(), 0);
}

TEST_F(WordAppTest, EventsWithoutAConnectionPointStillOpenTheDocument)
{
    // The server offers no connection point. The edit still succeeds, and saves go through
    // unintercepted, with no message shown.
    word.options.noConnectionPoint = true;
    EXPECT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    EXPECT_TRUE(Server().UserSave(0)); // not intercepted
    EXPECT_TRUE(rig.transfers.uploads.empty());
    EXPECT_TRUE(rig.boxes.Shown().empty());
}

TEST_F(WordAppTest, AutomationErrorsAreShownAndGoNoFurther)
{
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    // SaveAs fails with DISP_E_EXCEPTION carrying a separate scode. The box shows that scode in
    // lowercase hex, and the handler still cancels the save but does not upload.
    word.Log()->FailOn("Document", Word::Document::SaveAs, DISP_E_EXCEPTION, static_cast<HRESULT>(0x800A1066),
                       u"磁盘已满");
    EXPECT_TRUE(ServerSawCancel(0));
    EXPECT_TRUE(rig.transfers.uploads.empty());
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, "Error in Try..Catch was 0x800a1066");
    EXPECT_EQ(rig.boxes.Shown()[0].caption, "HvClinetV3.0");

    // A failing Open makes the view return false. Without an exception scode, the box shows the
    // HRESULT itself.
    word.Log()->FailOn("Documents", Word::Documents::Open, DISP_E_MEMBERNOTFOUND);
    EXPECT_FALSE(app.ViewRemoteWord(kDocUrl));
    EXPECT_EQ(rig.boxes.Shown().back().text, "Error in Try..Catch was 0x80020003");
}

// This test builds its own objects because the app has to be destroyed partway through. Destroying
// it disconnects the sink without quitting, so later saves reach the server unintercepted.
TEST(WordAppLifetime, AnObjectThatIsGoneHearsNoMoreEvents)
{
    OfficeRig rig("lifetime");
    TestWord word(rig.windows);
    word.Register(rig.registry);
    rig.transfers.served[kDocUrl] = kBody;
    auto app = std::make_unique<HvCefClientWordApp>(rig.Environment());
    ASSERT_TRUE(app->EditRemoteWord(kDocUrl, kUploadUrl));
    app.reset();
    EXPECT_EQ(word.Last().ConnectedSinks(), 0);
    EXPECT_FALSE(word.Last().QuitCalled());
    EXPECT_TRUE(word.Last().UserSave(0));
}

} // namespace

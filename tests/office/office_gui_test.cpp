// Office documents from a real page of the client: the page's window functions reach the program's
// Office objects, which drive the test servers; downloads and uploads go through the real transfer
// windows to the stand-in, with the browser's session cookie.

#include <gtest/gtest.h>

#include <QUrl>

#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "browser/hv_cef_client_page.h"
#include "office_gui_env.h"
#include "standin/routes.h"

namespace {

class OfficeGui : public ClientFixture {
protected:
    void SetUp() override
    {
        Start(HvCefClientOptions{
            "", QUrl(QString::fromStdString(Env().http.Origin()) + QStringLiteral("/browser/start.html")), ""});
        // Signs in inside the browser: the session cookie reaches the client's cookie mirror.
        ASSERT_EQ(
            Call("const x = new XMLHttpRequest(); x.open('GET', '/transfer/login', false); x.send(); x.status").toInt(),
            200);
        // The login's cookie reaches the client's cookie mirror only later. The test therefore
        // polls until the mirror has a cookie for the upload URL; an upload sent earlier would go
        // out without it.
        ASSERT_TRUE(WaitUntil([this] { return !Env().cookies.GetCookieString(UploadUrl()).empty(); }));
        std::lock_guard lock(Env().mutex);
        Env().uploads.clear();
    }

    QVariant Call(QAnyStringView script) { return RunJs(Page(), script); }
    std::string DocumentUrl(const std::string& name, const std::string& body)
    {
        std::lock_guard lock(Env().mutex);
        Env().documents[name] = body;
        return Env().http.Origin() + "/office/doc/" + name;
    }
    std::string UploadUrl() const { return Env().http.Origin() + "/office/upload"; }
    // A call of a window function with text arguments.
    QVariant CallFunction(QAnyStringView function, const QStringList& arguments)
    {
        QStringList literals;
        for (const QString& a : arguments)
            literals << JsLiteral(a);
        return Call(function.toString() + QStringLiteral("(") + literals.join(u',') + QStringLiteral(")"));
    }
    static QString Q(const std::string& text) { return QString::fromStdString(text); }
};

const std::string kSessionPair = std::string(kStandinSessionName) + "=" + kStandinSessionId;

TEST_F(OfficeGui, EditedWordDocumentIsUploadedOnEverySaveWithTheSessionCookie)
{
    // The test Word server's UserSave returns false when the save is cancelled. Each cancelled
    // save should still produce one upload of the whole current text.
    CallFunction("editRemoteWord", {Q(DocumentUrl("plan.doc", "plan v1")), Q(UploadUrl())});
    TestWordApp& server = Env().word.Last();
    ASSERT_EQ(server.DocumentCount(), 1);
    EXPECT_EQ(server.Document(0).text, "plan v1");

    server.UserTypes(0, " v2");
    EXPECT_FALSE(server.UserSave(0)); // cancelled: the client saves it itself
    server.UserTypes(0, " v3");
    EXPECT_FALSE(server.UserSave(0));

    // Two saves give two uploads, and each carries the full text at that moment rather than only
    // the typed addition.
    const auto uploads = Env().Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].bytes, "plan v1 v2");
    EXPECT_EQ(uploads[1].bytes, "plan v1 v2 v3");
    for (const OfficeUpload& upload : uploads) {
        EXPECT_NE(upload.cookie.find(kSessionPair), std::string::npos) << upload.cookie;
        EXPECT_EQ(upload.fileName, server.Document(0).name);
    }
    // Zero own saves shows the server never wrote the document itself; every save went through the
    // client.
    EXPECT_EQ(server.Document(0).ownSaves, 0);
}

TEST_F(OfficeGui, ChineseBookmarkIsFilledFromThePage)
{
    // The option is set before the edit so that the newly opened document has the bookmark. It is
    // cleared at the end because the options live in the shared environment and would carry over
    // into later tests.
    Env().word.options.bookmarks = {u"学生姓名"};
    CallFunction("editRemoteWord", {Q(DocumentUrl("form.doc", "form")), Q(UploadUrl())});
    CallFunction("setBookmarkText", {QStringLiteral("学生姓名"), QStringLiteral("张三")});
    EXPECT_EQ(Env().word.Last().Document(0).bookmarks.at(u"学生姓名"), u"张三");
    Env().word.options.bookmarks.clear();
}

// Opening a second document must disconnect the first server's sink. After that, the first
// server's save is not cancelled and uploads nothing, while the second server's save is cancelled
// and uploads its own text.
TEST_F(OfficeGui, SecondEditReleasesTheFirstServersSink)
{
    CallFunction("editRemoteWord", {Q(DocumentUrl("a.doc", "a")), Q(UploadUrl())});
    TestWordApp& first = Env().word.Last();
    ASSERT_EQ(first.ConnectedSinks(), 1);
    CallFunction("editRemoteWord", {Q(DocumentUrl("b.doc", "b")), Q(UploadUrl())});
    TestWordApp& second = Env().word.Last();
    ASSERT_NE(&first, &second);

    EXPECT_EQ(first.ConnectedSinks(), 0);
    EXPECT_TRUE(first.UserSave(0)); // reaches nothing: the server saves on its own
    EXPECT_TRUE(Env().Uploads().empty());
    EXPECT_FALSE(second.UserSave(0));
    ASSERT_EQ(Env().Uploads().size(), 1u);
    EXPECT_EQ(Env().Uploads()[0].bytes, "b");
}

TEST_F(OfficeGui, ViewedWorkbookUploadsNothingOnSave)
{
    CallFunction("viewRemoteExcel", {Q(DocumentUrl("marks.xls", "marks"))});
    TestOfficeApp& server = Env().excel.Last();
    ASSERT_EQ(server.FileCount(), 1);
    EXPECT_TRUE(server.File(0).readOnly);
    EXPECT_TRUE(server.UserSave(0, "changed"));
    EXPECT_TRUE(Env().Uploads().empty());
}

TEST_F(OfficeGui, EditedPresentationIsUploadedAfterTheSave)
{
    CallFunction("editRemotePpt", {Q(DocumentUrl("talk.ppt", "slides v1")), Q(UploadUrl())});
    TestOfficeApp& server = Env().ppt.Last();
    ASSERT_EQ(server.FileCount(), 1);
    EXPECT_TRUE(server.UserSave(0, "slides v2"));
    const auto uploads = Env().Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].bytes, "slides v2");
    EXPECT_NE(uploads[0].cookie.find(kSessionPair), std::string::npos);
}

TEST_F(OfficeGui, ServerDocumentIsPrintedHiddenAndTheServerQuits)
{
    const std::string url = DocumentUrl("notice.doc", "notice");
    Env().http.ClearRequests();
    // This call is written by hand because its last three arguments are booleans, and CallFunction
    // would turn them into text literals.
    Call(QStringLiteral("printRemoteWord(") + JsLiteral(Q(url)) + QStringLiteral(", false, true, false)"));
    TestWordApp& server = Env().word.Last();
    ASSERT_EQ(server.DocumentCount(), 1);
    EXPECT_EQ(server.Document(0).text, "notice");
    EXPECT_EQ(server.Document(0).printed, 1);
    EXPECT_TRUE(server.QuitCalled());
    EXPECT_FALSE(server.Visible());
    // The quiet download, made once, carried the browser's session cookie. Only its path counts: on a
    // loaded machine a request of the page's own can land after the clear.
    std::vector<StandinRequest> downloads;
    for (const StandinRequest& request : Env().http.Requests())
        if (request.path == "/office/doc/notice.doc")
            downloads.push_back(request);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_NE(downloads[0].cookie.find(kSessionPair), std::string::npos) << downloads[0].cookie;
}

// Word is unregistered so that creating it fails. It is registered again right after the page
// call, before any assertion, so a failing ASSERT cannot leave later tests without a Word server.
// Boxes shown by earlier tests are counted first so only the new one is checked.
TEST_F(OfficeGui, WithoutAWordServerThePageGetsTheNotInstalledBox)
{
    Env().servers.Unregister(u"Word.Application");
    const size_t before = Env().boxes.Shown().size();
    CallFunction("viewRemoteWord", {Q(DocumentUrl("x.doc", "x"))});
    Env().word.Register(Env().servers);
    const auto shown = Env().boxes.Shown();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back().text, "打开word失败，请确认是否已经安装MSWORD！");
    EXPECT_EQ(shown.back().caption, "系统提示");
}

} // namespace

// uploadLargeFile as the bridge calls it: the file by an id of selectLocalFiles or from the dialog,
// the keep-alive URL resolved against the calling frame, with the real upload command and dialog.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "cookies/hv_cookie_synchronizer.h"
#include "support/dialog_support.h"
#include "support/mp4_fixture.h"
#include "support/scripted_open_file_dialog.h"
#include "transfer/hv_large_file_upload.h"
#include "transfer/hv_qt_upload_window.h"
#include "services/hv_large_upload_service.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

class LargeUploadService : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start(0));
        // Only URLs under /transfer receive it: a keep-alive URL given relative gets it only
        // when the cookies are gathered for the URL it resolves to.
        cookies.SetCookie(HvCookie{kStandinSessionName, kStandinSessionId, "127.0.0.1", "/transfer"});
        // The same 700,000-byte .docx file is written for every test.
        WriteFile(file, content);
    }
    std::string Url(const std::string& path) const { return server.Origin() + path; }
    // The calling frame's address, against which relative URLs resolve.
    std::string FrameUrl() const { return Url("/app/page.html"); }
    // The dialog answers with the file's path. SelectLocalFiles then returns JSON whose "id" names
    // that choice; value() throws if no choice came back.
    std::string SelectedId()
    {
        dialog.Answer(file.string());
        const std::optional<std::string> json = chosenFiles.SelectLocalFiles("文档 (*.docx)|*.docx||");
        return QJsonDocument::fromJson(QByteArray::fromStdString(json.value()))
            .object()[QStringLiteral("id")]
            .toString()
            .toStdString();
    }

    StandinServer server;
    ScratchFolder files;
    ScratchFolder temp;
    RecordingMessageBox boxes;
    SteppingClock clock;
    HvCookieSynchronizer cookies;
    ScriptedOpenFileDialog dialog;
    HvLocalFileCommands chosenFiles{dialog};
    HvQtUploadWindow window{boxes, clock};
    HvLargeFileUpload command{boxes, clock, cookies, window, temp.Path()};
    HvLargeUploadService service{chosenFiles, dialog, command};
    const fs::path file = files / "作业.docx";
    const std::string content = StandinPattern(5, 700'000);
};

TEST_F(LargeUploadService, ByIdUploadsAtOnceAndKeepsAliveTheRelativeUrlWithItsCookies)
{
    const std::string id = SelectedId();
    const std::optional<std::string> reply = service.UploadLargeFile(Url("/transfer/upload?hold=alive"), id,
                                                                     "/transfer/keepalive?release=alive", FrameUrl());
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find(R"("filename":"作业.docx")"), std::string::npos) << *reply;
    EXPECT_NE(reply->find("\"size\":700000,"), std::string::npos) << *reply;
    EXPECT_EQ(dialog.Shown().size(), 1u); // only selectLocalFiles' own
    const auto keepAlives = RequestsTo(server, "/transfer/keepalive");
    ASSERT_FALSE(keepAlives.empty());
    // The cookie text ends with the cookie's path, ";path=/transfer", so it was gathered for the
    // resolved URL.
    EXPECT_EQ(keepAlives.at(0).cookie, std::string(kStandinSessionName) + "=" + kStandinSessionId + ";path=/transfer");
    EXPECT_TRUE(Boxes(boxes).empty());
}

TEST_F(LargeUploadService, AnythingButAKnownIdIsTheFilterOfANewChoice)
{
    // An id is handed out, but the call below passes a filter string instead, which opens a second
    // dialog.
    SelectedId();
    dialog.Answer(file.string());
    const std::optional<std::string> reply =
        service.UploadLargeFile(Url("/transfer/upload"), "文档 (*.docx;*.doc)|*.docx;*.doc|所有文件 (*.*)|*.*||",
                                Url("/transfer/keepalive"), FrameUrl());
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find(R"("filename":"作业.docx")"), std::string::npos) << *reply;
    ASSERT_EQ(dialog.Shown().size(), 2u);
    // The filter splits into label|patterns pairs, with patterns split on ';', and "*.*" becomes
    // "*".
    EXPECT_EQ(dialog.Shown().back(),
              (std::vector<HvFileFilter>{{"文档 (*.docx;*.doc)", {"*.docx", "*.doc"}}, {"所有文件 (*.*)", {"*"}}}));
}

TEST_F(LargeUploadService, ACancelledChoiceIsUndefinedAndSendsNothing)
{
    dialog.Answer(std::nullopt);
    // No id was handed out in this test, so the argument opens the dialog, whose answer cancels
    // it. The result is nullopt, not an empty string.
    EXPECT_EQ(service.UploadLargeFile(Url("/transfer/upload"), "{00000000-0000-0000-0000-000000000000}",
                                      "/transfer/keepalive", FrameUrl()),
              std::nullopt);
    EXPECT_EQ(dialog.Shown().size(), 1u);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Boxes(boxes).empty());
}

TEST_F(LargeUploadService, ARelativeUploadUrlFailsTheDialogsUrlCheck)
{
    const std::string id = SelectedId();
    EXPECT_EQ(service.UploadLargeFile("/transfer/upload", id, "/transfer/keepalive", FrameUrl()), "");
    const std::vector<ShownBox> shown = Boxes(boxes);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().text, "错误的URL!");
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace

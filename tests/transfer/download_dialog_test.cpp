/*
 * Drives the two download dialogs, CDowloadFileDlgV2 and the staged CDowloadFileDlg, against a
 * local StandinServer and checks what each leaves behind: the target file, any ".downloading"
 * file, the recorded message boxes, the title, the progress labels and the KiB bar. Each test
 * builds a dialog on the fixture's RecordingMessageBox, cookie synchronizer and clock, then calls
 * Download, whose exec blocks in the dialog's modal loop and gives 1 on success and 0 on failure.
 * Fetched files are compared with StandinPattern of the size asked for in the URL.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "cookies/hv_cookie_synchronizer.h"
#include "support/dialog_support.h"
#include "platform/clock.h"
#include "transfer/hv_download_file_dlg.h"
#include "transfer/hv_transfer_progress.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace {

// Every failure ends with this box, which has no owner; V2 puts a code box before it, and the
// staged dialog shows it alone.
const ShownBox kNetworkBox{"失败原因：请检查您的网络是否已连接！", "下载失败", MsgOwner::None};

// The code box is top-most; the tests expect 22 for both the 404 and the 403 reply and 28 for the
// stall.
ShownBox CodeBox(int code)
{
    return {"下载文件失败,错误代码:" + std::to_string(code), "系统提示", MsgOwner::TopMost};
}

class DownloadDialog : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start(0)); }
    std::string Url(const std::string& path) const { return server.Origin() + path; }
    void SignIn()
    {
        cookies.SetCookie(HvCookie{kStandinSessionName, kStandinSessionId, "127.0.0.1", "/", false, true, {}});
    }

    template <typename Dialog>
    int Download(Dialog& dialog, const std::string& url, const std::string& path)
    {
        // The URL and path must be set before exec, which returns only once the transfer is over
        // and the dialog closed.
        dialog.SetUrl(url);
        dialog.SetLocalPath(path);
        return dialog.exec();
    }

    StandinServer server;
    ScratchFolder folder;
    RecordingMessageBox boxes;
    HvCookieSynchronizer cookies;
    SystemClock clock;
};

// What a browser still reads as a URL is fetched, with the session.
TEST_F(DownloadDialog, V2FetchesAUrlWithSpacesBracesAndALonePercentWithTheSession)
{
    SignIn();
    const std::string path = folder / "report.docx";
    CDowloadFileDlgV2 dialog(boxes, cookies, clock);
    // Spaces, braces, a pipe, a caret and a percent sign with no hex digits after it; the full
    // 1000 pattern bytes show the server still found the file.
    EXPECT_EQ(Download(dialog, Url("/transfer/files/week report{1}|^%.docx?size=1000&note=a b"), path), 1);
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, 1000));
    EXPECT_TRUE(Boxes(boxes).empty());
}

TEST_F(DownloadDialog, V2BringsTheFileWithTheSessionCookieAndReplacesTheTarget)
{
    SignIn();
    const std::string path = folder / "教案.docx";
    // A stale target and a leftover partial file: the download must replace the first and not keep
    // the second.
    WriteFile(path, "previous");
    WriteFile(path + ".downloading", "leftover of an earlier attempt");
    // The bar counts whole KiB, so 2 MiB + 3 bytes gives range 2048 and drops the 3 bytes, while
    // the label reads 2.00 MB.
    constexpr std::int64_t kSize = 2 * 1024 * 1024 + 3;
    CDowloadFileDlgV2 dialog(boxes, cookies, clock);
    dialog.SetCaptionText("正在打开文档");

    EXPECT_EQ(Download(dialog, Url("/transfer/files/a.docx?size=" + std::to_string(kSize)), path), 1);
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, kSize));
    EXPECT_FALSE(std::filesystem::exists(path + ".downloading"));
    EXPECT_TRUE(Boxes(boxes).empty());
    EXPECT_EQ(RequestsTo(server, "/transfer/files/a.docx").at(0).cookie, SessionCookieText());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "正在打开文档");
    EXPECT_EQ(BarOf(dialog).maximum(), kSize / 1024);
    EXPECT_EQ(BarOf(dialog).value(), kSize / 1024);
    const std::string text = LabelText(dialog, "progressText");
    EXPECT_TRUE(text.starts_with("进度：") && text.ends_with(" / 2.00 MB")) << text;
    EXPECT_EQ(LabelText(dialog, "statusLine"), "");
}

TEST_F(DownloadDialog, V2FailureShowsItsCodeThenTheNetworkMessageAndLeavesTheTargetAlone)
{
    const std::string path = folder / "a.docx";
    WriteFile(path, "previous");
    // Each URL gets its own RecordingMessageBox, so the boxes of one attempt are not counted with
    // the other's.
    for (const std::string& url : {Url("/transfer/notfound"), Url("/transfer/files/a.docx")}) { // 404, then 403
        RecordingMessageBox shown;
        CDowloadFileDlgV2 dialog(shown, cookies, clock);
        EXPECT_EQ(Download(dialog, url, path), 0);
        EXPECT_EQ(Boxes(shown), (std::vector<ShownBox>{CodeBox(22), kNetworkBox})) << url;
        EXPECT_EQ(ReadFile(path), "previous");
        EXPECT_FALSE(std::filesystem::exists(path + ".downloading"));
    }
}

// Takes the 20 seconds of the low-speed limit.
TEST_F(DownloadDialog, V2StalledDownloadEndsWithTheTimeoutAndEnterAndEscapeChangeNothing)
{
    const std::string path = folder / "stalled.docx";
    CDowloadFileDlgV2 dialog(boxes, cookies, clock);
    bool stayedOpen = false;
    WhenShown(dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        dialog.close();
        // Must be read here, while exec still runs; after Download returns the dialog is hidden
        // either way.
        stayedOpen = dialog.isVisible();
    });
    EXPECT_EQ(Download(dialog, Url("/transfer/stall"), path), 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Boxes(boxes), (std::vector<ShownBox>{CodeBox(28), kNetworkBox}));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".downloading"));
}

TEST_F(DownloadDialog, V2WithoutAnnouncedLengthShowsNoCountsAndAnUnmovedBar)
{
    const std::string path = folder / "c.bin";
    CDowloadFileDlgV2 dialog(boxes, cookies, clock);
    // chunked=1 sends no length, so V2 has no total: the counts text stays empty and the bar keeps
    // its initial 0 of 100.
    EXPECT_EQ(Download(dialog, Url("/transfer/open/c.bin?size=200000&chunked=1"), path), 1);
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, 200000));
    EXPECT_EQ(LabelText(dialog, "progressText"), "");
    EXPECT_EQ(BarOf(dialog).maximum(), 100);
    EXPECT_EQ(BarOf(dialog).value(), 0);
}

TEST_F(DownloadDialog, StagedDialogShowsItsStagesAndCounts)
{
    SignIn();
    const std::string url = Url("/transfer/files/b.xlsx?size=300000");
    const std::string path = folder / "b.xlsx";
    CDowloadFileDlg dialog(boxes, cookies);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "请稍候......");
    EXPECT_EQ(Download(dialog, url, path), 1);
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, 300000));
    EXPECT_TRUE(Boxes(boxes).empty());
    EXPECT_EQ(LabelText(dialog, "statusLine"), "下载完成 " + url);
    // 300000 bytes is 292.97 KiB; label and bar both truncate to 292.
    EXPECT_EQ(LabelText(dialog, "progressText"), "进度：292 KB / 292 KB");
    EXPECT_EQ(BarOf(dialog).maximum(), 292);
    EXPECT_EQ(BarOf(dialog).value(), 292);
}

TEST_F(DownloadDialog, StagedDialogWithoutLengthCountsAgainstTheInitialRange)
{
    CDowloadFileDlg dialog(boxes, cookies);
    EXPECT_EQ(Download(dialog, Url("/transfer/open/c.bin?size=200000&chunked=1"), folder / "c.bin"), 1);
    // The 195 KiB counted exceed the bar's initial range of 100, and the bar ends at its maximum;
    // the unknown total prints as 0 bytes.
    EXPECT_EQ(LabelText(dialog, "progressText"), "进度：195 KB / 0 字节");
    EXPECT_EQ(BarOf(dialog).maximum(), 100);
    EXPECT_EQ(BarOf(dialog).value(), 100);
}

TEST_F(DownloadDialog, StagedDialogFailureShowsOnlyTheNetworkMessage)
{
    const std::string path = folder / "x.pptx";
    CDowloadFileDlg dialog(boxes, cookies);
    EXPECT_EQ(Download(dialog, Url("/transfer/notfound"), path), 0);
    EXPECT_EQ(Boxes(boxes), (std::vector<ShownBox>{kNetworkBox}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace

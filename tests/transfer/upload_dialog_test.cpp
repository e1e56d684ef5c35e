/*
 * Runs CUploadFileDlg against the local server, which answers an upload with a JSON report of the
 * parts it got and can be told by query to send another reply or hold its answer until a named
 * gate is released. Run and RunWithCookie block until the upload ends, return 1 or 0 and leave the
 * answer in Reply; the tests then check the recorded boxes, title, bar and the request the server
 * saw. SteppingClock makes keep-alives due quickly, to test when and on which thread
 * RunWithKeepAlive calls its callback.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <thread>

#include "support/dialog_support.h"
#include "transfer/hv_upload_file_dlg.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace {

// Every failure ends with this top-most box; the boxes before it are owned by the dialog.
const ShownBox kSaveFailedBox{"保存失败！", "系统提示", MsgOwner::TopMost};

class UploadDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start(0));
        std::filesystem::create_directories(folder / "子目录");
        WriteFile(file, content);
    }
    std::string Url(const std::string& path) const { return server.Origin() + path; }
    void Release(const std::string& gate) const
    {
        // A GET to the release route lets a reply held under the same gate name go out.
        httplib::Client(server.Origin()).Get("/transfer/release?gate=" + gate);
    }

    StandinServer server;
    ScratchFolder folder;
    RecordingMessageBox boxes;
    SystemClock clock;
    const std::string file = folder / "子目录/报告.docx";
    const std::string content = StandinPattern(3, 1'500'000);
};

std::string Fnv(const std::string& bytes)
{
    char hex[17];
    // Sixteen lower-case hex digits, zero-padded, as in the fnv1a member of the server's report.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(StandinFnv1a(bytes)));
    return hex;
}

TEST_F(UploadDialog, PostsTheFieldAndBytesWithTheCookieAndHandsBackTheReply)
{
    CUploadFileDlg dialog(boxes, clock);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "正在上传......");
    EXPECT_EQ(LabelText(dialog, "progressText"), "请等待...");
    EXPECT_EQ(dialog.RunWithCookie(Url("/transfer/upload"), file, SessionCookieText()), 1);
    // The reply comes back unchanged: the field name, the file name without its folder, the type,
    // the size and the digest as the server saw them.
    EXPECT_EQ(dialog.Reply(), R"({"success":"ok","parts":[{"name":"file","filename":"报告.docx",)"
                              R"("type":"application/octet-stream","size":1500000,"fnv1a":")" +
                                  Fnv(content) + "\"}]}");
    EXPECT_TRUE(Boxes(boxes).empty());
    EXPECT_EQ(RequestsTo(server, "/transfer/upload").at(0).cookie, SessionCookieText());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "开始上传文件...");
    EXPECT_EQ(BarOf(dialog).maximum(), BarOf(dialog).value());
    // The form is the file and a few hundred bytes around it.
    EXPECT_GE(BarOf(dialog).maximum(), 1500000 / 1024);
    // 1500000 / 1024 is 1464.8 KiB, so with the form around it the truncated range is 1464 or
    // 1465.
    EXPECT_LE(BarOf(dialog).maximum(), 1500000 / 1024 + 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UploadDialog, AcceptsTheSuccessMemberInsideALargerReply)
{
    CUploadFileDlg dialog(boxes, clock);
    EXPECT_EQ(dialog.Run(Url("/transfer/upload?reply=nested"), file), 1);
    EXPECT_TRUE(dialog.Reply().starts_with(R"({"code":0,"data":{"success":"ok",)")) << dialog.Reply();
    // Run sends no cookie, unlike RunWithCookie.
    EXPECT_EQ(RequestsTo(server, "/transfer/upload").at(0).cookie, "");
}

TEST_F(UploadDialog, RejectedRepliesAreShownAndEndWithSaveFailed)
{
    const struct {
        const char* reply;
        const char* body;
    } cases[] = {{"spaced", R"({"success": "ok"})"},
                 {"caps", R"({"success":"OK"})"},
                 {"error", "<html><body>500 Internal Server Error</body></html>"}};
    for (const auto& c : cases) {
        RecordingMessageBox shown;
        CUploadFileDlg dialog(shown, clock);
        EXPECT_EQ(dialog.Run(Url("/transfer/upload?reply=") + c.reply, file), 0) << c.reply;
        // The failure notice, then the raw body captioned as error information, then the top-most
        // save-failed box; the reply is emptied and the title shows the failure.
        EXPECT_EQ(Boxes(shown), (std::vector<ShownBox>{{"上传保存失败！", "系统提示", MsgOwner::Dialog},
                                                       {c.body, "错误信息", MsgOwner::Dialog},
                                                       kSaveFailedBox}))
            << c.reply;
        EXPECT_EQ(dialog.Reply(), "");
        EXPECT_EQ(dialog.windowTitle().toStdString(), "上传失败！");
    }
}

TEST_F(UploadDialog, AMissingFileIsAFailedUploadWithAnEmptyReply)
{
    CUploadFileDlg dialog(boxes, clock);
    EXPECT_EQ(dialog.Run(Url("/transfer/upload"), folder / "missing.docx"), 0);
    // An unreadable file takes the rejected-reply path, with an empty body box.
    EXPECT_EQ(Boxes(boxes), (std::vector<ShownBox>{{"上传保存失败！", "系统提示", MsgOwner::Dialog},
                                                   {"", "错误信息", MsgOwner::Dialog},
                                                   kSaveFailedBox}));
}

TEST_F(UploadDialog, AUrlWithoutSchemeSendsNothing)
{
    CUploadFileDlg dialog(boxes, clock);
    EXPECT_EQ(dialog.Run("127.0.0.1/transfer/upload", file), 0);
    EXPECT_EQ(Boxes(boxes), (std::vector<ShownBox>{{"错误的URL!", "系统提示", MsgOwner::Dialog}, kSaveFailedBox}));
    // The first box is tied to this dialog, and no request reaches the server.
    EXPECT_EQ(boxes.Shown().at(0).dialog, &dialog);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UploadDialog, EnterAndEscapeDoNotCloseItWhileTheServerHoldsTheReply)
{
    CUploadFileDlg dialog(boxes, clock);
    bool stayedOpen = false;
    WhenShown(dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        dialog.close();
        stayedOpen = dialog.isVisible();
        // Released only after the keys and close() were tried, so the upload is certainly still
        // running while they are.
        Release("keys");
    });
    EXPECT_EQ(dialog.Run(Url("/transfer/upload?hold=keys"), file), 1);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(UploadDialog, KeepAliveRunsOffTheGuiThreadOnceMoreThan300SecondsHavePassed)
{
    SteppingClock stepping;
    // Every clock reading moves 100 s, so a keep-alive, due after more than 300 s, falls at every
    // fourth reading.
    CUploadFileDlg dialog(boxes, stepping);
    std::atomic<int> calls = 0;
    std::atomic<bool> onGuiThread = false;
    const std::thread::id gui = std::this_thread::get_id();
    // The server holds its reply until two keep-alives ran; libcurl keeps reporting meanwhile.
    const int result =
        dialog.RunWithKeepAlive(Url("/transfer/upload?hold=alive"), file, [&](const std::function<bool()>&) {
            // Notes any call made on the test's own thread, which runs the dialog's event loop;
            // the second call lets the held reply go.
            onGuiThread = onGuiThread || std::this_thread::get_id() == gui;
            if (++calls == 2)
                Release("alive");
        });
    EXPECT_EQ(result, 1);
    EXPECT_GE(calls, 2);
    EXPECT_FALSE(onGuiThread);
}

TEST_F(UploadDialog, AStalledKeepAliveNeverHoldsTheUploadUpAndIsStoppedWhenItEnds)
{
    SteppingClock stepping;
    CUploadFileDlg dialog(boxes, stepping);
    std::atomic<int> calls = 0;
    std::atomic<bool> uploadWentOn = false;
    std::atomic<bool> stopped = false;
    // The first keep-alive never answers by itself. The upload's progress reports must go on
    // meanwhile (the clock is read by them only); then the server may answer the upload.
    const int result =
        dialog.RunWithKeepAlive(Url("/transfer/upload?hold=stalled"), file, [&](const std::function<bool()>& stop) {
            // Only the first call blocks; the expected count of 1 shows no second one came even
            // after the clock moved on.
            if (++calls > 1)
                return;
            const std::int64_t readings = stepping.Readings();
            // The bound only keeps a broken build from hanging; the upload normally ends first.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!stop() && std::chrono::steady_clock::now() < giveUp) {
                // More than three readings, at least 400 clock-seconds, prove the progress reports
                // went on while this call blocked; only then is the reply released.
                if (!uploadWentOn && stepping.Readings() > readings + 3) {
                    uploadWentOn = true;
                    Release("stalled");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // True here only if the dialog signalled stop as the upload ended, not because the
            // 60-second bound ran out.
            stopped = stop();
        });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(uploadWentOn);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(calls, 1);
}

// Memory stays flat: the sparse file streams from disk, the stand-in keeps only a digest.
TEST_F(UploadDialog, ThreeGiBUploadCountsPast2GiB)
{
    const std::string big = folder / "big.mp4";
    // The comma expression writes an empty file, then resize_file extends it to 3 GiB without
    // writing data.
    std::filesystem::resize_file((WriteFile(big, ""), big), 3ull * 1024 * 1024 * 1024);
    CUploadFileDlg dialog(boxes, clock);
    EXPECT_EQ(dialog.Run(Url("/transfer/upload"), big), 1);
    EXPECT_NE(dialog.Reply().find(R"("size":3221225472)"), std::string::npos) << dialog.Reply();
    // 3221225472 bytes plus the form's few hundred bytes still truncate to 3145728 KiB.
    EXPECT_EQ(BarOf(dialog).maximum(), 3 * 1024 * 1024);
    EXPECT_EQ(BarOf(dialog).value(), 3 * 1024 * 1024);
    EXPECT_TRUE(LabelText(dialog, "progressText").ends_with(" / 3.00 GB")) << LabelText(dialog, "progressText");
}

} // namespace

#include <gtest/gtest.h>

#include <QTimer>

#include <httplib.h>

#include <cstdio>

#include "cookies/hv_cookie_synchronizer.h"
#include "support/dialog_support.h"
#include "support/mp4_fixture.h"
#include "transfer/hv_large_file_upload.h"
#include "transfer/hv_qt_upload_window.h"
#include "transfer/hv_mp4_faststart.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const ShownBox kBadMp4Box{"错误的MP4文件！", "提示", MsgOwner::None};

// Whether the stand-in's reply tells that `bytes` arrived whole under `fileName`.
bool Arrived(const std::string& reply, const std::string& fileName, const std::string& bytes)
{
    // Sixteen hex digits for the 64-bit hash plus the terminating null. %016llx pads with zeros,
    // so a hash of 0xabc prints as 0000000000000abc.
    char fnv[17];
    std::snprintf(fnv, sizeof fnv, "%016llx", static_cast<unsigned long long>(StandinFnv1a(bytes)));
    // Only the start and the end of the reply are compared: the first part's field and file name,
    // and the last part's size and hash. Whatever lies between them is not checked.
    return reply.starts_with(R"({"success":"ok","parts":[{"name":"file","filename":")" + fileName + "\",") &&
           reply.ends_with(",\"size\":" + std::to_string(bytes.size()) + ",\"fnv1a\":\"" + fnv + "\"}]}");
}

class LargeFileUpload : public testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the server take any free port; Origin then gives the address that Url builds
        // on.
        ASSERT_TRUE(server.Start(0));
        cookies.SetCookie(HvCookie{kStandinSessionName, kStandinSessionId, "127.0.0.1", "/"});
    }
    std::string Url(const std::string& path) const { return server.Origin() + path; }
    void Release(const std::string& gate) const
    {
        httplib::Client(server.Origin()).Get("/transfer/release?gate=" + gate);
    }
    // Nothing is left in the temporary folder: the private folder of each upload is gone.
    bool TempFolderEmpty() const { return fs::is_empty(temp.Path()); }
    // The upload holds its reply until a keep-alive has reached the server.
    std::string Upload(const fs::path& file, const std::string& reply = "ok")
    {
        return command.UploadLargeFile(file, Url("/transfer/upload?hold=alive&reply=" + reply),
                                       Url("/transfer/keepalive?release=alive"));
    }

    StandinServer server;
    ScratchFolder files;
    ScratchFolder temp;
    RecordingMessageBox boxes;
    SteppingClock clock;
    HvCookieSynchronizer cookies;
    HvQtUploadWindow window{boxes, clock};
    // The command shares the box recorder and clock with its window, and puts each upload's
    // private folder under temp, which TempFolderEmpty inspects.
    HvLargeFileUpload command{boxes, clock, cookies, window, temp.Path()};
};

TEST_F(LargeFileUpload, SendsAFileWholeWhileKeepAlivesCarryTheSessionCookie)
{
    const fs::path file = files / "讲义.pdf";
    // Two million bytes of patterned content; Arrived checks both the count and the hash.
    const std::string content = StandinPattern(11, 2'000'000);
    WriteFile(file, content);

    const std::string reply = Upload(file);
    EXPECT_TRUE(Arrived(reply, "讲义.pdf", content)) << reply;
    EXPECT_TRUE(Boxes(boxes).empty());
    // The upload itself carries no cookie; the keep-alive carries the session's.
    EXPECT_EQ(RequestsTo(server, "/transfer/upload").at(0).cookie, "");
    const auto keepAlives = RequestsTo(server, "/transfer/keepalive");
    ASSERT_FALSE(keepAlives.empty());
    // The keep-alive carries exactly the cookie text of the session set in SetUp.
    EXPECT_EQ(keepAlives.at(0).cookie, SessionCookieText());
    EXPECT_TRUE(TempFolderEmpty());
}

struct Mp4Case {
    const char* name;
    bool fastStart; // the clip's index already leads
    bool rewritten; // the rewrite is what is sent
};

class LargeMp4Upload : public LargeFileUpload, public testing::WithParamInterface<Mp4Case> {};

TEST_P(LargeMp4Upload, SendsTheRewriteOnlyForMp4WithTheIndexBehindAndLeavesNoCopy)
{
    const Mp4Case& c = GetParam();
    const fs::path clip = files / c.name;
    // ffmpeg picks the container by the name's ending.
    ASSERT_TRUE(MakeClip(files / "made.mp4", c.fastStart));
    // The clip is made under an .mp4 name and then renamed. This way "LECTURE.MP4" and
    // "lecture.mp4.bak" still hold real MP4 content, and only the name decides whether it is
    // rewritten.
    fs::rename(files / "made.mp4", clip);
    const std::string original = ReadFile(clip);

    ScratchFolder reference;
    const fs::path rewrite = reference / "rewrite.mp4";
    // A reference rewrite made directly. A clip whose index already leads gives NothingToDo, one
    // with the index behind gives Written.
    ASSERT_EQ(Mp4FastStart(clip, rewrite), c.fastStart ? kMp4FastStartNothingToDo : kMp4FastStartWritten);
    const std::string expected = c.rewritten ? ReadFile(rewrite) : original;
    if (c.rewritten) {
        // In the rewrite, moov is the second top-level box, right after ftyp, and probing shows
        // the same streams and packets as the clip.
        EXPECT_EQ(TopLevelTypes(rewrite).at(1), "moov");
        EXPECT_EQ(ProbeStreamsAndPackets(rewrite), ProbeStreamsAndPackets(clip));
    }

    const std::string reply = Upload(clip);
    EXPECT_TRUE(Arrived(reply, c.name, expected)) << reply;
    EXPECT_TRUE(Boxes(boxes).empty());
    // The user's file is left unchanged; any rewrite went to a copy.
    EXPECT_EQ(ReadFile(clip), original);
    EXPECT_TRUE(TempFolderEmpty());
}

// An upper-case .MP4 is rewritten, a fast-start clip goes as it is, and a name ending in .bak is
// not treated as MP4 even though its content is one.
INSTANTIATE_TEST_SUITE_P(Table, LargeMp4Upload,
                         testing::Values(Mp4Case{"lecture.mp4", false, true}, Mp4Case{"LECTURE.MP4", false, true},
                                         Mp4Case{"streamed.mp4", true, false},
                                         Mp4Case{"lecture.mp4.bak", false, false}));

TEST_F(LargeFileUpload, AnMp4TheRewriteRefusesIsToldAndNotSent)
{
    const fs::path truncated = files / "truncated.mp4";
    ASSERT_TRUE(MakeClip(truncated, false));
    const std::string whole = ReadFile(truncated);
    // Dropping the last 200 bytes cuts into the index at the end of the clip, so the rewrite
    // refuses the file; missing.mp4 is never created.
    WriteFile(truncated, whole.substr(0, whole.size() - 200));
    const fs::path missing = files / "missing.mp4";

    for (const fs::path& file : {truncated, missing}) {
        // A fresh recorder and window for each file, so each pass sees exactly the one refusal
        // box.
        RecordingMessageBox shown;
        HvQtUploadWindow shownWindow(shown, clock);
        HvLargeFileUpload upload(shown, clock, cookies, shownWindow, temp.Path());
        EXPECT_EQ(upload.UploadLargeFile(file, Url("/transfer/upload"), Url("/transfer/keepalive")), "") << file;
        EXPECT_EQ(Boxes(shown), std::vector<ShownBox>{kBadMp4Box}) << file;
        EXPECT_TRUE(TempFolderEmpty()) << file;
    }
    EXPECT_EQ(ReadFile(truncated), whole.substr(0, whole.size() - 200));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(LargeFileUpload, AFailedUploadOfAnMp4GivesAnEmptyReplyAndLeavesNoCopy)
{
    const fs::path clip = files / "lecture.mp4";
    ASSERT_TRUE(MakeClip(clip, false));
    EXPECT_EQ(Upload(clip, "error"), "");
    const std::vector<ShownBox> shown = Boxes(boxes);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().text, "上传保存失败！");
    EXPECT_EQ(shown.back().text, "保存失败！");
    // One upload request only: the failure is not retried.
    EXPECT_EQ(RequestsTo(server, "/transfer/upload").size(), 1u);
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(LargeFileUpload, TheClientGoesOnWhileAnMp4IsRewritten)
{
    // ftyp, 128 MiB of media (sparse, so quick to make) and the index behind it.
    const fs::path clip = files / "long.mp4";
    // 128 << 20 is 134,217,728 bytes of media.
    constexpr uint64_t kMedia = uint64_t(128) << 20;
    // The mdat header's 32-bit big-endian size counts its own 8 header bytes plus the media.
    // resize_file then adds the media as zero bytes, which need no writing.
    WriteFile(clip, Serialize(Box::Leaf("ftyp", "isom")) + Be32(uint32_t(8 + kMedia)) + "mdat");
    fs::resize_file(clip, fs::file_size(clip) + kMedia);
    // The index is appended behind the media, so the name ending in .mp4 makes the upload rewrite
    // it.
    std::ofstream(clip, std::ios::binary | std::ios::app)
        << Serialize(Box::Container("moov", {Box::Leaf("stco", ChunkTable({24}, false))}));

    // The GUI thread's own events run while the rewrite's unfinished output is there.
    bool sawRewriteUnderWay = false;
    QTimer watch;
    // With interval 0 the timer fires whenever the event loop is idle. So it only runs if the GUI
    // thread keeps handling events while the rewrite is in progress.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(temp.Path(), error);
             !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            // A .part file anywhere under temp is the rewrite's unfinished output; directory
            // errors just end the walk.
            if (entry->path().extension() == ".part")
                sawRewriteUnderWay = true;
        }
    });
    watch.start(0);
    const std::string reply = Upload(clip);
    watch.stop();
    EXPECT_TRUE(sawRewriteUnderWay);
    // The rewrite is the same size as the clip, so the size in the reply equals the clip's size on
    // disk.
    EXPECT_NE(reply.find(R"("size":)" + std::to_string(fs::file_size(clip))), std::string::npos) << reply;
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(LargeFileUpload, AStalledKeepAliveDoesNotStallTheUpload)
{
    const fs::path clip = files / "lecture.mp4";
    ASSERT_TRUE(MakeClip(clip, false));
    ScratchFolder reference;
    ASSERT_EQ(Mp4FastStart(clip, reference / "lecture.mp4"), kMp4FastStartWritten);

    // The keep-alive server answers nothing until the test lets it, after the upload has ended;
    // its arrival lets the upload's reply go.
    const std::string reply = command.UploadLargeFile(clip, Url("/transfer/upload?hold=stalled"),
                                                      Url("/transfer/keepalive/stall?gate=late&release=stalled"));
    // The late gate is released only after UploadLargeFile has returned. So the upload ended while
    // its keep-alive was still unanswered, and releasing the gate lets that request finish before
    // it is counted.
    Release("late");
    EXPECT_TRUE(Arrived(reply, "lecture.mp4", ReadFile(reference / "lecture.mp4"))) << reply;
    const auto keepAlives = RequestsTo(server, "/transfer/keepalive/stall");
    // Exactly one keep-alive request was made, and it carried the session cookie.
    ASSERT_EQ(keepAlives.size(), 1u);
    EXPECT_EQ(keepAlives.at(0).cookie, SessionCookieText());
    EXPECT_TRUE(Boxes(boxes).empty());
    EXPECT_TRUE(TempFolderEmpty());
}

} // namespace

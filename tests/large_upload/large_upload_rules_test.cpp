// The large-file upload's own rules, with the upload window recorded: which file goes out (the MP4
// rewrite or the file itself), the keep-alive's URL and cookies, the refused MP4, and that no
// private folder stays whichever way the upload ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cookies/hv_cookie_synchronizer.h"
#include "standin/routes.h"
#include "standin/standin_server.h"
#include "support/core_app.h"
#include "support/fake_clock.h"
#include "support/mp4_fixture.h"
#include "support/recording_message_box.h"
#include "support/recording_upload_window.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"
#include "transfer/hv_large_file_upload.h"
#include "transfer/hv_mp4_faststart.h"

namespace fs = std::filesystem;

namespace {

// A small MP4: its file type, its media and its index, the index in front or behind the media.
std::string Mp4(bool indexFirst)
{
    // The file-type box holds a four-byte payload; the media box holds 64 bytes.
    const std::string ftyp = Serialize(Box::Leaf("ftyp", "isom"));
    const std::string mdat = Serialize(Box::Leaf("mdat", std::string(64, 'm')));
    const auto moov = [](uint64_t mediaAt) {
        return Serialize(Box::Container("moov", {Box::Leaf("stco", ChunkTable({mediaAt}, false))}));
    };
    // With the index behind, the chunk offset points just past mdat's 8-byte header, which follows
    // ftyp.
    if (!indexFirst)
        return ftyp + mdat + moov(ftyp.size() + 8);
    // moov(0) is built only to learn the index's size, which the code then uses as if the offset's
    // value did not change it. The media then starts after ftyp, the index and mdat's 8-byte
    // header.
    const std::size_t moovSize = moov(0).size();
    return ftyp + moov(ftyp.size() + moovSize + 8) + mdat;
}

class LargeUploadRules : public testing::Test {
protected:
    LargeUploadRules() { CoreApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(server.Start(0));
        cookies.SetCookie(HvCookie{kStandinSessionName, kStandinSessionId, "127.0.0.1", "/"});
    }
    std::string Url(const std::string& path) const { return server.Origin() + path; }
    std::string Upload(const fs::path& file)
    {
        return command.UploadLargeFile(file, Url("/transfer/upload"), Url("/transfer/keepalive"));
    }
    bool TempFolderEmpty() const { return fs::is_empty(temp.Path()); }

    StandinServer server;
    ScratchFolder files;
    ScratchFolder temp;
    RecordingMessageBox boxes;
    // The fake clock adds up the sleeps requested from it; the table test expects 500.
    FakeClock clock;
    HvCookieSynchronizer cookies;
    // The recording window keeps each upload's URL, path and bytes and answers with its reply
    // field; nothing is sent over the network.
    RecordingUploadWindow window;
    HvLargeFileUpload command{boxes, clock, cookies, window, temp.Path()};
};

struct SentCase {
    const char* name;
    bool indexFirst;
    bool rewritten; // the rewrite is what is sent
};

class LargeUploadSends : public LargeUploadRules, public testing::WithParamInterface<SentCase> {};

TEST_P(LargeUploadSends, TheRewriteOnlyForAnMp4WithItsIndexBehindAndLeavesNoCopy)
{
    const SentCase& c = GetParam();
    const fs::path file = files / c.name;
    const std::string original = Mp4(c.indexFirst);
    ASSERT_TRUE(WriteFile(file, original));
    ScratchFolder reference;
    ASSERT_EQ(Mp4FastStart(file, reference / "rewrite.mp4"),
              c.indexFirst ? kMp4FastStartNothingToDo : kMp4FastStartWritten);

    // The reply is the recording window's own answer, passed through unchanged.
    EXPECT_EQ(Upload(file), R"({"success":"ok"})");
    ASSERT_EQ(window.uploads.size(), 1u);
    const RecordingUploadWindow::Sent& sent = window.uploads[0];
    EXPECT_EQ(sent.url, Url("/transfer/upload"));
    EXPECT_EQ(fs::path(sent.path).filename(), c.name);
    if (c.rewritten) {
        EXPECT_EQ(sent.bytes, ReadFile(reference / "rewrite.mp4"));
        // The rewrite lies one level below temp, in the upload's private folder:
        // temp/<folder>/<name>.
        EXPECT_EQ(fs::path(sent.path).parent_path().parent_path(), temp.Path());
    } else {
        EXPECT_EQ(sent.bytes, original);
        // With no rewrite, the window is given the user's own file by its path.
        EXPECT_EQ(sent.path, file.string());
    }
    EXPECT_EQ(ReadFile(file), original);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(clock.slept, 500) << "the copy goes a moment after the window";
    EXPECT_TRUE(TempFolderEmpty());
}

// Unlike the end-to-end table, this one adds a non-MP4 name, notes.pdf.
INSTANTIATE_TEST_SUITE_P(Table, LargeUploadSends,
                         testing::Values(SentCase{"lecture.mp4", false, true}, SentCase{"LECTURE.MP4", false, true},
                                         SentCase{"streamed.mp4", true, false},
                                         SentCase{"lecture.mp4.bak", false, false},
                                         SentCase{"notes.pdf", false, false}));

TEST_F(LargeUploadRules, TheKeepAliveAsksItsUrlWithTheSessionCookie)
{
    const fs::path file = files / "notes.pdf";
    ASSERT_TRUE(WriteFile(file, "pdf"));
    Upload(file);
    const std::vector<StandinRequest> keepAlives = RequestsTo(server, "/transfer/keepalive");
    // One keep-alive per upload here, carrying the session cookie set for path "/".
    ASSERT_EQ(keepAlives.size(), 1u);
    EXPECT_EQ(keepAlives[0].cookie, SessionCookieText());
}

TEST_F(LargeUploadRules, AnMp4TheRewriteRefusesIsToldAndNotSent)
{
    const fs::path truncated = files / "truncated.mp4";
    const std::string whole = Mp4(false);
    // Cutting off the last 10 bytes damages the trailing index, so the rewrite refuses the file.
    ASSERT_TRUE(WriteFile(truncated, whole.substr(0, whole.size() - 10)));
    for (const fs::path& file : {truncated, files / "missing.mp4"}) {
        SCOPED_TRACE(file.string());
        // Counts the boxes first, so each pass must add exactly one.
        const std::size_t before = boxes.Shown().size();
        EXPECT_EQ(Upload(file), "");
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(boxes.Shown().back().text, "错误的MP4文件！");
        EXPECT_EQ(boxes.Shown().back().caption, "提示");
        EXPECT_TRUE(TempFolderEmpty());
    }
    // A refused MP4 never reaches the window.
    EXPECT_TRUE(window.uploads.empty());
    EXPECT_EQ(ReadFile(truncated), whole.substr(0, whole.size() - 10));
}

TEST_F(LargeUploadRules, AFailedUploadGivesAnEmptyReplyAndLeavesNoCopy)
{
    // With no reply, the recording window fails every upload.
    window.reply = std::nullopt;
    const fs::path clip = files / "lecture.mp4";
    const fs::path notes = files / "notes.pdf";
    ASSERT_TRUE(WriteFile(clip, Mp4(false)));
    ASSERT_TRUE(WriteFile(notes, "pdf"));
    EXPECT_EQ(Upload(clip), "");
    EXPECT_EQ(Upload(notes), "");
    EXPECT_EQ(window.uploads.size(), 2u);
    // The command adds no box of its own when the window's upload fails.
    EXPECT_TRUE(boxes.Shown().empty()) << "the window has told the user";
    EXPECT_TRUE(TempFolderEmpty());
}

} // namespace

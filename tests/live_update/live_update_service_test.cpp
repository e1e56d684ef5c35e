// liveUpdate's own rules, with the update's window recorded: which URLs reach the window, the
// private folder each update gets and keeps only when the installer runs, the client's end, and no
// second update while one runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/hv_trusted_host.h"
#include "support/recording_live_update_window.h"
#include "support/recording_message_box.h"
#include "support/scratch_folder.h"
#include "transfer/hv_live_update_service.h"

namespace fs = std::filesystem;

namespace {

// Any 48-character value will do; the first test only checks that the window receives it
// unchanged.
const std::string kDigest(48, 'A');
constexpr const char* kInstaller = "https://update.example/setup/installer";

class LiveUpdateService : public testing::Test {
protected:
    // Lists the entries directly in the folder the service makes its update folders in; an empty
    // list means no private folder was left behind.
    std::vector<fs::path> Leftovers() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            found.push_back(entry.path());
        return found;
    }
    // Each shown box as "text | caption", so a run of refusals compares as one vector.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : boxes.Shown())
            texts.push_back(box.text + " | " + box.caption);
        return texts;
    }

    ScratchFolder temp;
    RecordingMessageBox boxes;
    RecordingLiveUpdateWindow window;
    int ended = 0;
    // Declared after temp, boxes, window and ended, so all of them exist when the service is
    // built. The trust check accepts only the host update.example, and the end callback counts its
    // calls in ended.
    HvLiveUpdateService service{
        HvLiveUpdateSetup{boxes, window, [](std::string_view url) { return IsTrustedHost(url, {"update.example"}); },
                          [this] { ++ended; }, temp.Path()}};
};

TEST_F(LiveUpdateService, AnInstallerOverHttpsOfATrustedHostGoesToTheWindowInAPrivateFolder)
{
    // With starts false the window reports that the installer did not start, so the service must
    // remove the folder and keep the client running.
    window.starts = false;
    service.RunLiveUpdate(kInstaller, kDigest);
    ASSERT_EQ(window.updates.size(), 1u);
    const RecordingLiveUpdateWindow::Update& update = window.updates[0];
    EXPECT_EQ(update.url, kInstaller);
    EXPECT_EQ(update.digest, kDigest);
    EXPECT_TRUE(update.fileWasThere);
    // The installer lies two levels below temp: inside the update's own folder, which is inside
    // temp.
    EXPECT_EQ(fs::path(update.path).parent_path().parent_path(), temp.Path());
    // The window showed its failure: no box of the update's own, the folder gone, the client stays.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(ended, 0);
}

TEST_F(LiveUpdateService, AStartedInstallerKeepsItsFolderAndEndsTheClient)
{
    service.RunLiveUpdate(kInstaller, kDigest);
    ASSERT_EQ(window.updates.size(), 1u);
    const std::vector<fs::path> kept = Leftovers();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::path(window.updates[0].path).parent_path(), kept[0]);
    // Only the owner may read, write and enter the kept folder.
    EXPECT_EQ(fs::status(kept[0]).permissions(), fs::perms::owner_all);
    EXPECT_EQ(ended, 1);
}

TEST_F(LiveUpdateService, AnythingButHttpsToATrustedHostIsRefusedBeforeTheWindow)
{
    // Plain HTTP, another host, user info, a host that only begins with the trusted one, FTP, a
    // relative path, an empty string, and HTTPS with no host: each must be refused.
    for (const char* url : {"http://update.example/setup/installer", "https://other.example/installer",
                            "https://user@update.example/installer", "https://update.example.evil/installer",
                            "ftp://update.example/installer", "/setup/installer", "", "https://"}) {
        SCOPED_TRACE(url);
        service.RunLiveUpdate(url, kDigest);
    }
    EXPECT_TRUE(window.updates.empty());
    // One box per refused URL, all with the same text and caption.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(8, "失败原因：下载文件失败！ | 升级失败"));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(ended, 0);
}

TEST_F(LiveUpdateService, ASecondUpdateWhileOneRunsIsIgnoredAndOneAfterItRuns)
{
    window.starts = false;
    // Runs while the first update is in the window. Clearing during first keeps the nested call
    // from running it again, and that second update must be dropped without a box.
    window.during = [this] {
        window.during = nullptr;
        service.RunLiveUpdate("https://update.example/second", kDigest);
    };
    service.RunLiveUpdate(kInstaller, kDigest);
    ASSERT_EQ(window.updates.size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());

    // Once the first update has ended without starting the installer, a new one goes to the
    // window.
    service.RunLiveUpdate("https://update.example/third", kDigest);
    ASSERT_EQ(window.updates.size(), 2u);
    EXPECT_EQ(window.updates[1].url, "https://update.example/third");
}

} // namespace

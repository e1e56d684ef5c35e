#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/hv_download_tracker.h"

namespace {

constexpr std::int64_t kMiB = 1 << 20;

// Writes down what the tracker asked for, one line a call.
class RecordingUi : public IHvDownloadUi {
public:
    void OpenWindow(std::uint32_t id) override { calls.push_back("open " + std::to_string(id)); }
    void ShowProgress(std::uint32_t id, const HvDownloadWindowState& state) override
    {
        last[id] = state;
        calls.push_back("progress " + std::to_string(id));
    }
    void CloseWindow(std::uint32_t id) override { calls.push_back("close " + std::to_string(id)); }
    void CancelDownload(std::uint32_t id) override { calls.push_back("cancel " + std::to_string(id)); }
    void ShowSucceeded() override { calls.push_back("succeeded"); }
    void ShowFailed() override { calls.push_back("failed"); }
    void CloseDownloadOnlyPopup(std::uint32_t id) override { calls.push_back("popup " + std::to_string(id)); }

    std::vector<std::string> calls;
    std::map<std::uint32_t, HvDownloadWindowState> last;
};

using Calls = std::vector<std::string>;

TEST(DownloadTracker, OpensOnFirstProgressSetsTheRangeInKibAndEndsWithOneSuccessBox)
{
    RecordingUi ui;
    HvDownloadTracker tracker(ui);
    tracker.OnDownloadUpdated(7, HvDownloadEvent::InProgress, 0, 10 * kMiB, 0);
    EXPECT_EQ(ui.last[7].rangeKiB, 10240);
    tracker.OnDownloadUpdated(7, HvDownloadEvent::InProgress, 5 * kMiB, 10 * kMiB, 1000);
    EXPECT_EQ(ui.last[7],
              (HvDownloadWindowState{10240, 5120, "进度：5.00 MB / 10.0 MB;  速度：5.00 MB/秒", "正在下载..."}));
    tracker.OnDownloadUpdated(7, HvDownloadEvent::Complete, 10 * kMiB, 10 * kMiB, 1500);
    EXPECT_EQ(ui.calls, (Calls{"open 7", "progress 7", "progress 7", "close 7", "succeeded", "popup 7"}));
    EXPECT_FALSE(tracker.HasWindow(7));
}

TEST(DownloadTracker, TwoDownloadsKeepTheirOwnWindowsAndALateTotalSetsTheRangeThen)
{
    RecordingUi ui;
    HvDownloadTracker tracker(ui);
    tracker.OnDownloadUpdated(1, HvDownloadEvent::InProgress, 100, 0, 0);
    tracker.OnDownloadUpdated(2, HvDownloadEvent::InProgress, 0, 4 * kMiB, 0);
    EXPECT_EQ(ui.last[1].rangeKiB, 0);
    tracker.OnDownloadUpdated(1, HvDownloadEvent::InProgress, 2048, 8 * kMiB, 500);
    tracker.OnDownloadUpdated(2, HvDownloadEvent::InProgress, kMiB, 4 * kMiB, 500);
    EXPECT_EQ(ui.last[1].rangeKiB, 8192);
    EXPECT_EQ(ui.last[1].positionKiB, 2);
    EXPECT_EQ(ui.last[2].rangeKiB, 4096);
    EXPECT_EQ(ui.last[2].positionKiB, 1024);
    tracker.OnDownloadUpdated(1, HvDownloadEvent::InProgress, 3 * kMiB, 16 * kMiB, 900);
    EXPECT_EQ(ui.last[1].rangeKiB, 8192) << "a range once set is kept";
    EXPECT_EQ(ui.calls,
              (Calls{"open 1", "progress 1", "open 2", "progress 2", "progress 1", "progress 2", "progress 1"}));
}

TEST(DownloadTracker, CancelStopsAtOnceAndLateReportsOpenNothing)
{
    RecordingUi ui;
    HvDownloadTracker tracker(ui);
    tracker.OnDownloadUpdated(3, HvDownloadEvent::InProgress, 10, 100, 0);
    tracker.OnCancelClicked(3);
    tracker.OnDownloadUpdated(3, HvDownloadEvent::InProgress, 20, 100, 10);
    tracker.OnDownloadUpdated(3, HvDownloadEvent::Cancelled, 20, 100, 20);
    EXPECT_EQ(ui.calls, (Calls{"open 3", "progress 3", "close 3", "cancel 3", "popup 3"}));
}

TEST(DownloadTracker, InterruptedClosesTheWindowAndSaysSo)
{
    RecordingUi ui;
    HvDownloadTracker tracker(ui);
    tracker.OnDownloadUpdated(4, HvDownloadEvent::InProgress, 10, 100, 0);
    tracker.OnDownloadUpdated(4, HvDownloadEvent::Interrupted, 10, 100, 10);
    EXPECT_EQ(ui.calls, (Calls{"open 4", "progress 4", "close 4", "failed", "popup 4"}));
}

TEST(DownloadTracker, CompleteWithoutAnyProgressStillShowsTheSuccessBox)
{
    RecordingUi ui;
    HvDownloadTracker tracker(ui);
    tracker.OnDownloadUpdated(5, HvDownloadEvent::Complete, 12, 12, 0);
    EXPECT_EQ(ui.calls, (Calls{"succeeded", "popup 5"}));
}

TEST(SpeedEstimator, MeasuresOverAboutTheLastSecond)
{
    HvSpeedEstimator speed;
    EXPECT_EQ(speed.BytesPerSecond(), 0);
    speed.Add(0, 0);
    speed.Add(0, 500);
    EXPECT_EQ(speed.BytesPerSecond(), 0) << "no time has passed";
    speed.Add(500, 1000);
    EXPECT_EQ(speed.BytesPerSecond(), 2000);
    speed.Add(3000, 1000);
    speed.Add(3500, 2000);
    EXPECT_EQ(speed.BytesPerSecond(), 2000) << "the stall before the last second is forgotten";
}

} // namespace

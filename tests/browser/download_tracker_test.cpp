/*
 * Drives HvDownloadTracker through whole download lifetimes, with RecordingUi standing in for both
 * the windows and the engine, and compares the calls the tracker makes. The tracker must wait
 * until the save path is settled, chosen or refused, and the transfer has ended. Only then does it
 * give one outcome, and it must end with no window open. Two further tests check the progress
 * figures in KiB and the progress text. A last one checks that HvSpeedEstimator measures the rate
 * over about the last second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/hv_download_tracker.h"

namespace {

// 1 << 20 is 1048576 bytes, small enough for int before the widening.
constexpr std::int64_t kMiB = 1 << 20;

// Writes down what the tracker asked for, one line a call. `onCancel` plays the engine, which
// reports a cancel while it is being asked for it.
class RecordingUi : public IHvDownloadUi {
public:
    void OpenWindow(std::uint32_t id) override { Note("open", id); }
    // Keeps the latest state per id, so tests can read rangeKiB and positionKiB after the fact.
    void ShowProgress(std::uint32_t id, const HvDownloadWindowState& state) override
    {
        last[id] = state;
        Note("progress", id);
    }
    void CloseWindow(std::uint32_t id) override { Note("close", id); }
    void CancelDownload(std::uint32_t id) override
    {
        Note("cancel", id);
        if (onCancel)
            onCancel(id);
    }
    // Returns saves; when it is false, the tracker reports failure instead of success.
    bool SaveToChosenPath(std::uint32_t id) override
    {
        Note("save", id);
        return saves;
    }
    void ShowSucceeded() override { calls.push_back("succeeded"); }
    void ShowFailed() override { calls.push_back("failed"); }
    void EndDownload(std::uint32_t id) override { Note("end", id); }

    std::vector<std::string> calls;
    std::map<std::uint32_t, HvDownloadWindowState> last;
    bool saves = true;
    std::function<void(std::uint32_t)> onCancel;

private:
    // Records lines such as "open 1", which the cases compare as they stand.
    void Note(const char* what, std::uint32_t id) { calls.push_back(what + (" " + std::to_string(id))); }
};

using Calls = std::vector<std::string>;

// One step of a case: what the engine or the user reports of download 1.
enum class Step { Requested, Chosen, Refused, Progress, Complete, Cancelled, Interrupted, CancelClicked };

// saves defaults to true, so only the failed-save case needs to set it.
struct LifeCase {
    const char* name;
    std::vector<Step> steps;
    Calls calls;
    bool saves = true;
};

// now grows by 100 before each step. A Progress step passes now both as the bytes received and as
// the time, so three Progress steps report 300 bytes of 4 MiB at 300 ms. Complete reports the full
// 4 MiB, and Interrupted reports 10 bytes.
void Apply(HvDownloadTracker& tracker, Step step, std::int64_t& now)
{
    now += 100;
    switch (step) {
    case Step::Requested: tracker.OnRequested(1); break;
    case Step::Chosen: tracker.OnPathChosen(1); break;
    case Step::Refused: tracker.OnPathRefused(1); break;
    case Step::Progress: tracker.OnDownloadUpdated(1, HvDownloadEvent::InProgress, now, 4 * kMiB, now); break;
    case Step::Complete: tracker.OnDownloadUpdated(1, HvDownloadEvent::Complete, 4 * kMiB, 4 * kMiB, now); break;
    case Step::Cancelled: tracker.OnDownloadUpdated(1, HvDownloadEvent::Cancelled, 0, 4 * kMiB, now); break;
    case Step::Interrupted: tracker.OnDownloadUpdated(1, HvDownloadEvent::Interrupted, 10, 4 * kMiB, now); break;
    case Step::CancelClicked: tracker.OnCancelClicked(1); break;
    }
}

class DownloadLife : public testing::TestWithParam<LifeCase> {};

TEST_P(DownloadLife, GivesOneOutcomeOnceBothThePathAndTheTransferAreDone)
{
    RecordingUi ui;
    ui.saves = GetParam().saves;
    HvDownloadTracker tracker(ui);
    // The engine confirms each cancel at once, from inside the call, as Qt WebEngine does.
    ui.onCancel = [&](std::uint32_t id) { tracker.OnDownloadUpdated(id, HvDownloadEvent::Cancelled, 0, 0, 0); };
    std::int64_t now = 0;
    for (Step step : GetParam().steps)
        Apply(tracker, step, now);
    EXPECT_EQ(ui.calls, GetParam().calls);
    // Every case, successful or not, must leave no window for download 1.
    EXPECT_FALSE(tracker.HasWindow(1));
}

using S = Step;
// Progress before a path is chosen shows nothing. In the first case, the Chosen step opens the
// window and at once shows the held progress, so there is one "open" and two "progress" lines for
// three Progress steps. A Complete before the path is chosen opens no window: the save waits for
// Chosen. A cancel click with no window does nothing. A refusal or an interruption cancels in the
// engine, and later reports are ignored. A download never requested is ignored altogether.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadLife,
    testing::Values(
        LifeCase{"ProgressWaitsForThePathThenShowsAtOnce",
                 {S::Requested, S::Progress, S::Progress, S::Chosen, S::Progress, S::Complete},
                 {"open 1", "progress 1", "progress 1", "close 1", "save 1", "succeeded", "end 1"}},
        LifeCase{"CompleteBeforeThePathIsSavedWhenChosen",
                 {S::Requested, S::Progress, S::Complete, S::Chosen},
                 {"save 1", "succeeded", "end 1"}},
        LifeCase{"CompleteWithoutAnyProgressStillSucceeds",
                 {S::Requested, S::Chosen, S::Complete},
                 {"save 1", "succeeded", "end 1"}},
        LifeCase{"CompleteThenRefusedDropsTheFileSilently", {S::Requested, S::Complete, S::Refused}, {"end 1"}},
        LifeCase{"RefusedWhileRunningCancelsInTheEngine",
                 {S::Requested, S::Progress, S::Refused, S::Progress, S::Complete},
                 {"cancel 1", "end 1"}},
        LifeCase{"ASaveThatFailsSaysSo", {S::Requested, S::Chosen, S::Complete}, {"save 1", "failed", "end 1"}, false},
        LifeCase{"InterruptedIsCancelledInTheEngineAndFailsOnce",
                 {S::Requested, S::Chosen, S::Progress, S::Interrupted, S::Interrupted, S::Progress},
                 {"open 1", "progress 1", "cancel 1", "close 1", "failed", "end 1"}},
        LifeCase{"InterruptedWhileAskingFailsOnceThePathIsChosen",
                 {S::Requested, S::Progress, S::Interrupted, S::Interrupted, S::Chosen},
                 {"cancel 1", "failed", "end 1"}},
        LifeCase{"InterruptedWhileAskingThenRefusedSaysNothing",
                 {S::Requested, S::Interrupted, S::Refused},
                 {"cancel 1", "end 1"}},
        LifeCase{"CancelStopsAtOnceAndLateReportsOpenNothing",
                 {S::Requested, S::Chosen, S::Progress, S::CancelClicked, S::Progress, S::Cancelled},
                 {"open 1", "progress 1", "cancel 1", "close 1", "end 1"}},
        LifeCase{"CancelWithoutAWindowDoesNothing",
                 {S::Requested, S::Progress, S::CancelClicked, S::Chosen, S::Complete},
                 {"open 1", "progress 1", "close 1", "save 1", "succeeded", "end 1"}},
        LifeCase{"CancelledByTheEngineClosesWithoutABox",
                 {S::Requested, S::Chosen, S::Progress, S::Cancelled},
                 {"open 1", "progress 1", "close 1", "end 1"}},
        LifeCase{"ReportsOfAnUnknownDownloadAreIgnored", {S::Progress, S::Complete, S::Chosen}, {}}),
    [](const testing::TestParamInfo<LifeCase>& info) { return std::string(info.param.name); });

// A 10 MiB total sets the range to 10240 KiB. After 5 MiB in 1000 ms, the position is 5120 and the
// speed is 5 MiB per second. Sizes show three significant digits: "5.00 MB" and "10.0 MB".
TEST(DownloadTracker, SetsTheRangeInKibAndShowsSizesAndSpeed)
{
    RecordingUi ui;
    HvDownloadTracker tracker(ui);
    tracker.OnRequested(7);
    tracker.OnPathChosen(7);
    tracker.OnDownloadUpdated(7, HvDownloadEvent::InProgress, 0, 10 * kMiB, 0);
    EXPECT_EQ(ui.last[7].rangeKiB, 10240);
    tracker.OnDownloadUpdated(7, HvDownloadEvent::InProgress, 5 * kMiB, 10 * kMiB, 1000);
    EXPECT_EQ(ui.last[7],
              (HvDownloadWindowState{10240, 5120, "进度：5.00 MB / 10.0 MB;  速度：5.00 MB/秒", "正在下载..."}));
    EXPECT_TRUE(tracker.HasWindow(7));
}

// Each download opens its own window on its first progress. Download 1 first reports a total of 0,
// so its range stays 0. Its later 8 MiB total sets 8192, and 2048 bytes give position 2 KiB. A
// still later 16 MiB total leaves the range at 8192.
TEST(DownloadTracker, TwoDownloadsKeepTheirOwnWindowsAndALateTotalSetsTheRangeThen)
{
    RecordingUi ui;
    HvDownloadTracker tracker(ui);
    for (std::uint32_t id : {1, 2}) {
        tracker.OnRequested(id);
        tracker.OnPathChosen(id);
    }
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

// Add takes a time in ms and the bytes received so far. Trace: 0 to 1000 bytes between 0 and 500
// ms gives 2000 bytes per second. Later, 1000 to 2000 bytes between 3000 and 3500 ms also gives
// 2000. The samples more than a second old, with the stall between 500 and 3000 ms, no longer
// count.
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

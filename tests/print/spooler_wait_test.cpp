// The wait on the printer's queue with a scripted spooler and a timer that moves only when fired.
#include <gtest/gtest.h>

#include "support/manual_timer.h"
#include "support/recording_message_box.h"
#include "support/recording_print_system.h"
#include "print/hv_spooler_wait.h"

namespace {

// What one scripted wait produced. `result` stays empty and `endedAtMs` stays -1 unless the
// completion callback ran. `pollTimes` holds the timer's time at each spooler look, and `boxes`
// holds the messages shown.
struct WaitRun {
    std::optional<int> result;
    std::int64_t endedAtMs = -1;
    std::vector<std::int64_t> pollTimes;
    std::vector<MessageBoxRequest> boxes;
};

// Plays `spooler` to the end (at most `maxFires` timer calls).
WaitRun Play(std::deque<PrinterState> spooler, int maxFires = 100)
{
    ManualTimer timer;
    RecordingPrintSystem system(&timer);
    system.spooler = std::move(spooler);
    RecordingMessageBox boxes;
    WaitRun run;
    HvSpoolerWait wait(system, timer, boxes);
    wait.Start("PDF", [&](int result) {
        run.result = result;
        run.endedAtMs = timer.NowMs();
    });
    // Each fire advances the manual timer to its next pending call. The loop ends when `Fire`
    // reports nothing pending, or after `maxFires` fires, so a wait that never ends cannot spin
    // forever.
    for (int i = 0; i < maxFires && timer.Fire(); ++i) {
    }
    // Every look at the spooler must name the printer passed to `Start`.
    for (const auto& poll : system.polls) {
        EXPECT_EQ(poll.printer, "PDF");
        run.pollTimes.push_back(poll.atMs);
    }
    run.boxes = boxes.Shown();
    return run;
}

TEST(SpoolerWait, DecisionOfOneLook)
{
    // Reading these rows: when the first field is set, the wait ends with 0 and no message, even
    // with the second field set. The second field alone ends with 0 and a message. Job counts of 1
    // or -1 keep waiting, and a count of 0 ends with 100 without a message.
    EXPECT_EQ(DecideSpoolerStep({true, true, 3}), (HvSpoolerStep{true, 0, false}));
    EXPECT_EQ(DecideSpoolerStep({false, true, 3}), (HvSpoolerStep{true, 0, true}));
    EXPECT_EQ(DecideSpoolerStep({false, false, 1}), (HvSpoolerStep{false, 0, false}));
    EXPECT_EQ(DecideSpoolerStep({false, false, -1}), (HvSpoolerStep{false, 0, false}));
    EXPECT_EQ(DecideSpoolerStep({false, false, 0}), (HvSpoolerStep{true, 100, false}));
}

TEST(SpoolerWait, JobsTwoOneNoneGive100TwoSecondsAfterTheEmptyQueue)
{
    // The looks come every 1500 ms, at 1500, 3000 and 4500. The empty queue is seen at 4500, and
    // the result follows 2000 ms later, at 6500.
    const WaitRun run = Play({{false, false, 2}, {false, false, 1}, {false, false, 0}});
    EXPECT_EQ(run.result, 100);
    EXPECT_EQ(run.pollTimes, (std::vector<std::int64_t>{1500, 3000, 4500}));
    EXPECT_EQ(run.endedAtMs, 6500);
    EXPECT_TRUE(run.boxes.empty());
}

TEST(SpoolerWait, AnInstantJobStillTakesThreeAndAHalfSeconds)
{
    // A single look at 1500 finds the queue empty, and the fixed 2000 ms after it gives 3500.
    const WaitRun run = Play({{false, false, 0}});
    EXPECT_EQ(run.result, 100);
    EXPECT_EQ(run.endedAtMs, 3500);
}

TEST(SpoolerWait, OfflineGivesTheMessageAndZero)
{
    const WaitRun run = Play({{false, true, 1}});
    EXPECT_EQ(run.result, 0);
    // Offline ends the wait at the first look, 1500 ms, with no added delay.
    EXPECT_EQ(run.endedAtMs, 1500);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "抱歉，打印机处于脱机状态！");
    EXPECT_EQ(run.boxes[0].caption, "打印出错");
    EXPECT_EQ(run.boxes[0].owner, MsgOwner::TopMost);
}

TEST(SpoolerWait, APrinterGoneEndsWithZeroSilently)
{
    // The printer vanishing at the second look ends the wait at 3000, without the 2000 ms delay or
    // a message.
    const WaitRun run = Play({{false, false, 1}, {true, false, 0}});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.endedAtMs, 3000);
    EXPECT_TRUE(run.boxes.empty());
}

TEST(SpoolerWait, AnotherUsersJobKeepsItWaiting)
{
    // The own job is done after the first look; someone else's stays in the queue.
    const WaitRun run = Play({{false, false, 2}, {false, false, 1}}, 50);
    // One poll per fire: after 50 fires the last look is at 50 × 1500 = 75000 ms, and the wait has
    // still not ended.
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.pollTimes.size(), 50u);
    EXPECT_EQ(run.pollTimes.back(), 50 * 1500);
}

TEST(SpoolerWait, EndingTheWaitStopsTheTimer)
{
    ManualTimer timer;
    RecordingPrintSystem system(&timer);
    system.spooler = {{false, false, 1}};
    RecordingMessageBox boxes;
    {
        // The wait lives only in this block, so its destruction happens while a poll is still
        // scheduled. The callback must never run after that.
        HvSpoolerWait wait(system, timer, boxes);
        wait.Start("PDF", [](int) { ADD_FAILURE() << "no result after the wait has gone"; });
        // The first look sees one job, so another poll is scheduled. Leaving the block must cancel
        // it, as checked below.
        EXPECT_TRUE(timer.Fire());
    }
    EXPECT_FALSE(timer.Pending());
}

} // namespace

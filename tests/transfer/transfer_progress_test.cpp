/*
 * Checks the pure helpers behind the transfer dialogs with tables of inputs and expected results:
 * byte-size text, the joined progress text, the KiB bar's steps for downloads, staged downloads
 * and uploads, the 600 ms text throttle, keep-alive timing, the upload reply check and the stage
 * lines. None needs a dialog or a server. Each bar case copies its start and replays reports
 * through one step function, checking maximum and value after each.
 */
#include <gtest/gtest.h>

#include "transfer/hv_transfer_progress.h"

namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;
constexpr std::int64_t kGiB = 1024 * kMiB;

struct SizeCase {
    std::int64_t bytes;
    const char* text;
};

class ByteSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ByteSize, HasThreeSignificantDigitsTruncated)
{
    EXPECT_EQ(FormatByteSize(GetParam().bytes), GetParam().text);
}

// Below 1024 bytes the count is printed whole; above, it is scaled by 1024 per unit and cut, not
// rounded, to three significant digits: 1340 / 1024 = 1.308 gives 1.30 KB. A unit gives way to the
// next once it would read 1000, so 1024000 bytes, exactly 1000 KiB, reads 0.97 MB; INT64_MAX, one
// byte short of 8 EiB, reads 7.99 EB.
INSTANTIATE_TEST_SUITE_P(Table, ByteSize,
                         testing::Values(SizeCase{0, "0 字节"}, SizeCase{532, "532 字节"}, SizeCase{1023, "1023 字节"},
                                         SizeCase{1024, "1.00 KB"}, SizeCase{1340, "1.30 KB"},
                                         SizeCase{10239, "9.99 KB"}, SizeCase{10240, "10.0 KB"},
                                         SizeCase{23506, "22.9 KB"}, SizeCase{300 * kKiB, "300 KB"},
                                         SizeCase{1023999, "999 KB"}, SizeCase{1024000, "0.97 MB"},
                                         SizeCase{2400016, "2.28 MB"}, SizeCase{10 * kMiB, "10.0 MB"},
                                         SizeCase{2400000000, "2.23 GB"}, SizeCase{2 * kGiB - 1, "1.99 GB"},
                                         SizeCase{3 * kGiB, "3.00 GB"}, SizeCase{5 * kGiB + kGiB / 2, "5.50 GB"},
                                         SizeCase{1024 * kGiB, "1.00 TB"}, SizeCase{1024 * 1024 * kGiB, "1.00 PB"},
                                         SizeCase{INT64_MAX, "7.99 EB"}));

TEST(ProgressText, JoinsBothCountsPast2GiB)
{
    // Each count is formatted on its own: 2 GiB + 700 MiB is 2.68 GiB, and a zero total still
    // prints as 0 bytes.
    EXPECT_EQ(ProgressText(300 * kKiB, 10 * kMiB), "进度：300 KB / 10.0 MB");
    EXPECT_EQ(ProgressText(2 * kGiB + 700 * kMiB, 3 * kGiB), "进度：2.68 GB / 3.00 GB");
    EXPECT_EQ(ProgressText(5, 0), "进度：5 字节 / 0 字节");
}

struct BarStep {
    std::int64_t now;
    std::int64_t total;
    std::int64_t maximum; // after the step
    std::int64_t value;
};

struct BarCase {
    const char* name;
    void (*step)(HvKibBar&, std::int64_t, std::int64_t);
    HvKibBar start;
    std::vector<BarStep> steps;
};

class KibBar : public testing::TestWithParam<BarCase> {};

TEST_P(KibBar, FollowsItsReports)
{
    HvKibBar bar = GetParam().start;
    for (const BarStep& s : GetParam().steps) {
        GetParam().step(bar, s.now, s.total);
        EXPECT_EQ(bar.maximum, s.maximum) << s.now << "/" << s.total;
        EXPECT_EQ(bar.value, s.value) << s.now << "/" << s.total;
    }
}

// Downloads start from a range of 100 and uploads from 0, both at value 0.
const HvKibBar kDownloadStart{100, 0, false};
const HvKibBar kUploadStart{0, 0, false};

// A download bar takes its range from the first report's total in KiB and keeps it, so a 500-byte
// total fixes range 0. The staged bar keeps 100 while the total is 0 and counts KiB against it,
// and with a total starts at value 1. An upload's first report sets value 1 whatever was sent, 64
// KiB included; under 1 KiB the range is 0 and the value stays 1. 3 GiB gives 3145728.
INSTANTIATE_TEST_SUITE_P(
    Table, KibBar,
    testing::Values(
        BarCase{"DownloadRangeFromFirstReport",
                StepDownloadBar,
                kDownloadStart,
                {{300 * kKiB, 10 * kMiB, 10240, 300}, {10 * kMiB, 10 * kMiB, 10240, 10240}}},
        BarCase{"DownloadPast2GiB",
                StepDownloadBar,
                kDownloadStart,
                {{kKiB, 3 * kGiB, 3 * kMiB, 1},
                 {2 * kGiB + kMiB, 3 * kGiB, 3 * kMiB, 2 * kMiB + kKiB},
                 {3 * kGiB, 3 * kGiB, 3 * kMiB, 3 * kMiB}}},
        BarCase{
            "DownloadRangeSetOnceEvenWhenSmall", StepDownloadBar, kDownloadStart, {{0, 500, 0, 0}, {500, 500, 0, 0}}},
        BarCase{"StagedWithoutLengthCountsKibOnInitialRange",
                StepStagedDownloadBar,
                kDownloadStart,
                {{0, 0, 100, 0}, {50 * kKiB, 0, 100, 50}, {80 * kKiB, 0, 100, 80}}},
        BarCase{"StagedRangeWithValueOneThenProgress",
                StepStagedDownloadBar,
                kDownloadStart,
                {{0, 4 * kGiB, 4 * kMiB, 1}, {3 * kGiB, 4 * kGiB, 4 * kMiB, 3 * kMiB}}},
        BarCase{"UploadFirstReportRangeAndOne",
                StepUploadBar,
                kUploadStart,
                {{64 * kKiB, 10 * kMiB, 10240, 1}, {5 * kMiB, 10 * kMiB, 10240, 5120}}},
        BarCase{"UploadPast2GiB",
                StepUploadBar,
                kUploadStart,
                {{0, 3 * kGiB, 3 * kMiB, 1}, {3 * kGiB, 3 * kGiB, 3 * kMiB, 3 * kMiB}}},
        BarCase{"UploadBelowOneKibStaysAtZeroRange", StepUploadBar, kUploadStart, {{10, 900, 0, 1}, {900, 900, 0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HvTextThrottle, ShowsTheFirstAtOnceThenAtMostEvery600Ms)
{
    HvTextThrottle throttle;
    const struct {
        std::int64_t at;
        bool due;
    } calls[] = {{5000, true}, {5100, false}, {5600, false}, {5601, true}, {6201, false}, {6202, true}, {9000, true}};
    for (const auto& call : calls)
        EXPECT_EQ(throttle.Due(call.at), call.due) << call.at;
}

TEST(KeepAliveDue, AfterMoreThan300Seconds)
{
    // Due only when now is more than 300 past start: exactly 300 is not, and a now before start
    // never is.
    EXPECT_FALSE(KeepAliveDue(1000, 1000));
    EXPECT_FALSE(KeepAliveDue(1000, 1300));
    EXPECT_TRUE(KeepAliveDue(1000, 1301));
    EXPECT_FALSE(KeepAliveDue(1000, 900));
}

TEST(KeepAliveDue, ElevenMinutesOfReportsEveryTwoSecondsCallTwice)
{
    std::int64_t start = 0;
    std::vector<std::int64_t> calls;
    // Reports every 2 s first pass 300 at 302; counting from there, the next comes at 604, and 660
    // ends the loop before a third.
    for (std::int64_t now = 0; now <= 11 * 60; now += 2) {
        if (KeepAliveDue(start, now)) {
            calls.push_back(now - start);
            start = now;
        }
    }
    EXPECT_EQ(calls, (std::vector<std::int64_t>{302, 302}));
}

struct ReplyCase {
    int code;
    const char* reply;
    bool accepted;
};

class UploadReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(UploadReply, IsJudgedByTheCompactSuccessMember)
{
    EXPECT_EQ(IsUploadAccepted(GetParam().code, GetParam().reply), GetParam().accepted) << GetParam().reply;
}

// Accepted only with code 0 and the compact, lower-case text "success":"ok" anywhere in the reply,
// nested or not; a space, other case, an empty or HTML body, or a non-zero code with a good body
// are all rejected.
INSTANTIATE_TEST_SUITE_P(Table, UploadReply,
                         testing::Values(ReplyCase{0, R"({"success":"ok"})", true},
                                         ReplyCase{0, R"({"code":0,"data":{"success":"ok","id":7}})", true},
                                         ReplyCase{0, R"({"success": "ok"})", false},
                                         ReplyCase{0, R"({"success":"OK"})", false},
                                         ReplyCase{0, R"({"Success":"ok"})", false}, ReplyCase{0, "", false},
                                         ReplyCase{0, "<html>500 Internal Server Error</html>", false},
                                         ReplyCase{28, R"({"success":"ok"})", false}));

TEST(DownloadStageText, WritesTheStatusLines)
{
    EXPECT_EQ(DownloadStageText(HvDownloadStage::Connecting, "127.0.0.1"), "正在连接 127.0.0.1");
    EXPECT_EQ(DownloadStageText(HvDownloadStage::Started, "http://h/a.xlsx"), "开始下载 http://h/a.xlsx");
    // The Receiving line ignores its argument.
    EXPECT_EQ(DownloadStageText(HvDownloadStage::Receiving, "ignored"), "正在下载...");
    EXPECT_EQ(DownloadStageText(HvDownloadStage::Finished, "http://h/a.xlsx"), "下载完成 http://h/a.xlsx");
}

} // namespace

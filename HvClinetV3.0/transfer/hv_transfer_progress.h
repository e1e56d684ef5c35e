#pragma once
// The arithmetic and texts of the transfer dialogs, apart from the widgets (sizes and the progress
// text are common/hv_byte_size.h): the bar in KiB, how often the text changes, when the
// keep-alive of a long upload is due, and how an upload reply is judged. Pure; any thread.
// Byte counts are 64-bit throughout, so transfers above 2 GiB count right.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/hv_byte_size.h"

// A progress bar counting KiB: its range is 0..maximum. The download dialogs' bars start at
// 0..100, the upload dialog's at 0..0.
struct HvKibBar {
    std::int64_t maximum = 0;
    std::int64_t value = 0;
    bool rangeSet = false; // download dialogs: the range came from a report
};

// The download dialogs' bar on a report of (now, total) with total > 0: the range is set from the
// first report, the value follows every report.
void StepDownloadBar(HvKibBar& bar, std::int64_t now, std::int64_t total);
// The bar of the download dialog that reports stages: a range once the maximum is known (value 1
// at that moment); the value only for reports with progress.
void StepStagedDownloadBar(HvKibBar& bar, std::int64_t progress, std::int64_t maximum);
// The upload dialog's bar, which starts at 0..0: while the range is still 0..0 a report sets the
// range and the value 1; later reports set the value.
void StepUploadBar(HvKibBar& bar, std::int64_t now, std::int64_t total);

// Lets the progress text change at most every 600 ms; the first text shows at once.
class HvTextThrottle {
public:
    // True when a text may show at `nowMs` (a monotonic clock), which then counts as the last one.
    bool Due(std::int64_t nowMs);

private:
    std::optional<std::int64_t> m_lastMs;
};

// The keep-alive of a long upload is due when more than 300 seconds have passed since `startSeconds`.
// A clock that went back counts as not passed.
bool KeepAliveDue(std::int64_t startSeconds, std::int64_t nowSeconds);

// An upload is accepted when it transferred (code 0) and the reply holds "success":"ok" exactly as
// a compact JSON writer emits it (no blanks, lower case), anywhere in the reply.
bool IsUploadAccepted(int code, std::string_view reply);

// The stages that the staged download dialog shows in its status line.
enum class HvDownloadStage { Connecting, Started, Receiving, Finished };
// "正在连接 <detail>", "开始下载 <detail>", "正在下载...", "下载完成 <detail>".
std::string DownloadStageText(HvDownloadStage stage, std::string_view detail);

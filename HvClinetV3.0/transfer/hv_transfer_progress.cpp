/*
 * Small pure helpers behind the transfer dialogs; their only state lives in the caller's HvKibBar
 * and HvTextThrottle.
 */
#include "transfer/hv_transfer_progress.h"

#include <cstdio>

namespace {

constexpr std::int64_t kTextIntervalMs = 600;
constexpr std::int64_t kKeepAliveSeconds = 300;

// Truncates: 1536 bytes count as 1 KiB, and anything under 1024 as 0.
std::int64_t Kib(std::int64_t bytes)
{
    return bytes / 1024;
}

} // namespace

void StepDownloadBar(HvKibBar& bar, std::int64_t now, std::int64_t total)
{
    if (!bar.rangeSet) {
        bar.maximum = Kib(total);
        bar.rangeSet = true;
    }
    bar.value = Kib(now);
}

void StepStagedDownloadBar(HvKibBar& bar, std::int64_t progress, std::int64_t maximum)
{
    if (!bar.rangeSet && maximum != 0) {
        bar.maximum = Kib(maximum);
        // A value of 1 shows the bar as started before the first progress arrives.
        bar.value = 1;
        bar.rangeSet = true;
    }
    if (progress != 0)
        bar.value = Kib(progress);
}

void StepUploadBar(HvKibBar& bar, std::int64_t now, std::int64_t total)
{
    // A maximum of 0 marks the range as unset, so a total under 1 KiB keeps taking this branch.
    if (bar.maximum == 0) {
        bar.maximum = Kib(total);
        bar.value = 1;
    } else {
        bar.value = Kib(now);
    }
}

bool HvTextThrottle::Due(std::int64_t nowMs)
{
    // Strictly more than 600 ms must pass: a text 600 ms after the last is refused, while 601 ms
    // passes.
    if (m_lastMs && nowMs - *m_lastMs <= kTextIntervalMs)
        return false;
    m_lastMs = nowMs;
    return true;
}

bool KeepAliveDue(std::int64_t startSeconds, std::int64_t nowSeconds)
{
    return nowSeconds - startSeconds > kKeepAliveSeconds;
}

bool IsUploadAccepted(int code, std::string_view reply)
{
    return code == 0 && reply.find(R"("success":"ok")") != std::string_view::npos;
}

std::string DownloadStageText(HvDownloadStage stage, std::string_view detail)
{
    switch (stage) {
    case HvDownloadStage::Connecting: return "正在连接 " + std::string(detail);
    case HvDownloadStage::Started: return "开始下载 " + std::string(detail);
    case HvDownloadStage::Receiving: return "正在下载...";
    case HvDownloadStage::Finished: return "下载完成 " + std::string(detail);
    }
    // Reached only by a value outside the four stages.
    return {};
}

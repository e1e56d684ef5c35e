#include "transfer/hv_transfer_progress.h"

#include <cstdio>

namespace {

constexpr std::int64_t kTextIntervalMs = 600;
constexpr std::int64_t kKeepAliveSeconds = 300;

// Wide enough for a count in EB scaled by 100.
__extension__ typedef unsigned __int128 Wide;

std::int64_t Kib(std::int64_t bytes)
{
    return bytes / 1024;
}

} // namespace

std::string FormatByteSize(std::int64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " 字节";
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    const auto count = static_cast<Wide>(bytes);
    Wide unit = 1;
    for (const char* name : kUnits) {
        unit *= 1024;
        const bool last = name == kUnits[5];
        // Two decimals below 10 units, one below 100, none below 1000: three significant digits.
        for (int decimals = 2; decimals >= 0; --decimals) {
            const unsigned scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
            if (count < unit * (1000 / scale) || last) {
                const auto scaled = static_cast<unsigned long long>(count * scale / unit);
                char text[40];
                if (decimals == 0)
                    std::snprintf(text, sizeof text, "%llu %s", scaled, name);
                else
                    std::snprintf(text, sizeof text, "%llu.%0*llu %s", scaled / scale, decimals, scaled % scale, name);
                return text;
            }
        }
    }
    return {};
}

std::string ProgressText(std::int64_t now, std::int64_t total)
{
    return "进度：" + FormatByteSize(now) + " / " + FormatByteSize(total);
}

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
        bar.value = 1;
        bar.rangeSet = true;
    }
    if (progress != 0)
        bar.value = Kib(progress);
}

void StepUploadBar(HvKibBar& bar, std::int64_t now, std::int64_t total)
{
    if (bar.maximum == 0) {
        bar.maximum = Kib(total);
        bar.value = 1;
    } else {
        bar.value = Kib(now);
    }
}

bool HvTextThrottle::Due(std::int64_t nowMs)
{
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
    return {};
}

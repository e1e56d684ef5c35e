#include "browser/hv_download_tracker.h"

#include "common/hv_byte_size.h"

namespace {

constexpr std::int64_t kSpeedWindowMs = 1000;

} // namespace

void HvSpeedEstimator::Add(std::int64_t nowMs, std::int64_t received)
{
    m_samples.push_back({nowMs, received});
    // Forget what is older than the window, but keep two samples when reports come more rarely.
    while (m_samples.size() > 2 && nowMs - m_samples.front().ms > kSpeedWindowMs)
        m_samples.pop_front();
}

std::int64_t HvSpeedEstimator::BytesPerSecond() const
{
    if (m_samples.size() < 2)
        return 0;
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    const std::int64_t elapsed = last.ms - first.ms;
    if (elapsed <= 0 || last.received < first.received)
        return 0;
    return (last.received - first.received) * 1000 / elapsed;
}

void UpdateProgress(HvDownloadWindowState& window, std::int64_t speed, std::int64_t received, std::int64_t total)
{
    if (window.rangeKiB == 0)
        window.rangeKiB = total / 1024;
    window.positionKiB = received / 1024;
    window.text = ProgressText(received, total) + ";  速度：" + FormatByteSize(speed) + "/秒";
    window.caption = "正在下载...";
}

void HvDownloadTracker::OnDownloadUpdated(std::uint32_t id, HvDownloadEvent event, std::int64_t received,
                                          std::int64_t total, std::int64_t nowMs)
{
    switch (event) {
    case HvDownloadEvent::Complete:
        DropWindow(id);
        m_cancelled.erase(id);
        m_ui.ShowSucceeded();
        break;
    case HvDownloadEvent::Cancelled:
        DropWindow(id);
        m_cancelled.erase(id);
        break;
    case HvDownloadEvent::Interrupted:
        // Without this the window would stay with its last progress and the user never learn why.
        if (!m_cancelled.erase(id)) {
            DropWindow(id);
            m_ui.ShowFailed();
        }
        break;
    case HvDownloadEvent::InProgress: break;
    }
    if (event != HvDownloadEvent::InProgress) {
        // However it ended.
        m_ui.CloseDownloadOnlyPopup(id);
        return;
    }
    if (m_cancelled.contains(id))
        return;
    auto found = m_windows.find(id);
    if (found == m_windows.end()) {
        found = m_windows.emplace(id, Entry{}).first;
        m_ui.OpenWindow(id);
    }
    Entry& entry = found->second;
    entry.speed.Add(nowMs, received);
    UpdateProgress(entry.window, entry.speed.BytesPerSecond(), received, total);
    m_ui.ShowProgress(id, entry.window);
}

void HvDownloadTracker::OnCancelClicked(std::uint32_t id)
{
    if (!m_windows.contains(id))
        return;
    m_cancelled.insert(id);
    DropWindow(id);
    m_ui.CancelDownload(id);
}

void HvDownloadTracker::DropWindow(std::uint32_t id)
{
    if (m_windows.erase(id))
        m_ui.CloseWindow(id);
}

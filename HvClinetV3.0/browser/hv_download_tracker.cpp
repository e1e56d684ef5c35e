/*
 * Follows each download by id through two separate halves, the user's path choice and the engine's
 * transfer, and reaches the outcome only when both are done. OnRequested makes the entry, and
 * later events for an unknown id are ignored. Progress reports feed the entry's speed estimator
 * and window state, which reach the UI once a path is chosen. End erases the entry before calling
 * EndDownload, so anything reported back during or after that finds nothing.
 */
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
    // Example: samples (0 ms, 0) and (500 ms, 1,000,000) give 1,000,000 × 1000 / 500 = 2,000,000
    // bytes per second; a count that shrank gives 0 rather than a negative speed.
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
    // A total under 1024 bytes gives 0 here, which leaves the range open for a later report.
    if (window.rangeKiB == 0)
        window.rangeKiB = total / 1024;
    // Example: received 5,000,000 of 10,485,760 gives position 4882 on a range of 10240 KiB.
    window.positionKiB = received / 1024;
    window.text = ProgressText(received, total) + ";  速度：" + FormatByteSize(speed) + "/秒";
    window.caption = "正在下载...";
}

void HvDownloadTracker::OnRequested(std::uint32_t id)
{
    // A repeated request for the same id keeps the existing entry.
    m_downloads.try_emplace(id);
}

void HvDownloadTracker::OnPathChosen(std::uint32_t id)
{
    const auto found = m_downloads.find(id);
    if (found == m_downloads.end())
        return;
    Entry& entry = found->second;
    entry.pathChosen = true;
    // The transfer ended before the path came, so the outcome follows now; otherwise the window
    // opens now only if a report has already come, and else with the next report.
    if (entry.transfer != HvDownloadEvent::InProgress)
        Finish(id, entry);
    else if (entry.reported)
        ShowProgress(id, entry);
}

void HvDownloadTracker::OnPathRefused(std::uint32_t id)
{
    const auto found = m_downloads.find(id);
    if (found == m_downloads.end())
        return;
    // A running transfer is cancelled in the engine; one that already ended only goes through End,
    // whose EndDownload drops what was written.
    if (found->second.transfer == HvDownloadEvent::InProgress)
        Stop(id, found->second, HvDownloadEvent::Cancelled);
    End(id, found->second);
}

void HvDownloadTracker::OnDownloadUpdated(std::uint32_t id, HvDownloadEvent event, std::int64_t received,
                                          std::int64_t total, std::int64_t nowMs)
{
    const auto found = m_downloads.find(id);
    // Reports after the end (the engine confirming a cancel, say) change nothing.
    if (found == m_downloads.end() || found->second.transfer != HvDownloadEvent::InProgress)
        return;
    Entry& entry = found->second;
    // Progress is recorded even before the path is chosen, so OnPathChosen can open the window
    // with current numbers.
    if (event == HvDownloadEvent::InProgress) {
        entry.speed.Add(nowMs, received);
        entry.reported = true;
        entry.received = received;
        entry.total = total;
        if (entry.pathChosen)
            ShowProgress(id, entry);
        return;
    }
    // Left alone, the engine would resume it and ask for it again.
    if (event == HvDownloadEvent::Interrupted)
        Stop(id, entry, event);
    else
        entry.transfer = event;
    // Without a path, the entry waits with its transfer ended until OnPathChosen or OnPathRefused
    // settles it.
    if (entry.pathChosen)
        Finish(id, entry);
}

void HvDownloadTracker::OnCancelClicked(std::uint32_t id)
{
    const auto found = m_downloads.find(id);
    // Only a download whose window is open reacts to the click; a click after the window closed
    // does nothing.
    if (found == m_downloads.end() || !found->second.windowOpen)
        return;
    Stop(id, found->second, HvDownloadEvent::Cancelled);
    End(id, found->second);
}

bool HvDownloadTracker::HasWindow(std::uint32_t id) const
{
    const auto found = m_downloads.find(id);
    return found != m_downloads.end() && found->second.windowOpen;
}

void HvDownloadTracker::Stop(std::uint32_t id, Entry& entry, HvDownloadEvent outcome)
{
    // Set first: the engine reports the cancel at once, and that report must find the download over.
    entry.transfer = outcome;
    m_ui.CancelDownload(id);
}

void HvDownloadTracker::ShowProgress(std::uint32_t id, Entry& entry)
{
    // The window opens at the first report that is shown, so OpenWindow always comes before the
    // first ShowProgress of that id.
    if (!entry.windowOpen) {
        entry.windowOpen = true;
        m_ui.OpenWindow(id);
    }
    UpdateProgress(entry.window, entry.speed.BytesPerSecond(), entry.received, entry.total);
    m_ui.ShowProgress(id, entry.window);
}

void HvDownloadTracker::Finish(std::uint32_t id, Entry& entry)
{
    // The window closes before the outcome box, and clearing the flag stops End from closing it a
    // second time.
    if (entry.windowOpen) {
        entry.windowOpen = false;
        m_ui.CloseWindow(id);
    }
    // Only a complete transfer is moved; Cancelled ends without a box, and Interrupted reports
    // failure without a move.
    if (entry.transfer == HvDownloadEvent::Complete) {
        if (m_ui.SaveToChosenPath(id))
            m_ui.ShowSucceeded();
        else
            m_ui.ShowFailed();
    } else if (entry.transfer == HvDownloadEvent::Interrupted) {
        m_ui.ShowFailed();
    }
    End(id, entry);
}

void HvDownloadTracker::End(std::uint32_t id, Entry& entry)
{
    // The refusal and cancel paths reach End directly without closing the window themselves.
    if (entry.windowOpen)
        m_ui.CloseWindow(id);
    // Erased before EndDownload, so a report that EndDownload causes finds no entry.
    m_downloads.erase(id);
    m_ui.EndDownload(id);
}

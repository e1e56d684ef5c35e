#pragma once
// Browser downloads as the user sees them: one progress window per download id from its first
// in-progress report, the bar in KiB, the progress text with an estimated speed, "下载成功！" for
// every completed download, and a failure box for an interrupted one. Pure logic over what the
// engine reports; the Qt side (HvDownloadManager) turns the decisions into windows and boxes.
//
// GUI thread; owned by the download manager.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

// The speed over about the last second: the engine reports bytes, not rates.
class HvSpeedEstimator {
public:
    void Add(std::int64_t nowMs, std::int64_t received);
    // Bytes per second; 0 before two reports a moment apart.
    std::int64_t BytesPerSecond() const;

private:
    struct Sample {
        std::int64_t ms;
        std::int64_t received;
    };
    std::deque<Sample> m_samples;
};

// What a progress window shows.
struct HvDownloadWindowState {
    std::int64_t rangeKiB = 0; // 0: the bar has no range yet
    std::int64_t positionKiB = 0;
    std::string text;
    std::string caption = "准备下载";

    friend bool operator==(const HvDownloadWindowState&, const HvDownloadWindowState&) = default;
};

// One progress report: the range is set by the first report that knows the total (KiB, rounded
// down) and kept; the position, the text "进度：<received> / <total>;  速度：<speed>/秒" and the
// caption "正在下载..." follow every report.
void UpdateProgress(HvDownloadWindowState& window, std::int64_t speed, std::int64_t received, std::int64_t total);

enum class HvDownloadEvent { InProgress, Complete, Cancelled, Interrupted };

// What the tracker asks of the windows and boxes.
class IHvDownloadUi {
public:
    virtual ~IHvDownloadUi() = default;
    virtual void OpenWindow(std::uint32_t id) = 0; // shown and raised
    virtual void ShowProgress(std::uint32_t id, const HvDownloadWindowState& state) = 0;
    virtual void CloseWindow(std::uint32_t id) = 0;
    virtual void CancelDownload(std::uint32_t id) = 0;
    virtual void ShowSucceeded() = 0; // "下载成功！"
    virtual void ShowFailed() = 0;    // "下载失败！"
    // Closes the popup that was opened only to download, if the download came from one; called once,
    // as the download ends.
    virtual void CloseDownloadOnlyPopup(std::uint32_t id) = 0;
};

class HvDownloadTracker {
public:
    explicit HvDownloadTracker(IHvDownloadUi& ui) : m_ui(ui) {}

    void OnDownloadUpdated(std::uint32_t id, HvDownloadEvent event, std::int64_t received, std::int64_t total,
                           std::int64_t nowMs);
    // "取消" stops the download at once and closes its window: a stalled download would never
    // bring the next report that could act on a mere request.
    void OnCancelClicked(std::uint32_t id);

    bool HasWindow(std::uint32_t id) const { return m_windows.contains(id); }

private:
    struct Entry {
        HvDownloadWindowState window;
        HvSpeedEstimator speed;
    };

    void DropWindow(std::uint32_t id);

    IHvDownloadUi& m_ui;
    std::map<std::uint32_t, Entry> m_windows;
    // Downloads the user cancelled: reports still on their way must not open a window again.
    std::set<std::uint32_t> m_cancelled;
};

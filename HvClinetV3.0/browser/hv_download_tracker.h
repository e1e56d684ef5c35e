#pragma once
// Browser downloads as the user sees them: one progress window per download id, the bar in KiB, the
// progress text with an estimated speed, "下载成功！" for every saved download, and a failure box
// for an interrupted one. Pure logic over what the engine and the user report; the Qt side
// (HvDownloadManager) turns the decisions into engine calls, files, windows and boxes.
//
// GUI thread; owned by the download manager.

#include <cstdint>
#include <deque>
#include <map>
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

// What the engine reports of a download.
enum class HvDownloadEvent { InProgress, Complete, Cancelled, Interrupted };

// What the tracker asks of the engine, the windows, the files and the boxes.
class IHvDownloadUi {
public:
    virtual ~IHvDownloadUi() = default;
    virtual void OpenWindow(std::uint32_t id) = 0; // shown and raised
    virtual void ShowProgress(std::uint32_t id, const HvDownloadWindowState& state) = 0;
    virtual void CloseWindow(std::uint32_t id) = 0;
    virtual void CancelDownload(std::uint32_t id) = 0; // stops it in the engine
    // Moves the finished file from where the engine wrote it to the path the user chose; false when
    // that fails.
    virtual bool SaveToChosenPath(std::uint32_t id) = 0;
    virtual void ShowSucceeded() = 0; // "下载成功！"
    virtual void ShowFailed() = 0;    // "下载失败！"
    // The download is over, however it went: what the engine wrote goes unless it was saved, and the
    // popup opened only to download, if the download came from one, closes. Called once a download.
    virtual void EndDownload(std::uint32_t id) = 0;
};

// The life of each download from the engine's request to its one outcome. The engine writes into a
// temporary file from the start while the user is asked for the path; the outcome comes once both
// are done: saved with "下载成功！", failed with "下载失败！", or nothing when the user refused the
// path, cancelled, or the engine cancelled. The progress window shows from the first report after
// the path was chosen. An interrupted download is cancelled in the engine, which would otherwise
// resume it by itself.
class HvDownloadTracker {
public:
    explicit HvDownloadTracker(IHvDownloadUi& ui) : m_ui(ui) {}

    // The engine's request, answered at once; the path is being asked for.
    void OnRequested(std::uint32_t id);
    void OnPathChosen(std::uint32_t id);
    void OnPathRefused(std::uint32_t id);
    void OnDownloadUpdated(std::uint32_t id, HvDownloadEvent event, std::int64_t received, std::int64_t total,
                           std::int64_t nowMs);
    // "取消" stops the download at once and closes its window: a stalled download would never
    // bring the next report that could act on a mere request.
    void OnCancelClicked(std::uint32_t id);

    bool HasWindow(std::uint32_t id) const;

private:
    struct Entry {
        bool pathChosen = false;
        HvDownloadEvent transfer = HvDownloadEvent::InProgress; // InProgress until the engine ends it
        bool reported = false;                                  // a progress report has come
        std::int64_t received = 0;
        std::int64_t total = 0;
        bool windowOpen = false;
        HvDownloadWindowState window;
        HvSpeedEstimator speed;
    };

    // Cancels the download in the engine, `outcome` being how it ended.
    void Stop(std::uint32_t id, Entry& entry, HvDownloadEvent outcome);
    void ShowProgress(std::uint32_t id, Entry& entry);
    // Both sides are done: the one outcome, then the end.
    void Finish(std::uint32_t id, Entry& entry);
    void End(std::uint32_t id, Entry& entry);

    IHvDownloadUi& m_ui;
    std::map<std::uint32_t, Entry> m_downloads;
};

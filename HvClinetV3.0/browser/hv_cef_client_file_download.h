#pragma once
// The progress window of one browser download: the bar in KiB, the progress line and "取消". It
// only shows what the download tracker decided; "取消" is handed to the callback given.
//
// GUI thread; owned by the download manager, one per download id.

#include <QDialog>

#include <functional>

#include "browser/hv_download_tracker.h"

class QLabel;
class QProgressBar;

class HvCefClientFileDownload : public QDialog {
public:
    explicit HvCefClientFileDownload(std::function<void()> onCancel);

    void UpdateProgress(const HvDownloadWindowState& state);

    const QProgressBar& ProgressBar() const { return *m_progress; }
    const QLabel& ProgressText() const { return *m_text; }

protected:
    void reject() override; // Escape and "取消" alike

private:
    void ShowRange(std::int64_t rangeKiB);

    std::function<void()> m_onCancel;
    QProgressBar* m_progress;
    QLabel* m_text;
};

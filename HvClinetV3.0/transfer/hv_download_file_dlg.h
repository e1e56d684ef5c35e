#pragma once
// The two modal progress windows that fetch one file from a URL into a local path on a worker
// thread. Both send the browser's cookies for the URL and replace the path only with a whole file
// (HvDownloadToPath).
//
//   CDowloadFileDlg     shows the stages of the transfer in its status line and the counts at
//                       every report; a failure shows the network message.
//   CDowloadFileDlgV2   shows the counts once the size is known, the text at most every 600 ms; a
//                       failure shows its error code first, then the network message.
//
// Use: construct on the caller's stack (GUI thread), SetUrl, SetLocalPath, optionally
// SetCaptionText, then exec(): 1 when the file arrived, 0 after a failure the user has been shown.
// The dialog ends only with its worker's result; Enter, Escape and closing the window do nothing.
// The message boxes and the cookie mirror are borrowed and must outlive the dialog.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/message_box.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_transfer_progress.h"
#include "transfer/hv_transfer_worker.h"

class HvCookieSynchronizer;
class IClock;
class QLabel;
class QProgressBar;

// What both download dialogs share: the window, the worker and the ending.
class HvDownloadDialog : public QDialog {
public:
    ~HvDownloadDialog() override;

    void SetUrl(std::string url) { m_url = std::move(url); }
    void SetLocalPath(std::string path) { m_path = std::move(path); }
    // Replaces the caption "请稍候......" when not empty.
    void SetCaptionText(std::string caption) { m_caption = std::move(caption); }

protected:
    HvDownloadDialog(IMessageBox& boxes, const HvCookieSynchronizer& cookies, QWidget* parent);

    // GUI thread, with the newest counts of the transfer (total 0 while unknown).
    virtual void OnProgress(std::int64_t now, std::int64_t total) = 0;
    // GUI thread, when the transfer has started.
    virtual void OnStart() {}
    // GUI thread, before the network message of a failure; `code` is the transfer's CURLcode.
    virtual void OnFailure(int code) {}
    // GUI thread, when the file has arrived: the dialog's result, 1, or 0 after a failure it has shown.
    virtual int OnArrival() { return 1; }
    // The network message of a failure.
    virtual MessageBoxRequest FailureBox() const;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}

    // Worker thread: brings the file from `url` into `path`, sending `cookie` and reporting through
    // `progress`; the transfer's CURLcode.
    using Fetch = std::function<int(const std::string& url, const std::string& path, const std::string& cookie,
                                    const HvCurlProgress& progress)>;
    // In place of the whole URL into the local path (HvDownloadToPath); set before exec(). The worker
    // may still run it while a derived dialog's members are going, so it holds what it needs itself.
    void SetFetch(Fetch fetch) { m_fetch = std::move(fetch); }

    const std::string& Url() const { return m_url; }
    IMessageBox& Boxes() { return m_boxes; }
    QProgressBar& Bar() { return *m_bar; }
    QLabel& StatusLine() { return *m_status; }
    QLabel& ProgressLine() { return *m_text; }

private:
    void Transfer(); // worker thread
    void OnDownloadResult(int code);

    IMessageBox& m_boxes;
    const HvCookieSynchronizer& m_cookies;
    std::string m_caption;
    std::string m_url;
    std::string m_path;
    Fetch m_fetch;
    QProgressBar* m_bar;
    QLabel* m_status;
    QLabel* m_text;
    HvTransferWorker m_worker; // last: its thread ends before the fields above go
};

class CDowloadFileDlg : public HvDownloadDialog {
public:
    CDowloadFileDlg(IMessageBox& boxes, const HvCookieSynchronizer& cookies, QWidget* parent = nullptr);

protected:
    void OnStart() override;
    void OnProgress(std::int64_t now, std::int64_t total) override;
    int OnArrival() override;

private:
    HvKibBar m_kib{100, 0, false};
    bool m_receiving = false;
};

class CDowloadFileDlgV2 final : public HvDownloadDialog {
public:
    // `clock` spaces the progress texts; it must outlive the dialog.
    CDowloadFileDlgV2(IMessageBox& boxes, const HvCookieSynchronizer& cookies, IClock& clock,
                      QWidget* parent = nullptr);

private:
    void OnProgress(std::int64_t now, std::int64_t total) override;
    void OnFailure(int code) override;

    IClock& m_clock;
    HvKibBar m_kib{100, 0, false};
    HvTextThrottle m_throttle;
    bool m_started = false;
};

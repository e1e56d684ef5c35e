#pragma once
// The modal progress window that posts one local file to a URL as a multipart form (field "file")
// on a worker thread, judges the server's reply and hands it back.
//
// Use: construct on the caller's stack (GUI thread), then RunWithCookie, Run or RunWithKeepAlive:
// 1 when the file was posted and the reply holds "success":"ok" (Reply() then holds the whole
// reply), 0 after a failure the user has been shown. The dialog stays on top, ends only with its
// worker's result, and ignores Enter, Escape and closing the window. The message boxes and the
// clock are borrowed and must outlive the dialog; the cookie is never logged.

#include <QDialog>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/message_box.h"
#include "transfer/hv_keep_alive.h"
#include "transfer/hv_transfer_progress.h"
#include "transfer/hv_transfer_worker.h"

class IClock;
class QLabel;
class QProgressBar;

class CUploadFileDlg final : public QDialog {
public:
    // One keep-alive request, asked for from the upload's progress report once more than 300
    // seconds have passed since the previous one (or the start). It runs on a thread of its own and
    // the upload never waits for it; `stop` turns true at kKeepAliveTimeLimit or when the upload
    // ends, and the request then returns soon. It is not called after RunWithKeepAlive returned.
    using KeepAlive = HvKeepAlive::Request;
    static constexpr std::chrono::seconds kKeepAliveTimeLimit{60};

    // `clock` tells when a keep-alive is due and may be read on the worker thread.
    CUploadFileDlg(IMessageBox& boxes, IClock& clock, QWidget* parent = nullptr);
    ~CUploadFileDlg() override;

    // `cookie` is sent as the "Cookie" header when it is not empty.
    int RunWithCookie(std::string url, std::string filePath, std::string cookie);
    int Run(std::string url, std::string filePath);
    int RunWithKeepAlive(std::string url, std::string filePath, KeepAlive keepAlive);

    // The server's reply after a successful upload, empty otherwise.
    const std::string& Reply() const { return m_reply; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}

private:
    void Transfer(); // worker thread
    void OnProgress(std::int64_t now, std::int64_t total);
    void ShowBox(std::string text, std::string caption = kSystemCaption);
    void Fail();

    IMessageBox& m_boxes;
    IClock& m_clock;
    std::string m_url;
    std::string m_path;
    std::string m_cookie;
    std::string m_reply;
    KeepAlive m_keepAlive;
    HvKibBar m_kib{0, 0, false};
    HvTextThrottle m_throttle;
    bool m_started = false;
    QProgressBar* m_bar;
    QLabel* m_text;
    HvTransferWorker m_worker; // last: its thread ends before the fields above go
};

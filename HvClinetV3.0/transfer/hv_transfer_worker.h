#pragma once
// Runs one transfer on a thread of its own and carries its reports to the GUI thread.
//
// Owned by its dialog and made and destroyed on the GUI thread. The body runs on the worker thread
// and reports only through Post and PostProgress: each posted step runs later on the GUI thread as
// an event of the receiver (the dialog), in the order posted, and is dropped if the receiver is gone.
// The first progress report arrives as made (it sets a bar's range); later ones are coalesced: the GUI
// thread sees the newest (now, total), never a backlog. Destroying the worker asks the body to stop
// (Stopping turns true) and joins the thread.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class HvTransferWorker {
public:
    using ProgressSink = std::function<void(std::int64_t now, std::int64_t total)>;

    // `onProgress` runs on the GUI thread with the newest counts.
    HvTransferWorker(QObject& receiver, ProgressSink onProgress);
    ~HvTransferWorker();
    HvTransferWorker(const HvTransferWorker&) = delete;
    HvTransferWorker& operator=(const HvTransferWorker&) = delete;

    // GUI thread: starts `body` on the worker thread; only the first call does anything.
    void Start(std::function<void()> body);
    bool Started() const { return m_thread.joinable(); }

    // Any thread: runs `step` on the GUI thread later.
    void Post(std::function<void()> step);
    // Worker thread: the newest byte counts.
    void PostProgress(std::int64_t now, std::int64_t total);
    // Worker thread: true once the owner is going away; a transfer then aborts.
    bool Stopping() const { return m_stopping; }

private:
    QObject& m_receiver;
    ProgressSink m_onProgress;
    std::thread m_thread;
    std::atomic<bool> m_stopping = false;

    std::mutex m_mutex; // guards the four below
    std::int64_t m_now = 0;
    std::int64_t m_total = 0;
    bool m_progressPending = false;
    bool m_firstReported = false;
};

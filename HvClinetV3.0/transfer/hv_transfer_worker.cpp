#include "transfer/hv_transfer_worker.h"

#include <QMetaObject>

HvTransferWorker::HvTransferWorker(QObject& receiver, ProgressSink onProgress)
    : m_receiver(receiver),
      m_onProgress(std::move(onProgress))
{
}

HvTransferWorker::~HvTransferWorker()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void HvTransferWorker::Start(std::function<void()> body)
{
    if (!m_thread.joinable())
        m_thread = std::thread(std::move(body));
}

void HvTransferWorker::Post(std::function<void()> step)
{
    QMetaObject::invokeMethod(&m_receiver, std::move(step), Qt::QueuedConnection);
}

void HvTransferWorker::PostProgress(std::int64_t now, std::int64_t total)
{
    {
        std::lock_guard lock(m_mutex);
        // Merged into later ones, the first report would be lost to a slow GUI thread, and with it
        // the step that gives a bar its range before the bar moves.
        if (!m_firstReported) {
            m_firstReported = true;
            Post([this, now, total] { m_onProgress(now, total); });
            return;
        }
        m_now = now;
        m_total = total;
        if (m_progressPending)
            return;
        m_progressPending = true;
    }
    Post([this] {
        std::int64_t now, total;
        {
            std::lock_guard lock(m_mutex);
            now = m_now;
            total = m_total;
            m_progressPending = false;
        }
        m_onProgress(now, total);
    });
}

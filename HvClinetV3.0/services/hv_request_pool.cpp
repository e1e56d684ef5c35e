/*
 * Start runs a request at once while its server has fewer than kRequestsPerServer running, and
 * queues it otherwise. A thread that finishes a request then takes the next one queued for the
 * same server, so each server's queue drains in order on the threads it already holds.
 */
#include "services/hv_request_pool.h"

HvRequestPool::HvRequestPool(std::size_t replyBytes) : m_replyBudget(std::make_shared<HvReplyBudget>(replyBytes))
{
    m_threads.setMaxThreadCount(kRequestThreads);
}

HvRequestPool::~HvRequestPool()
{
    // Set before the wait, so that each running thread takes no more queued work at its next check
    // in Run.
    m_stopping = true;
    m_threads.waitForDone();
}

void HvRequestPool::Start(const std::string& server, std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    Server& entry = m_servers[server];
    if (entry.running >= kRequestsPerServer) {
        entry.waiting.push_back(std::move(work));
        return;
    }
    ++entry.running;
    m_threads.start([this, server, work = std::move(work)]() mutable { Run(server, std::move(work)); });
}

void HvRequestPool::Run(const std::string& server, std::function<void()> work)
{
    for (;;) {
        work();
        std::lock_guard lock(m_mutex);
        Server& entry = m_servers[server];
        if (entry.waiting.empty() || m_stopping) {
            // While stopping, the waiting work stays in the entry and is dropped uncalled with the
            // map.
            if (--entry.running == 0 && entry.waiting.empty())
                m_servers.erase(server);
            return;
        }
        // The server's next request takes this thread over.
        work = std::move(entry.waiting.front());
        entry.waiting.pop_front();
    }
}

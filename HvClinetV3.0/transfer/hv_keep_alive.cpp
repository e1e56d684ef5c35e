/*
 * Runs one keep-alive request at a time on the object's thread: Trigger sets m_wanted and wakes
 * Run, which clears it only after the request returns.
 */
#include "transfer/hv_keep_alive.h"

HvKeepAlive::HvKeepAlive(Request request, std::chrono::milliseconds timeLimit)
    : m_request(std::move(request)),
      m_timeLimit(timeLimit),
      m_thread([this](std::stop_token token) { Run(token); })
{
}

void HvKeepAlive::Trigger()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_wanted)
            return;
        m_wanted = true;
    }
    m_wake.notify_all();
}

void HvKeepAlive::Run(std::stop_token token)
{
    std::unique_lock lock(m_mutex);
    while (m_wake.wait(lock, token, [this] { return m_wanted; })) {
        // Released for the request, so a Trigger meanwhile finds m_wanted set and returns at once.
        lock.unlock();
        const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
        m_request(
            [&token, deadline] { return token.stop_requested() || std::chrono::steady_clock::now() >= deadline; });
        lock.lock();
        m_wanted = false;
    }
}

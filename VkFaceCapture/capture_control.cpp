/*
 * Set changes the flag under the mutex before waking the waiters, so a Wait checking its predicate
 * cannot miss a Set.
 */
#include "VkFaceCapture/capture_control.h"

void StopSignal::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void StopSignal::Clear()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

void StopSignal::Wait(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, duration, [this] { return m_set.load(); });
}

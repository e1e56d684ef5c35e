#pragma once
// The bytes that replies kept in memory hold together, taken as they arrive and given back once a
// reply is let go: with many endless replies at once, each under its own cap, memory still stays
// bounded. Any thread.

#include <atomic>
#include <cstddef>

// What the native requests' replies may hold together: four replies at their single cap.
inline constexpr std::size_t kMaxAllReplyBytes = 256 * 1024 * 1024;

class HvReplyBudget {
public:
    explicit HvReplyBudget(std::size_t limit) : m_limit(limit) {}
    HvReplyBudget(const HvReplyBudget&) = delete;
    HvReplyBudget& operator=(const HvReplyBudget&) = delete;

    // Takes `bytes`; false, taking nothing, when the replies would then hold more than the limit.
    bool Take(std::size_t bytes)
    {
        std::size_t held = m_held.load();
        do {
            if (bytes > m_limit - held)
                return false;
        } while (!m_held.compare_exchange_weak(held, held + bytes));
        return true;
    }
    void Give(std::size_t bytes) { m_held -= bytes; }
    std::size_t Held() const { return m_held; }

private:
    const std::size_t m_limit;
    std::atomic<std::size_t> m_held = 0;
};

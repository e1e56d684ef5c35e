#pragma once
// Test double: a timer whose time moves only when the test fires it. It is also the clock that
// tells when each call happened, so a recording double can stamp its calls.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/timer.h"

class ManualTimer final : public ITimer, public IClock {
public:
    void Start(int ms, std::function<void()> due) override
    {
        started.push_back(ms);
        m_ms = ms;
        m_due = std::move(due);
    }
    void Stop() override { m_due = nullptr; }

    bool Pending() const { return static_cast<bool>(m_due); }
    // Moves time to the due moment and makes the call; false when nothing waits.
    bool Fire()
    {
        if (!m_due)
            return false;
        now += m_ms;
        const std::function<void()> due = std::move(m_due);
        m_due = nullptr;
        due();
        return true;
    }

    std::int64_t NowMs() const override { return now; }
    void SleepMs(std::int64_t ms) override { now += ms; }

    std::int64_t now = 0;
    std::vector<int> started; // every delay asked for, in order

private:
    int m_ms = 0;
    std::function<void()> m_due;
};

#pragma once
// Test double: moves on 100 seconds at every reading, from any thread, so that code which waits
// for minutes to pass (an upload's keep-alive) gets there within a few readings.

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

class SteppingClock final : public IClock {
public:
    std::int64_t NowMs() const override { return 100'000 * m_readings++; }
    void SleepMs(std::int64_t) override {}
    // How often the clock was read: it grows while the code reading it goes on.
    std::int64_t Readings() const { return m_readings; }

private:
    mutable std::atomic<std::int64_t> m_readings = 0;
};

#pragma once
// Test double: time moves only when the code under test sleeps or the test advances it.

#include "platform/clock.h"

class FakeClock final : public IClock {
public:
    std::int64_t NowMs() const override { return now; }
    void SleepMs(std::int64_t ms) override
    {
        now += ms;
        slept += ms;
    }

    std::int64_t now = 0;
    std::int64_t slept = 0;
};

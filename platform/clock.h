#pragma once
// Time and waiting, so that code which polls or waits can be tested without real delays.

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t NowMs() const = 0; // monotonic milliseconds
    virtual void SleepMs(std::int64_t ms) = 0;
};

class SystemClock final : public IClock {
public:
    std::int64_t NowMs() const override;
    void SleepMs(std::int64_t ms) override;
};

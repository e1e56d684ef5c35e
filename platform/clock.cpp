/*
 * Implements the real clock over steady_clock, so NowMs never goes backwards; SleepMs blocks the
 * calling thread.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

std::int64_t SystemClock::NowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(std::int64_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

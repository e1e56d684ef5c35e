/*
 * Tests HvKeepAlive with a request that does nothing but poll its stop callback, the way a silent
 * server keeps a request open. They show that Trigger never waits and starts no second request
 * while one still runs. Destroying the keep-alive stops a stalled request. The time limit ends a
 * request, so a later Trigger runs a new one. Without a Trigger, no request is made.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "transfer/hv_keep_alive.h"

using namespace std::chrono_literals;

namespace {

// A request that stalls the way a silent server does: it only polls until told to stop.
struct StallingServer {
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::promise<void> firstStarted;
    std::promise<void> secondEnded;

    HvKeepAlive::Request Request()
    {
        return [this](const std::function<bool()>& stop) {
            // Only the first start fulfils firstStarted, because a second set_value on a promise
            // throws; the test waits on it to know that a request is running.
            if (++started == 1)
                firstStarted.set_value();
            while (!stop())
                std::this_thread::sleep_for(1ms);
            // secondEnded is fulfilled exactly once, when the second request returns, so the
            // time-limit test can wait for both requests to finish.
            if (++ended == 2)
                secondEnded.set_value();
        };
    }
};

TEST(HvKeepAlive, TriggerNeverWaitsAndGoingAwayStopsAStalledRequest)
{
    StallingServer server;
    std::future<void> started = server.firstStarted.get_future();
    {
        HvKeepAlive keepAlive(server.Request(), 1h);
        keepAlive.Trigger();
        ASSERT_EQ(started.wait_for(60s), std::future_status::ready);
        // The request still stalls: further calls return at once and start nothing.
        keepAlive.Trigger();
        keepAlive.Trigger();
        // The hour-long limit keeps the first request running, so the extra Triggers cannot have
        // ended it.
        EXPECT_EQ(server.ended, 0);
    }
    // Leaving the scope destroyed the keep-alive: its stop callback turned true for the one
    // stalled request, giving one start and one end.
    EXPECT_EQ(server.started, 1);
    EXPECT_EQ(server.ended, 1);
}

TEST(HvKeepAlive, TimeLimitEndsAStalledRequestAndTheNextOneRuns)
{
    StallingServer server;
    std::future<void> started = server.firstStarted.get_future();
    std::future<void> bothEnded = server.secondEnded.get_future();
    HvKeepAlive keepAlive(server.Request(), 5ms);
    keepAlive.Trigger();
    ASSERT_EQ(started.wait_for(60s), std::future_status::ready);
    // Waits until the 5 ms limit has stopped the first request, so the next Trigger finds no
    // request running and starts a second one.
    while (server.ended == 0)
        std::this_thread::sleep_for(1ms);
    keepAlive.Trigger();
    ASSERT_EQ(bothEnded.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(server.started, 2);
}

TEST(HvKeepAlive, WithoutTriggerNoRequestIsMade)
{
    std::atomic<int> requests{0};
    {
        HvKeepAlive keepAlive([&](const std::function<bool()>&) { ++requests; }, 1h);
    }
    EXPECT_EQ(requests, 0);
}

} // namespace

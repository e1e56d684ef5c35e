#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/process_control.h"

namespace {

using namespace std::chrono_literals;

// The hard end comes from a thread of its own while the main thread hangs, with the code asked for.
TEST(ProcessControlDeathTest, HardEndAfterTheDelayWhileTheMainThreadHangs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LinuxProcessControl process;
            process.TerminateCurrentAfter(0, 100ms);
            std::this_thread::sleep_for(60s);
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

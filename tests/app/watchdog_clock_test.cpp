// The watchdog's wall clock: a frame that never returns ends the run with its line and code 1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/watchdog.h"
#include "platform/core/log.h"
#include "platform/world.h"

namespace {

TEST(WatchdogClock, AFrameThatNeverReturnsEndsTheRunWithItsLine) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "the clock ends the process, and this build has no death tests";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            engine::log::set_console(false);
            engine::World world;
            app::Watchdog& dog = world.add_subsystem<app::Watchdog>();
            dog.set_frame_limit(0.2, nullptr); // the default: the line, then exit code 1
            world.step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::seconds(5)); // the next frame never comes
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "invariant: a frame has not returned for 0\\.[2-9] s of the clock");
#endif
}

} // namespace

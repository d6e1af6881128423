/*
 * Runs the timing code's waits against a fake clock and reads back how each wait was split between
 * sleeping and spinning. The first fixture swaps in the clock, the sleep function and the message
 * pump, which all reach one shared world, and takes them out again afterwards. One test uses the
 * real clock instead. The second fixture covers the scheduler period, which lowers the sleep
 * margin while it is set and gives it back on release.
 */
#include "runner/host/scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/platform_test_support.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"

namespace {

using platform_test::ConsoleCapture;

// A fake clock every pause and every pump turn moves, so the sleeps run instantly and their
// parts can be read back.
struct SleepWorld {
    // Starts above zero so that a pump which sets the clock to 0 really moves it back.
    FakeClock clock{1000};
    std::vector<int64_t> pauses;
    int pumps = 0;
};

// The sleep and pump lambdas capture nothing, so they find the running test's world through this
// pointer.
SleepWorld*& World() {
    static SleepWorld* world = nullptr;
    return world;
}

class SleepTest : public ::testing::Test {
protected:
    void SetUp() override {
        World() = &world;
        savedMargin = g_RunnerOptions.sleepMargin;
        Timing_SetClock(&world.clock);
        Timing_SetSleepFunction([](int64_t us) {
            World()->pauses.push_back(us);
            World()->clock.Advance(us);
        });
        // Each pump turn moves the clock by 100 microseconds; without that a spin would wait on a
        // clock that stands still.
        Timing_SetMessagePump([] {
            ++World()->pumps;
            World()->clock.Advance(100);
        });
    }
    void TearDown() override {
        // The hooks point into this fixture's world, so they go before it does.
        Timing_SetMessagePump(nullptr);
        Timing_SetSleepFunction(nullptr);
        Timing_SetClock(nullptr);
        g_RunnerOptions.sleepMargin = savedMargin;
        World() = nullptr;
    }
    SleepWorld world;
    int32_t savedMargin = 0;
};

TEST_F(SleepTest, PlainSleepsAreCappedAndSkipNothingTime) {
    struct Case {
        int64_t request;
        std::vector<int64_t> pauses;
    } cases[] = {{0, {}}, {-5, {}}, {1, {1}}, {16667, {16667}}, {3000000, {3000000}}, {5000000, {3000000}}};
    for (const Case& c : cases) {
        world.pauses.clear();
        Timing_Sleep(c.request, false);
        EXPECT_EQ(world.pauses, c.pauses) << c.request;
    }
    EXPECT_EQ(world.pumps, 0);
}

TEST_F(SleepTest, PreciseSleepsSleepToTheMarginThenSpin) {
    // The slept part is the capped request in whole milliseconds less the margin: 25999 gives 25 -
    // 10 = 15 ms, and 5000000 is first cut to 3000 ms, leaving 2990.
    struct Case {
        int32_t margin;
        int64_t request;
        std::vector<int64_t> pauses;
    } cases[] = {
        {10, 8000, {}},          // inside the margin: all spun
        {10, 25000, {15000}},    // 15 ms slept, the rest spun
        {10, 25999, {15000}},    // whole milliseconds only
        {0, 4000, {4000}},
        {-20, 4000, {4000}},     // a negative margin never oversleeps
        {10, 5000000, {2990000}},
    };
    for (const Case& c : cases) {
        g_RunnerOptions.sleepMargin = c.margin;
        world.pauses.clear();
        world.pumps = 0;
        const int64_t start = world.clock.Now();
        Timing_Wait(c.request, true);
        const int64_t elapsed = world.clock.Now() - start;
        const int64_t capped = std::min<int64_t>(c.request, kTimingMaxSleepMicroseconds);
        EXPECT_EQ(world.pauses, c.pauses) << c.request;
        EXPECT_GE(elapsed, capped) << c.request;
        EXPECT_LT(elapsed, capped + 100 + 1) << c.request;  // stops on the first turn past the end
        // Holds for a margin of 0 too, where the pause already covers the whole request: the pump
        // still gets a turn.
        EXPECT_GT(world.pumps, 0) << c.request;
    }
}

TEST_F(SleepTest, PreciseSpinStopsWhenTheClockGoesBack) {
    g_RunnerOptions.sleepMargin = 10;
    // Replaces the fixture's pump. The clock drops from 1000 to 0 and stays there, so the 8000
    // microseconds could not pass.
    Timing_SetMessagePump([] { World()->clock.Set(0); });
    Timing_Sleep(8000, true);  // returns instead of spinning forever
    SUCCEED();
}

TEST(SleepRealClockTest, PlainSleepWaitsAtLeastTheTime) {
    Timing_SetSleepFunction(nullptr);
    const int64_t before = MonotonicClock::ReadMicroseconds();
    Timing_SleepWithMargin(2000, false, 0);
    EXPECT_GE(MonotonicClock::ReadMicroseconds() - before, 2000);
    const int64_t precise = MonotonicClock::ReadMicroseconds();
    Timing_SleepWithMargin(3000, true, 1);
    EXPECT_GE(MonotonicClock::ReadMicroseconds() - precise, 3000);
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMargin = g_RunnerOptions.sleepMargin;
        Timing_UnsetSchedulerResolution();
    }
    void TearDown() override {
        // Releasing a period writes the margin back, so this comes before the saved margin is
        // restored.
        Timing_UnsetSchedulerResolution();
        g_RunnerOptions.sleepMargin = savedMargin;
    }
    int32_t savedMargin = 0;
};

TEST_F(SchedulerTest, PeriodIsClampedAndLowersTheSleepMargin) {
    struct Case {
        // The margin becomes the smaller of itself and the period: 10 with 4 gives 4, 2 with 4
        // stays 2. A request of 5000 is cut to 1000, and zero or less sets no period, read back as
        // -1.
        int32_t margin, request, period, marginAfter;
    } cases[] = {{10, 1, 1, 1}, {10, 4, 4, 4}, {2, 4, 4, 2}, {10, 5000, 1000, 10}, {10, 0, -1, 10}, {10, -3, -1, 10}};
    for (const Case& c : cases) {
        g_RunnerOptions.sleepMargin = c.margin;
        Timing_SetSchedulerResolution(c.request);
        EXPECT_EQ(Timing_GetSchedulerResolution(), c.period) << c.request;
        EXPECT_EQ(g_RunnerOptions.sleepMargin, c.marginAfter) << c.request;
        Timing_UnsetSchedulerResolution();
        EXPECT_EQ(Timing_GetSchedulerResolution(), -1);
        EXPECT_EQ(g_RunnerOptions.sleepMargin, c.margin) << "restored after " << c.request;
    }
}

TEST_F(SchedulerTest, ANewPeriodFirstReleasesTheOld) {
    g_RunnerOptions.sleepMargin = 10;
    ConsoleCapture console;
    Timing_SetSchedulerResolution(2);
    Timing_SetSchedulerResolution(5);
    EXPECT_EQ(console.Text(),
              "Setting scheduler resolution to 2\n"
              "Unsetting previous scheduler resolution of 2\n"
              "Setting scheduler resolution to 5\n");
    EXPECT_EQ(Timing_GetSchedulerResolution(), 5);
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 5);  // from the restored 10, not the lowered 2
    // A request of zero still releases the period of 5, which brings the margin back to 10.
    Timing_SetSchedulerResolution(0);
    EXPECT_EQ(g_RunnerOptions.sleepMargin, 10);
}

}  // namespace

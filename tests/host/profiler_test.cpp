// The profiler's frame start: when a frame is profiled, what it clears, and the running total
// of the intervals between profiled frame starts.
#include <gtest/gtest.h>

#include "runner/host/profiler.h"
#include "runner/platform/timing.h"

namespace profiler_test {

class ProfilerFrameStart : public ::testing::Test {
protected:
    void SetUp() override {
        Timing_SetClock(&clock);
        profiler = Profiler{};
        Profiler_IsActive = false;
        Profiler_LastFrameOverhead = 0;
    }
    void TearDown() override { Timing_SetClock(nullptr); }
    FakeClock clock{1000};
    Profiler profiler;
};

TEST_F(ProfilerFrameStart, OnResetsTheFrameAndStampsIt) {
    profiler.enabled = true;
    profiler.overhead = 42;
    profiler.depth = 3;
    profiler.currentNode = 7;
    profiler.FrameStart();
    EXPECT_TRUE(Profiler_IsActive);
    EXPECT_TRUE(profiler.inFrame);
    EXPECT_EQ(Profiler_LastFrameOverhead, 42);
    EXPECT_EQ(profiler.overhead, 0);
    EXPECT_EQ(profiler.depth, 0);  // open marks dropped
    EXPECT_EQ(profiler.marks.size(), 10u);
    EXPECT_EQ(profiler.currentNode, 0);
    EXPECT_EQ(profiler.frameStart, 1000);
    EXPECT_EQ(profiler.periodTotal, 0u);  // the first stamp adds nothing
}

TEST_F(ProfilerFrameStart, SuccessiveStartsAddTheirInterval) {
    profiler.enabled = true;
    profiler.FrameStart();
    clock.Set(1700);
    profiler.FrameStart();  // with or without a frame end between
    EXPECT_EQ(profiler.periodTotal, 700u);
    clock.Set(2000);
    profiler.FrameStart();
    EXPECT_EQ(profiler.periodTotal, 1000u);
}

TEST_F(ProfilerFrameStart, OffOrPausedChangesOnlyTheFlagAndTheStart) {
    for (int32_t paused = 0; paused < 2; ++paused) {
        profiler = Profiler{};
        profiler.enabled = true;
        profiler.FrameStart();
        profiler.overhead = 9;
        profiler.depth = 2;
        clock.Set(5000);
        if (paused) profiler.pausedByDebugger = true;
        else profiler.enabled = false;
        profiler.FrameStart();
        EXPECT_FALSE(Profiler_IsActive);
        EXPECT_EQ(profiler.frameStart, 0);
        EXPECT_EQ(profiler.overhead, 9);
        EXPECT_EQ(profiler.depth, 2);
        EXPECT_TRUE(profiler.inFrame);
        // The time spent off never counts: the next profiled start finds no start time.
        profiler.enabled = true;
        profiler.pausedByDebugger = false;
        clock.Set(9000);
        profiler.FrameStart();
        EXPECT_EQ(profiler.periodTotal, 0u);
        clock.Set(1000);
    }
}

TEST_F(ProfilerFrameStart, SwitchingOnWaitsForTheNextFrameStartSwitchingOffIsImmediate) {
    profiler.SetEnabled(true);
    EXPECT_FALSE(Profiler_IsActive);
    profiler.FrameStart();
    EXPECT_TRUE(Profiler_IsActive);
    profiler.SetDebugFlag(true);
    EXPECT_FALSE(Profiler_IsActive);
    profiler.SetDebugFlag(false);
    profiler.FrameStart();
    EXPECT_TRUE(Profiler_IsActive);
    profiler.SetEnabled(false);
    EXPECT_FALSE(Profiler_IsActive);
}

}  // namespace profiler_test

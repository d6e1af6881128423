#include "runner/platform/timing.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

namespace {

TEST(TimingTest, MonotonicClockStartsNearZeroAndNeverGoesBack) {
    MonotonicClock clock;
    int64_t previous = clock.Now();
    EXPECT_GE(previous, 0);
    EXPECT_LT(previous, 1000000);
    for (int i = 0; i < 1000; ++i) {
        int64_t now = clock.Now();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(TimingTest, MonotonicClockCountsMicroseconds) {
    MonotonicClock clock;
    int64_t before = clock.Now();
    timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
    int64_t elapsed = clock.Now() - before;
    EXPECT_GE(elapsed, 2000);
    EXPECT_LT(elapsed, 2000000);  // not nanoseconds
}

TEST(TimingTest, FakeClockMovesOnlyWhenTold) {
    FakeClock clock(100);
    EXPECT_EQ(clock.Now(), 100);
    EXPECT_EQ(clock.Now(), 100);
    clock.Advance(250);
    EXPECT_EQ(clock.Now(), 350);
    clock.Set(INT64_MAX - 1);
    EXPECT_EQ(clock.Now(), INT64_MAX - 1);
}

TEST(TimingTest, FakeClockWithStepAdvancesAfterEachReading) {
    FakeClock clock(0, 10);
    EXPECT_EQ(clock.Now(), 0);
    EXPECT_EQ(clock.Now(), 10);
    clock.SetStep(0);
    EXPECT_EQ(clock.Now(), 20);
    EXPECT_EQ(clock.Now(), 20);
}

TEST(TimingTest, TimingTimeReadsTheInstalledClock) {
    FakeClock fake(5000);
    Timing_SetClock(&fake);
    EXPECT_EQ(Timing_Time(), 5000);
    fake.Advance(1);
    EXPECT_EQ(Timing_Time(), 5001);
    EXPECT_EQ(&Timing_Clock(), &fake);
    Timing_SetClock(nullptr);

    Timing_Init();
    int64_t real = Timing_Time();
    EXPECT_GE(real, 0);
    EXPECT_LT(real, 1000000);
}

}  // namespace

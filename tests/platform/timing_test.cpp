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

// A frame's wait spins out at most its last 200 microseconds, whatever sleep margin an option file
// or the command line gives (one of millions of milliseconds overflowed the spin's count: the
// frame then slept for a wrapped, negative margin's worth).
TEST(TimingTest, AFramesWaitTakesAnyMargin) {
    for (const int32_t margin : {0, 1, 10, 2147483, 2147484, INT32_MAX}) {
        SCOPED_TRACE(margin);
        FakeClock fake(0, 100);  // each reading a tenth of a millisecond on
        Timing_SetClock(&fake);
        Timing_WaitFrame(1000, margin);
        // Ten readings at most: the wait ended at its millisecond on this clock.
        EXPECT_LE(fake.Now(), 1200);
        Timing_SetClock(nullptr);
    }
}

}  // namespace

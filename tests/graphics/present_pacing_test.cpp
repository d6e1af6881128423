// The present's vertical-blank pacing on the fake clock: its sleep up to the blank, the frames it
// lets through without a wait, the drift that keeps presents on the frame period even when a
// blank wait returns at once (a display without vertical blanks), and the fall back to sleeping
// when blanks cannot be waited for or keep running long.
#include "runner/graphics/present_pacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/platform/timing.h"
#include "runner/script/error/console.h"

namespace {

FakeClock* g_clock = nullptr;
std::vector<int64_t> g_sleeps;
// How long each blank wait takes; -1: the window has no blanks to wait for.
int64_t g_blankWait = 0;
int32_t g_blankWaits = 0;

bool WaitBlank(void*) {
    if (g_blankWait < 0) return false;
    ++g_blankWaits;
    g_clock->Advance(g_blankWait);
    return true;
}

class PresentPacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_clock = &clock_;
        Timing_SetClock(&clock_);
        Timing_SetSleepFunction([](int64_t microseconds) {
            g_sleeps.push_back(microseconds);
            g_clock->Advance(microseconds);
        });
        Console_SetLogHook([](const char* text) { Log() += text; });
        g_sleeps.clear();
        g_blankWait = 0;
        g_blankWaits = 0;
        Log().clear();
        g_PresentPacingServices = {};
    }
    void TearDown() override {
        Console_SetLogHook(nullptr);
        Timing_SetSleepFunction(nullptr);
        Timing_SetClock(nullptr);
        g_PresentPacingServices = {};
    }
    static std::string& Log() {
        static std::string log;
        return log;
    }
    // One present after `work` microseconds of frame.
    bool Present(int64_t work, const PresentPacingFrame& frame = {}, int32_t countdown = 0) {
        clock_.Advance(work);
        return pacing_.WaitForVBlank(frame, countdown, WaitBlank, nullptr);
    }
    FakeClock clock_{1000000};
    PresentPacing pacing_;
};

TEST_F(PresentPacingTest, APresentSleepsToJustBeforeItsFrameThenWaitsForOneBlank) {
    struct Case {
        const char* what;
        PresentPacingFrame frame;
        int32_t countdown;
        int64_t work;          // of the second frame
        bool noBlankWaited;    // the second present's result
        int64_t sleep;         // the second present's sleep; 0 none
        int32_t blankWaits;    // over both presents
    };
    const Case cases[] = {
            {"a frame at 60", {1, 60, 1}, 0, 4000, false, 16666 - 1500 - 4000, 2},
            {"a frame at 30 on two blanks", {1, 30, 2}, 0, 4000, false, 33333 - 1500 - 4000, 2},
            {"a late frame", {1, 60, 1}, 0, 20000, true, 0, 1},
            {"no blanks asked for", {1, 60, 0}, 0, 4000, true, 0, 0},
            {"the back buffer about to be replaced", {1, 60, 1}, 1, 4000, false, 0, 1},
            {"no pacing", {2, 60, 1}, 0, 4000, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pacing_.Reset();
        g_blankWaits = 0;
        Present(0, c.frame);
        g_sleeps.clear();
        const bool result = Present(c.work, c.frame, c.countdown);
        EXPECT_EQ(result, c.noBlankWaited);
        EXPECT_EQ(g_sleeps.empty() ? 0 : g_sleeps.front(), c.sleep);
        EXPECT_EQ(g_blankWaits, c.blankWaits);
    }
}

TEST_F(PresentPacingTest, PresentsKeepTheFramePeriodWhenBlanksReturnAtOnce) {
    // A display without vertical blanks (a virtual one): the blank wait returns at once, so the
    // sleep alone paces; the drift takes up the 1.5 ms the sleep leaves before the blank.
    for (const int64_t blank : {int64_t(0), int64_t(700)}) {
        SCOPED_TRACE(blank);
        pacing_.Reset();
        g_blankWait = blank;
        std::vector<int64_t> ends;
        for (int i = 0; i < 8; ++i) {
            Present(3000);
            ends.push_back(clock_.Now());
        }
        for (size_t i = 4; i < ends.size(); ++i) EXPECT_EQ(ends[i] - ends[i - 1], 16666) << i;
    }
}

TEST_F(PresentPacingTest, TheSleepGoesToIdleWorkFirst) {
    static int64_t offered;
    g_PresentPacingServices.spendIdleTime = [](int64_t budget) {
        offered = budget;
        g_clock->Advance(5000);
        return budget - 5000;
    };
    Present(0);
    Present(2000);
    EXPECT_EQ(offered, 16666 - 1500 - 2000);
    EXPECT_EQ(g_sleeps.back(), 16666 - 1500 - 2000 - 5000);
}

TEST_F(PresentPacingTest, AFrameNotShownSleepsToWhenItIsDue) {
    Present(0);
    g_sleeps.clear();
    clock_.Advance(4000);
    EXPECT_FALSE(pacing_.WaitForVBlank({}, 0, nullptr, nullptr));
    EXPECT_EQ(g_sleeps, std::vector<int64_t>{16666 - 4000});
    EXPECT_EQ(g_blankWaits, 1);
}

TEST_F(PresentPacingTest, BlanksThatCannotBeWaitedForOrRunLongTurnPacingToSleeping) {
    struct Case {
        const char* what;
        std::vector<int64_t> waits;  // the blank waits made, in order; -1: no blanks on this window
        bool fallback;
        const char* logged;
    };
    const std::vector<int64_t> nineLong(9, 20000);
    std::vector<int64_t> nineLongThenShortThenNine = nineLong;
    nineLongThenShortThenNine.insert(nineLongThenShortThenNine.end(), 60, 100);
    nineLongThenShortThenNine.insert(nineLongThenShortThenNine.end(), 9, 20000);
    std::vector<int64_t> tenLongAmongShort;
    for (int i = 0; i < 10; ++i) tenLongAmongShort.insert(tenLongAmongShort.end(), {100, 100, 20000});
    const Case cases[] = {
            {"no blanks on this window", {-1}, true, "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n"},
            {"nine long waits", nineLong, false, ""},
            {"ten long waits among the last sixty", tenLongAmongShort, true, "Vsync wait times out of bounds - reverting to sleep based timing\n"},
            {"long waits that left the ring", nineLongThenShortThenNine, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pacing_.Reset();
        Log().clear();
        for (const int64_t wait : c.waits) {
            g_blankWait = wait;
            // The present after a long wait is late and waits for no blank: frames are presented
            // until this wait has been made.
            const int32_t before = g_blankWaits;
            for (int tries = 0; tries < 3 && g_blankWaits == before && !pacing_.SleepFallback(); ++tries) Present(1000);
        }
        EXPECT_EQ(pacing_.SleepFallback(), c.fallback);
        EXPECT_EQ(Log(), c.logged);
    }
}

TEST_F(PresentPacingTest, AnotherDisplayOrAResizeTriesBlanksAgain) {
    static int32_t changes;
    changes = 0;
    g_PresentPacingServices.changed = [] { ++changes; };
    pacing_.SetDisplay(0);
    g_blankWait = -1;
    Present(0);
    ASSERT_TRUE(pacing_.SleepFallback());
    pacing_.SetDisplay(0);
    EXPECT_TRUE(pacing_.SleepFallback());
    pacing_.SetDisplay(1);
    EXPECT_FALSE(pacing_.SleepFallback());
    Present(0);
    ASSERT_TRUE(pacing_.SleepFallback());
    pacing_.ClearSleepFallback();
    EXPECT_FALSE(pacing_.SleepFallback());
    // Each switch to sleeping and back was told.
    EXPECT_EQ(changes, 4);
}

TEST_F(PresentPacingTest, TheRefreshRateFollowsTheDisplayUnderTheCompositorsRate) {
    struct Case {
        const char* what;
        double compositor, display;
        double rate;
    };
    const Case cases[] = {
            {"nothing known", 0, 0, 60},
            {"within one percent of the last rate", 0, 59.5, 60},
            {"a slower display", 0, 50, 50},
            {"a faster display with no compositor rate", 0, 144, 144},
            {"a faster display than the compositor", 60, 75, 60},
            {"the compositor's own rate", 75, 0, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pacing_.Reset();
        pacing_.SetRefreshRates(c.compositor, c.display);
        EXPECT_DOUBLE_EQ(pacing_.RefreshRate(), c.rate);
    }
}

}  // namespace

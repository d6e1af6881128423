// Vertical-blank pacing of the present: with timing method 1 the present, not the main loop,
// waits for the frame's time. It sleeps until 1.5 ms before the frame is due (the sleep first
// offered to idle work), then waits for one vertical blank, and keeps a drift that pulls the
// presents back onto the frame period. A window whose blanks cannot be waited for, or whose
// waits keep running long, turns it into sleep-based timing (the main loop sleeps to the game
// speed) until the window moves to another display or is resized.
//
// On OpenGL the wait for a blank is the swap itself with a swap interval of 1: the window back
// end swaps inside the wait, and reports when it cannot swap on blanks at all.
#pragma once

#include <cstdint>

// What the main loop gives the present each tick.
struct PresentPacingFrame {
    int32_t timingMethod = 1;  // 0: the main loop sleeps; 1: vertical blanks; 2: nothing waits
    double gameSpeed = 60;     // frames per second
    int32_t vsyncsPerFrame = 1;
};

// The wait for one vertical blank: false when the window has none to wait for.
using VBlankWaitFunction = bool (*)(void* user);

class PresentPacing {
public:
    static constexpr int32_t kRingSize = 60;
    static constexpr int64_t kSleepLead = 1500;  // microseconds the sleep ends before the frame is due
    static constexpr int32_t kOverLongLimit = 10;

    // The pacing step: true when it waited for no vertical blank (the present then chooses its
    // interval), false when it did (or when a resize is about to replace the back buffer). A null
    // wait function stands for a frame that is paced but not shown: the sleep ends when the frame
    // is due.
    bool WaitForVBlank(const PresentPacingFrame& frame, int32_t resizeCountdown, VBlankWaitFunction wait, void* user);

    // The refresh rate pacing uses: the display's, never above the compositor's when it has one
    // (0: not known). Unknown rates leave it as it was.
    void SetRefreshRates(double compositorRate, double displayRate);
    double RefreshRate() const { return refreshRate_; }
    // The window went to another display: vertical blanks are tried again there.
    void SetDisplay(int32_t display);
    // A resize tries vertical blanks again.
    void ClearSleepFallback();
    bool SleepFallback() const { return sleepFallback_; }
    // Microseconds the last pacing step waited (its sleep and its vertical blank).
    int64_t VBlankWaitTime() const { return vblankWaitTime_; }
    int64_t Drift() const { return drift_; }
    int32_t OverLongWaits() const { return overLong_; }
    // Back to the start (a new device).
    void Reset();

private:
    void EmptyRing();
    void RecordWait(int64_t duration, int64_t refreshPeriod);

    int64_t lastPresentEnd_ = -1;
    int64_t drift_ = 0;
    int64_t ring_[kRingSize] = {};
    int32_t write_ = 0, read_ = 0;
    int32_t overLong_ = 0;
    bool sleepFallback_ = false;
    int32_t display_ = -1;
    double compositorRate_ = 60.0;
    double refreshRate_ = 60.0;
    int64_t vblankWaitTime_ = 0;
};

// What the pacing step asks of the layers above: idle work to spend its sleep on (it returns the
// time left), and a word when the sleep fallback or the refresh rate changed, for the main loop.
struct PresentPacingServices {
    int64_t (*spendIdleTime)(int64_t budget) = nullptr;
    void (*changed)() = nullptr;
};
extern PresentPacingServices g_PresentPacingServices;

// The runner's one pacing state, kept by the present.
PresentPacing& Graphics_PresentPacing();

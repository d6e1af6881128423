#include "runner/graphics/present_pacing.h"

#include <algorithm>

#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"

PresentPacingServices g_PresentPacingServices;

namespace present_pacing_cpp {

void Changed() {
    if (g_PresentPacingServices.changed) g_PresentPacingServices.changed();
}

}  // namespace present_pacing_cpp

using namespace present_pacing_cpp;

PresentPacing& Graphics_PresentPacing() {
    static PresentPacing pacing;
    return pacing;
}

void PresentPacing::Reset() { *this = PresentPacing(); }

void PresentPacing::EmptyRing() {
    write_ = read_ = 0;
    overLong_ = 0;
}

void PresentPacing::RecordWait(int64_t duration, int64_t refreshPeriod) {
    const int64_t longWait = refreshPeriod * 11 / 10;
    const int32_t next = (write_ + 1) % kRingSize;
    if (next == read_) {
        if (ring_[read_] > longWait) --overLong_;
        read_ = (read_ + 1) % kRingSize;
    }
    ring_[write_] = duration;
    if (duration > longWait) ++overLong_;
    write_ = next;
}

bool PresentPacing::WaitForVBlank(const PresentPacingFrame& frame, int32_t resizeCountdown, VBlankWaitFunction wait,
                                  void* user) {
    vblankWaitTime_ = 0;
    if (frame.timingMethod == 2) return true;
    const int64_t previousEnd = lastPresentEnd_;
    const int64_t now = Timing_Time();
    if (lastPresentEnd_ == -1) lastPresentEnd_ = now;
    const float speed = float(frame.gameSpeed > 0 ? frame.gameSpeed : 60.0);
    const int64_t framePeriod = int64_t(1000000.0f / speed);
    const int64_t refreshPeriod = int64_t(1000000.0 / refreshRate_);
    const int64_t elapsed = now - lastPresentEnd_;

    bool result = true;
    if (resizeCountdown == 1) {
        result = false;
    } else if (frame.vsyncsPerFrame < 1 || elapsed - drift_ >= framePeriod) {
        // Nothing to wait for, or the frame is late already.
        result = true;
    } else {
        int64_t sleep = std::clamp<int64_t>(framePeriod - kSleepLead - elapsed + drift_, 0, 1000000);
        if (!wait) sleep = std::clamp<int64_t>(framePeriod - elapsed + drift_, 0, 1000000);
        if (sleep > 0 && g_PresentPacingServices.spendIdleTime) sleep = g_PresentPacingServices.spendIdleTime(sleep);
        if (sleep > 0) Timing_WaitFrame(sleep, g_RunnerOptions.sleepMargin);
        if (wait) {
            const int64_t start = Timing_Time();
            if (!wait(user)) {
                DebugConsole.Output("Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
                sleepFallback_ = true;
                EmptyRing();
                Changed();
            } else {
                RecordWait(Timing_Time() - start, refreshPeriod);
                if (overLong_ >= kOverLongLimit) {
                    DebugConsole.Output("Vsync wait times out of bounds - reverting to sleep based timing\n");
                    sleepFallback_ = true;
                    EmptyRing();
                    Changed();
                }
            }
        }
        result = false;
    }
    const int64_t end = Timing_Time();
    vblankWaitTime_ = end - now;
    lastPresentEnd_ = end;
    if (previousEnd != -1) drift_ = std::clamp<int64_t>(previousEnd + drift_ + framePeriod - end, -refreshPeriod, refreshPeriod);
    return result;
}

void PresentPacing::SetRefreshRates(double compositorRate, double displayRate) {
    const double before = refreshRate_;
    if (compositorRate > 0) compositorRate_ = refreshRate_ = compositorRate;
    if (displayRate > 0 && std::max(displayRate, refreshRate_) / std::min(displayRate, refreshRate_) > 1.01)
        refreshRate_ = displayRate;
    if (compositorRate > 0 && refreshRate_ > compositorRate_) refreshRate_ = compositorRate_;
    if (refreshRate_ != before) Changed();
}

void PresentPacing::SetDisplay(int32_t display) {
    if (display == display_) return;
    display_ = display;
    const bool wasFallback = sleepFallback_;
    sleepFallback_ = false;
    EmptyRing();
    if (wasFallback) Changed();
}

void PresentPacing::ClearSleepFallback() {
    if (!sleepFallback_) return;
    sleepFallback_ = false;
    Changed();
}

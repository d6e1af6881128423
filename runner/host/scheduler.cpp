/*
 * Sleeps go through one function that reads the current sleep margin, so a requested period
 * affects them only by lowering that margin. One request is held at a time, with the margin it
 * displaced.
 */
#include "runner/host/scheduler.h"

#include <algorithm>

#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"

namespace {

int32_t g_requestedPeriod = -1;
// Meaningful only while g_requestedPeriod is not -1.
int32_t g_savedSleepMargin = 0;

}  // namespace

void Timing_Sleep(int64_t microseconds, bool precise) {
    Timing_SleepWithMargin(microseconds, precise, g_RunnerOptions.sleepMargin);
}

void Timing_Wait(int64_t microseconds, bool precise) { Timing_Sleep(microseconds, precise); }

void Timing_SetSchedulerResolution(int32_t milliseconds) {
    // Restoring comes before saving, so that a second request never saves a lowered margin: with
    // margin 10, requests for 4 and then 20 give 4, then 10 again, and a release leaves 10.
    if (g_requestedPeriod >= 0) {
        DebugConsole.Output("Unsetting previous scheduler resolution of %d\n", g_requestedPeriod);
        g_requestedPeriod = -1;
        g_RunnerOptions.sleepMargin = g_savedSleepMargin;
    }
    if (milliseconds <= 0) return;
    const int32_t period = std::clamp(milliseconds, kSchedulerMinimumPeriod, kSchedulerMaximumPeriod);
    g_requestedPeriod = period;
    DebugConsole.Output("Setting scheduler resolution to %d\n", period);
    g_savedSleepMargin = g_RunnerOptions.sleepMargin;
    if (g_RunnerOptions.sleepMargin > period) g_RunnerOptions.sleepMargin = period;
}

void Timing_UnsetSchedulerResolution() { Timing_SetSchedulerResolution(0); }

int32_t Timing_GetSchedulerResolution() { return g_requestedPeriod; }

// Frame pacing: the sleeps the main loop waits with, and the scheduler period a game may ask for.
// There is no system timer period to request here; the request keeps its bookkeeping because it
// lowers the sleep margin the precise sleeps use.
#pragma once

#include <cstdint>

// Sleeps with the runner's sleep margin (see Timing_SleepWithMargin).
void Timing_Sleep(int64_t microseconds, bool precise);
void Timing_Wait(int64_t microseconds, bool precise);

// Releases a period requested before (restoring the sleep margin saved with it); then, for a
// period above 0, requests it clamped to 1..1000 ms and lowers the sleep margin to it.
void Timing_SetSchedulerResolution(int32_t milliseconds);
// Releases the requested period (the exit's step).
void Timing_UnsetSchedulerResolution();
// The requested period, or -1.
int32_t Timing_GetSchedulerResolution();

constexpr int32_t kSchedulerMinimumPeriod = 1;
constexpr int32_t kSchedulerMaximumPeriod = 1000;

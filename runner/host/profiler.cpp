#include "runner/host/profiler.h"

#include "runner/platform/timing.h"

Profiler g_Profiler;
bool Profiler_IsActive = false;
int64_t Profiler_LastFrameOverhead = 0;

void Profiler::FrameStart() {
    if (!enabled || pausedByDebugger) {
        Profiler_IsActive = false;
        frameStart = 0;
        return;
    }
    Profiler_IsActive = true;
    inFrame = true;
    Profiler_LastFrameOverhead = overhead;
    overhead = 0;
    // Marks left open by the previous frame are dropped.
    depth = 0;
    currentNode = 0;
    const int64_t now = Timing_Time();
    if (frameStart != 0) periodTotal += uint64_t(now - frameStart);
    frameStart = now;
}

void Profiler::SetEnabled(bool on) {
    enabled = on;
    if (!on) Profiler_IsActive = false;
}

void Profiler::SetDebugFlag(bool paused) {
    pausedByDebugger = paused;
    if (paused) Profiler_IsActive = false;
}

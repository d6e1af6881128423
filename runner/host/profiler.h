// The frame profiler's record: whether this frame is profiled, the profiler's own overhead,
// the stack of open marks and the call-tree node marks are counted under, and the frame start
// times. FrameStart opens each tick's profile; the rest of the profiler builds on it.
#pragma once

#include <cstdint>
#include <vector>

struct ProfilerMark {
    int32_t category = 0;
    int32_t nameId = 0;
    int32_t node = 0;
    int64_t start = 0;
};

class Profiler {
public:
    // Once a tick, before the tick reads its clock.
    void FrameStart();
    // Switching off, or a pause by the debugger, takes effect at once; switching on at the
    // next frame start.
    void SetEnabled(bool enabled);
    void SetDebugFlag(bool pausedByDebugger);

    int64_t overhead = 0;  // microseconds inside the profiler's own pushes since the frame start
    std::vector<ProfilerMark> marks = std::vector<ProfilerMark>(10);  // entries stay allocated
    int32_t depth = 0;
    bool enabled = false;
    bool pausedByDebugger = false;
    bool inFrame = false;
    int64_t frameStart = 0;    // 0: none
    uint64_t periodTotal = 0;  // sum of the intervals between profiled frame starts
    int32_t currentNode = 0;   // 0: the root
};

extern Profiler g_Profiler;
extern bool Profiler_IsActive;
extern int64_t Profiler_LastFrameOverhead;

// What a test watches and steers of the host. Start-up and the frame loop announce every step by
// name before it runs, so a test can record their order or act at a chosen step (a quit signal,
// a look at the game once it runs). The runner leaves every entry empty.
#pragma once

#include <cstdint>

struct HostProbe {
    // Each step of start-up, shutdown and release.
    void (*startupStep)(const char* step) = nullptr;
    // Each step of a tick, a frame and a room change.
    void (*frameStep)(const char* step) = nullptr;
    // Asked after a start-up step that can fail has run: true fails it, as a subsystem that
    // refused would. None of those subsystems refuses today; this keeps the ways out of a failed
    // start tested.
    bool (*failStep)(const char* step) = nullptr;
};
extern HostProbe g_HostProbe;

// Announces a step to the probe, and counts it (HostProbe_Steps).
void Startup_Step(const char* name);
void Frame_Step(const char* name);
// The steps announced so far: the game's thread going on (the bound of a quit watches it).
// Async-signal-safe.
uint32_t HostProbe_Steps();
// Whether the probe fails the start-up step of that name.
bool Startup_ProbeFails(const char* name);

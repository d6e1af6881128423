// The features this runner does not have yet, each with the reason. Where start-up or the
// frame has a step for one, the step keeps its place in the order (announced to the probe, doing
// nothing) and names its feature here, so the order stays whole for when the feature comes. No
// other code calls into them.
#pragma once

#include "runner/host/host_probe.h"

enum class AbsentFeature {
    // Physics worlds: not built yet. A room that has one runs the physics step in place of motion
    // and collisions, and that step does nothing.
    kPhysics,
    // The debugger link with its overlay, event log and profiler reports: not built yet.
    kDebugger,
    // The bytecode interpreter and its call stack: not built yet; game code is compiled C++ linked
    // into the runner, so a game of compiled code needs none.
    kInterpreter,
    // Sequences beyond animation curves and timelines (their passes, broadcast messages and
    // preparation): not built yet.
    kSequences,
    // Networking (sockets and their async events) and the live-wallpaper host's link: not built
    // yet; HTTP requests are built and are not part of this.
    kNetworking,
    // Rollback sessions: not built yet. A frame body can be put in place of the frame
    // (Run_SetFrameCallback), but no session drives one.
    kRollback,
    // Freezing the game while its window is inactive: the game option is read, the frame does
    // not stop yet.
    kFreezeWhenInactive,
};

// The step of an absent feature: announced in its place, nothing runs.
inline void Frame_AbsentStep(const char* step, AbsentFeature) { Frame_Step(step); }
inline void Startup_AbsentStep(const char* step, AbsentFeature) { Startup_Step(step); }

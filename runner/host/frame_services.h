// The calls the frame loop and the room change make into subsystems that live outside the host:
// audio, input, drawing, layers, sequences, particles, physics, collisions, time sources, async
// events, the debugger and the profiler. Each is a hook with a null default (the step is then
// skipped) that its subsystem fills when it is built, so the order of a frame stays in one place.
//
// Every step, hooked or not, is announced through Frame_Step first; a test installs a trace to
// record the order.
#pragma once

#include <cstdint>

class CInstance;
class JobManager;

struct FrameServices {
    // --- the tick ---
    void (*profilerFrameBegin)() = nullptr;
    void (*profilerFrameEnd)() = nullptr;
    void (*tickRootTimeSources)(int64_t microseconds) = nullptr;
    void (*audioUpdate)() = nullptr;
    bool (*debuggerPaused)() = nullptr;
    void (*resizeStep)() = nullptr;          // a window resize in progress
    void (*resizeFinal)() = nullptr;
    void (*beginScene)() = nullptr;
    void (*endScene)(bool present) = nullptr;
    void (*virtualKeysDraw)() = nullptr;
    void (*debuggerFrame)() = nullptr;
    // One pass of the window's message pump between ticks.
    void (*processMessages)() = nullptr;
    // The pacing wait (null: a precise sleep on the process clock with the sleep margin).
    void (*wait)(int64_t microseconds) = nullptr;
    // The job manager whose main-thread jobs take the pacing wait first (null: none).
    JobManager* jobManager = nullptr;

    // --- the frame ---
    void (*reapplyRenderStates)() = nullptr;
    void (*processPendingLoad)() = nullptr;   // a game load queued by a script
    void (*ioUpdate)() = nullptr;             // publishes the input state
    void (*pauseEventStep)() = nullptr;
    // True when the game freezes while its window is inactive and the window is inactive.
    bool (*frozenWhileInactive)() = nullptr;
    void (*textureLoaderStep)() = nullptr;
    void (*drawRoom)() = nullptr;
    void (*scrollBackgrounds)() = nullptr;
    void (*videoStep)() = nullptr;

    // --- the update passes ---
    void (*layerAnimation)() = nullptr;
    void (*sequencesBeginStep)() = nullptr;
    void (*networkEvents)() = nullptr;
    void (*timeSources)() = nullptr;
    void (*joystickEvents)() = nullptr;
    void (*layerEffectsStep)() = nullptr;
    void (*sequencesUpdate)() = nullptr;
    void (*sequencesStep)() = nullptr;
    void (*broadcastMessages)() = nullptr;
    void (*physicsStep)(int32_t frameRate, bool pathFollowed) = nullptr;
    void (*collisions)() = nullptr;
    void (*sequencesEndStep)() = nullptr;
    void (*particles)() = nullptr;
    // The flush: a particle system whose depth changed, and the audio engine's queued commands.
    void (*particleDepthChanged)(int32_t system) = nullptr;
    void (*audioQueuedCommands)() = nullptr;

    // --- game start, game end and the room change ---
    void (*effectsInit)() = nullptr;
    void (*renderStateRestore)() = nullptr;
    bool (*extensionsInit)() = nullptr;       // false stops the game start
    bool (*extensionsFinalise)() = nullptr;   // false skips the game end's clean-up
    void (*memoryReport)() = nullptr;
    void (*gamepadsPostConnected)() = nullptr;
    void (*debuggerReapply)() = nullptr;
    void (*profilerStart)() = nullptr;
    bool (*waitForDebugger)() = nullptr;
    void (*debuggerMessage)(const char* text) = nullptr;
    void (*eventLog)(const char* text) = nullptr;
    void (*clearInput)() = nullptr;
    void (*clearLegacyEffects)() = nullptr;
    void (*cameraRoomStart)() = nullptr;
    void (*cameraRoomEnd)(bool keepCameras) = nullptr;
    void (*particlesRoomStart)() = nullptr;
    void (*particlesRoomEnd)() = nullptr;
    void (*fitWindowToViews)() = nullptr;
    void (*layerEffectsRoomStart)() = nullptr;
    void (*layerEffectsRoomEnd)() = nullptr;
    void (*virtualKeysClear)() = nullptr;
    void (*buildLayers)() = nullptr;
    void (*collisionIndexRebuild)() = nullptr;
    void (*collisionIndexReset)() = nullptr;
    // Cursor, sounds, text state, render states, collision index and layer effects at game end.
    void (*gameEndCleanup)() = nullptr;

    // --- tracing (tests) ---
    void (*trace)(const char* step) = nullptr;
};

extern FrameServices g_FrameServices;

// Announces a step to the trace.
void Frame_Step(const char* name);
// Announces a step, then runs its hook when there is one.
void Frame_Run(const char* name, void (*hook)());

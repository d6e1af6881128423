// The steps start-up, shutdown and release hand to subsystems that live outside the host: the
// window, graphics, input, audio, particles, views, paths, sequences... Each is a hook with a null
// default (the step is then skipped) that the subsystem fills when it is built, so that every
// step of the sequence runs today and the order stays in one place.
//
// Every step, hooked or not, is announced through Startup_Step first; a test installs a trace
// to record the order.
#pragma once

#include <cstdint>

struct StartupServices {
    // --- the subsystems that do not need the game file ---
    void (*registerResources)() = nullptr;       // the runner's embedded resources
    void (*platformStart)() = nullptr;           // native controls, image library, touch table
    void (*attachSharedBlock)() = nullptr;       // the block shared between runner processes
    void (*fillCircleTable)() = nullptr;
    void (*freeViews)() = nullptr;               // every view record marked free
    void (*clearParticles)() = nullptr;
    void (*resetRunState)() = nullptr;           // score, lives and health captions
    void (*builtinVariablesInit)() = nullptr;    // the built-in variable table
    void (*clearPaths)() = nullptr;
    void (*scoreInit)() = nullptr;
    void (*clearActivationLists)() = nullptr;    // instances activated / moved between layers
    void (*registerCameraBuiltins)() = nullptr;
    void (*processMessages)() = nullptr;         // one pass of the window's message pump

    // --- the game start ---
    void (*createErrorForm)() = nullptr;
    // The window at the header's size; false when it cannot be made (the game does not start).
    bool (*windowCreate)(int32_t width, int32_t height, uint32_t displayFlags) = nullptr;
    // The graphics device for the window; false stops the game start.
    bool (*graphicsInit)(int32_t width, int32_t height, uint32_t displayFlags) = nullptr;
    void (*backgroundInitTextures)() = nullptr;
    void (*spriteInitTextures)() = nullptr;
    void (*ioInit)() = nullptr;
    void (*beginScene)() = nullptr;
    // The splash frames' clear (ARGB), scene end with present, and vertex batch flush.
    void (*clearScreen)(uint32_t colour) = nullptr;
    void (*endSceneAndPresent)() = nullptr;
    void (*flushVertexBatch)() = nullptr;
    void (*particleCreateTextures)() = nullptr;
    void (*resetCallStack)() = nullptr;          // the interpreter's call-stack table
    void (*wallpaperConnect)() = nullptr;        // the live-wallpaper host link
    void (*postAudioSystemStatus)() = nullptr;   // the "audio_system_status" async event
    // The skeleton-animation loader's error count and last message (null: none).
    int32_t (*skeletonErrorCount)() = nullptr;
    const char* (*skeletonLastError)() = nullptr;
    void (*focusWindow)() = nullptr;
    void (*setupFrameTimer)() = nullptr;

    // --- game preparation ---
    void (*audioInit)() = nullptr;
    bool (*timelinePrepare)() = nullptr;
    bool (*objectPrepare)() = nullptr;
    void (*roomPrepare)() = nullptr;
    bool (*sequencePrepare)() = nullptr;
    void (*audioPrepareAssets)() = nullptr;
    void (*pushRenderState)() = nullptr;
    // Game_Prepare's steps outside the host.
    void (*setDrawColour)(uint32_t colour) = nullptr;
    void (*resetGameVariables)() = nullptr;      // lives, score, transition kind, cursor sprite
    void (*showCursor)(bool show) = nullptr;
    void (*setTextureFiltering)(bool interpolate) = nullptr;

    // --- the main loop: runs frames until the game ends (null: the host's own loop) ---
    void (*mainLoop)() = nullptr;

    // --- shutdown and release, in the order they run ---
    void (*ioShutdown)() = nullptr;
    void (*profilerShutdown)() = nullptr;
    void (*releaseGestures)() = nullptr;
    void (*releaseSockets)() = nullptr;
    void (*releaseAnimationCurves)() = nullptr;
    void (*saveHighScores)() = nullptr;
    void (*releaseMotionGrids)() = nullptr;
    // Script-made time sources hold collected objects: they go before the collector frees them.
    void (*releaseTimeSources)() = nullptr;
    void (*releaseSprites)() = nullptr;
    void (*releaseVertexFormats)() = nullptr;
    void (*releaseBackgrounds)() = nullptr;
    void (*releaseTexturePages)() = nullptr;
    void (*releaseFonts)() = nullptr;
    void (*releaseFileSlots)() = nullptr;
    void (*releaseSequences)() = nullptr;
    void (*releaseTimelines)() = nullptr;
    void (*releaseProfiler)() = nullptr;
    void (*releaseAudioDevice)() = nullptr;
    void (*releaseGraphics)() = nullptr;
    void (*destroyWindow)() = nullptr;
    void (*releaseBuffers)() = nullptr;
    void (*resetRoomBookkeeping)() = nullptr;    // after a pass: the per-game room state

    // --- platform ---
    // A windowed back end's message box; null (or headless): the text goes to DebugConsole.
    void (*messageBox)(const char* caption, const char* text) = nullptr;
    // Called with the name of every step before it runs (tests record the order).
    void (*trace)(const char* step) = nullptr;
};

extern StartupServices g_StartupServices;

// Announces a step to the trace (when one is installed).
void Startup_Step(const char* name);
// Announces the step and runs the hook when one is installed.
void Startup_Run(const char* name, void (*hook)());

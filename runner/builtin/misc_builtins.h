// The scripts' debugging surface (debug output, the overlay switches, debug_event), the
// collector switches, the game speed and the calling instance's alarms.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// The debug overlay's switches; the overlay reads them when it draws.
struct DebugOverlayState {
    static constexpr uint32_t kShown = 0x40000000u;
    static constexpr uint32_t kFpsWindow = 0x2u;
    static constexpr uint32_t kLogWindow = 0x4u;
    uint32_t openMask = 0;
    uint32_t minimisedMask = 0;
    float scale = 1.0f;
    float alpha = 0.8f;
};
extern DebugOverlayState g_DebugOverlay;

// The switches debug_event turns; their owners read them.
struct DebugSwitches {
    bool vmTrace = false;
    bool badRefsIgnored = false;
    bool outputToSystemDebugger = false;
    bool breakOnError = false;
};
extern DebugSwitches g_DebugSwitches;

// The resource statistics of debug_event("ResourceCounts"), filled by the owners of the tables:
// for each indexed table its used slots, highest used index (-1 when none) and allocated size.
struct ResourceTableCount {
    int32_t count = 0;
    int32_t maxIndex = -1;
    int32_t allocated = 0;
};
struct ResourceCounts {
    ResourceTableCount lists, maps, queues, grids, priorities, stacks, mpGrids, buffers;
    int32_t surfaces = 0;
    ResourceTableCount audioEmitters, particleSystems;
    int32_t particleEmitters = 0;
    ResourceTableCount particleTypes;
    int32_t timeSources = 0, sprites = 0, paths = 0, fonts = 0, rooms = 0, timelines = 0;
    // -1: no room is running.
    int32_t instances = -1;
};

// What these built-ins reach in the layers above, filled by the host at start-up. A null entry
// means the thing is not there (a built-in that needs it answers as for an empty room, a
// measured clock and so on).
struct MiscServices {
    // The game clock: sets a fixed rate (0: measured) and resets it; its fixed rate (0: none);
    // its frames per second.
    void (*setGameSpeed)(double framesPerSecond) = nullptr;
    double (*fixedGameSpeed)() = nullptr;
    double (*gameSpeed)() = nullptr;
    // The 12 alarm counters of an instance; null for anything that is not one.
    int32_t* (*alarms)(QZObjectBase* self) = nullptr;
    // Queues a line for an attached debugger (type 1: a text line).
    void (*debuggerMessage)(int32_t type, const char* text) = nullptr;
    // Ends the process through the runner's crash handling.
    void (*crashNow)() = nullptr;
    // Records a text in the event log under a four-letter tag.
    void (*eventLog)(const char* tag, const char* text) = nullptr;
    // Fills the resource statistics (untouched fields stay as constructed).
    void (*resourceCounts)(ResourceCounts* counts) = nullptr;
    // Visits the running room's instances in list order with their object's name (null for an
    // unknown object).
    void (*forEachInstance)(void (*visit)(void* user, const char* objectName), void* user) = nullptr;
    // Launched through the store platform ("-steam"): the native-library built-ins stay out.
    bool storePlatform = false;
};
extern MiscServices g_MiscServices;

// Queues a message of the type (1 a text line, 4 a graphics event) for an attached debugger, cut
// at 511 bytes; only for a game of the second format whose header is not quiet.
void Debugger_QueueMessage(int32_t type, const char* text);

// Prints a text on the debug console as show_debug_message does: a text over 1024 characters
// goes out in pieces of 1023, the line end after the last; the whole text also goes to an
// attached debugger when the game's header allows it.
void Debug_PrintText(const char* text, int32_t length);

BUILTIN(F_ShowDebugMessage);
BUILTIN(F_ShowDebugMessageExt);
BUILTIN(F_ShowDebugOverlay);
BUILTIN(F_IsDebugOverlayOpen);
BUILTIN(F_ShowDebugLog);
BUILTIN(F_DebugEvent);
BUILTIN(F_GcCollect);
BUILTIN(F_GcEnable);
BUILTIN(F_GcIsEnabled);
BUILTIN(F_GcGetStats);
BUILTIN(F_GcTargetFrameTime);
BUILTIN(F_GcGetTargetFrameTime);
BUILTIN(F_GameSetSpeed);
BUILTIN(F_GameGetSpeed);
BUILTIN(F_AlarmGet);
BUILTIN(F_AlarmSet);

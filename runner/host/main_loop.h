// The main loop: one tick paces itself to the game speed, updates audio, runs one frame (input,
// the ordered update passes, drawing, collection), presents it and then acts on a pending room
// change or game end. Each step calls the module that does it and is announced by name to the
// host's probe (host_probe.h); the steps of features left out keep their place (absent_features.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "runner/instance/object_type.h"
#include "runner/room/room.h"

class Clock;
class FakeClock;

// The game clock. Other threads (the collector's) read it, so its members are atomic.
class GameClock {
public:
    // Elapsed 0; the last time is now for a fixed rate, else 0; no delta; not paused.
    void Reset();
    // A fixed rate in frames per second (0 or less: a measured clock), then Reset.
    void SetFPS(double rate);
    // A fixed clock steps by one frame's whole microseconds; a measured one reads the clock.
    void Tick();
    // The fixed rate; else measured from the last delta; 30 when no time passed.
    double GetFPS() const;
    double FixedRate() const { return fixedRate_.load(); }
    int64_t Elapsed() const { return elapsed_.load(); }
    int64_t LastDelta() const { return lastDelta_.load(); }
    void SetPaused(bool paused) { paused_.store(paused); }

private:
    std::atomic<int64_t> elapsed_{0};
    std::atomic<int64_t> lastTime_{0};
    std::atomic<bool> paused_{false};
    std::atomic<double> fixedRate_{0.0};
    std::atomic<int64_t> lastDelta_{0};
};
extern GameClock g_GameClock;
// The game speed from the header: the clock's fixed rate and the collector's pace.
void GameClock_SetRate(double framesPerSecond);

// What paces the loop, beside the display's timing method and vsync setting (display_set_timing_method,
// display_reset: Display_Settings()); timing method 2 means no pacing wait at all.
struct FramePacing {
    bool pacingOn = true;            // off in live-wallpaper mode and under the debugger link
    // Set while the present cannot pace the frame (no device, or its vertical blanks fell back
    // to sleeping): the loop then sleeps to the game speed itself.
    bool noIntervalOverride = false;
    double refreshRate = 60.0;       // the present paces on it
    bool drawingOn = true;
    // -1: the header's feature set; 0 or 1 force it (tests).
    int32_t version2Override = -1;
};
extern FramePacing g_FramePacing;

// Frame timing (main thread only).
struct FrameTiming {
    int64_t previousTick = 0;
    int64_t frameStart = 0;
    int64_t secondStart = 0;
    int32_t framesThisSecond = 0;
    int32_t fps = 0;                 // frames in the last whole second
    int64_t deltaTime = 0;           // microseconds between the starts of the last two frames
    int64_t lastFrameStart = 0;
    int32_t targetRate = 60;         // of this tick, for the present step
    int32_t vsyncInterval = 0;       // 0 to 4
    int64_t drawnFrames = 0;
    int64_t framesRun = 0;           // ticks that ran a frame (a debugger's pause runs none)
};
extern FrameTiming g_FrameTiming;

// Whether the second feature set paces the loop (the game clock) rather than the room speed.
bool Frame_Version2();

// The frame lock: held by the tick from the audio update to the end of the frame, and by code
// of other threads that runs game code.
std::recursive_mutex& Frame_Lock();

// Runs ticks while the running flag is set; a quit request stops it.
void Run_MainLoop();
// The clock of "-steppedclock": it moves only when a frame's wait would end, by exactly the
// frame's time at its target rate, so a run plays as fast as the machine allows and the same
// every time. Installed at start-up when the switch is given.
FakeClock& Frame_SteppedClock();
// One tick; returns the frame rate that paces the next one.
int32_t Runner_Tick();
// Memory ran out where the game cannot go on (`what`, said in one line): the surfaces set are let
// go, the reserve kept for the end is given back, and the game ends as a quit does, saved.
void Run_EndOutOfMemory(const char* what);
// Whether the game ended so. The script runtime may then hold records a thrown allocation left
// half made: the process ends without walking them.
bool Run_EndedOutOfMemory();
void Run_Frame();
void Run_Update();
// The last frame of a window resize: the new size reaches the device, and the surfaces go with
// the old back buffer (scripts see surface_exists false and make them again).
void Run_ApplyResize();
// Applies what a pass deferred: activations, object changes, depth changes, particle depths,
// queued audio commands.
void Run_FlushPending();
// Releases pooled freed script records within the budget (microseconds, the clock checked after
// every 8th); returns the time left, at least 0.
int64_t Run_ReleasePooledObjects(int64_t budget);

// The pieces of a frame for a custom frame body.
void Run_FrameBegin(void* context);
void Run_FrameInput(void* context);
void Run_UpdateStep(void* context);
void Run_FrameDraw(void* context);
void Run_FrameGC(void* context);
// The clock a completed collection's give-back of the C library's free pages is paced by (a
// minute of it between two, main_loop.cpp): the process's monotonic one, whatever clock the game
// runs on, unless a test installs another; null puts it back. Either starts the rule afresh: the
// next completed collection sets the mark.
void Run_SetGiveBackClock(Clock* clock);
bool Run_HandleRoomChangeHook(void* context);

// The custom frame body (a rollback session's); null: the frame above.
using FrameCallback = void (*)(void* context);
void Run_SetFrameCallback(FrameCallback callback);
void* Run_GetFrameContext();
void Run_SetSessionFrame(int64_t frame);
int64_t Run_GetSessionFrame();
void Run_SetRollbackFrame(int64_t frame);
int64_t Run_GetRollbackFrame();
void Run_SetRollbackStarted(bool started);
bool Run_IsRollbackStarted();

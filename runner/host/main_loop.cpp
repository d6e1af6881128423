#include "runner/host/main_loop.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>

#include "runner/audio/audio_interface.h"
#include "runner/datafile/data_file.h"
#include "runner/debugger/debug_link.h"
#include "runner/fx/effects_manager.h"
#include "runner/graphics/device.h"
#include "runner/graphics/surface.h"
#include "runner/host/absent_features.h"
#include "runner/host/display.h"
#include "runner/host/game_options.h"
#include "runner/host/overlay_host.h"
#include "runner/host/host_probe.h"
#include "runner/host/host_state.h"
#include "runner/host/network_host.h"
#include "runner/host/room_change.h"
#include "runner/host/startup.h"
#include "runner/input/input_state.h"
#include "runner/input/joystick_events.h"
#include "runner/input/virtual_keys.h"
#include "runner/instance/collision_pass.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/network/network_pass.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/overlay/dialog_forms.h"
#include "runner/particle/particle.h"
#include "runner/physics/physics_world.h"
#include "runner/platform/memory_reserve.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/thread.h"
#include "runner/profiler/profiler.h"
#include "runner/platform/timing.h"
#include "runner/room/room_draw.h"
#include "runner/room/room_sequences.h"
#include "runner/room/save_game.h"
#include "runner/script/error/error.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/timesource/time_source_manager.h"
#include "runner/video/video_player.h"
#include "runner/window/display.h"
#include "runner/window/null/null_window.h"
#include "runner/window/os_queries.h"
#include "runner/window/wallpaper_window.h"
#include "runner/window/window.h"

GameClock g_GameClock;
FramePacing g_FramePacing;
FrameTiming g_FrameTiming;

namespace {

FrameCallback g_frameCallback = nullptr;
struct FrameContext {
    int64_t sessionFrame = 0;
    int64_t rollbackFrame = 0;
    bool rollbackStarted = false;
} g_frameContext;

// The room speed paces the loop without the second feature set; a speed below 1 counts as 1.
int32_t RoomRate() {
    const CRoom* room = Room_Current();
    if (!room) return 60;
    return std::max(room->speed, 1);
}

int32_t NextRate() {
    if (Frame_Version2()) return int32_t(g_GameClock.GetFPS());
    return RoomRate();
}

// Passes after which deferred changes are applied; true when a room change is now pending and
// the rest of the update must be skipped.
bool FlushAndCheck() {
    Run_FlushPending();
    return PendingRoom != kPendingNone;
}

void RemoveDestroyed() { Run_RemoveDestroyedInstances(false); }

// A part of the frame on the overlay's FPS window, from here to the end of the scope.
class TimingMark {
public:
    TimingMark(uint32_t colour, const char* name) { DebugOverlay_PushTimingMarker(colour, name); }
    ~TimingMark() { DebugOverlay_PopTimingMarker(); }
    TimingMark(const TimingMark&) = delete;
    TimingMark& operator=(const TimingMark&) = delete;
};
constexpr uint32_t kMarkTimingWait = 0xff804040u, kMarkCollector = 0xffff0000u, kMarkInput = 0xff00ff00u,
                   kMarkUpdate = 0xff0000ffu, kMarkDraw = 0xff00ffffu, kMarkScroll = 0xff008080u;

// The frame rate the present paces on and the waits it may make: nothing waits there under the
// stepped clock or while the loop is not paced (the wallpaper's timer, the debugger link).
void GivePresentItsPacing(int32_t target) {
    PresentPacingFrame frame;
    const bool paced = g_FramePacing.pacingOn && !g_RunnerOptions.steppedClock;
    frame.timingMethod = paced ? Display_Settings().timingMethod : 2;
    frame.gameSpeed = target;
    frame.vsyncsPerFrame = g_FrameTiming.vsyncInterval;
    Display_SetPresentPacing(frame);
}

// The pacing of a tick: its target rate (the game clock's, or the room speed), then a wait for
// what is left of the frame unless the display's presentation interval paces it. The wait goes
// first to the main thread's jobs, then to releasing pooled records; what is left is slept.
// Returns the time the frame was to start at: the end of the wait asked for, or now when there
// was none.
int64_t PaceTheTick(int64_t now) {
    FrameTiming& t = g_FrameTiming;
    int32_t target = 60;
    bool fixed = true;
    if (Frame_Version2()) {
        g_GameClock.Tick();
        fixed = g_GameClock.FixedRate() > 0;
        target = fixed ? int32_t(g_GameClock.GetFPS()) : 60;
    } else {
        target = RoomRate();
    }
    if (target < 1) target = 1;
    t.targetRate = target;

    const int64_t spent = now - t.frameStart;
    int64_t wait = 0;
    if (fixed) {
        float w = 1000000.0f / float(target) - float(spent);
        if (w < 0) w = 0;
        wait = std::min<int64_t>(int64_t(w), 1000000);
    }

    if (g_RunnerOptions.steppedClock) {
        // The frame itself took no time on this clock: it lasts its target time, whatever the
        // pacing, and the main thread's jobs and pooled records are dealt with whole.
        if (JobManager* jobs = Runner_JobManager()) jobs->RunMainWorkerFor(0);
        Run_ReleasePooledObjects(1000000);
        Frame_SteppedClock().Advance(1000000 / target);
        GivePresentItsPacing(target);
        return Timing_Time();
    }
    const int32_t method = Display_Settings().timingMethod;
    if (!g_FramePacing.pacingOn || method == 2) {
        GivePresentItsPacing(target);
        return now;
    }
    if (method == 1 && !g_FramePacing.noIntervalOverride) {
        t.vsyncInterval = Display_Settings().vsync ? 1 : 0;
        if (fixed) {
            // When the display's rate is close to a whole multiple of the game's, the
            // presentation interval paces the frame and nothing sleeps.
            const float q = float(g_FramePacing.refreshRate) / float(target);
            const float floor = std::floor(q);
            const float fraction = q - floor;
            const float nearest = fraction > 1.0f - fraction ? floor + 1.0f : floor;
            const float distance = std::fabs(q - nearest);
            if (distance < 0.1f && nearest < 5.0f) {
                t.vsyncInterval = std::max(t.vsyncInterval, int32_t(nearest));
                wait = 0;
            }
        }
    }
    GivePresentItsPacing(target);
    Frame_Step("TimingWait");
    const int64_t due = now + wait;
    TimingMark mark(kMarkTimingWait, "TimingWait");
    if (JobManager* jobs = Runner_JobManager()) wait = jobs->RunMainWorkerFor(wait);
    if (wait > 0) wait = Run_ReleasePooledObjects(wait);
    if (wait > 0) Timing_WaitFrame(wait, g_RunnerOptions.sleepMargin);
    return due;
}

// The frame starts when the wait is over: measured from before the wait, the next tick would
// count this tick's sleep as its own frame time and skip its wait, running every other frame
// unpaced. It counts as starting when it was due, though the sleep may have ended a little
// later, so that the next wait is that much shorter and the frames keep the game's rate on
// average; a frame more than a frame late starts now. The frames of each whole second are counted.
void StartTheFrame(int64_t due) {
    FrameTiming& t = g_FrameTiming;
    const int64_t woke = Timing_Time();
    const int64_t started = woke >= due && woke - due < 1000000 / std::max(t.targetRate, 1) ? due : woke;
    t.frameStart = started;
    if (started / 1000000 > t.secondStart / 1000000) {
        t.fps = t.framesThisSecond;
        t.secondStart = started;
        t.framesThisSecond = 0;
    }
    ++t.framesThisSecond;
}

// --- the steps the frame hands to other modules ---

// The room's layers move and their elements animate (second feature set only).
void AnimateLayers() {
    if (CRoom* room = Room_Current(); room && Frame_Version2()) room->StepLayers(g_GameClock.GetFPS());
}

// Legacy backgrounds scroll once a drawn frame.
void ScrollBackgrounds() {
    if (CRoom* room = Room_Current()) room->ScrollBackgrounds();
}

}  // namespace

// --- the game clock ---

void GameClock::Reset() {
    elapsed_.store(0);
    lastTime_.store(fixedRate_.load() > 0 ? Timing_Time() : 0);
    lastDelta_.store(0);
    paused_.store(false);
}

void GameClock::SetFPS(double rate) {
    fixedRate_.store(rate);
    Reset();
}

void GameClock::Tick() {
    const double rate = fixedRate_.load();
    const int64_t last = lastTime_.load();
    const int64_t now = rate > 0 ? last + int64_t(1000000.0 / rate) : Timing_Time();
    const int64_t delta = now - last;
    lastDelta_.exchange(delta);
    if (!paused_.load()) elapsed_.fetch_add(delta);
    lastTime_.exchange(now);
}

double GameClock::GetFPS() const {
    const double rate = fixedRate_.load();
    if (rate > 0) return rate;
    const int64_t delta = lastDelta_.load();
    if (delta > 0) return 1000000.0 / double(delta);
    return 30.0;
}

void GameClock_SetRate(double framesPerSecond) {
    g_GameClock.SetFPS(framesPerSecond);
    GC_SetGameSpeed(framesPerSecond > 0 ? framesPerSecond : 60.0);
}

bool Frame_Version2() {
    if (g_FramePacing.version2Override >= 0) return g_FramePacing.version2Override != 0;
    return DataFile_Header().version2;
}

std::recursive_mutex& Frame_Lock() {
    static auto* lock = new std::recursive_mutex();
    return *lock;
}

// --- the loop ---

FakeClock& Frame_SteppedClock() {
    static auto* clock = new FakeClock();
    return *clock;
}

void Run_MainLoop() {
    while (g_Running) {
        // A live wallpaper that follows the desktop's mouse runs its frames at its timer's pace.
        if (!Wallpaper_FrameTimerOn() || Wallpaper_WaitForFrame(33, g_GameClock.GetFPS())) Runner_Tick();
        Frame_Step("ProcessMessages");
        {
            ProfileScope mark(kProfProcessMessages);
            Window_ProcessMessages();
            if (g_RunnerOptions.wallpaper) Wallpaper_FollowPointer();
            // The desktop's openers url_open started: their end, never waited for.
            OS_WatchOpeners();
        }
        if (g_QuitReceived) {
            // What was sent before the quit request is taken before the game ends on it: the close
            // that a game_change's window owner forwards just ahead of the request may have come
            // after the messages above were taken.
            Window_ProcessMessages();
            g_Running = false;
        }
    }
}

int32_t Runner_Tick() {
    FrameTiming& t = g_FrameTiming;
    std::unique_lock<std::recursive_mutex> frameLock(Frame_Lock(), std::defer_lock);
    try {
        Nursery_Reset();
        Frame_Step("ProfilerFrameBegin");
        g_Profiler.BeginFrame();

        const int64_t now = Timing_Time();
        const int64_t delta = now - t.previousTick;
        t.previousTick = now;
        t.frameStart = std::min(t.frameStart, now);
        // Real time, for the time sources that follow it.
        TimeSource_TickRoots(delta);
        const int64_t due = PaceTheTick(now);
        if (!g_Running) {
            Frame_Step("ProfilerFrameEnd");
            g_Profiler.EndFrame();
            return 60;
        }
        StartTheFrame(due);
        // A live wallpaper that nothing of shows runs no frame.
        if (g_RunnerOptions.wallpaper && Wallpaper_TickCovered()) {
            Frame_Step("ProfilerFrameEnd");
            g_Profiler.EndFrame();
            return 60;
        }

        frameLock.lock();
        Frame_Step("AudioUpdate");
        {
            ProfileScope sound(kProfSoundTick);
            Audio_Update();
        }
        // A debugger that paused the game keeps the frame from running; the link is still served.
        if (!Debug_IsPaused()) {
            if (g_WindowResizeCountdown > 1) {
                // The frames of the resize countdown: the new size is applied once, when it ends.
                Frame_Step("ResizeStep");
                --g_WindowResizeCountdown;
            } else if (g_WindowResizeCountdown == 1) {
                Run_ApplyResize();
                g_WindowResizeCountdown = 0;
            }
            Frame_Step("BeginScene");
            {
                ProfileScope mark(kProfStartFrame);
                Display_StartFrame(t.framesRun++);
                Display_BeginScene();
                DebugOverlay_NewFrame();
            }
            if (Profiler_IsActive) {
                g_Profiler.BeginStep();
                Run_Frame();
                if (Profiler_IsActive) g_Profiler.EndStep();
            } else {
                Run_Frame();
            }
            Frame_Step("VirtualKeysDraw");
            VirtualKeys_Draw();
            // A frame that asked for a room change or turned drawing off is not shown.
            const bool present = PendingRoom < 0 && g_FramePacing.drawingOn;
            Frame_Step("EndScene");
            {
                ProfileScope mark(kProfEndFrame);
                OverlayHost_CheckKey();
                DebugOverlay_EndFrame();
                Frame_Step(present ? "present" : "no-present");
                Display_EndScene(present);
            }
            if (const GraphicsDevice* device = Graphics_Device(); device && device->OutOfMemory())
                Run_EndOutOfMemory("The graphics device is out of memory");
            if (const char* thread = Thread_RanOutOfMemory()) {
                char what[64];
                std::snprintf(what, sizeof what, "Out of memory on the thread \"%s\"", thread);
                Run_EndOutOfMemory(what);
            }
            Frame_Step("HandleRoomChange");
            // A game that ends here returns without the profiler's frame end.
            if (Run_HandleRoomChange()) return 60;
        }
        Frame_Step("ProfilerFrameEnd");
        g_Profiler.EndFrame();
        Frame_Step("DebuggerFrame");
        Debug_Process();
        return NextRate();
    } catch (const QZZVSException& e) {
        if (frameLock.owns_lock()) frameLock.unlock();
        Exception_Unhandled(e.Value());
    } catch (const std::bad_alloc&) {
        // Memory ran out where nothing on the way checks for it (the GL driver's shader compiler,
        // the script runtime): the frame ends there and the game ends as a quit does, saved.
        if (frameLock.owns_lock()) frameLock.unlock();
        Run_EndOutOfMemory("Out of memory");
        return 60;
    }
}

namespace {
bool g_endedOutOfMemory = false;
}  // namespace

bool Run_EndedOutOfMemory() { return g_endedOutOfMemory; }

void Run_EndOutOfMemory(const char* what) {
    if (g_endedOutOfMemory) return;
    g_endedOutOfMemory = true;
    MemoryReserve_Release();
    // A failure, not an end the game chose: the end's line says what ran out (kept in place, for
    // nothing is allocated on the way out), whatever ended the game before it (a -headless start's
    // end, a quit), and the exit code says it to a launcher.
    static char cause[128];
    std::snprintf(cause, sizeof cause, "%s", what);
    cause[0] = char(std::tolower(static_cast<unsigned char>(cause[0])));
    g_GameEndCause = cause;
    g_ExitCode = kExitOutOfMemory;
    // A frame cut short may have left surfaces set: the game's end frees them.
    while (Surface_StackDepth() > 0 && Surface_ResetTarget()) {
    }
    DebugConsole.Output("%s: the game ends\n", what);
    g_QuitReceived = 1;
}

void Run_Frame() {
    // A rollback game runs its own frame body (runner/rollback/rollback_frame.h).
    if (g_frameCallback) {
        g_frameCallback(&g_frameContext);
        return;
    }
    Run_FrameBegin(nullptr);
    Frame_Step("ProcessPendingLoad");
    SaveGame_ProcessPending();
    Run_FrameInput(nullptr);
    // A game that freezes while its window is inactive stops here: no update, no drawing.
    if (GameOptions_Settings().freezeOnLostFocus && !Window_State().focus) {
        Frame_Step("FrozenInactive");
        return;
    }
    Run_Update();
    Run_FrameDraw(nullptr);
    Run_FrameGC(nullptr);
}

void Run_FrameBegin(void*) {
    const int64_t now = Timing_Time();
    g_FrameTiming.deltaTime = now - g_FrameTiming.lastFrameStart;
    g_FrameTiming.lastFrameStart = now;
    { TimingMark empty(kMarkCollector, "Garbage Collector"); }
    // Nothing to reapply: the render states stay set between frames, and a device made again
    // after a loss gets them back as it is made (Display_EndScene).
    Frame_Step("ReapplyRenderStates");
}

void Run_FrameInput(void*) {
    TimingMark mark(kMarkInput, "IO&Qazo");
    Frame_Step("IOUpdate");
    IO_Update();
    // A test's window script (none without "-windowplayback") changes the window from this frame on.
    NullWindow_PlayScriptFrame();
    // A dialog's form on screen has the keyboard and the mouse buttons.
    DialogForm_TakeInput();
    // Nothing to do: the system never suspends a desktop game, so no pause event comes.
    Frame_Step("PauseEventStep");
}

void Run_UpdateStep(void*) { Run_Update(); }

void Run_FrameDraw(void*) {
    if (PendingRoom != kPendingNone) return;
    {
        TimingMark mark(kMarkDraw, "Draw");
        // Nothing to do here: texture loads advance as the scene begins (Display_BeginScene).
        Frame_Step("TextureLoaderStep");
        RemoveDestroyed();
        if (g_FramePacing.drawingOn) {
            Frame_Step("DrawRoom");
            DrawRoom();
            Run_FlushPending();
        }
    }
    TimingMark mark(kMarkScroll, "Scroll");
    Frame_Step("ScrollBackgrounds");
    ScrollBackgrounds();
    Frame_Step("VideoStep");
    Video_Update();
    Run_FlushPending();
    ++g_FrameTiming.drawnFrames;
}

namespace {

// What a fight's garbage or a room's objects took, freed by the collector, stays with the C
// library, which gives back only what lies at the top of its heap past 64 MiB: the process would
// keep its peak for good (an hour's soak held 15 to 20 MiB of freed pages, and a burst's 64 at the
// top would stay too). So once the process holds this much more than just after the last
// give-back, a completed collection hands the free pages back, at most once a minute of wall
// time: a give-back took 0.2 to 8.8 ms on a loaded machine, and the pages it gave cost a fault
// each when taken again, which a game whose garbage alone is past the growth would otherwise pay
// at every collection. The mark is where the last give-back left the process, not its lowest
// since: following each dip, a heap that only swings about its level was given back every minute.
// A heap that does not grow past the mark is never asked. The minute is the process's own, not
// the game's, which a stepped clock runs as fast as frames are made.
constexpr size_t kGrowthBeforeGiveBack = size_t(8) << 20;
constexpr int64_t kMicrosecondsBetweenGiveBacks = 60 * 1000000;
MonotonicClock g_processClock;
Clock* g_giveBackClock = &g_processClock;
size_t g_residentAfterGiveBack = 0;
bool g_marked = false;
int64_t g_lastGiveBack = 0;

void GiveBackWhatTheCollectorFreed() {
    if (GC_CompletedGeneration() < 0) return;
    HeldMemory now;
    if (!MemoryReserve_Held(&now)) return;
    const int64_t time = g_giveBackClock->Now();
    if (!g_marked) {
        // The first completed collection sets the mark; the first give-back needs no minute.
        g_marked = true;
        g_residentAfterGiveBack = now.residentAnonymous;
        g_lastGiveBack = time - kMicrosecondsBetweenGiveBacks;
        return;
    }
    if (now.residentAnonymous < g_residentAfterGiveBack + kGrowthBeforeGiveBack ||
        time - g_lastGiveBack < kMicrosecondsBetweenGiveBacks)
        return;
    MemoryManager::GiveBackFreePages();
    g_lastGiveBack = time;
    if (MemoryReserve_Held(&now)) g_residentAfterGiveBack = now.residentAnonymous;
}

}  // namespace

void Run_SetGiveBackClock(Clock* clock) {
    g_giveBackClock = clock ? clock : &g_processClock;
    g_marked = false;  // times of another clock are not compared with its
}

void Run_FrameGC(void*) {
    if (PendingRoom != kPendingNone) return;
    TimingMark mark(kMarkCollector, "Garbage Collector");
    Frame_Step("GarbageCollector");
    GC_Collect(-1);
    GiveBackWhatTheCollectorFreed();
}

bool Run_HandleRoomChangeHook(void*) { return Run_HandleRoomChange(); }

void Run_ApplyResize() {
    Frame_Step("ResizeFinal");
    Surface_FreeAll();
    Display_ResizeFinal();
}

void Run_Update() {
    TimingMark updateMark(kMarkUpdate, "Update");
    Frame_Step("Animation");
    Sequence_SetFrameRate(g_GameClock.GetFPS());
    const UpdateStartNotes notes = Run_UpdateStart();
    Frame_Step("LayerAnimation");
    AnimateLayers();

    Frame_Step("SequencesBeginStep");
    Sequence_DispatchRoomEvent(Room_Current(), "event_step_begin");
    Frame_Step("BeginStep");
    {
        ProfileScope mark(kProfHandleStep);
        HandleStep(STEP_BEGIN);
    }
    if (FlushAndCheck()) return;

    Frame_Step("Network");
    Network_Process();
    if (FlushAndCheck()) return;

    if (notes.anyTimeline) {
        Frame_Step("Timelines");
        Run_TimelineEvents();
        if (FlushAndCheck()) return;
    }

    Frame_Step("TimeSources");
    TimeSource_RunPass(g_FrameTiming.deltaTime);
    if (FlushAndCheck()) return;

    Frame_Step("Alarms");
    {
        ProfileScope mark(kProfHandleAlarm);
        HandleAlarm();
    }
    if (FlushAndCheck()) return;

    Frame_Step("Keyboard");
    Run_KeyboardEvents();
    if (FlushAndCheck()) return;

    Frame_Step("Joystick");
    Run_JoystickEvents(g_RunnerOptions.directInputOff);
    if (FlushAndCheck()) return;

    Frame_Step("Mouse");
    {
        ProfileScope mark(kProfHandleMouse);
        Run_MouseEvents();
    }
    if (FlushAndCheck()) return;

    Frame_Step("LayerEffectsStep");
    Effects_StepAll(nullptr);
    Frame_Step("SequencesUpdate");
    Sequence_UpdateAll(Room_Current(), g_GameClock.GetFPS());
    if (FlushAndCheck()) return;
    Frame_Step("SequencesStep");
    Sequence_DispatchRoomEvent(Room_Current(), "event_step");
    Frame_Step("Step");
    {
        ProfileScope mark(kProfHandleStep);
        HandleStep(STEP_NORMAL);
    }
    if (FlushAndCheck()) return;

    Frame_Step("BroadcastMessages");
    Sprite_BroadcastRoomMessages();
    if (FlushAndCheck()) return;

    // A room with a physics world moves its instances by the world's step, which does the
    // collisions too.
    const CRoom* room = Room_Current();
    const bool physics = room && room->physics;
    {
        ProfileScope motion(kProfHandleInstanceMovement);
        if (physics) {
            Frame_Step("Physics");
            ProfileScope world(kProfPhysicsWorldUpdate);
            Physics_StepRunningRoom();
        } else {
            Frame_Step("Motion");
            Run_Motion();
        }
    }
    if (FlushAndCheck()) return;

    Frame_Step("OtherEvents");
    {
        ProfileScope mark(kProfHandleOther);
        HandleOther();
    }
    if (FlushAndCheck()) return;

    Frame_Step("AsyncEvents");
    Run_AsyncEvents();
    if (FlushAndCheck()) return;

    if (!physics) {
        Frame_Step("Collisions");
        ProfileScope mark(kProfHandleCollision);
        HandleCollision();
    }
    if (FlushAndCheck()) return;

    Frame_Step("SequencesEndStep");
    Sequence_DispatchRoomEvent(Room_Current(), "event_step_end");
    Frame_Step("EndStep");
    {
        ProfileScope mark(kProfHandleStep);
        HandleStep(STEP_END);
    }
    if (FlushAndCheck()) return;

    Frame_Step("Particles");
    ProfileScope mark(kProfParticleSystemUpdateAll);
    ParticleSystem_UpdateAll();
    if (g_RunnerOptions.wallpaper) {
        Frame_Step("WallpaperNetwork");
        NetworkHost_WallpaperPass();
    }
}

void Run_FlushPending() {
    ProfileScope mark(kProfUpdateActiveLists);
    PendingInstanceLists& p = g_PendingInstances;
    CRoom* room = Room_Current();
    if (!p.activated.empty()) {
        if (room) room->ApplyActivationChanges();
        p.activated.clear();
    }
    if (!p.objectChanged.empty()) {
        const std::vector<CInstance*> changed = std::move(p.objectChanged);
        p.objectChanged.clear();
        for (CInstance* instance : changed) {
            instance->CommitObjectChange();
            instance->instanceFlags &= ~INSTANCE_OBJECT_CHANGED;
        }
    }
    if (!p.depthChanged.empty()) {
        const std::vector<CInstance*> moved = std::move(p.depthChanged);
        p.depthChanged.clear();
        for (CInstance* instance : moved)
            if (room) Layer_UpdateInstanceDepth(room, instance);
    }
    if (!p.particleDepthChanged.empty()) {
        const std::vector<int32_t> systems = std::move(p.particleDepthChanged);
        p.particleDepthChanged.clear();
        for (int32_t system : systems) ParticleSystem_RelayerAtDepth(system);
    }
    Audio_PollOggStreams();
}

int64_t Run_ReleasePooledObjects(int64_t budget) {
    if (budget <= 0) return 0;
    const int64_t start = Timing_Time();
    int32_t released = 0;
    for (int32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
        if (!ObjectKind_IsReusable(kind)) continue;
        while (QZObjectBase::ReuseListHead(kind)) {
            // Alloc takes the head off its reuse list; deleting it then returns its memory.
            delete QZObjectBase::Alloc(0, VALUE_UNSET, kind);
            if (++released % 8 == 0 && Timing_Time() - start >= budget) return 0;
        }
    }
    return std::max<int64_t>(0, budget - (Timing_Time() - start));
}

// --- the rollback hooks ---

void Run_SetFrameCallback(FrameCallback callback) { g_frameCallback = callback; }
void* Run_GetFrameContext() { return &g_frameContext; }
void Run_SetSessionFrame(int64_t frame) { g_frameContext.sessionFrame = frame; }
int64_t Run_GetSessionFrame() { return g_frameContext.sessionFrame; }
void Run_SetRollbackFrame(int64_t frame) { g_frameContext.rollbackFrame = frame; }
int64_t Run_GetRollbackFrame() { return g_frameContext.rollbackFrame; }
void Run_SetRollbackStarted(bool started) { g_frameContext.rollbackStarted = started; }
bool Run_IsRollbackStarted() { return g_frameContext.rollbackStarted; }

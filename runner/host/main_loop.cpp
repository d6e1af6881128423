#include "runner/host/main_loop.h"

#include <algorithm>
#include <cmath>

#include "runner/datafile/data_file.h"
#include "runner/host/host_seams.h"
#include "runner/host/host_state.h"
#include "runner/host/room_change.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/value/object_base.h"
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

void Wait(int64_t microseconds) {
    if (g_FrameServices.wait) {
        g_FrameServices.wait(microseconds);
        return;
    }
    Timing_WaitFrame(microseconds, g_RunnerOptions.sleepMargin);
}

// Passes after which deferred changes are applied; true when a room change is now pending and
// the rest of the update must be skipped.
bool FlushAndCheck() {
    Run_FlushPending();
    return PendingRoom != kPendingNone;
}

void RemoveDestroyed() { Run_RemoveDestroyedInstances(false); }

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

void Run_MainLoop() {
    while (g_Running) {
        Runner_Tick();
        if (g_FrameServices.processMessages) g_FrameServices.processMessages();
        if (g_QuitReceived) g_Running = false;
    }
}

int32_t Runner_Tick() {
    const FrameServices& s = g_FrameServices;
    FrameTiming& t = g_FrameTiming;
    std::unique_lock<std::recursive_mutex> frameLock(Frame_Lock(), std::defer_lock);
    try {
        Nursery_Reset();
        Frame_Run("ProfilerFrameBegin", s.profilerFrameBegin);

        const int64_t now = Timing_Time();
        const int64_t delta = now - t.previousTick;
        t.previousTick = now;
        t.frameStart = std::min(t.frameStart, now);
        if (s.tickRootTimeSources) s.tickRootTimeSources(delta);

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

        if (g_FramePacing.pacingOn && g_FramePacing.syncMode != 2) {
            if (g_FramePacing.syncMode == 1 && !g_FramePacing.noIntervalOverride) {
                t.vsyncInterval = g_FramePacing.vsync ? 1 : 0;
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
            Frame_Step("TimingWait");
            if (s.jobManager) wait = s.jobManager->RunMainWorkerFor(wait);
            if (wait > 0) wait = Run_ReleasePooledObjects(wait);
            if (wait > 0) Wait(wait);
        }

        if (!g_Running) {
            Frame_Run("ProfilerFrameEnd", s.profilerFrameEnd);
            return 60;
        }

        // The frame starts when the wait is over: measured from before the wait, the next tick
        // would count this tick's sleep as its own frame time and skip its wait, running every
        // other frame unpaced.
        const int64_t started = Timing_Time();
        t.frameStart = started;
        if (started / 1000000 > t.secondStart / 1000000) {
            t.fps = t.framesThisSecond;
            t.secondStart = started;
            t.framesThisSecond = 0;
        }
        ++t.framesThisSecond;

        frameLock.lock();
        Frame_Run("AudioUpdate", s.audioUpdate);
        if (!(s.debuggerPaused && s.debuggerPaused())) {
            if (g_WindowResizeCountdown > 1) {
                Frame_Run("ResizeStep", s.resizeStep);
                --g_WindowResizeCountdown;
            } else if (g_WindowResizeCountdown == 1) {
                Frame_Run("ResizeFinal", s.resizeFinal);
                g_WindowResizeCountdown = 0;
            }
            Frame_Run("BeginScene", s.beginScene);
            Run_Frame();
            Frame_Run("VirtualKeysDraw", s.virtualKeysDraw);
            Frame_Step("EndScene");
            if (s.endScene) s.endScene(PendingRoom < 0 && g_FramePacing.drawingOn);
            Frame_Step("HandleRoomChange");
            if (Run_HandleRoomChange()) return 60;
        }
        Frame_Run("ProfilerFrameEnd", s.profilerFrameEnd);
        Frame_Run("DebuggerFrame", s.debuggerFrame);
        return NextRate();
    } catch (const QZZVSException& e) {
        if (frameLock.owns_lock()) frameLock.unlock();
        Exception_Unhandled(e.Value());
    }
}

void Run_Frame() {
    if (g_frameCallback) {
        g_frameCallback(&g_frameContext);
        return;
    }
    Run_FrameBegin(nullptr);
    Frame_Run("ProcessPendingLoad", g_FrameServices.processPendingLoad);
    Run_FrameInput(nullptr);
    if (g_FrameServices.frozenWhileInactive && g_FrameServices.frozenWhileInactive()) return;
    Run_Update();
    Run_FrameDraw(nullptr);
    Run_FrameGC(nullptr);
}

void Run_FrameBegin(void*) {
    const int64_t now = Timing_Time();
    g_FrameTiming.deltaTime = now - g_FrameTiming.lastFrameStart;
    g_FrameTiming.lastFrameStart = now;
    Frame_Run("ReapplyRenderStates", g_FrameServices.reapplyRenderStates);
}

void Run_FrameInput(void*) {
    Frame_Run("IOUpdate", g_FrameServices.ioUpdate);
    Frame_Run("PauseEventStep", g_FrameServices.pauseEventStep);
}

void Run_UpdateStep(void*) { Run_Update(); }

void Run_FrameDraw(void*) {
    const FrameServices& s = g_FrameServices;
    if (PendingRoom != kPendingNone) return;
    Frame_Run("TextureLoaderStep", s.textureLoaderStep);
    RemoveDestroyed();
    if (g_FramePacing.drawingOn) {
        Frame_Run("DrawRoom", s.drawRoom);
        Run_FlushPending();
    }
    Frame_Run("ScrollBackgrounds", s.scrollBackgrounds);
    Frame_Run("VideoStep", s.videoStep);
    Run_FlushPending();
    ++g_FrameTiming.drawnFrames;
}

void Run_FrameGC(void*) {
    if (PendingRoom != kPendingNone) return;
    Frame_Step("GarbageCollector");
    GC_Collect(-1);
}

bool Run_HandleRoomChangeHook(void*) { return Run_HandleRoomChange(); }

void Run_Update() {
    const FrameServices& s = g_FrameServices;

    Frame_Step("Animation");
    const UpdateStartNotes notes = Run_UpdateStart();
    Frame_Run("LayerAnimation", s.layerAnimation);

    Frame_Run("SequencesBeginStep", s.sequencesBeginStep);
    Frame_Step("BeginStep");
    HandleStep(STEP_BEGIN);
    if (FlushAndCheck()) return;

    Frame_Run("Network", s.networkEvents);
    if (FlushAndCheck()) return;

    if (notes.anyTimeline) {
        Frame_Step("Timelines");
        Run_TimelineEvents();
        if (FlushAndCheck()) return;
    }

    Frame_Run("TimeSources", s.timeSources);
    if (FlushAndCheck()) return;

    Frame_Step("Alarms");
    HandleAlarm();
    if (FlushAndCheck()) return;

    Frame_Step("Keyboard");
    Run_KeyboardEvents();
    if (FlushAndCheck()) return;

    Frame_Run("Joystick", s.joystickEvents);
    if (FlushAndCheck()) return;

    Frame_Step("Mouse");
    Run_MouseEvents();
    if (FlushAndCheck()) return;

    Frame_Run("LayerEffectsStep", s.layerEffectsStep);
    Frame_Run("SequencesUpdate", s.sequencesUpdate);
    Frame_Run("SequencesStep", s.sequencesStep);
    Frame_Step("Step");
    HandleStep(STEP_NORMAL);
    if (FlushAndCheck()) return;

    Frame_Run("BroadcastMessages", s.broadcastMessages);

    const CRoom* room = Room_Current();
    const bool physics = room && room->physicsWorld;
    if (physics) {
        Frame_Step("Physics");
        if (s.physicsStep) s.physicsStep(Frame_Version2() ? int32_t(g_GameClock.GetFPS()) : RoomRate(), notes.anyPath);
    } else {
        Frame_Step("Motion");
        Run_Motion();
    }
    if (FlushAndCheck()) return;

    Frame_Step("OtherEvents");
    HandleOther();
    if (FlushAndCheck()) return;

    Frame_Step("AsyncEvents");
    Run_AsyncEvents();
    if (FlushAndCheck()) return;

    if (!physics) Frame_Run("Collisions", s.collisions);
    if (FlushAndCheck()) return;

    Frame_Run("SequencesEndStep", s.sequencesEndStep);
    Frame_Step("EndStep");
    HandleStep(STEP_END);
    if (FlushAndCheck()) return;

    Frame_Run("Particles", s.particles);
}

void Run_FlushPending() {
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
        if (g_FrameServices.particleDepthChanged)
            for (int32_t system : systems) g_FrameServices.particleDepthChanged(system);
    }
    if (g_FrameServices.audioQueuedCommands) g_FrameServices.audioQueuedCommands();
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

void MainLoop_Install() {
    HostSeams_Install();
    g_DataFileServices.setGameSpeed = GameClock_SetRate;
}

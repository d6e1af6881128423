// One frame's update pass (Run_Update: the animation step, the event passes, the motion phase and
// the flushes between them) over a room of 10,000 and of 100,000 instances of one object whose
// compiled step event reads and writes built-in and own variables through the game-code layer.
// bench/compare_lua_instances.sh sets each beside the same frame in Lua 5.4
// (bench/lua/instance_frame.lua), so the step event, kRoomWidth, kRoomHeight, kPush and the
// starting state must stay in step with that file.
//
// The game is linked as start-up links it (the built-in variable table, the script table, the
// link steps) and runs as a loaded game runs: block pools on, a global struct and the global
// container made while loading, the collector thread started.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "bench/loaded_heap.h"
#include "runner/host/host_seams.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/host/room_change.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/room.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/game_api/game_api.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_container.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/registry/variable_registry.h"

namespace bench_instances {

using namespace zvs;

constexpr double kRoomWidth = 1024;
constexpr double kRoomHeight = 768;
// What the step event adds to x itself, on top of the motion phase's hspeed.
constexpr double kPush = 0.125;


// oMover, Create event:
//     age = 0;
//     energy = 0;
ZVS_EVENT(oMover, Create, 0) {
    self[v<"age">] = 0;
    self[v<"energy">] = 0;
}

// oMover, Step event:
//     age += 1;
//     x += 0.125;
//     if (x < 0) hspeed = abs(hspeed); else if (x > 1024) hspeed = -abs(hspeed);
//     if (y < 0) vspeed = abs(vspeed); else if (y > 768) vspeed = -abs(vspeed);
//     energy = hspeed * hspeed + vspeed * vspeed;
ZVS_EVENT(oMover, Step, 0) {
    self[v<"age">] += 1;
    self[v<"x">] += kPush;
    const double px = self[v<"x">].AsReal();
    if (px < 0)
        self[v<"hspeed">] = std::fabs(self[v<"hspeed">].AsReal());
    else if (px > kRoomWidth)
        self[v<"hspeed">] = -std::fabs(self[v<"hspeed">].AsReal());
    const double py = self[v<"y">].AsReal();
    if (py < 0)
        self[v<"vspeed">] = std::fabs(self[v<"vspeed">].AsReal());
    else if (py > kRoomHeight)
        self[v<"vspeed">] = -std::fabs(self[v<"vspeed">].AsReal());
    const double h = self[v<"hspeed">].AsReal();
    const double s = self[v<"vspeed">].AsReal();
    self[v<"energy">] = h * h + s * s;
}

// The starting state of instance i of n (the Lua peer makes the same): spread over the room,
// speeds between -3 and 3 that are never 0.
struct Start {
    float x, y, hspeed, vspeed;
};
Start StartOf(int32_t i, int32_t n) {
    const double t = double(i) / double(n);
    return Start{float(std::fmod(i * 7.0, kRoomWidth)), float(t * kRoomHeight),
                 float(((i % 13) - 6) * 0.5 + 0.25), float(((i % 11) - 5) * 0.5 + 0.25)};
}

constexpr int32_t kMover = 0;

// The loaded game: linked once for the whole run.
class Game {
public:
    Game() {
        global_ = LoadedHeap_Make();
        g_GlobalObject = global_;
        ScriptRuntime_Init();
        HostSeams_InstallGameWorld();
        // Built-in names first: linking gives x, y, hspeed and vspeed their built-in ids.
        Variable_BuiltIn_Init();
        if (!CompiledCode_LinkForTests().ok) Fail("linking the compiled code");

        CObjectType* mover = Object_Add(kMover, "oMover", -1);
        Object_AddEvent(mover, EVENT_CREATE, 0, CompiledCode_FindFunction("zvs_Object_oMover_Create_0"));
        Object_AddEvent(mover, EVENT_STEP, STEP_NORMAL, CompiledCode_FindFunction("zvs_Object_oMover_Step_0"));
        if (!Object_Link()) Fail("linking the object types");
        Object_BuildEventLists();
        GC_StartThread();
        // The collector may still be sweeping the last scene's instances when the process ends:
        // it stops before the runtime's static state is torn down under it.
        std::atexit([] { GC_StopThread(); });
        g_Running = true;
    }

    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "instance frame benchmark: %s failed\n", what);
        std::abort();
    }

private:
    QZObjectBase* global_;
};

Game& TheGame() {
    static Game* game = new Game();
    return *game;
}

// A running room of n movers, made from a room asset as a loaded game enters its first room;
// it ends (and its instances are freed) with the scene.
class Scene {
public:
    explicit Scene(int32_t n) {
        TheGame();
        CRoom* asset = Room_AddAsset(0, "rBench");
        asset->width = int32_t(kRoomWidth);
        asset->height = int32_t(kRoomHeight);
        asset->records.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            RoomInstanceRecord record;
            record.objectIndex = kMover;
            record.id = kFirstInstanceId + 1 + i;
            asset->records.push_back(record);
        }
        Room_SetOrder({0});
        Instance_SetLastId(kFirstInstanceId + n);
        Room_Start(0, true);
        CRoom* room = Room_Current();
        if (!room || int32_t(room->active.size()) != n) Game::Fail("starting the room");
        for (int32_t i = 0; i < n; ++i) {
            CInstance* instance = room->active[size_t(i)];
            const Start s = StartOf(i, n);
            instance->SetPosition(s.x, s.y);
            instance->SetHSpeed(s.hspeed);
            instance->SetVSpeed(s.vspeed);
        }
        // What loading left for the collector is gone before the first timed frame.
        GC_CollectFull();
    }
    ~Scene() {
        Room_End(false);
        Room_FreeAll();
        Instance_DeleteAll();
        // The instances have lived through collections, so only a full one frees them: the next
        // scene then reuses their memory instead of growing the process by a room each time.
        GC_CollectFull();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

// One frame's update pass per iteration; one item is one instance's share of the frame.
void RunFrames(benchmark::State& state, int32_t n) {
    Scene scene(n);
    for (auto _ : state) {
        Run_Update();
        if (PendingRoom != kPendingNone) {
            state.SkipWithError("a room change became pending");
            break;
        }
    }
    // A frame that dispatched nothing would time an empty walk: every step event must have run.
    for (CInstance* instance : {Room_Current()->active.front(), Room_Current()->active.back()}) {
        const RValue* age = instance->FindVariable(v<"age">.Id());
        if (!age || age->AsReal() != double(state.iterations())) {
            state.SkipWithError("the step event did not run once a frame");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["instances"] = n;
}

void instance_frame_10k(benchmark::State& state) { RunFrames(state, 10'000); }
BENCHMARK(instance_frame_10k)->Unit(benchmark::kMicrosecond);

void instance_frame_100k(benchmark::State& state) { RunFrames(state, 100'000); }
BENCHMARK(instance_frame_100k)->Unit(benchmark::kMicrosecond);

}  // namespace bench_instances

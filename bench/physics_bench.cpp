// The physics step of a room: 2,000 box bodies (each the body of an instance) falling into an
// open container, with and without a block of 10,000 soft-body particles poured beside them.
// One iteration is 300 frames of the running room's step (one 1/60 s step of 10 iterations a
// frame, the write-back into the instances and the collision events included), from the same
// start each time. bench/compare_love_physics.sh runs LÖVE's love.physics on the same scene in
// the same run (bench/love/physics/main.lua): kContainer, kBoxes and the particle block must stay
// in step with that file.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/loaded_heap.h"
#include "runner/host/host_seams.h"
#include "runner/host/host_state.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/physics/physics_particles.h"
#include "runner/physics/physics_world.h"
#include "runner/room/room.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/value/gc.h"
#include "runner/script/registry/variable_registry.h"

namespace bench_physics {

// In metres: a container 100 wide with its floor at y 60; boxes of 0.5 in a grid of 50 x 40,
// one metre apart, from (25.5, 10.5); the particle block 15 x 15 from (4.575, 37.575), particles
// of radius 0.1. The room's scale is 0.1 metre per pixel.
constexpr float kScale = 0.1f;
constexpr int32_t kColumns = 50, kRows = 40, kFrames = 300;
constexpr int32_t kBlock = 0, kWall = 1;

class Game {
public:
    Game() {
        g_GlobalObject = LoadedHeap_Make();
        ScriptRuntime_Init();
        HostSeams_InstallGameWorld();
        Variable_BuiltIn_Init();
        // Blocks collide with blocks and walls (the pairs come from collision events).
        CObjectType* block = Object_Add(kBlock, "oBlock", -1);
        Object_AddEvent(block, EVENT_COLLISION, kBlock, -1);
        Object_AddEvent(block, EVENT_COLLISION, kWall, -1);
        Object_Add(kWall, "oWall", -1);
        if (!Object_Link()) std::abort();
        Object_BuildEventLists();
        g_Running = true;
    }
};

Game& TheGame() {
    static Game* game = new Game();
    return *game;
}

// A fresh room with the scene; the caller deletes it.
CRoom* MakeScene(bool particles) {
    TheGame();
    auto* room = new CRoom();
    room->speed = 60;
    room->physicsWorld = true;
    room->physicsPixToMeters = kScale;
    room->physicsGravityY = 10;
    RoomArray_Set(0, room);
    Room_SetCurrent(0, room);
    CPhysicsWorld* world = Physics_CreateRoomWorld(room);
    auto body = [&](int32_t object, float x, float y, float hw, float hh, float density) {
        CInstance* instance = CInstance::Create(object, x / kScale, y / kScale);
        room->AddInstance(instance);
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetBoxShape(hw, hh);
        f->def.density = density;
        f->def.friction = 0.5f;
        world->CreateObject(f, instance, 0, 0, false);
        PhysicsFixture_Delete(f->id);
    };
    body(kWall, 50, 60.5f, 50, 0.5f, 0);
    body(kWall, -0.5f, 30, 0.5f, 30, 0);
    body(kWall, 100.5f, 30, 0.5f, 30, 0);
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) body(kBlock, 25.5f + float(c), 10.5f + float(r), 0.25f, 0.25f, 1);
    if (particles) {
        CPhysicsParticles& ps = world->Particles();
        ps.radius = 0.1f;
        // 100 x 100 particles 0.15 apart (a group's grid spacing), from (4.575, 37.575).
        for (int32_t r = 0; r < 100; ++r)
            for (int32_t c = 0; c < 100; ++c)
                ps.Create(0, b2Vec2(4.575f + 0.15f * float(c), 37.575f + 0.15f * float(r)), b2Vec2(0, 0), 0xFFFFFFFF, 0);
    }
    return room;
}

void FreeScene(CRoom* room) {
    room->FreeInstances();
    Room_SetCurrent(-1, nullptr);
    RoomArray_Set(0, nullptr);
    delete room;
}

void BM_PhysicsFrames(benchmark::State& state) {
    const bool particles = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        CRoom* room = MakeScene(particles);
        state.ResumeTiming();
        for (int32_t i = 0; i < kFrames; ++i) Physics_StepRunningRoom();
        state.PauseTiming();
        FreeScene(room);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PhysicsFrames)->Arg(0)->Arg(1)->ArgName("particles")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench_physics

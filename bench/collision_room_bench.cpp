// A busy room: 10,000 instances of one object, each 10x10, moving about a 2048x2048 room and
// colliding with one another. One iteration is one frame: every instance moves (bouncing off the
// room's edges), then the collision-event pass finds every overlapping pair through the index and
// dispatches both collision events, whose compiled code counts them.
//
// Beside it, in the same run, the same frame over Box2D's broad-phase tree (b2DynamicTree, from
// libbox2d-dev: `scripts/setup bench`): every proxy is moved, then each one's box is queried and
// every overlapping pair found once, with an exact box test, "dispatched" to a counter. The two
// start from the same positions and speeds. Run pinned to one core:
//     taskset -c 3 build/bench/bench_collision_room
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/loaded_heap.h"
#include "runner/host/host_seams.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/host/room_change.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/collision_pass.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/room.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/game_api/game_api.h"
#include "runner/script/value/gc.h"
#include "runner/script/registry/variable_registry.h"

#ifdef RUNNER_BENCH_BOX2D
#include <box2d/b2_dynamic_tree.h>
#endif

namespace bench_collision_room {

constexpr float kRoom = 2048;
constexpr float kSize = 10;
constexpr int32_t kCount = 10'000;
constexpr int32_t kBall = 0;

int64_t g_events = 0;

// oBall, Collision event with oBall: counts.
ZVS_EVENT(oBall, Collision, 0) { ++g_events; }

// The starting state of ball i (both sides use it): spread over the room by a fixed generator,
// speeds between -2 and 2.
struct Ball {
    float x, y, hspeed, vspeed;
};
std::vector<Ball> StartingBalls() {
    std::vector<Ball> balls;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int32_t i = 0; i < kCount; ++i) {
        const float x = next() * (kRoom - kSize), y = next() * (kRoom - kSize);
        balls.push_back({x, y, next() * 4 - 2, next() * 4 - 2});
    }
    return balls;
}

// One step of a ball: on by its speed, turned back at the room's edges.
inline void Step(float& x, float& y, float& hspeed, float& vspeed) {
    if (x + hspeed < 0 || x + hspeed > kRoom - kSize) hspeed = -hspeed;
    if (y + vspeed < 0 || y + vspeed > kRoom - kSize) vspeed = -vspeed;
    x += hspeed;
    y += vspeed;
}

bool BallSprite(int32_t sprite, CollisionSpriteInfo* info) {
    if (sprite != 0) return false;
    info->frameCount = 1;
    info->left = 0, info->top = 0, info->right = kSize - 1, info->bottom = kSize - 1;
    info->xorigin = 0, info->yorigin = 0;
    info->kind = MASK_KIND_BOX;
    return true;
}

class Game {
public:
    Game() {
        global_ = LoadedHeap_Make();
        g_GlobalObject = global_;
        ScriptRuntime_Init();
        HostSeams_InstallGameWorld();
        Variable_BuiltIn_Init();
        if (!CompiledCode_LinkForTests().ok) Fail("linking the compiled code");
        CObjectType* ball = Object_Add(kBall, "oBall", -1);
        Object_AddEvent(ball, EVENT_COLLISION, kBall, CompiledCode_FindFunction("zvs_Object_oBall_Collision_0"));
        ball->spriteIndex = 0;
        if (!Object_Link()) Fail("linking the object types");
        Object_BuildEventLists();
        g_CollisionMasks.spriteInfo = BallSprite;
        GC_StartThread();
        std::atexit([] { GC_StopThread(); });
        g_Running = true;
    }
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "collision room benchmark: %s failed\n", what);
        std::abort();
    }

private:
    QZObjectBase* global_;
};

Game& TheGame() {
    static Game* game = new Game();
    return *game;
}

class Scene {
public:
    Scene() {
        TheGame();
        CRoom* asset = Room_AddAsset(0, "rBusy");
        asset->width = int32_t(kRoom);
        asset->height = int32_t(kRoom);
        for (int32_t i = 0; i < kCount; ++i) {
            RoomInstanceRecord record;
            record.objectIndex = kBall;
            record.id = kFirstInstanceId + 1 + i;
            asset->records.push_back(record);
        }
        Room_SetOrder({0});
        Instance_SetLastId(kFirstInstanceId + kCount);
        Room_Start(0, true);
        CRoom* room = Room_Current();
        if (!room || int32_t(room->active.size()) != kCount) Game::Fail("starting the room");
        const std::vector<Ball> balls = StartingBalls();
        for (int32_t i = 0; i < kCount; ++i) {
            CInstance* instance = room->active[size_t(i)];
            instance->SetPosition(balls[size_t(i)].x, balls[size_t(i)].y);
            instance->SetHSpeed(balls[size_t(i)].hspeed);
            instance->SetVSpeed(balls[size_t(i)].vspeed);
        }
        HandleCollision();  // the index filled before the first timed frame
        GC_CollectFull();
    }
    ~Scene() {
        Room_End(false);
        Room_FreeAll();
        Instance_DeleteAll();
        CollisionIndex_Delete();
        GC_CollectFull();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

void collision_room_10k(benchmark::State& state) {
    Scene scene;
    CRoom* room = Room_Current();
    g_events = 0;
    for (auto _ : state) {
        for (CInstance* instance : room->active) {
            float x = instance->x, y = instance->y, h = instance->hspeed, v = instance->vspeed;
            Step(x, y, h, v);
            if (h != instance->hspeed) instance->SetHSpeed(h);
            if (v != instance->vspeed) instance->SetVSpeed(v);
            instance->xprevious = instance->x;
            instance->yprevious = instance->y;
            instance->SetPosition(x, y);
        }
        HandleCollision();
    }
    state.counters["events_per_frame"] = double(g_events) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(collision_room_10k)->Unit(benchmark::kMicrosecond);

#ifdef RUNNER_BENCH_BOX2D
// The peer: the same frame over Box2D's dynamic AABB tree.
struct PeerBall {
    Ball ball;
    int32_t proxy;
};

struct PairQuery {
    const std::vector<PeerBall>* balls;
    const b2DynamicTree* tree;
    intptr_t self;
    b2AABB box;
    int64_t* events;
    bool QueryCallback(int32_t proxy) {
        const intptr_t other = reinterpret_cast<intptr_t>(tree->GetUserData(proxy));
        if (other <= self) return true;  // each pair once, from its lower index
        const Ball& b = (*balls)[size_t(other)].ball;
        // The tree's boxes are fattened: the exact test, touching edges apart.
        if (b.x < box.upperBound.x && box.lowerBound.x < b.x + kSize && b.y < box.upperBound.y &&
            box.lowerBound.y < b.y + kSize)
            *events += 2;
        return true;
    }
};

void box2d_broadphase_room_10k(benchmark::State& state) {
    std::vector<PeerBall> balls;
    b2DynamicTree tree;
    for (const Ball& b : StartingBalls()) {
        b2AABB box;
        box.lowerBound.Set(b.x, b.y);
        box.upperBound.Set(b.x + kSize, b.y + kSize);
        balls.push_back({b, tree.CreateProxy(box, reinterpret_cast<void*>(intptr_t(balls.size())))});
    }
    int64_t events = 0;
    for (auto _ : state) {
        for (PeerBall& p : balls) {
            Step(p.ball.x, p.ball.y, p.ball.hspeed, p.ball.vspeed);
            b2AABB box;
            box.lowerBound.Set(p.ball.x, p.ball.y);
            box.upperBound.Set(p.ball.x + kSize, p.ball.y + kSize);
            tree.MoveProxy(p.proxy, box, b2Vec2(p.ball.hspeed, p.ball.vspeed));
        }
        PairQuery query{&balls, &tree, 0, {}, &events};
        for (size_t i = 0; i < balls.size(); ++i) {
            const Ball& b = balls[i].ball;
            query.self = intptr_t(i);
            query.box.lowerBound.Set(b.x, b.y);
            query.box.upperBound.Set(b.x + kSize, b.y + kSize);
            tree.Query(&query, query.box);
        }
    }
    state.counters["events_per_frame"] = double(events) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
BENCHMARK(box2d_broadphase_room_10k)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace bench_collision_room

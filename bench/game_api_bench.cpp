// Game code written over the game-code layer (runner/script/game_api/game_api.h), timed at what the game
// does most: a method call, a member read and a member write by interned id, a constructor with a
// parent, and one long loop of member updates. bench/compare_lua_game_api.sh sets each beside the
// same work in Lua 5.4 (bench/lua/game_api.lua), so kOps, kRing, kLongLoop and the shape of each
// loop must stay in step with that file.
//
// The game is linked as start-up links it (the registry, the script table, the link steps) and
// runs as a loaded game runs: block pools on, a global struct and the global container made while
// loading, the collector thread started.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/loaded_heap.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/game_api/game_api.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/registry/variable_registry.h"

namespace bench_game {

using namespace zvs;

// Operations timed per loop (harness.N in bench/lua/harness.lua).
constexpr int32_t kOps = 1'000'000;
// Constructed structs each side keeps: slot i % kRing takes the i-th, so each lives for kRing
// constructions and then becomes garbage.
constexpr int32_t kRing = 1000;
// Constructions between two per-frame collector calls.
constexpr int32_t kFrame = 1000;
// Member updates of the long loop.
constexpr int32_t kLongLoop = 10'000'000;
static_assert(kOps % kFrame == 0);

// function Counter() constructor {
//     total = 0; x = 1.5;
//     Add = function(_n) { total += _n; };
// }
ZVS_CONSTRUCTOR(Counter) {
    self[v<"total">] = 0;
    self[v<"x">] = 1.5;
}
ZVS_METHOD(Counter, Add) { self[v<"total">] += Arg(0); }

// function Creature(_name, _hp) constructor { name = _name; hp = _hp; maxHp = _hp; }
ZVS_CONSTRUCTOR(Creature) {
    self[v<"name">] = Arg(0);
    self[v<"hp">] = Arg(1);
    self[v<"maxHp">] = Arg(1);
}

// function Goblin(_hp) : Creature("goblin", _hp) constructor { loot = 3; }
ZVS_CONSTRUCTOR(Goblin) {
    Inherit(s::Creature, text<"goblin">, Arg(0));
    self[v<"loot">] = 3;
}

// function CountUp(_times) { repeat (_times) total += 1; }  (run on a Counter)
ZVS_SCRIPT(CountUp) {
    for (int32_t i = 0, n = Arg(0).AsInt32(); i < n; ++i) self[v<"total">] += 1;
}

// The loaded game: linked once for the whole run.
class Game {
public:
    Game() {
        global_ = LoadedHeap_Make();
        g_GlobalObject = global_;
        ScriptRuntime_Init();
        if (!CompiledCode_LinkForTests().ok) std::abort();
        GC_StartThread();
    }

    Obj Global() const { return Obj(global_); }

private:
    QZObjectBase* global_;
};

Game& TheGame() {
    static Game* game = new Game();
    return *game;
}

void Report(benchmark::State& state, int64_t perIteration) {
    state.SetItemsProcessed(int64_t(state.iterations()) * perIteration);
}

// A Counter kept by the global struct, and the frame of the code that uses it.
struct CounterScene {
    CounterScene() : frame("bench", TheGame().Global().ptr, TheGame().Global().ptr) {
        Value made = frame.New(s::Counter);
        TheGame().Global()[v<"kept">] = made;
        counter = made.Object();
    }
    Frame frame;
    Obj counter;
};

// counter.Add(1)
void game_method_call(benchmark::State& state) {
    CounterScene scene;
    Value counter(scene.counter);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) counter.Call(v<"Add">, 1);
    }
    benchmark::DoNotOptimize(scene.counter[v<"total">].AsReal());
    Report(state, kOps);
}
BENCHMARK(game_method_call);

// s += counter.x
void game_member_read(benchmark::State& state) {
    CounterScene scene;
    Value counter(scene.counter);
    for (auto _ : state) {
        double sum = 0;
        for (int32_t i = 0; i < kOps; ++i) sum += counter[v<"x">].AsReal();
        benchmark::DoNotOptimize(sum);
    }
    Report(state, kOps);
}
BENCHMARK(game_member_read);

// counter.x = i
void game_member_write(benchmark::State& state) {
    CounterScene scene;
    Value counter(scene.counter);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) counter[v<"x">] = double(i);
    }
    benchmark::DoNotOptimize(scene.counter[v<"x">].AsReal());
    Report(state, kOps);
}
BENCHMARK(game_member_write);

// ring[i % kRing] = new Goblin(10), the collector called once a frame of kFrame constructions.
void game_new_with_parent(benchmark::State& state) {
    CounterScene scene;
    RValue ringArray;
    RValue_InitArray(&ringArray, RefArray_NewSized(kRing));
    TheGame().Global()[v<"ring">] = ringArray;
    ringArray.Free();
    RValue* ring = TheGame().Global().ptr->FindVariable(v<"ring">.Id());
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            Value goblin = scene.frame.New(s::Goblin, 10);
            GCOwnerScope owner(ring->arr->holder);
            RValue_MakeArrayWritable(ring, i % kRing)->Assign(goblin.Raw());
            if ((i + 1) % kFrame == 0) GC_Collect(-1);
        }
    }
    TheGame().Global()[v<"ring">] = 0;
    Report(state, kOps);
}
BENCHMARK(game_new_with_parent)->UseRealTime();

// CountUp(10000000) on a Counter: total += 1, ten million times in one game function.
void game_member_update_10m(benchmark::State& state) {
    CounterScene scene;
    for (auto _ : state) {
        RValue result;
        result.InitUndefined();
        RValue times;
        times.InitReal(kLongLoop);
        RValue* args[] = {&times};
        zvs_Script_CountUp(scene.counter.ptr, scene.counter.ptr, result, 1, args);
    }
    Report(state, kLongLoop);
}
BENCHMARK(game_member_update_10m);

}  // namespace bench_game

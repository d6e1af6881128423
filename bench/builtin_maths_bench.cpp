// The maths and random built-ins game code calls most, each called as compiled code calls a
// built-in: the routine with a result preset to undefined, the result released. Each benchmark
// runs one loop of kOps calls per iteration and reports items_per_second;
// bench/lua/builtin_maths.lua runs the same loops in Lua 5.4 (its nearest library call), so kOps
// and the arguments must stay in step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "runner/builtin/math_builtins.h"
#include "runner/builtin/random_builtins.h"
#include "runner/platform/random.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/rvalue.h"

namespace builtin_maths_bench {

constexpr int32_t kOps = 1'000'000;

const bool g_memoryReady = [] {
    MemoryManager::Init();
    return true;
}();

struct Numbers {
    RValue values[4];
    int32_t count = 0;
    Numbers(std::initializer_list<double> list) {
        for (double d : list) values[count++].InitReal(d);
    }
};

void Run(benchmark::State& state, BuiltinRoutine routine, Numbers& args) {
    Random_SetSeed(1);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue result;
            result.InitUndefined();
            routine(result, nullptr, nullptr, args.count, args.values);
            benchmark::DoNotOptimize(result);
            result.Free();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}

// point_direction(10, 20, 13.5, 16) | math.deg(math.atan(dy, dx)) and the quadrant fix
void math_point_direction(benchmark::State& state) {
    Numbers a{10, 20, 13.5, 16};
    Run(state, F_PointDirection, a);
}
BENCHMARK(math_point_direction);

// lengthdir_x(64, 30) | len * math.cos(math.rad(dir))
void math_lengthdir_x(benchmark::State& state) {
    Numbers a{64, 30};
    Run(state, F_LengthdirX, a);
}
BENCHMARK(math_lengthdir_x);

// round(2.5) | math.floor(x + 0.5)
void math_round(benchmark::State& state) {
    Numbers a{2.5};
    Run(state, F_Round, a);
}
BENCHMARK(math_round);

// min(4, 2, 8, 3) | math.min(4, 2, 8, 3)
void math_min4(benchmark::State& state) {
    Numbers a{4, 2, 8, 3};
    Run(state, F_Min, a);
}
BENCHMARK(math_min4);

// clamp(15, 0, 10) | math.max(lo, math.min(x, hi))
void math_clamp(benchmark::State& state) {
    Numbers a{15, 0, 10};
    Run(state, F_Clamp, a);
}
BENCHMARK(math_clamp);

// random(1) | math.random()
void rand_random(benchmark::State& state) {
    Numbers a{1};
    Run(state, F_Random, a);
}
BENCHMARK(rand_random);

// irandom_range(1, 6) | math.random(1, 6)
void rand_irandom_range(benchmark::State& state) {
    Numbers a{1, 6};
    Run(state, F_IRandomRange, a);
}
BENCHMARK(rand_irandom_range);

// choose(1, 2, 3, 4) | t[math.random(4)]
void rand_choose(benchmark::State& state) {
    Numbers a{1, 2, 3, 4};
    Run(state, F_Choose, a);
}
BENCHMARK(rand_choose);

}  // namespace builtin_maths_bench

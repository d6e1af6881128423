// ds_list and ds_map built-ins as compiled code calls them: the routine with a result preset to
// undefined, the result released. Each benchmark runs one loop of kOps calls per iteration and
// reports items_per_second; bench/lua/ds_tables.lua runs the same loops over Lua 5.4 tables, so
// the sizes and keys must stay in step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/builtin_call.h"
#include "runner/ds/ds_builtins.h"
#include "runner/script/registry/function_registry.h"
#include "runner/ds/ds_core.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"

namespace ds_bench {

using bench_support::CallBuiltin;

constexpr int32_t kOps = 1'000'000;
constexpr int32_t kSize = 1000;     // elements of the list, keys of the map
constexpr int32_t kFindOps = 20'000;


RValue Num(double d) {
    RValue v;
    v.InitReal(d);
    return v;
}

// The map's keys: "key0" .. "key999".
std::vector<RValue> Keys() {
    std::vector<RValue> keys(kSize);
    for (int32_t i = 0; i < kSize; ++i) RValue_InitString(&keys[size_t(i)], ("key" + std::to_string(i)).c_str());
    return keys;
}

// ds_list_add(l, i), the list cleared after every 1000 | t[#t + 1] = i, a new table every 1000
void ds_list_add(benchmark::State& state) {
    const RValue l = CallBuiltin(F_DsListCreate, {});
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            if (i % kSize == 0) CallBuiltin(F_DsListClear, {l});
            RValue r = CallBuiltin(F_DsListAdd, {l, Num(i)});
            benchmark::DoNotOptimize(r);
        }
    }
    CallBuiltin(F_DsListDestroy, {l});
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_list_add);

// ds_list_find_value(l, i % 1000) over 1000 numbers | t[i % 1000 + 1]
void ds_list_read(benchmark::State& state) {
    const RValue l = CallBuiltin(F_DsListCreate, {});
    for (int32_t i = 0; i < kSize; ++i) CallBuiltin(F_DsListAdd, {l, Num(i)});
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue r = CallBuiltin(F_DsListFindValue, {l, Num(i % kSize)});
            benchmark::DoNotOptimize(r);
            r.Free();
        }
    }
    CallBuiltin(F_DsListDestroy, {l});
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_list_read);

// ds_list_find_index(l, 500) over 1000 numbers (501 comparisons) | a loop over t until t[j] == 500
void ds_list_find(benchmark::State& state) {
    const RValue l = CallBuiltin(F_DsListCreate, {});
    for (int32_t i = 0; i < kSize; ++i) CallBuiltin(F_DsListAdd, {l, Num(i)});
    for (auto _ : state) {
        for (int32_t i = 0; i < kFindOps; ++i) {
            RValue r = CallBuiltin(F_DsListFindIndex, {l, Num(500)});
            benchmark::DoNotOptimize(r);
        }
    }
    CallBuiltin(F_DsListDestroy, {l});
    state.SetItemsProcessed(int64_t(state.iterations()) * kFindOps);
}
BENCHMARK(ds_list_find);

// ds_map_set(m, "key" .. i % 1000, i) | t[keys[i % 1000 + 1]] = i
void ds_map_set(benchmark::State& state) {
    std::vector<RValue> keys = Keys();
    const RValue m = CallBuiltin(F_DsMapCreate, {});
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue r = CallBuiltin(F_DsMapSet, {m, keys[size_t(i % kSize)], Num(i)});
            benchmark::DoNotOptimize(r);
        }
    }
    CallBuiltin(F_DsMapDestroy, {m});
    for (RValue& k : keys) k.Free();
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_map_set);

// ds_map_find_value(m, "key" .. i % 1000) over 1000 keys | t[keys[i % 1000 + 1]]
void ds_map_get(benchmark::State& state) {
    std::vector<RValue> keys = Keys();
    const RValue m = CallBuiltin(F_DsMapCreate, {});
    for (int32_t i = 0; i < kSize; ++i) CallBuiltin(F_DsMapSet, {m, keys[size_t(i)], Num(i)});
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue r = CallBuiltin(F_DsMapFindValue, {m, keys[size_t(i % kSize)]});
            benchmark::DoNotOptimize(r);
            r.Free();
        }
    }
    CallBuiltin(F_DsMapDestroy, {m});
    for (RValue& k : keys) k.Free();
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_map_get);

}  // namespace ds_bench

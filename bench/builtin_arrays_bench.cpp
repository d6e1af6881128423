// The array built-ins game code calls most, each called as compiled code calls a built-in: the
// routine with a result preset to undefined, the result released. Each benchmark runs one loop of
// kOps calls per iteration and reports items_per_second; bench/lua/builtin_arrays.lua runs the same
// loops in Lua 5.4 (its nearest construct), so kOps and the values must stay in step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/builtin/array_builtins.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"

namespace {

constexpr int32_t kOps = 1'000'000;
constexpr int32_t kLong = 1000;  // elements of the array read by index
constexpr int32_t kShort = 16;   // elements of the arrays searched, sorted and reversed

const bool g_memoryReady = [] {
    MemoryManager::Init();
    return true;
}();

// An array value of n numbers: start, start + step, ...
RValue Numbers(int32_t n, double start, double step) {
    RValue v;
    RValue_InitArray(&v, RefArray_New());
    RefArray_Resize(v.arr, n);
    for (int32_t i = 0; i < n; ++i) v.arr->elements[i].InitReal(start + step * i);
    return v;
}

void Call(BuiltinRoutine routine, RValue* args, int32_t argc) {
    RValue result;
    result.InitUndefined();
    routine(result, nullptr, nullptr, argc, args);
    benchmark::DoNotOptimize(result);
    result.Free();
}

// array_get(a, i mod 1000) | t[i % 1000 + 1]
void array_get(benchmark::State& state) {
    RValue args[2];
    args[0] = Numbers(kLong, 0, 1);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            args[1].InitReal(i % kLong);
            Call(F_ArrayGet, args, 2);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
    args[0].Free();
    GC_FreeAllObjects();
}
BENCHMARK(array_get);

// array_push(a, 1.5) then array_pop(a) on 16 elements | t[#t + 1] = 1.5; t[#t] = nil
void array_push_pop(benchmark::State& state) {
    RValue args[2];
    args[0] = Numbers(kShort, 0, 1);
    args[1].InitReal(1.5);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            Call(F_ArrayPush, args, 2);
            Call(F_ArrayPop, args, 1);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
    args[0].Free();
    GC_FreeAllObjects();
}
BENCHMARK(array_push_pop);

// array_contains(a, 15) on [0 .. 15]: the last element | a loop comparing each element
void array_contains16(benchmark::State& state) {
    RValue args[2];
    args[0] = Numbers(kShort, 0, 1);
    args[1].InitReal(kShort - 1);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) Call(F_ArrayContains, args, 2);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
    args[0].Free();
    GC_FreeAllObjects();
}
BENCHMARK(array_contains16);

// array_sort(a, ascending) on 16 numbers, the order flipping each call, so that every sort
// reverses the array | table.sort(t) and table.sort(t, gt) in turn
void array_sort16(benchmark::State& state) {
    RValue args[2];
    args[0] = Numbers(kShort, 0, 1);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            args[1].InitBool(i % 2 != 0);
            Call(F_ArraySort, args, 2);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
    args[0].Free();
    GC_FreeAllObjects();
}
BENCHMARK(array_sort16);

// array_reverse_ext(a) on 16 elements | a loop swapping the pairs inwards
void array_reverse_ext16(benchmark::State& state) {
    RValue args[1];
    args[0] = Numbers(kShort, 0, 1);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) Call(F_ArrayReverseExt, args, 1);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
    args[0].Free();
    GC_FreeAllObjects();
}
BENCHMARK(array_reverse_ext16);

// The filter's callback: keeps the even numbers.
void KeepEven(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetBool(argc > 0 && int64_t(args[0].AsReal()) % 2 == 0);
}

// array_filter(a, keep_even) on [0 .. 15], a new array of 8 each call (collected every 1000
// calls) | a new table filled by calling a function per element
void array_filter16(benchmark::State& state) {
    RValue args[2];
    args[0] = Numbers(kShort, 0, 1);
    args[1].InitObject(JS_NewFunctionObject(KeepEven, -1, false));
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            Call(F_ArrayFilter, args, 2);
            if (i % 1000 == 999) GC_Collect(-1);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
    args[0].Free();
    args[1].Free();
    GC_FreeAllObjects();
}
BENCHMARK(array_filter16)->Unit(benchmark::kMillisecond);

}  // namespace

// The value work that compiled game code does most: copy and release, string concatenation,
// array element writes and comparisons. Each benchmark runs one loop of kOps operations per
// iteration and reports items_per_second; bench/compare_lua.sh sets them beside the same loops
// in Lua 5.4 (bench/lua/), so kOps and the shape of each loop must stay in step with those files.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/loaded_heap.h"
#include "runner/script/value/compare.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace script_values_bench {

constexpr int32_t kOps = 1'000'000;
// Elements of the arrays written in place and grown by appends.
constexpr int32_t kArrayLength = 1000;
// Pieces joined into one string before the build starts over (the work of a build grows with
// the square of its length, so a build is kept to the size of a message or a label).
constexpr int32_t kPiecesPerBuild = 64;
static_assert(kOps % kArrayLength == 0 && kOps % kPiecesPerBuild == 0);

// The block pools on, as the runner runs game code.
const bool g_memoryReady = [] {
    MemoryManager::Init();
    return true;
}();

// Stands for the instance whose code runs: the array owner that may write in place.
const int g_self = 0;

void Report(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}

// A value copied into fresh storage and released, as a local or an argument is.
void CopyFree(benchmark::State& state, const RValue& source) {
    const RValue* src = &source;
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue v;
            v.CopyInto(*src);
            benchmark::DoNotOptimize(v);
            v.Free();
        }
    }
    Report(state);
}

void copy_free_number(benchmark::State& state) {
    RValue n;
    n.InitReal(12.5);
    CopyFree(state, n);
}
BENCHMARK(copy_free_number);

void copy_free_string(benchmark::State& state) {
    RValue s;
    RValue_InitString(&s, "enemy_goblin");
    CopyFree(state, s);
    s.Free();
}
BENCHMARK(copy_free_string);

void copy_free_array(benchmark::State& state) {
    ArrayOwnerScope owner(&g_self);
    RValue a;
    a.InitUndefined();
    RValue_MakeArrayWritable(&a, 2)->SetReal(3.0);
    CopyFree(state, a);
    a.Free();
    GC_FreeAllObjects();
}
BENCHMARK(copy_free_array);

// s = s + "ab", kPiecesPerBuild times, from the empty literal; as compiled code does it: the sum
// into a temporary, assigned to the variable, the temporary released.
void concat_build(benchmark::State& state) {
    RValue empty, piece;
    RValue_InitLiteralString(&empty, "");
    RValue_InitLiteralString(&piece, "ab");
    for (auto _ : state) {
        for (int32_t b = 0; b < kOps / kPiecesPerBuild; ++b) {
            RValue s;
            s.CopyInto(empty);
            for (int32_t i = 0; i < kPiecesPerBuild; ++i) {
                RValue sum;
                RValue::Add(sum, s, piece);
                s.Assign(sum);
                sum.Free();
            }
            benchmark::DoNotOptimize(s);
            s.Free();
        }
    }
    Report(state);
    piece.Free();
    empty.Free();
}
BENCHMARK(concat_build);

// r = a + b of two fixed strings, r released.
void concat_two(benchmark::State& state) {
    RValue a, b;
    RValue_InitLiteralString(&a, "player_");
    RValue_InitLiteralString(&b, "name");
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue r;
            RValue::Add(r, a, b);
            benchmark::DoNotOptimize(r);
            r.Free();
        }
    }
    Report(state);
    b.Free();
    a.Free();
}
BENCHMARK(concat_two);

// a[i] = i over an array of kArrayLength elements that the running instance owns: in place.
void array_write_inplace(benchmark::State& state) {
    ArrayOwnerScope owner(&g_self);
    RValue a;
    a.InitUndefined();
    RValue_MakeArrayWritable(&a, kArrayLength - 1)->SetReal(0.0);
    for (auto _ : state) {
        for (int32_t pass = 0; pass < kOps / kArrayLength; ++pass) {
            for (int32_t i = 0; i < kArrayLength; ++i) RValue_MakeArrayWritable(&a, i)->SetReal(double(i));
            benchmark::DoNotOptimize(a);
        }
    }
    Report(state);
    a.Free();
    GC_FreeAllObjects();
}
BENCHMARK(array_write_inplace);

// a = []; a[i] = i for i = 0 .. kArrayLength - 1, each write one past the end; the array is
// then dropped and left to the collector, which takes one step per array as the frame loop takes
// one a frame (Lua's table is dropped to its collector the same way). Freeing every object after
// each array instead would time the object table's unmapping, not the appends.
void array_append(benchmark::State& state) {
    ArrayOwnerScope owner(&g_self);
    LoadedHeap_Make();
    GC_StartThread();
    for (auto _ : state) {
        for (int32_t pass = 0; pass < kOps / kArrayLength; ++pass) {
            RValue a;
            a.InitUndefined();
            for (int32_t i = 0; i < kArrayLength; ++i) RValue_MakeArrayWritable(&a, i)->SetReal(double(i));
            benchmark::DoNotOptimize(a);
            a.Free();
            GC_Collect(-1);
        }
    }
    Report(state);
    GC_StopThread();
    GC_FreeAllObjects();
    GC_ResetGenerations();
}
BENCHMARK(array_append);

// if (a <op> b) c += 1, with both operands read again every time.
template <typename Op>
void CountTrue(benchmark::State& state, const RValue& left, const RValue& right, Op op) {
    const RValue* a = &left;
    const RValue* b = &right;
    for (auto _ : state) {
        int64_t c = 0;
        for (int32_t i = 0; i < kOps; ++i) {
            benchmark::DoNotOptimize(a);
            if (op(*a, *b)) ++c;
        }
        benchmark::DoNotOptimize(c);
    }
    Report(state);
}

void equals_number(benchmark::State& state) {
    RValue a, b;
    a.InitReal(1.25);
    b.InitReal(2.5);
    CountTrue(state, a, b, [](const RValue& x, const RValue& y) { return x.Equals(y); });
}
BENCHMARK(equals_number);

void less_number(benchmark::State& state) {
    RValue a, b;
    a.InitReal(1.25);
    b.InitReal(2.5);
    CountTrue(state, a, b, [](const RValue& x, const RValue& y) { return x.Less(y); });
}
BENCHMARK(less_number);

// Equal texts in two records, as when a name read at run time meets a literal.
void equals_string(benchmark::State& state) {
    RValue a, b;
    RValue_InitString(&a, "enemy_goblin");
    RValue_InitLiteralString(&b, "enemy_goblin");
    CountTrue(state, a, b, [](const RValue& x, const RValue& y) { return x.Equals(y); });
    b.Free();
    a.Free();
}
BENCHMARK(equals_string);

void less_string(benchmark::State& state) {
    RValue a, b;
    RValue_InitString(&a, "apple");
    RValue_InitLiteralString(&b, "apricot");
    CountTrue(state, a, b, [](const RValue& x, const RValue& y) { return x.Less(y); });
    b.Free();
    a.Free();
}
BENCHMARK(less_string);

// The three-way comparison of a number with an int32 (the epsilon path on mixed kinds).
void compare_number_int32(benchmark::State& state) {
    RValue a, b;
    a.InitReal(3.5);
    b.InitInt32(3);
    CountTrue(state, a, b, [](const RValue& x, const RValue& y) {
        return RValue_Compare(x, y, g_CompareEpsilon, false) > 0;
    });
}
BENCHMARK(compare_number_int32);

}  // namespace script_values_bench

// The string built-ins game code calls most, each called as compiled code calls a built-in: the
// routine with a result preset to undefined, the result released. Each benchmark runs one loop of
// kOps calls per iteration and reports items_per_second; bench/lua/builtin_strings.lua runs the
// same loops in Lua 5.4 (its nearest library call), so kOps and the texts must stay in step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "runner/builtin/string_builtins.h"
#include "runner/script/value/conversions.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace builtin_strings_bench {

constexpr int32_t kOps = 1'000'000;

const bool g_memoryReady = [] {
    MemoryManager::Init();
    return true;
}();

struct Args {
    RValue values[4];
    int32_t count = 0;
    void Text(const char* t) { RValue_InitString(&values[count++], t); }
    void Number(double d) { values[count++].InitReal(d); }
    ~Args() {
        for (int32_t i = 0; i < count; ++i) values[i].Free();
    }
};

void Run(benchmark::State& state, BuiltinRoutine routine, Args& args) {
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue result;
            result.InitUndefined();
            routine(result, nullptr, nullptr, args.count, args.values);
            benchmark::DoNotOptimize(result);
            result.Free();
            // The frame's temporary memory (numbers read as text land there) is emptied once a
            // frame; a million calls never run in one.
            if (i % 1000 == 999) Nursery_Reset();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}

// string_pos("needle", text): found near the end of a 64-byte text | string.find(s, "needle", 1, true)
void str_pos(benchmark::State& state) {
    Args a;
    a.Text("needle");
    a.Text("a haystack of words with no match until the very end: needle!");
    Run(state, F_StringPos, a);
}
BENCHMARK(str_pos);

// string_length of a text with multi-byte characters | utf8.len(s)
void str_length(benchmark::State& state) {
    Args a;
    a.Text("héllo wörld, ünïcode text of some length for the count");
    Run(state, F_StringLength, a);
}
BENCHMARK(str_length);

// string_replace_all(s, "at", "og") | string.gsub(s, "at", "og")
void str_replace_all(benchmark::State& state) {
    Args a;
    a.Text("the cat sat on the mat");
    a.Text("at");
    a.Text("og");
    Run(state, F_StringReplaceAll, a);
}
BENCHMARK(str_replace_all);

// string_upper of a short label | string.upper(s)
void str_upper(benchmark::State& state) {
    Args a;
    a.Text("Hello World 123");
    Run(state, F_StringUpper, a);
}
BENCHMARK(str_upper);

// string_format(3.14159, 5, 2) | string.format("%8.2f", x)
void str_format(benchmark::State& state) {
    Args a;
    a.Number(3.14159);
    a.Number(5);
    a.Number(2);
    Run(state, F_StringFormat, a);
}
BENCHMARK(str_format);

// string_concat("score: ", 1234, " of ", 5678) | "score: " .. 1234 .. " of " .. 5678
void str_concat(benchmark::State& state) {
    Args a;
    a.Text("score: ");
    a.Number(1234);
    a.Text(" of ");
    a.Number(5678);
    Run(state, F_StringConcat, a);
}
BENCHMARK(str_concat);

// string_split("a,b,c,d,e,f", ","), the array released (collected every 1000 calls) | a table
// filled from gmatch
void str_split(benchmark::State& state) {
    Args a;
    a.Text("a,b,c,d,e,f");
    a.Text(",");
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue result;
            result.InitUndefined();
            F_StringSplit(result, nullptr, nullptr, a.count, a.values);
            benchmark::DoNotOptimize(result);
            result.Free();
            if (i % 1000 == 999) GC_Collect(-1);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(str_split)->Unit(benchmark::kMillisecond);

}  // namespace builtin_strings_bench

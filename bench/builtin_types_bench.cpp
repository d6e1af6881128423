// The type, method and variable built-ins game code calls most, each called as compiled code calls
// a built-in: the routine with a result preset to undefined, the result released. Each benchmark
// runs one loop of kOps calls per iteration and reports items_per_second; bench/lua/builtin_types.lua
// runs the same loops in Lua 5.4 (its nearest construct), so kOps and the values must stay in step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/builtin/method_builtins.h"
#include "runner/builtin/type_builtins.h"
#include "runner/builtin/variable_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/registry/variable_registry.h"

namespace builtin_types_bench {

constexpr int32_t kOps = 1'000'000;

const bool g_memoryReady = [] {
    MemoryManager::Init();
    return true;
}();

void Run(benchmark::State& state, BuiltinRoutine routine, RValue* args, int32_t argc) {
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            RValue result;
            result.InitUndefined();
            routine(result, nullptr, nullptr, argc, args);
            benchmark::DoNotOptimize(result);
            result.Free();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}

// typeof(2.5) | type(x)
void type_typeof(benchmark::State& state) {
    RValue v;
    v.InitReal(2.5);
    Run(state, F_Typeof, &v, 1);
}
BENCHMARK(type_typeof);

// is_nan("12abc"): a text read as a number | tonumber(s) == nil
void type_is_nan_text(benchmark::State& state) {
    RValue v;
    RValue_InitString(&v, "12abc");
    Run(state, F_IsNan, &v, 1);
    v.Free();
}
BENCHMARK(type_is_nan_text);

// variable_struct_get(s, "hp") on a struct of four members | t[name]
void var_struct_get(benchmark::State& state) {
    RValue args[2];
    Struct_New(&args[0]);
    QZObjectBase* s = args[0].obj;
    for (const char* name : {"x", "y", "hp", "speed"}) {
        RValue n;
        n.InitReal(1);
        Object_SetVariable(s, Variable_GetIdForName(name), ARRAY_NO_INDEX, &n);
    }
    RValue_InitString(&args[1], "hp");
    Run(state, F_VariableStructGet, args, 2);
    args[1].Free();
}
BENCHMARK(var_struct_get);

// variable_struct_set(s, "hp", 2) on a struct of four members | t[name] = 2
void var_struct_set(benchmark::State& state) {
    RValue args[3];
    Struct_New(&args[0]);
    QZObjectBase* s = args[0].obj;
    for (const char* name : {"x", "y", "hp", "speed"}) {
        RValue n;
        n.InitReal(1);
        Object_SetVariable(s, Variable_GetIdForName(name), ARRAY_NO_INDEX, &n);
    }
    RValue_InitString(&args[1], "hp");
    args[2].InitReal(2);
    Run(state, F_VariableStructSet, args, 3);
    args[1].Free();
}
BENCHMARK(var_struct_set);

// A built-in that answers its argument count, called through a function object.
void CountArguments(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue*) { result.InitReal(argc); }

// method_call(f, [1, 2, 3]) | f(table.unpack(t))
void method_call3(benchmark::State& state) {
    RValue args[2];
    args[0].InitObject(JS_NewFunctionObject(CountArguments, -1, false));
    RValue_InitArray(&args[1], RefArray_New());
    for (int32_t i = 0; i < 3; ++i) {
        RValue n;
        n.InitReal(i + 1);
        RefArray_SetElement(&args[1], &n, nullptr, i);
    }
    Run(state, F_MethodCall, args, 2);
    args[1].Free();
}
BENCHMARK(method_call3);

}  // namespace builtin_types_bench

// The bytecode interpreter on the workloads of its Lua 5.4 peer (bench/compare_lua_bytecode.sh,
// bench/lua/bytecode.lua): a counting loop, arithmetic on locals, calls of a bytecode function
// (with no local of its own and with one), and member reads and writes on a struct. Each program
// runs 1,000,000 iterations inside one run; the figure is ns per iteration.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "runner/script/bytecode/vm.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/code/script.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/script_ref.h"
#include "tools/datafile/bytecode_assembler.h"

namespace {

// Must equal the literal limit in Loop's program text, since Run counts items with it. At a
// million turns per run, the milliseconds per run read directly as ns per turn: 12 ms is 12 ns.
constexpr int kIterations = 1000000;

// Puts the global struct in place, known to both the collector and g_GlobalObject, before the
// runtime, the built-ins and the interpreter are started. Allocation generation 4 is set for that
// struct alone, and 0 for what follows.
bool Setup() {
    GC_StopThread();
    GC_SetThreadedSweep(false);
    GC_SetAllocGeneration(4);
    QZObjectBase* global = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    GC_SetGlobalStruct(global);
    g_GlobalObject = global;
    GC_SetAllocGeneration(0);
    ScriptRuntime_Init();
    InitInternalFunctions();
    Interpreter_Install();
    return true;
}

// Turns assembly text into a CCode that the interpreter can run; text that does not assemble
// aborts the process. Callers keep the result in a static, so each program is assembled once,
// outside the timed loop.
CCode* Assemble(const char* text, int32_t arguments = 0) {
    AssemblerNames names;
    names.variable = [](const std::string& name) { return Variable_GetIdForName(name.c_str()); };
    AssembledCode code;
    std::string error;
    if (!Bytecode_Assemble(text, names, &code, &error)) std::abort();
    auto* entry = new CCode(900000, 0);
    entry->name = "bench";
    entry->arguments = arguments;
    entry->codeBuffer = new VMBuffer;
    entry->codeBuffer->size = int32_t(code.words.size() * 4);
    // The assembled words die with this call, so they are copied into memory the entry keeps. A
    // word takes four bytes: 10 words need 40.
    entry->codeBuffer->code = static_cast<uint8_t*>(MemoryManager::Alloc(code.words.size() * 4, __FILE__, __LINE__, false));
    std::memcpy(entry->codeBuffer->code, code.words.data(), code.words.size() * 4);
    return entry;
}

// The loop around a body: local i from 0 while i < 1,000,000.
std::string Loop(const char* body) {
    // The test comes first, so the body sees i from 0 to 999999. The body must leave the stack as
    // it found it, and s must be set there or before the loop, because the program returns it.
    return std::string(R"(
    pushi 0
    conv.i.v
    pop.v.v local.$i
top:
    pushloc local.$i
    push.i 1000000
    set.i.v v=1
    bf done
)") + body + R"(
    pushloc local.$i
    pushi 1
    add.i.v
    pop.v.v local.$i
    b top
done:
    pushloc local.$s
    ret.v
)";
}

// One benchmark iteration executes the whole program. self is passed for both instance parameters
// and stays null for programs that touch no member. The arguments are not freed here.
void Run(benchmark::State& state, CCode* code, RValue* args = nullptr, int32_t argc = 0, QZObjectBase* self = nullptr) {
    for (auto _ : state) {
        RValue result;
        result.InitUndefined();
        VM_ExecuteCode(code, self, self, &result, nullptr, argc, args);
        benchmark::DoNotOptimize(result);
        result.Free();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kIterations);
}

void BM_bytecode_loop(benchmark::State& state) {
    // Being static, this does not repeat the setup when the library enters the function again to
    // settle its iteration count.
    static const bool ready = Setup();
    (void)ready;
    static CCode* code = Assemble(Loop("    pushloc local.$i\n    pop.v.v local.$s").c_str());
    Run(state, code);
}
BENCHMARK(BM_bytecode_loop)->Name("bytecode_loop")->Unit(benchmark::kMillisecond);

// s is zeroed ahead of the loop because the body reads it before writing it. The first three turns
// leave it at 0, about 2.17 and 6.5.
void BM_bytecode_arith(benchmark::State& state) {
    static const bool ready = Setup();
    (void)ready;
    // s = s + i * 2.5 - i / 3
    static CCode* code = Assemble(("    push.d 0\n    conv.d.v\n    pop.v.v local.$s\n" + Loop(R"(
    pushloc local.$s
    pushloc local.$i
    push.d 2.5
    mul.d.v
    add.v.v
    pushloc local.$i
    push.d 3
    div.d.v
    sub.v.v
    pop.v.v local.$s)")).c_str());
    Run(state, code);
}
BENCHMARK(BM_bytecode_arith)->Name("bytecode_arith")->Unit(benchmark::kMillisecond);

void BM_bytecode_call(benchmark::State& state) {
    static const bool ready = Setup();
    (void)ready;
    // s = add(i, 1) through a method value of a bytecode function.
    static CCode* add = Assemble("push.v outer.0\npush.v outer.1\nadd.v.v\nret.v", 2);
    static CScript* script = [] {
        auto* s = new CScript;
        s->code = add;
        return s;
    }();
    // Arguments are pushed last first, 1 and then i, so the callee finds i in outer.0 and 1 in
    // outer.1. The method value arrives as this program's own outer.0 and is kept in local f for
    // the loop.
    static CCode* code = Assemble(("    push.v outer.0\n    pop.v.v local.$f\n" + Loop(R"(
    pushi 1
    conv.i.v
    pushloc local.$i
    pushi -1
    conv.i.v
    pushloc local.$f
    call.v 2
    pop.v.v local.$s)")).c_str());
    auto* method = new CScriptRef();
    method->script = script;
    RValue args[1];
    args[0].InitObject(method);
    Run(state, code, args, 1);
}
BENCHMARK(BM_bytecode_call)->Name("bytecode_call")->Unit(benchmark::kMillisecond);

// The callee runs two more instructions than in bytecode_call, a store to a local and a load from
// it, so the gap between the two figures is the cost of that local.
void BM_bytecode_call_locals(benchmark::State& state) {
    static const bool ready = Setup();
    (void)ready;
    // s = add(i, 1) as above, the callee keeping the sum in a local first.
    static CCode* add = Assemble("push.v outer.0\npush.v outer.1\nadd.v.v\npop.v.v local.$t\npushloc local.$t\nret.v", 2);
    static CScript* script = [] {
        auto* s = new CScript;
        s->code = add;
        return s;
    }();
    static CCode* code = Assemble(("    push.v outer.0\n    pop.v.v local.$f\n" + Loop(R"(
    pushi 1
    conv.i.v
    pushloc local.$i
    pushi -1
    conv.i.v
    pushloc local.$f
    call.v 2
    pop.v.v local.$s)")).c_str());
    auto* method = new CScriptRef();
    method->script = script;
    RValue args[1];
    args[0].InitObject(method);
    Run(state, code, args, 1);
}
BENCHMARK(BM_bytecode_call_locals)->Name("bytecode_call_locals")->Unit(benchmark::kMillisecond);

// x is set to 0 at the start of each run, so it ends at 1000000 each time. s is set only because
// Loop returns it.
void BM_bytecode_member(benchmark::State& state) {
    static const bool ready = Setup();
    (void)ready;
    // self.x = self.x + 1
    static CCode* code = Assemble(("    push.d 0\n    conv.d.v\n    pop.v.v self.$x\n    push.d 0\n    conv.d.v\n    pop.v.v local.$s\n" + Loop(R"(
    push.v self.$x
    pushi 1
    add.i.v
    pop.v.v self.$x)") + "").c_str());
    QZObjectBase* self = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    Run(state, code, nullptr, 0, self);
}
BENCHMARK(BM_bytecode_member)->Name("bytecode_member")->Unit(benchmark::kMillisecond);

}  // namespace

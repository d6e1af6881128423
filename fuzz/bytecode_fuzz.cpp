// Any bytes as the bytecode of a code entry: refused by the stack check or run, never a crash. A
// run is bounded: long loops meet the interpreter's message pump every 4096 branches, which here
// ends the run with a script error after its budget; recursion meets the depth guard.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/quiet_streams.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/gc.h"

namespace {

int32_t g_pumps = 0;
constexpr int32_t kPumpBudget = 64;  // 64 x 4096 branches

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
    g_VMPumpMessages = [] {
        if (++g_pumps > kPumpBudget) Script_RuntimeError("the input ran past its budget");
    };
    // What the last inputs left for the collector (their error structs) goes at the end.
    std::atexit([] { GC_FreeAllObjects(); });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    if (size < 4 || size > 1u << 16) return 0;
    const QuietStreams quietStreams;
    g_pumps = 0;
    CCode entry(900000, 0);
    entry.name = "fuzz";
    entry.arguments = int32_t(data[0] & 3);
    entry.codeBuffer = new VMBuffer;
    entry.codeBuffer->size = int32_t(size & ~size_t(3));
    entry.codeBuffer->code = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, false));
    std::memcpy(entry.codeBuffer->code, data, size);
    RValue args[2];
    args[0].InitReal(3);
    args[1].InitUndefined();
    RValue result;
    result.InitUndefined();
    try {
        VM_ExecuteCode(&entry, GC_GlobalStruct(), GC_GlobalStruct(), &result, nullptr, 2, args);
    } catch (const QZZVSException&) {
    }
    result.Free();
    args[0].Free();
    args[1].Free();
    static int32_t runs = 0;
    if (++runs % 256 == 0) GC_CollectFull();
    return 0;
}

// For the benchmarks of built-ins: the memory manager set up before any benchmark runs, and a
// built-in called as a script calls it (no instance), its result returned.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/rvalue.h"

namespace bench_support {

inline const bool g_memoryReady = [] {
    MemoryManager::Init();
    return true;
}();

inline RValue CallBuiltin(BuiltinRoutine routine, const RValue* values, size_t count) {
    RValue args[8];
    int32_t n = 0;
    for (size_t i = 0; i < count && i < 8; ++i) args[n++] = values[i];
    RValue result;
    result.InitUndefined();
    routine(result, nullptr, nullptr, n, args);
    return result;
}
inline RValue CallBuiltin(BuiltinRoutine routine, std::initializer_list<RValue> list) {
    return CallBuiltin(routine, list.begin(), list.size());
}
inline RValue CallBuiltin(BuiltinRoutine routine, const std::vector<RValue>& list) {
    return CallBuiltin(routine, list.data(), list.size());
}

}  // namespace bench_support

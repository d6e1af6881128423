// A compiled function's own copy of its arguments.
#include "runner/script/value/rvalue.h"

#include <new>
#include <cstdlib>
#include "runner/script/memory/memory.h"

void ScriptArgs::Init(int32_t passedCount, int32_t declaredCount, RValue* const* passed) {
    if (passedCount < 0) passedCount = 0;
    if (declaredCount < 0) declaredCount = 0;
    count = passedCount > declaredCount ? passedCount : declaredCount;
    block = nullptr;
    if (count == 0) return;
    // One block: count pointers, then the count values they address.
    block = CodeMain_Alloc(size_t(count) * (sizeof(RValue*) + sizeof(RValue)));
    if (!block) throw std::bad_alloc();  // refused after the out-of-memory handler returned: the runner's end for it
    RValue** pointers = Pointers();
    RValue* values = reinterpret_cast<RValue*>(pointers + count);
    for (int32_t i = 0; i < count; ++i) {
        pointers[i] = &values[i];
        if (i < passedCount && passed[i]) values[i].CopyInto(*passed[i]);
        else values[i].InitUndefined();
    }
}

void ScriptArgs::Free() {
    if (block) {
        RValue** pointers = Pointers();
        for (int32_t i = 0; i < count; ++i) {
            pointers[i]->Free();
            pointers[i]->InitUndefined();
        }
        Mem_Free(block);
    }
    block = nullptr;
    count = 0;
}

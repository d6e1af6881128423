// The runner's entry point. Until the runner can load a game, it exercises the script runtime:
// it builds a few values, shares and writes an array across two script contexts, and prints them.
#include <cstdio>

#include "runner/script/conversions.h"
#include "runner/script/gc.h"
#include "runner/script/memory.h"
#include "runner/script/ref_array.h"
#include "runner/script/ref_string.h"
#include "runner/script/rvalue.h"

namespace {
void Print(const char* label, const RValue& value) {
    int32_t capacity = 64;
    char* start = static_cast<char*>(CodeMain_Alloc(size_t(capacity)));
    char* position = start;
    *position = '\0';
    RValue_ToString(position, start, capacity, value);
    std::printf("%-28s %-8s %s\n", label, RValue_KindName(value), start);
    Mem_Free(start);
}
}

int main() {
    int contextA = 0, contextB = 0;
    RValue greeting, count, list, copy;
    RValue_InitString(&greeting, "hello");
    count.InitReal(41);
    count.Increment();
    list.InitUndefined();
    {
        ArrayOwnerScope scope(&contextA);
        for (int32_t i = 0; i < 3; ++i) RValue_MakeArrayWritable(&list, i)->SetReal(i * 1.5);
    }
    copy.CopyInto(list);
    {
        ArrayOwnerScope scope(&contextB);  // another context writes: the array is copied first
        RValue_MakeArrayWritable(&copy, 0)->Assign(greeting);
    }
    Print("greeting", greeting);
    Print("count after ++", count);
    Print("array in context A", list);
    Print("copy written in context B", copy);
    greeting.Free();
    list.Free();
    copy.Free();
    GC_FreeAllObjects();
    return 0;
}

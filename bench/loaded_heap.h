// The script heap a loaded game starts from, shared by the benchmarks that time game-like work:
// block pools on, and the global struct, the "Object" prototype and the global container made
// in the oldest generation, as loading makes them; new objects are young again afterwards.
#pragma once

#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"

// Returns the global struct (the collector's root).
inline QZObjectBase* LoadedHeap_Make() {
    MemoryManager::Init();
    GC_SetAllocGeneration(4);
    QZObjectBase* global = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    GC_SetGlobalStruct(global);
    auto* container = new GCObjectContainer();
    GC_SetGlobalContainer(container);
    global->AddNamedObject("@@ObjectContainer@@", container, 0);
    ObjectPrototype_Get();
    GC_SetAllocGeneration(0);
    return global;
}

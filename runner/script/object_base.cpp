#include "runner/script/object_base.h"

#include <cstring>
#include "runner/script/gc.h"
#include "runner/script/memory.h"
#include "runner/script/ref_array.h"

QZObjectBase::QZObjectBase(int32_t kind, const char* name) : className(name), objectKind(kind) {
    GC_TrackObject(this);
}

QZObjectBase::~QZObjectBase() {
    GC_UntrackObject(this);
    for (uint32_t i = 0; i < slotCapacity; ++i) slots[i].Free();
    Mem_Free(slots);
}

RValue* QZObjectBase::GetVariableForRead(int32_t id) {
    if (id < 0 || uint32_t(id) >= slotCapacity) return nullptr;
    return &slots[id];
}

RValue* QZObjectBase::GetVariableForWrite(int32_t id) {
    if (id < 0) return nullptr;
    if (uint32_t(id) >= slotCapacity) {
        uint32_t capacity = uint32_t(id) + 1;
        slots = static_cast<RValue*>(CodeMain_Realloc(slots, capacity * sizeof(RValue)));
        for (uint32_t i = slotCapacity; i < capacity; ++i) {
            slots[i].InitUnset();
            slots[i].kind = defaultCellKind;
        }
        slotCapacity = capacity;
    }
    return &slots[id];
}

namespace {
void ForgetArrays(RValue* cells, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (cells[i].Kind() == VALUE_ARRAY) cells[i].InitUndefined();
}
}

void QZObjectBase::ForgetArrayReferences() { ForgetArrays(slots, slotCapacity); }

void GCArrayThing::ForgetArrayReferences() {
    QZObjectBase::ForgetArrayReferences();
    ForgetArrays(array->elements, array->length);
}

GCArrayThing::GCArrayThing() : QZObjectBase(OBJECT_KIND_ARRAY, "array") {
    array = static_cast<RefArray*>(MemoryManager::Alloc(sizeof(RefArray), "Files/Code/Code_Main", 0, true));
    array->holder = this;
}

GCArrayThing::~GCArrayThing() {
    for (int32_t i = 0; i < array->length; ++i) array->elements[i].Free();
    Mem_Free(array->elements);
    Mem_Free(array);
}

QZObjectBase* PropertyObject_New(QZObjectBase* target, ScriptFunction getter, ScriptFunction setter) {
    auto* o = new QZObjectBase(OBJECT_KIND_ACCESSOR, "Property");
    o->GetVariableForWrite(0)->InitPointer(target);
    o->GetVariableForWrite(1)->InitPointer(reinterpret_cast<void*>(getter));
    o->GetVariableForWrite(2)->InitPointer(reinterpret_cast<void*>(setter));
    return o;
}

// Counted, copy-on-write arrays. Their lifetime belongs to the collector through GCArrayThing.
//
// The record is defined before the value header is included: rvalue.h includes this header at its
// end, and its inline release reaches into the record.
#pragma once

#include <cstdint>

class GCArrayThing;
struct RValue;

struct RefArray {
    GCArrayThing* holder;     // the collector object that owns this record
    RValue* elements;         // storage for at least length values; null when there is none
    const void* owner;        // copy-on-write owner (a script context); null until first set
    int32_t count;            // references held by values (kept only while copy-on-write is on)
    int32_t flags;            // bit 0: immutable
    int32_t length;
    // Elements the storage block holds, as last measured (by RefArray_Resize, or when a freed
    // holder was put aside with its storage); 0 when not known. Only RefArray_Resize moves the
    // storage, and it keeps this true, so that a run of pushes and pops asks the memory manager
    // nothing.
    int32_t room;

    static constexpr int32_t FLAG_IMMUTABLE = 1;
    bool IsImmutable() const { return flags & FLAG_IMMUTABLE; }
};

#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/rvalue.h"

// The write-barrier report of a copied array value, against a container that is not null.
void RefArray_ReportCopy(QZObjectBase* container, RefArray* array);

// Must be called after elements were moved within an array without being assigned (a memmove of
// its values, a swap or sort of their bits): the collector marks a large array a stretch at a
// time while the game runs, and a value moved into the stretch already marked would otherwise be
// missed. Assigning through the owner stack needs no call; the barrier sees those stores.
void RefArray_ElementsMoved(RefArray* array);

// Taking a reference to an array: the count rises, an array without an owner takes the current
// one, and the array's holder is reported to the barrier with the container on top of the owner
// stack. The barrier records nothing without a container, so the call is skipped when the stack
// is empty.
inline void RefArray_AddRefInline(RefArray* array) {
    ++array->count;
    if (!array->owner) array->owner = g_CurrentArrayOwner;
    if (QZObjectBase* container = GCOwnerStack_Top()) RefArray_ReportCopy(container, array);
}

// Releasing an array value: the count drops, and an array without an owner takes the current one.
inline void RefArray_ReleaseInline(RefArray* array) {
    --array->count;
    if (!array->owner) array->owner = g_CurrentArrayOwner;
}

// The missing index of the element operations.
constexpr int32_t ARRAY_NO_INDEX = INT32_MIN;

// Left behind by element operations for their caller to report with the variable's name.
struct ArrayIndexError {
    bool pending;
    int32_t index;
    int32_t index2;
    int32_t length;
    int32_t extra;
};
extern ArrayIndexError g_ArrayIndexError;

// The collector object holding the array whose element was last fetched for writing
// (RValue_GetElementOrProperty in write mode); the interpreter brackets the store with it.
extern QZObjectBase* g_CurrentArrayOwnerObject;

// A new empty array with its collector object: no owner, count 1 while copy-on-write is on.
RefArray* RefArray_New();
// A new array of n elements (the number 0) for readers that know the size up front.
RefArray* RefArray_NewSized(int32_t n);
// A copy of source elements start .. start + n - 1 (n == INT32_MAX: all) with the given owner.
RefArray* RefArray_NewCopy(RefArray* source, const void* owner, int32_t start, int32_t n);
// Sets the length to n; new elements are the number 0. Growing keeps the storage when its block
// already has room and otherwise moves it to a block about half as large again as needed, so a run
// of appends moves it only now and then; shrinking fits the storage to n.
void RefArray_Resize(RefArray* array, int32_t n);

// Makes uninitialised value an array value holding array (no reference taken: the count of a
// new array already stands for this value).
inline void RValue_InitArray(RValue* value, RefArray* array) {
    value->arr = array; value->flags = 0; value->kind = VALUE_ARRAY;
}

// The runtime's element operations.
RValue* RValue_GetArrayElement(const RValue* value, int32_t index);
bool RValue_GetElementOrProperty(RValue* result, RValue* value, QZObjectBase* self, int32_t index,
                                 bool forWrite, bool grow);
int32_t RValue_SetElementOrProperty(RValue* target, const RValue* source, QZObjectBase* self, int32_t index);
int32_t RefArray_SetElement(RValue* target, const RValue* source, QZObjectBase* self, int32_t index);
void RValue_AssignToCell(RValue* cell, const RValue* source, QZObjectBase* self, int32_t index);
void RValue_GetThroughAccessor(RValue* result, const RValue* value, QZObjectBase* self, int32_t index);

// Every case of a compiled write, and of a compiled read that does not simply hit an element.
RValue* RValue_MakeArrayWritableSlow(RValue* value, int32_t index);
RValue* RValue_ArrayElementSlow(RValue* value, int32_t index);

// A compiled write: the element to store into, made writable (a new array, a private copy of a
// shared one, grown to index + 1). Inline for the common cases: a write in range by the owning
// context or through the only reference, and an append by the owning context into room that large
// storage already has; the rest goes out of line. The record's fields are read once, up front, and
// the usual case is decided without a branch per field.
inline RValue* RValue_MakeArrayWritable(RValue* value, int32_t index) {
    // Kind words with upper bits set are left to the slow path, which masks them.
    if (value->kind == VALUE_ARRAY) [[likely]] {
        if (RefArray* const a = value->arr) [[likely]] {
            const void* const owner = a->owner;
            const int32_t length = a->length;
            const bool isMutable = !(a->flags & RefArray::FLAG_IMMUTABLE);
            RValue* const elements = a->elements;
            const bool owned = owner == g_CurrentArrayOwner;
            const bool inRange = uint32_t(index) < uint32_t(length);
            if (owned & isMutable & inRange) [[likely]]
                return elements + index;
            if (owned && isMutable && index == length && index != INT32_MAX &&
                (size_t(index) + 1) * sizeof(RValue) <=
                    MemoryManager::LargeBlockSize(elements, size_t(length) * sizeof(RValue))) {
                elements[index].InitReal(0);
                a->length = index + 1;
                return elements + index;
            }
            if (isMutable && inRange && owner && (a->count == 1 || !g_CopyOnWriteEnabled)) return elements + index;
        }
    }
    return RValue_MakeArrayWritableSlow(value, index);
}

// A compiled read: one kind test and one range test; errors go out of line.
inline RValue* RValue::ArrayElement(int32_t index) {
    if (Kind() == VALUE_ARRAY && arr) {
        RefArray* a = arr;
        if (!a->owner) a->owner = g_CurrentArrayOwner;
        if (uint32_t(index) < uint32_t(a->length)) return &a->elements[index];
    }
    return RValue_ArrayElementSlow(this, index);
}

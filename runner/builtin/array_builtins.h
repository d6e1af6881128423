// The array built-ins: element access, shape, copying and comparison (array_builtins.cpp), and
// the range, callback, search, reordering, sorting and set functions (array_ranges.cpp).
// Built-ins change the array record they are given in place; they never make a copy-on-write copy.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"
#include "runner/script/value/rvalue.h"

// --- element access, shape, copying and comparison ---
// array_length and array_length_1d share this routine.
void F_ArrayLength(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayLength2d(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayHeight2d(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayGet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArraySet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArraySetPre(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArraySetPost(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayGet2D(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArraySet2D(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArraySet2DPre(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArraySet2DPost(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayEquals(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayCreate(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayCopy(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayResize(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayPush(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayPop(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayShift(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayInsert(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayDelete(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayFirst(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayLast(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayConcat(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
// @@array_set_owner@@
void F_ArraySetOwner(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// --- ranges, callbacks, search, reordering, sorting and set operations ---
void F_ArraySort(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayShuffle(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayShuffleExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayCreateExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayFindIndex(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayGetIndex(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayContains(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayContainsExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayAny(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayAll(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayForeach(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayReduce(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayFilter(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayFilterExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayMap(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayMapExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayCopyWhile(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayUnique(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayUniqueExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayReverse(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayReverseExt(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayUnion(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_ArrayIntersection(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// --- direct entries of compiled code and other runner code ---
// What array_get does for an array value (a pointer value is followed first), raising the same
// index error; anything that is not an array with a record leaves result undefined silently.
void Array_Get(RValue* result, RValue* value, int32_t index, bool raw);
// Sets the length to max(length, 0): removed elements are released, added ones are the number 0.
void Array_SetLength(RefArray* array, int32_t length);
// 0 when the arrays have the same length and equal elements (nested arrays compared by content).
int32_t RefArray_Compare(RefArray* a, RefArray* b);

// The comparators of array_sort (qsort shape over RValue elements).
int ArraySort_Ascending(const void* a, const void* b);
int ArraySort_Descending(const void* a, const void* b);
int ArraySort_CallComparator(const void* a, const void* b);

// The walk an optional offset and length select over an array of length L: start, start + step,
// ... for count elements. A negative offset counts from the end; a negative length walks down.
struct ArrayRange {
    int64_t start;
    int64_t count;
    int32_t step;  // +1 or -1
    // The lowest index of the block walked (the block is [Low(), Low() + count)).
    int64_t Low() const { return step > 0 ? start : start - count + 1; }
};
ArrayRange ArrayRange_Compute(int32_t length, double offset, double count);

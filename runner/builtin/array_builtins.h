// The array built-ins: element access, shape, copying and comparison (array_builtins.cpp), and
// the range, callback, search, reordering, sorting and set functions (array_ranges.cpp).
// Built-ins change the array record they are given in place; they never make a copy-on-write copy.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/rvalue.h"

// --- element access, shape, copying and comparison ---
// array_length and array_length_1d share this routine.
BUILTIN(F_ArrayLength);
BUILTIN(F_ArrayLength2d);
BUILTIN(F_ArrayHeight2d);
BUILTIN(F_ArrayGet);
BUILTIN(F_ArraySet);
BUILTIN(F_ArraySetPre);
BUILTIN(F_ArraySetPost);
BUILTIN(F_ArrayGet2D);
BUILTIN(F_ArraySet2D);
BUILTIN(F_ArraySet2DPre);
BUILTIN(F_ArraySet2DPost);
BUILTIN(F_ArrayEquals);
BUILTIN(F_ArrayCreate);
BUILTIN(F_ArrayCopy);
BUILTIN(F_ArrayResize);
BUILTIN(F_ArrayPush);
BUILTIN(F_ArrayPop);
BUILTIN(F_ArrayShift);
BUILTIN(F_ArrayInsert);
BUILTIN(F_ArrayDelete);
BUILTIN(F_ArrayFirst);
BUILTIN(F_ArrayLast);
BUILTIN(F_ArrayConcat);
// @@array_set_owner@@
BUILTIN(F_ArraySetOwner);

// --- ranges, callbacks, search, reordering, sorting and set operations ---
BUILTIN(F_ArraySort);
BUILTIN(F_ArrayShuffle);
BUILTIN(F_ArrayShuffleExt);
BUILTIN(F_ArrayCreateExt);
BUILTIN(F_ArrayFindIndex);
BUILTIN(F_ArrayGetIndex);
BUILTIN(F_ArrayContains);
BUILTIN(F_ArrayContainsExt);
BUILTIN(F_ArrayAny);
BUILTIN(F_ArrayAll);
BUILTIN(F_ArrayForeach);
BUILTIN(F_ArrayReduce);
BUILTIN(F_ArrayFilter);
BUILTIN(F_ArrayFilterExt);
BUILTIN(F_ArrayMap);
BUILTIN(F_ArrayMapExt);
BUILTIN(F_ArrayCopyWhile);
BUILTIN(F_ArrayUnique);
BUILTIN(F_ArrayUniqueExt);
BUILTIN(F_ArrayReverse);
BUILTIN(F_ArrayReverseExt);
BUILTIN(F_ArrayUnion);
BUILTIN(F_ArrayIntersection);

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

// Array built-ins that walk a range: callbacks, searches, reversing, shuffling, sorting and the
// set operations.
#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runner/builtin/array_builtins.h"
#include "runner/platform/random.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/scoped_value.h"

namespace {

// Callers use the returned pointer to fill the array, while result is what holds it. Most of them
// call this before reading their arguments, so a failed read leaves an empty array as the answer.
// A zero or negative length skips the resize and keeps the new array empty.
RefArray* NewResultArray(RValue& result, int32_t length) {
    RefArray* a = RefArray_New();
    a->owner = g_CurrentArrayOwner;
    if (length > 0) RefArray_Resize(a, length);
    result.Free();
    RValue_InitArray(&result, a);
    return a;
}

// The range given by the optional offset and length at argument first and first + 1.
ArrayRange ReadRange(const ArgView& arg, int32_t first, const RefArray* a) {
    const double offset = arg.Has(first) ? arg.Real(first) : 0.0;
    // Without a length argument the whole array length is asked for, even when an offset is given.
    // The searches and copies index elements straight from the range returned here, so they rely
    // on ArrayRange_Compute to fit it to the array.
    const double length = arg.Has(first + 1) ? arg.Real(first + 1) : double(a->length);
    return ArrayRange_Compute(a->length, offset, length);
}

// With start 4, count 3 and step -1 the positions 0, 1, 2 give the indexes 4, 3, 2, and Low() is
// 2.
int64_t IndexAt(const ArrayRange& r, int64_t i) { return r.start + i * r.step; }

// A copy of element index; undefined for an element a callback has since removed.
void TakeElement(RValue* out, const RefArray* a, int64_t index) {
    // Walks refill the same slot at every step, so the former value is released first.
    out->Free();
    if (index >= 0 && index < a->length) out->CopyInto(a->elements[index]);
    else out->InitUndefined();
}

// Calls the callback with the built-in's own self and other; result holds its answer.
void CallBack(QZObjectBase* self, QZObjectBase* other, const RValue& function, RValue* result, int32_t argc,
              RValue* argv) {
    // The previous answer is dropped before the call, so a callback that sets nothing is read as
    // undefined and not as the answer for the element before.
    result->Free();
    result->InitUndefined();
    Method_CallIfMethod(self, other, result, function, argc, argv);
}

// Stores value into element index of the array (no copy-on-write copy: the built-in owns the change).
void StoreElement(RefArray* a, int64_t index, const RValue& value) {
    // A callback may have shrunk the target since the range was read; the write is then dropped.
    if (index < 0 || index >= a->length) return;
    GCOwnerScope scope(a->holder);
    a->elements[index].Assign(value);
}

// The walk of the callback family: for each element visited, calls visit(index, element copy);
// the walk stops when visit answers false. The count is fixed before the first call.
template <class Visit>
void Walk(const RefArray* a, const ArrayRange& r, Visit visit) {
    // The copy keeps the element usable while visit runs, even if the callback replaces or removes
    // it in the array.
    ScopedValue element;
    for (int64_t i = 0; i < r.count; ++i) {
        const int64_t index = IndexAt(r, i);
        TakeElement(&element.v, a, index);
        if (!visit(index, element.v)) return;
    }
}

// The callback walks: array, function, range.
struct CallbackWalk {
    RefArray* array = nullptr;
    RValue* function = nullptr;
    // Count 0, so a walk over a record that was never filled visits nothing.
    ArrayRange range{0, 0, 1};
};

// The array is read before the range because its length is the default count. On false the caller
// returns at once, so it must have put its fallback answer in result beforehand. The built-ins
// that write into the argument array pass true for mutableArray.
bool ReadCallbackWalk(CallbackWalk& w, const ArgView& arg, bool mutableArray) {
    w.array = arg.Array(0, mutableArray);
    if (!w.array) return false;
    w.function = arg.Callable(1);
    if (!w.function) return false;
    w.range = ReadRange(arg, 2, w.array);
    return true;
}

// Calls function(element, index) and answers the truth of its result.
bool Test(QZObjectBase* self, QZObjectBase* other, const RValue& function, const RValue& element, int64_t index,
          RValue* answer) {
    RValue argv[2];
    argv[0] = element;  // passed unchanged; the callee does not own it
    argv[1].InitReal(double(index));
    CallBack(self, other, function, answer, 2, argv);
    // The answer stays in the caller's slot after its truth is read; the next CallBack on that
    // slot releases it.
    return RValue_ToBool(*answer);
}

// --- the sort context stack ---

struct ArraySortContext {
    // A bit copy of the caller's function value that takes no reference, so the original must
    // outlive the sort.
    RValue function;
    // The self and other of the array_sort call, kept so that the comparator function runs with
    // the same pair.
    QZObjectBase* self;
    QZObjectBase* other;
};
// A qsort-shaped comparator has no parameter for its context, so the running sort's context is the
// last entry here. A comparator function may itself sort and push another entry; a deque keeps
// references to existing entries valid then, which ArraySort_CallComparator needs, while a vector
// could move them.
std::deque<ArraySortContext> g_ArraySortContexts;

// Holds one context on the stack for as long as a sort runs. The destructor pops it on a normal
// return and on an unwinding error alike, so an outer sort finds its own context on top again.
struct SortContextScope {
    SortContextScope(const RValue& function, QZObjectBase* self, QZObjectBase* other) {
        g_ArraySortContexts.push_back({function, self, other});
    }
    ~SortContextScope() { g_ArraySortContexts.pop_back(); }
    // A copy would pop a second entry, one that belongs to an outer sort.
    SortContextScope(const SortContextScope&) = delete;
    SortContextScope& operator=(const SortContextScope&) = delete;
};

// Sorts the element storage in place through comparator. A merge sort of element positions:
// whatever a script comparator answers (inconsistent orders, or an error that leaves the sort),
// it never reads outside the array, and the array holds each of its values exactly once.
void SortElements(RefArray* a, int (*comparator)(const void*, const void*)) {
    // The length is fixed here; elements a comparator appends during the sort stay behind the
    // first n and are not sorted.
    const int32_t n = a->length;
    if (n < 2) return;
    // Only positions are merged: order holds the current runs and scratch receives the merged
    // ones.
    std::vector<int32_t> order(static_cast<size_t>(n)), scratch(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
    // Runs double in width on each pass. With 5 elements the widths are 1, 2 and 4, and the last
    // pass merges positions 0-3 with position 4.
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t low = 0; low < n; low += 2 * width) {
            // The clamps handle a short tail: when no right run is left, mid and high are both n
            // and the left run is copied unchanged.
            const int32_t mid = std::min(low + width, n);
            const int32_t high = std::min(low + 2 * width, n);
            int32_t i = low, j = mid, k = low;
            while (i < mid && j < high) {
                // Elements are re-read by position each time: the array is only reordered once
                // the order is known. A comparator that shrank the array ends the sort there.
                if (a->length < n) return;
                const RValue* x = &a->elements[order[size_t(i)]];
                const RValue* y = &a->elements[order[size_t(j)]];
                // The right element goes first only when it is strictly smaller, so equal elements
                // keep their original order.
                if (comparator(y, x) < 0) scratch[size_t(k++)] = order[size_t(j++)];
                else scratch[size_t(k++)] = order[size_t(i++)];
            }
            while (i < mid) scratch[size_t(k++)] = order[size_t(i++)];
            while (j < high) scratch[size_t(k++)] = order[size_t(j++)];
        }
        order.swap(scratch);
    }
    // The last comparator call may have shrunk the array after the check inside the loop, so the
    // length is tested again before n elements are read.
    if (a->length < n) return;
    // The sorted sequence is built apart, because writing straight into the array would overwrite
    // values still to be read. Both copies move bits and take no references, so each value stays
    // held once.
    std::vector<RValue> sorted(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) sorted[size_t(i)] = a->elements[order[size_t(i)]];
    std::memcpy(static_cast<void*>(a->elements), sorted.data(), size_t(n) * sizeof(RValue));
    // The elements were written without Assign, so the array has to be told that they moved.
    RefArray_ElementsMoved(a);
}

// Swaps elements i and j of a block of values (bits only: each value stays held once).
void SwapValues(RValue* block, uint32_t i, uint32_t j) {
    RValue t = block[i];
    block[i] = block[j];
    block[j] = t;
}

// Makes 8 swaps per element between random positions, so 5 elements get 40 swaps. An empty block
// runs no iteration, so Random_Int is not asked for a number out of 0. A swap of a position with
// itself changes nothing.
void ShuffleBlock(RValue* block, int64_t n) {
    for (int64_t k = 0; k < 8 * n; ++k) {
        const uint32_t i = Random_Int(int32_t(n));
        const uint32_t j = Random_Int(int32_t(n));
        SwapValues(block, i, j);
    }
}

}  // namespace

// --- comparators ---

int ArraySort_Ascending(const void* a, const void* b) {
    const int32_t c = RValue_Compare(*static_cast<const RValue*>(a), *static_cast<const RValue*>(b),
                                     g_CompareEpsilon, false);
    // SortElements passes the later element first, so -1 for an incomparable pair puts the later
    // one ahead.
    return c == COMPARE_INCOMPARABLE ? -1 : c;
}

int ArraySort_Descending(const void* a, const void* b) {
    const int32_t c = RValue_Compare(*static_cast<const RValue*>(a), *static_cast<const RValue*>(b),
                                     g_CompareEpsilon, false);
    // The incomparable marker is not an order and is tested before the sign is turned. Here it
    // answers 1, which makes SortElements keep the earlier element in front.
    return c == COMPARE_INCOMPARABLE ? 1 : -c;
}

int ArraySort_CallComparator(const void* a, const void* b) {
    // This reference is used across a script call that may push and pop contexts of nested sorts.
    const ArraySortContext& context = g_ArraySortContexts.back();
    RValue argv[2];
    argv[0] = *static_cast<const RValue*>(a);
    argv[1] = *static_cast<const RValue*>(b);
    ScopedValue answer;
    CallBack(context.self, context.other, context.function, &answer.v, 2, argv);
    const int32_t c = RValue_ToInt32(answer.v);
    // Only the sign of the script's answer counts: 25 and 1 both place a after b.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// --- the callback family ---

BUILTIN(F_ArrayForeach) {
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), false)) return;
    ScopedValue answer;
    // The callback's answer is ignored and the visitor returns true, so the whole range is
    // visited.
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        RValue argv[2];
        argv[0] = element;
        argv[1].InitReal(double(index));
        CallBack(self, other, *w.function, &answer.v, 2, argv);
        return true;
    });
}

BUILTIN(F_ArrayAll) {
    // True stands when an argument cannot be read, and it is also the answer for an empty range.
    result.SetBool(true);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), false)) return;
    ScopedValue answer;
    bool all = true;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        all = Test(self, other, *w.function, element, index, &answer.v);
        // The first false answer ends the walk, so the callback is not called for the elements
        // after it.
        return all;
    });
    result.SetBool(all);
}

BUILTIN(F_ArrayAny) {
    result.SetBool(false);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), false)) return;
    ScopedValue answer;
    bool any = false;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        any = Test(self, other, *w.function, element, index, &answer.v);
        // The walk goes on until the first true answer; an empty range leaves any at false.
        return !any;
    });
    result.SetBool(any);
}

BUILTIN(F_ArrayFindIndex) {
    result.SetReal(-1);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), false)) return;
    ScopedValue answer;
    int64_t found = -1;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        // The index reported is the one in the array, not the position within the range. A
        // downward walk therefore finds the matching element with the highest index first.
        if (Test(self, other, *w.function, element, index, &answer.v)) found = index;
        return found < 0;
    });
    result.SetReal(double(found));
}

BUILTIN(F_ArrayFilter) {
    RefArray* out = NewResultArray(result, 0);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), false)) return;
    // Sized for the case that every element is kept and trimmed after the walk: a range of 6 with
    // 2 matches goes from 6 to 2.
    Array_SetLength(out, int32_t(w.range.count));
    ScopedValue answer;
    int32_t kept = 0;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        if (Test(self, other, *w.function, element, index, &answer.v)) StoreElement(out, kept++, element);
        return true;
    });
    Array_SetLength(out, kept);
}

BUILTIN(F_ArrayFilterExt) {
    result.SetReal(0);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), true)) return;
    ScopedValue answer;
    int64_t kept = 0;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        // kept never exceeds the number of elements visited before this one, so the write lands on
        // this element or on one already visited, and no unread element is lost.
        if (Test(self, other, *w.function, element, index, &answer.v)) StoreElement(w.array, IndexAt(w.range, kept++), element);
        return true;
    });
    // The array keeps its length and the caller gets the count. Keeping values above 4 in [5, 1,
    // 6, 2] leaves [5, 6, 6, 2] and answers 2.
    result.SetReal(double(kept));
}

BUILTIN(F_ArrayMap) {
    RefArray* out = NewResultArray(result, 0);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), false)) return;
    Array_SetLength(out, int32_t(w.range.count));
    ScopedValue answer;
    // Counts visited elements, so the output follows the walk: a downward range yields its answers
    // in reverse array order.
    int64_t i = 0;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        RValue argv[2];
        argv[0] = element;
        argv[1].InitReal(double(index));
        CallBack(self, other, *w.function, &answer.v, 2, argv);
        StoreElement(out, i++, answer.v);
        return true;
    });
}

BUILTIN(F_ArrayMapExt) {
    result.SetReal(0);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), true)) return;
    ScopedValue answer;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        RValue argv[2];
        argv[0] = element;
        argv[1].InitReal(double(index));
        CallBack(self, other, *w.function, &answer.v, 2, argv);
        // Each answer is stored before the next call, so a callback that looks at the array sees
        // the elements already mapped.
        StoreElement(w.array, index, answer.v);
        return true;
    });
    result.SetReal(double(w.range.count));
}

BUILTIN(F_ArrayCopyWhile) {
    RefArray* out = NewResultArray(result, 0);
    CallbackWalk w;
    if (!ReadCallbackWalk(w, ArgView(argc, args), false)) return;
    Array_SetLength(out, int32_t(w.range.count));
    ScopedValue answer;
    int32_t kept = 0;
    Walk(w.array, w.range, [&](int64_t index, const RValue& element) {
        // The element that fails the test ends the walk and is not stored.
        if (!Test(self, other, *w.function, element, index, &answer.v)) return false;
        StoreElement(out, kept++, element);
        return true;
    });
    Array_SetLength(out, kept);
}

BUILTIN(F_ArrayReduce) {
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0);
    if (!a) return;
    RValue* function = arg.Callable(1);
    if (!function) return;
    // A third argument is taken as the initial value, whatever it is, so offset and length can
    // only be given together with one.
    const bool hasInitial = argc >= 3;
    const ArrayRange range = ReadRange(arg, hasInitial ? 3 : 2, a);
    ScopedValue accumulator;
    int64_t first = 0;
    if (hasInitial) {
        accumulator.v.Assign(args[2]);
    } else {
        // With neither an initial value nor an element there is nothing to start from.
        if (range.count == 0) {
            Script_RuntimeError("array_reduce :: called with both empty array and no initial value");
            return;
        }
        // The first element visited becomes the accumulator and the calls begin at the second.
        // Summing [1, 2, 3] calls the function with (1, 2, 1) and then (3, 3, 2), which gives 6.
        TakeElement(&accumulator.v, a, range.start);
        first = 1;
    }
    ScopedValue element, answer;
    for (int64_t i = first; i < range.count; ++i) {
        const int64_t index = IndexAt(range, i);
        TakeElement(&element.v, a, index);
        RValue argv[3];
        argv[0] = accumulator.v;
        argv[1] = element.v;
        argv[2].InitReal(double(index));
        CallBack(self, other, *function, &answer.v, 3, argv);
        // The new answer becomes the accumulator; the old accumulator lands in answer, where the
        // next CallBack releases it.
        std::swap(accumulator.v, answer.v);
    }
    result.Free();
    result = accumulator.v;  // the reference moves to the result
    // The value now belongs to result, so it is cleared here to keep the scope's end from
    // releasing it.
    accumulator.v.InitUndefined();
}

BUILTIN(F_ArrayCreateExt) {
    ArgView arg(argc, args);
    RValue* function = arg.Callable(1);
    if (!function) return;
    const int32_t size = arg.Int32(0);
    RefArray* out = NewResultArray(result, size);
    ScopedValue answer;
    // The length is read again on each turn, so a negative size makes no call and the loop ends
    // early if the array shrinks.
    for (int32_t i = 0; i < out->length; ++i) {
        RValue argv[1];
        argv[0].InitReal(double(i));
        CallBack(self, other, *function, &answer.v, 1, argv);
        StoreElement(out, i, answer.v);
    }
}

// --- searches ---

namespace {

// Equality within g_CompareEpsilon, used by the searches. The set operations further down match by
// RValue_Hash instead.
bool Equal(const RValue& a, const RValue& b) { return RValue_Compare(a, b, g_CompareEpsilon, false) == 0; }

// The index of the first element of the range equal to value, or -1.
int64_t FindValue(const ArgView& arg) {
    RefArray* a = arg.Array(0);
    if (!a) return -1;
    const ArrayRange range = ReadRange(arg, 2, a);
    for (int64_t i = 0; i < range.count; ++i) {
        const int64_t index = IndexAt(range, i);
        if (Equal(a->elements[index], arg[1])) return index;
    }
    return -1;
}

}  // namespace

BUILTIN(F_ArrayGetIndex) {
    // The -1 is already in place if an error leaves the argument reads inside FindValue.
    result.SetReal(-1);
    result.SetReal(double(FindValue(ArgView(argc, args))));
}

BUILTIN(F_ArrayContains) {
    result.SetBool(false);
    result.SetBool(FindValue(ArgView(argc, args)) >= 0);
}

BUILTIN(F_ArrayContainsExt) {
    result.SetBool(false);
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0);
    if (!a) return;
    RefArray* values = arg.Array(1);
    if (!values) return;
    const bool all = argc > 2 ? arg.Bool(2) : false;
    const ArrayRange range = ReadRange(arg, 3, a);
    auto inRange = [&](const RValue& v) {
        for (int64_t i = 0; i < range.count; ++i)
            if (Equal(a->elements[IndexAt(range, i)], v)) return true;
        return false;
    };
    // An empty list of wanted values answers true in both modes, even when the range is empty.
    if (values->length == 0) {
        result.SetBool(true);
        return;
    }
    if (all) {
        // Every wanted value has to turn up somewhere in the range; the first one missing leaves
        // the false set at the start.
        for (int32_t j = 0; j < values->length; ++j)
            if (!inRange(values->elements[j])) return;
        result.SetBool(true);
        return;
    }
    // Without the all flag a single match between the range and the wanted values is enough.
    for (int64_t i = 0; i < range.count; ++i) {
        const RValue& element = a->elements[IndexAt(range, i)];
        for (int32_t j = 0; j < values->length; ++j) {
            if (Equal(element, values->elements[j])) {
                result.SetBool(true);
                return;
            }
        }
    }
}

// --- reordering ---

BUILTIN(F_ArrayReverse) {
    RefArray* out = NewResultArray(result, 0);
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0);
    if (!a) return;
    const ArrayRange range = ReadRange(arg, 1, a);
    Array_SetLength(out, int32_t(range.count));
    // The loop fills out from its last slot backwards: with 3 elements the first one visited goes
    // to slot 2. A downward range, walked from the high end, therefore comes out in ascending
    // array order.
    GCOwnerScope scope(out->holder);
    for (int64_t i = 0; i < range.count; ++i)
        out->elements[range.count - 1 - i].Assign(a->elements[IndexAt(range, i)]);
}

BUILTIN(F_ArrayReverseExt) {
    result.SetReal(0);
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0, true);
    if (!a) return;
    const ArrayRange range = ReadRange(arg, 1, a);
    // Works on the block from its lowest index; reversing it gives the same contents whichever way
    // the range walks.
    RValue* block = a->elements + range.Low();
    // With 5 elements this swaps 0 with 4 and 1 with 3 and leaves the middle one alone. An empty
    // range starts with j at -1 and swaps nothing.
    for (int64_t i = 0, j = range.count - 1; i < j; ++i, --j) SwapValues(block, uint32_t(i), uint32_t(j));
    if (range.count > 1) RefArray_ElementsMoved(a);
    result.SetReal(double(range.count));
}

BUILTIN(F_ArrayShuffle) {
    RefArray* out = NewResultArray(result, 0);
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0);
    if (!a) return;
    const ArrayRange range = ReadRange(arg, 1, a);
    Array_SetLength(out, int32_t(range.count));
    {
        GCOwnerScope scope(out->holder);
        // Copied in ascending order from Low(), as the walk direction has no meaning for a
        // shuffle. The source array stays as it was.
        for (int64_t i = 0; i < range.count; ++i) out->elements[i].Assign(a->elements[range.Low() + i]);
    }
    ShuffleBlock(out->elements, range.count);
}

BUILTIN(F_ArrayShuffleExt) {
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0, true);
    if (!a) return;
    const ArrayRange range = ReadRange(arg, 1, a);
    ShuffleBlock(a->elements + range.Low(), range.count);
    if (range.count > 1) RefArray_ElementsMoved(a);
}

BUILTIN(F_ArraySort) {
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0, true);
    if (!a) return;
    // A boolean selects a built-in order, true for ascending; other values must be callable. The
    // boolean is held in the real field, hence the test against 0.5.
    if (arg.Kind(1) == VALUE_BOOL) {
        SortElements(a, arg[1].real > 0.5 ? ArraySort_Ascending : ArraySort_Descending);
        return;
    }
    RValue* function = arg.Callable(1);
    if (!function) return;
    // Must be in place before SortElements starts and last until it returns, since
    // ArraySort_CallComparator takes the function from the top of the stack.
    SortContextScope context(*function, self, other);
    SortElements(a, ArraySort_CallComparator);
}

// --- set operations ---

BUILTIN(F_ArrayUnique) {
    RefArray* out = NewResultArray(result, 0);
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0);
    if (!a) return;
    const ArrayRange range = ReadRange(arg, 1, a);
    Array_SetLength(out, int32_t(range.count));
    // Holds the hashes met so far. An element is kept when its hash is new, so the first
    // occurrence wins: [3, 1, 3, 2, 1] becomes [3, 1, 2].
    std::unordered_set<uint32_t> seen;
    int32_t kept = 0;
    {
        GCOwnerScope scope(out->holder);
        for (int64_t i = 0; i < range.count; ++i) {
            const RValue& element = a->elements[IndexAt(range, i)];
            if (seen.insert(RValue_Hash(element)).second) out->elements[kept++].Assign(element);
        }
    }
    Array_SetLength(out, kept);
}

BUILTIN(F_ArrayUniqueExt) {
    result.SetReal(0);
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0, true);
    if (!a) return;
    const ArrayRange range = ReadRange(arg, 1, a);
    std::unordered_set<uint32_t> seen;
    int64_t kept = 0;
    ScopedValue element;
    for (int64_t i = 0; i < range.count; ++i) {
        TakeElement(&element.v, a, IndexAt(range, i));
        // Kept elements are packed to the front of the walk, over positions already read. [3, 1,
        // 3, 2] becomes [3, 1, 2, 2] with the answer 3; the length does not change.
        if (seen.insert(RValue_Hash(element.v)).second) StoreElement(a, IndexAt(range, kept++), element.v);
    }
    result.SetReal(double(kept));
}

namespace {

// Checks that every argument is an array; false after the error.
bool AllArrays(const char* name, int32_t argc, RValue* args) {
    // Also serves as the way to raise this error: the set operations call it with too few
    // arguments just for the message, before result is touched.
    if (argc < 2) {
        Script_RuntimeError("%s :: needs at least 2 arguments to operate on", name);
        return false;
    }
    for (int32_t i = 0; i < argc; ++i)
        if (!Arg_GetArray(args, i, false)) return false;
    return true;
}

}  // namespace

BUILTIN(F_ArrayUnion) {
    if (argc < 2) {
        AllArrays("array_union", argc, args);
        return;
    }
    RefArray* out = NewResultArray(result, 0);
    if (!AllArrays("array_union", argc, args)) return;
    std::unordered_set<uint32_t> seen;
    // Points at the elements inside the source arrays, so the final size is known before out is
    // resized. Those arrays must not change until the copies below are made.
    std::vector<const RValue*> picked;
    for (int32_t k = 0; k < argc; ++k) {
        const RefArray* a = args[k].arr;
        for (int32_t i = 0; i < a->length; ++i)
            if (seen.insert(RValue_Hash(a->elements[i])).second) picked.push_back(&a->elements[i]);
    }
    Array_SetLength(out, int32_t(picked.size()));
    GCOwnerScope scope(out->holder);
    // Filled from the last slot down, yet each element keeps its slot, so out lists the values in
    // the order they were first met.
    for (size_t i = picked.size(); i-- > 0;) out->elements[i].Assign(*picked[i]);
}

BUILTIN(F_ArrayIntersection) {
    if (argc < 2) {
        AllArrays("array_intersection", argc, args);
        return;
    }
    RefArray* out = NewResultArray(result, 0);
    if (!AllArrays("array_intersection", argc, args)) return;
    // Maps a hash to the number of the last argument array in an unbroken chain from argument 1.
    // Array k raises only entries standing at k - 1, so a repeat within one array counts once and
    // a value missing from one array cannot catch up. For [1, 2, 3], [2, 3] and [3, 3], only 3
    // reaches 2.
    std::unordered_map<uint32_t, int32_t> counters;
    // The intersection cannot hold more values than the shortest array has, which limits the size
    // reserved for out.
    int32_t bound = INT32_MAX;
    for (int32_t k = 1; k < argc; ++k) {
        const RefArray* a = args[k].arr;
        bound = std::min(bound, a->length);
        for (int32_t i = 0; i < a->length; ++i) {
            const uint32_t key = RValue_Hash(a->elements[i]);
            if (k == 1) {
                counters[key] = 1;
            } else {
                auto it = counters.find(key);
                if (it != counters.end() && it->second == k - 1) it->second = k;
            }
        }
    }
    const RefArray* first = args[0].arr;
    Array_SetLength(out, std::min(bound, first->length));
    int32_t kept = 0;
    GCOwnerScope scope(out->holder);
    for (int32_t i = 0; i < first->length && kept < out->length; ++i) {
        auto it = counters.find(RValue_Hash(first->elements[i]));
        if (it == counters.end() || it->second != argc - 1) continue;
        // Marks the value as emitted, so a repeat of it in the first array is skipped.
        it->second = -1;
        out->elements[kept++].Assign(first->elements[i]);
    }
    Array_SetLength(out, kept);
}

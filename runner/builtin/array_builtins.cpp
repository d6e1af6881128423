// Array built-ins: element access, shape, copying and comparison.
#include "runner/builtin/array_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"

namespace {

// Compiled code passes the address of a variable for the forms that write in place.
RValue* FollowPointer(RValue* value) {
    if (value->Kind() == VALUE_PTR && value->ptr) return static_cast<RValue*>(value->ptr);
    return value;
}

bool IsArrayValue(const RValue* value) { return value->Kind() == VALUE_ARRAY; }

RefArray* NewOwnedArray(int32_t length) {
    RefArray* a = RefArray_New();
    a->owner = g_CurrentArrayOwner;
    if (length > 0) RefArray_Resize(a, length);
    return a;
}

// Truncation of a real index or count that NaN or an infinity cannot make undefined.
int64_t TruncateIndex(double d) {
    if (std::isnan(d)) return 0;
    constexpr double kLimit = 4.0e18;
    return int64_t(std::clamp(d, -kLimit, kLimit));
}

void ClearIndexError() { g_ArrayIndexError.pending = false; }

// Raises fmt with the index and length of a pending index error; true when one was pending.
bool RaiseIndexError(const char* fmt) {
    if (!g_ArrayIndexError.pending) return false;
    g_ArrayIndexError.pending = false;
    Script_RuntimeError(fmt, g_ArrayIndexError.index, g_ArrayIndexError.length);
    return true;
}

// Reads element index (read mode: accessors give their getter's value; raw gives the stored value).
void ReadElement(RValue* result, RValue* arrayValue, QZObjectBase* self, int32_t index, bool raw) {
    ClearIndexError();
    RefArray* a = arrayValue->arr;
    if (raw) {
        if (index >= 0 && index < a->length) {
            result->Assign(a->elements[index]);
        } else {
            g_ArrayIndexError = {true, index, 0, a->length, -1};
        }
        return;
    }
    if (!RValue_GetElementOrProperty(result, arrayValue, self, index, false, false)) result->SetUndefined();
}

// Writes value at index through the runtime's element writer, as the array's own owner so that
// the write does not copy.
void WriteElement(RValue* arrayValue, const RValue* value, QZObjectBase* self, int32_t index) {
    ArrayOwnerScope owner(arrayValue->arr->owner);
    ClearIndexError();
    RefArray_SetElement(arrayValue, value, self, index);
}

// array_get_2D and the set forms: the names their messages use.
struct TwoDNames {
    const char* takes;
    const char* notArray;
    const char* notInnerArray;
    const char* outOfRange;
    int32_t argumentCount;
};

// The checks shared by the 2D forms: the outer array value, or null after an error (or, for
// array_set_2D, an array value without a record).
RValue* TwoDOuter(const TwoDNames& names, int32_t argc, RValue* args, bool silentWithoutRecord) {
    if (argc < 1) {
        Script_RuntimeError("%s", names.notArray);
        return nullptr;
    }
    RValue* outer = FollowPointer(&args[0]);
    if (!IsArrayValue(outer)) {
        Script_RuntimeError("%s", names.notArray);
        return nullptr;
    }
    if (!outer->arr && silentWithoutRecord) return nullptr;
    if (argc != names.argumentCount || !outer->arr) {
        Script_RuntimeError("%s", names.takes);
        return nullptr;
    }
    return outer;
}

// Element index1 of the outer array in write mode (grown, and made an array when it is not one);
// null after an error.
RValue* TwoDInnerForWrite(const TwoDNames& names, RValue* outer, QZObjectBase* self, int32_t index1) {
    ArrayOwnerScope owner(outer->arr->owner);
    ClearIndexError();
    RValue cell;
    cell.InitUndefined();
    RValue_GetElementOrProperty(&cell, outer, self, index1, true, true);
    if (RaiseIndexError(names.outOfRange)) return nullptr;
    RValue* inner = cell.Kind() == VALUE_PTR ? static_cast<RValue*>(cell.ptr) : nullptr;
    cell.bits = 0;
    cell.kind = VALUE_UNDEFINED;
    if (!inner || !IsArrayValue(inner)) {
        Script_RuntimeError("%s", names.notInnerArray);
        return nullptr;
    }
    return inner;
}

void TwoDSet(const TwoDNames& names, RValue& result, QZObjectBase* self, int32_t argc, RValue* args, int mode) {
    // mode 0: plain, 1: pre (result is the value stored), 2: post (result is the old value)
    RValue* outer = TwoDOuter(names, argc, args, mode == 0);
    if (!outer) return;
    const int32_t index1 = Arg_GetInt32(args, 1);
    const int32_t index2 = Arg_GetInt32(args, 2);
    RValue* inner = TwoDInnerForWrite(names, outer, self, index1);
    if (!inner) return;
    // The new inner array is reached through the outer one: writes go into it directly.
    ArrayOwnerScope owner(inner->arr->owner);
    if (mode == 2) {
        ReadElement(&result, inner, self, index2, false);
        if (RaiseIndexError(names.outOfRange)) return;
    }
    WriteElement(inner, &args[3], self, index2);
    if (RaiseIndexError(names.outOfRange)) return;
    if (mode == 1) result.Assign(args[3]);
}

// Checks shared by array_set and its pre and post forms; the target array value or null.
RValue* SetTarget(const char* name, int32_t argc, RValue* args) {
    RValue* target = argc > 0 ? FollowPointer(&args[0]) : nullptr;
    if (argc == 3 && target && IsArrayValue(target) && target->arr) return target;
    if (target && IsArrayValue(target)) Script_RuntimeError("%s :: takes 3 arguments", name);
    else Script_RuntimeError("%s :: argument 0 is not an array", name);
    return nullptr;
}

// The pairs being compared by RefArray_Compare on this thread: an array that contains itself
// compares equal where the walk comes back to a pair already open.
thread_local std::vector<std::pair<RefArray*, RefArray*>> t_OpenComparisons;

}  // namespace

// --- direct entries ---

void Array_Get(RValue* result, RValue* value, int32_t index, bool raw) {
    value = FollowPointer(value);
    if (!IsArrayValue(value) || !value->arr) {
        result->SetUndefined();
        return;
    }
    ReadElement(result, value, nullptr, index, raw);
    RaiseIndexError("array_get :: Index [%d] out of range [%d]");
}

void Array_SetLength(RefArray* array, int32_t length) {
    if (!array) return;
    RefArray_Resize(array, std::max(length, 0));
}

int32_t RefArray_Compare(RefArray* a, RefArray* b) {
    if (a == b) return 0;
    const int32_t la = a ? a->length : 0;
    const int32_t lb = b ? b->length : 0;
    if (la != lb) return la < lb ? -1 : 1;
    for (const auto& open : t_OpenComparisons)
        if (open.first == a && open.second == b) return 0;
    t_OpenComparisons.emplace_back(a, b);
    struct Close {
        ~Close() { t_OpenComparisons.pop_back(); }
    } close;
    for (int32_t i = 0; i < la; ++i) {
        const RValue& x = a->elements[i];
        const RValue& y = b->elements[i];
        int32_t c;
        if (x.Kind() == VALUE_ARRAY && y.Kind() == VALUE_ARRAY) c = RefArray_Compare(x.arr, y.arr);
        else c = RValue_Compare(x, y, g_CompareEpsilon, false);
        if (c != 0) return c;
    }
    return 0;
}

// --- shape ---

BUILTIN(F_ArrayLength) {
    int32_t n = 0;
    if (argc > 0 && IsArrayValue(&args[0]) && args[0].arr) n = args[0].arr->length;
    result.SetRealFromInt(n);
}

BUILTIN(F_ArrayLength2d) {
    result.SetReal(0);
    if (argc < 1 || !IsArrayValue(&args[0]) || !args[0].arr) return;
    const int32_t index = ArgView(argc, args).Int32(1);
    RefArray* a = args[0].arr;
    if (index < 0 || index >= a->length) return;
    const RValue& element = a->elements[index];
    if (IsArrayValue(&element) && element.arr) result.SetRealFromInt(element.arr->length);
}

BUILTIN(F_ArrayHeight2d) {
    int32_t n = 0;
    if (argc == 1 && IsArrayValue(&args[0]) && args[0].arr) n = args[0].arr->length;
    result.SetRealFromInt(n);
}

// --- element access ---

namespace {
void ArrayGetGeneral(RValue& result, QZObjectBase* self, int32_t argc, RValue* args);
}

BUILTIN(F_ArrayGet) {
    // The usual read: an array value, a real index in range, an element that is no accessor.
    // It does what the general read below does for it: the pending error is cleared, an array
    // without an owner takes the current one, and the element is copied.
    if (argc == 2 && args[0].kind == VALUE_ARRAY && args[0].arr && args[1].kind == VALUE_REAL) {
        RefArray* a = args[0].arr;
        const int32_t index = ArgView(argc, args).Int32(1);
        if (uint32_t(index) < uint32_t(a->length)) {
            const RValue& element = a->elements[index];
            const uint32_t kind = element.Kind();
            if (kind != VALUE_OBJECT && kind != VALUE_ACCESSOR) {
                ClearIndexError();
                if (!a->owner) a->owner = g_CurrentArrayOwner;
                result.Assign(element);
                return;
            }
        }
    }
    ArrayGetGeneral(result, self, argc, args);
}

namespace {
// Every other read, out of line so that the usual one above stays a leaf.
[[gnu::noinline]] void ArrayGetGeneral(RValue& result, QZObjectBase* self, int32_t argc, RValue* args) {
    ArgView arg(argc, args);
    RValue* value = FollowPointer(&arg[0]);
    if (!IsArrayValue(value)) {
        Script_RuntimeError("array_get :: argument 0 is not an array %d(%08x)", int32_t(value->kind), value->kind);
        return;
    }
    if (!value->arr) {
        Script_RuntimeError("array_get :: takes 2 arguments");
        return;
    }
    const int32_t index = arg.Int32(1);
    const bool raw = argc > 2 ? arg.Bool(2) : false;
    ReadElement(&result, value, self, index, raw);
    RaiseIndexError("array_get :: Index [%d] out of range [%d]");
}
}  // namespace

BUILTIN(F_ArraySet) {
    RValue* target = SetTarget("array_set", argc, args);
    if (!target) return;
    const int32_t index = Arg_GetInt32(args, 1);
    WriteElement(target, &args[2], self, index);
    RaiseIndexError("array_set :: variable Index [%d] out of range [%d]");
}

BUILTIN(F_ArraySetPre) {
    RValue* target = SetTarget("array_set_pre", argc, args);
    if (!target) return;
    const int32_t index = Arg_GetInt32(args, 1);
    WriteElement(target, &args[2], self, index);
    if (RaiseIndexError("array_set_pre :: variable Index [%d] out of range [%d]")) return;
    result.Assign(args[2]);
}

BUILTIN(F_ArraySetPost) {
    RValue* target = SetTarget("array_set_post", argc, args);
    if (!target) return;
    const int32_t index = Arg_GetInt32(args, 1);
    ReadElement(&result, target, self, index, false);
    if (RaiseIndexError("array_set_post :: variable Index [%d] out of range [%d]")) return;
    WriteElement(target, &args[2], self, index);
    RaiseIndexError("array_set_post :: variable Index [%d] out of range [%d]");
}

BUILTIN(F_ArrayGet2D) {
    static const TwoDNames names = {"array_get_2D :: takes 3 arguments", "array_get_2D :: argument 0 is not an array",
                                    "array_get_2D :: first referenced entry is not an array",
                                    "array_get_2d :: variable Index [%d] out of range [%d]", 3};
    RValue* outer = TwoDOuter(names, argc, args, false);
    if (!outer) return;
    const int32_t index1 = Arg_GetInt32(args, 1);
    const int32_t index2 = Arg_GetInt32(args, 2);
    RValue inner;
    inner.InitUndefined();
    {
        ArrayOwnerScope owner(outer->arr->owner);
        ReadElement(&inner, outer, self, index1, false);
    }
    struct FreeInner {
        RValue* v;
        ~FreeInner() { v->Free(); }
    } freeInner{&inner};
    if (RaiseIndexError(names.outOfRange)) return;
    if (!IsArrayValue(&inner) || !inner.arr) {
        Script_RuntimeError("%s", names.notInnerArray);
        return;
    }
    ReadElement(&result, &inner, self, index2, false);
    RaiseIndexError(names.outOfRange);
}

BUILTIN(F_ArraySet2D) {
    static const TwoDNames names = {"array_set_2d :: takes 4 arguments", "array_set_2d :: argument 0 is not an array",
                                    "array_set_2D :: first referenced entry is not an array",
                                    "array_set_2d :: variable Index [%d] out of range [%d]", 4};
    TwoDSet(names, result, self, argc, args, 0);
}

BUILTIN(F_ArraySet2DPre) {
    static const TwoDNames names = {"array_set_2d_pre :: takes 4 arguments",
                                    "array_set_2d_pre :: argument 0 is not an array",
                                    "array_set_2D_pre :: first referenced entry is not an array",
                                    "array_set_2d_pre :: variable Index [%d] out of range [%d]", 4};
    TwoDSet(names, result, self, argc, args, 1);
}

BUILTIN(F_ArraySet2DPost) {
    static const TwoDNames names = {"array_set_2d_post :: takes 4 arguments",
                                    "array_set_2d_post :: argument 0 is not an array",
                                    "array_set_2D_post :: first referenced entry is not an array",
                                    "array_set_2d_post :: variable Index [%d] out of range [%d]", 4};
    TwoDSet(names, result, self, argc, args, 2);
}

// --- making and changing ---

BUILTIN(F_ArrayCreate) {
    const int32_t size = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    RefArray* a = NewOwnedArray(size);
    if (argc > 1 && a->length > 0) {
        GCOwnerScope scope(a->holder);
        // From the last index down: the elements were made as zero bytes, so nothing to release.
        for (int32_t i = a->length - 1; i >= 0; --i) a->elements[i].CopyInto(args[1]);
    }
    result.Free();
    RValue_InitArray(&result, a);
}

BUILTIN(F_ArrayResize) {
    ArgView arg(argc, args);
    RefArray* a = arg.Array(0, true);
    if (!a) return;
    Array_SetLength(a, arg.Int32(1));
}

namespace {
// The general push and pop: out of line, so that the usual cases below stay leaves.
[[gnu::noinline]] void PushGeneral(int32_t argc, RValue* args) {
    RefArray* a = ArgView(argc, args).Array(0, true);
    if (!a || argc < 2) return;
    const int32_t k = argc - 1;
    const int32_t old = a->length;
    if (int64_t(old) + k > INT32_MAX) return;
    RefArray_Resize(a, old + k);
    if (a->length != old + k) return;  // storage refused
    GCOwnerScope scope(a->holder);
    for (int32_t i = k - 1; i >= 0; --i) a->elements[old + i].Assign(args[1 + i]);
}

[[gnu::noinline]] void PopGeneral(RValue& result, int32_t argc, RValue* args) {
    RefArray* a = ArgView(argc, args).Array(0, true);
    if (!a || a->length == 0) return;
    RValue& last = a->elements[a->length - 1];
    result.Free();
    result = last;  // the reference moves to the result
    last.InitReal(0);
    RefArray_Resize(a, a->length - 1);
}
}  // namespace

BUILTIN(F_ArrayPush) {
    // One value that holds no reference, onto a plain array whose storage has room: stored
    // without the resize, and without the owner scope, which only matters to the collector's
    // report of a reference taken.
    if (argc == 2 && args[0].kind == VALUE_ARRAY && args[0].arr && !Kind_IsRef(args[1].kind) &&
        args[1].Kind() != VALUE_PTR) {
        RefArray* a = args[0].arr;
        const int32_t old = a->length;
        if (!a->IsImmutable() && old < a->room) {
            RValue& slot = a->elements[old];
            slot.bits = args[1].bits;
            slot.flags = args[1].flags;
            slot.kind = args[1].kind;
            a->length = old + 1;
            return;
        }
    }
    PushGeneral(argc, args);
}

BUILTIN(F_ArrayPop) {
    // A plain array keeping its storage (at most twice what is left, as the resize would judge
    // it), and a result holding nothing to release (the usual preset): the last value moves to
    // the result and only the length changes.
    const bool resultHoldsNothing = !((REF_OR_PTR_KIND_MASK >> (result.kind & 31)) & 1u);
    if (argc >= 1 && args[0].kind == VALUE_ARRAY && args[0].arr && resultHoldsNothing) {
        RefArray* a = args[0].arr;
        const int32_t left = a->length - 1;
        if (!a->IsImmutable() && left > 0 && a->room > 0 &&
            size_t(a->room) * sizeof(RValue) / 2 <= size_t(left) * sizeof(RValue)) {
            RValue& last = a->elements[left];
            result = last;  // the reference moves to the result
            last.InitReal(0);
            a->length = left;
            return;
        }
    }
    PopGeneral(result, argc, args);
}

BUILTIN(F_ArrayShift) {
    RefArray* a = ArgView(argc, args).Array(0, true);
    if (!a || a->length == 0) return;
    result.Free();
    result = a->elements[0];
    std::memmove(static_cast<void*>(a->elements), a->elements + 1, size_t(a->length - 1) * sizeof(RValue));
    a->elements[a->length - 1].InitReal(0);
    RefArray_ElementsMoved(a);
    RefArray_Resize(a, a->length - 1);
}

BUILTIN(F_ArrayInsert) {
    if (argc < 3) {
        Script_RuntimeError("array_insert :: takes at least 3 arguments.");
        return;
    }
    RefArray* a = Arg_GetArray(args, 0, true);
    if (!a) return;
    const int32_t length = a->length;
    int64_t index = std::max<int64_t>(Arg_GetInt32(args, 1), -int64_t(length));
    if (index < 0) index += length;
    const int32_t k = argc - 2;
    const int64_t newLength = std::max<int64_t>(length, index) + k;
    if (newLength > INT32_MAX) return;  // not representable: nothing is inserted
    RefArray_Resize(a, int32_t(newLength));
    if (a->length != newLength) return;
    if (index < length) {
        RValue* at = a->elements + index;
        std::memmove(static_cast<void*>(at + k), at, size_t(length - index) * sizeof(RValue));
        for (int32_t i = 0; i < k; ++i) at[i].InitReal(0);
        RefArray_ElementsMoved(a);
    }
    GCOwnerScope scope(a->holder);
    for (int32_t i = k - 1; i >= 0; --i) a->elements[index + i].Assign(args[2 + i]);
}

BUILTIN(F_ArrayDelete) {
    RefArray* a = ArgView(argc, args).Array(0, true);
    if (!a) return;
    if (argc < 3) {
        Script_RuntimeError("array_delete :: takes 3 arguments.");
        return;
    }
    const int32_t length = a->length;
    const double number = Arg_GetReal(args, 2);
    // The removed block is the walk of the range rule, taken in index order.
    const ArrayRange range = ArrayRange_Compute(length, Arg_GetReal(args, 1), number);
    int64_t low = range.Low();
    int64_t high = low + range.count;  // one past the block
    low = std::max<int64_t>(low, 0);
    high = std::min<int64_t>(high, length);
    if (high <= low) return;
    for (int64_t i = low; i < high; ++i) a->elements[i].Free();
    std::memmove(static_cast<void*>(a->elements + low), a->elements + high, size_t(length - high) * sizeof(RValue));
    const int32_t newLength = int32_t(length - (high - low));
    for (int32_t i = newLength; i < length; ++i) a->elements[i].InitReal(0);
    RefArray_ElementsMoved(a);
    RefArray_Resize(a, newLength);
}

BUILTIN(F_ArrayCopy) {
    if (argc != 5) {
        Script_RuntimeError("array_copy :: takes 5 arguments");
        return;
    }
    RefArray* dest = Arg_GetArray(args, 0, true);
    if (!dest) return;
    const double destIndex = Arg_GetReal(args, 1);
    RefArray* src = Arg_GetArray(args, 2, false);
    if (!src) return;
    const ArrayRange range = ArrayRange_Compute(src->length, Arg_GetReal(args, 3), Arg_GetReal(args, 4));
    int64_t to = std::max<int64_t>(TruncateIndex(destIndex), -int64_t(dest->length));
    if (to < 0) to += dest->length;
    if (range.count == 0) return;
    if (to + range.count > INT32_MAX) return;  // not representable: nothing is copied
    // The walked elements are taken before any write, so a copy within one array reads the
    // source as it was even where the ranges overlap.
    std::vector<RValue> taken(size_t(range.count));
    for (int64_t i = 0; i < range.count; ++i) taken[size_t(i)].CopyInto(src->elements[range.start + i * range.step]);
    const int32_t needed = int32_t(to + range.count);
    if (needed > dest->length) RefArray_Resize(dest, needed);
    if (dest->length >= needed) {
        GCOwnerScope scope(dest->holder);
        for (int64_t i = range.count - 1; i >= 0; --i) dest->elements[to + i].Assign(taken[size_t(i)]);
    }
    for (RValue& v : taken) v.Free();
}

// --- ends and joins ---

BUILTIN(F_ArrayFirst) {
    RefArray* a = ArgView(argc, args).Array(0);
    if (a && a->length > 0) result.Assign(a->elements[0]);
}

BUILTIN(F_ArrayLast) {
    RefArray* a = ArgView(argc, args).Array(0);
    if (a && a->length > 0) result.Assign(a->elements[a->length - 1]);
}

BUILTIN(F_ArrayConcat) {
    if (argc < 2) {
        Script_RuntimeError("array_concat :: needs at least 2 arguments to operate on");
        return;
    }
    RefArray* out = NewOwnedArray(0);
    result.Free();
    RValue_InitArray(&result, out);
    int64_t total = 0;
    for (int32_t i = 0; i < argc; ++i) {
        RefArray* a = Arg_GetArray(args, i, false);
        if (!a) return;
        total += a->length;
    }
    if (total == 0 || total > INT32_MAX) return;
    RefArray_Resize(out, int32_t(total));
    if (out->length != total) return;
    GCOwnerScope scope(out->holder);
    int64_t at = total;
    for (int32_t i = argc - 1; i >= 0; --i) {
        RefArray* a = args[i].arr;
        for (int32_t j = a->length - 1; j >= 0; --j) out->elements[--at].CopyInto(a->elements[j]);
    }
}

BUILTIN(F_ArrayEquals) {
    if (argc != 2) {
        Script_RuntimeError("array_equals :: takes 2 arguments");
        return;
    }
    RefArray* a = Arg_GetArray(args, 0, false);
    if (!a) return;
    RefArray* b = Arg_GetArray(args, 1, false);
    if (!b) return;
    result.SetBool(RefArray_Compare(a, b) == 0);
}

BUILTIN(F_ArraySetOwner) {
    g_CurrentArrayOwner = reinterpret_cast<const void*>(intptr_t(ArgView(argc, args).Int64(0)));
}

// --- the range rule ---

ArrayRange ArrayRange_Compute(int32_t length, double offset, double count) {
    ArrayRange r{0, 0, 1};
    const int64_t L = length;
    int64_t start;
    if (std::isnan(offset)) start = 0;
    else if (offset >= 0) start = TruncateIndex(std::min(offset, double(L)));
    else start = TruncateIndex(std::max(offset + double(L), 0.0));
    r.start = start;
    if (std::isnan(count)) count = 0;
    double limit;
    if (count >= 0) {
        r.step = 1;
        limit = double(L - start);
    } else {
        r.step = -1;
        count = -count;
        limit = double(start + 1);
    }
    r.count = std::max<int64_t>(0, TruncateIndex(std::min(count, limit)));
    // An offset at or past the end with a downward walk starts one past the last element: that
    // missing element is skipped, so the walk visits one fewer.
    if (r.step < 0 && r.start >= L && r.count > 0) {
        r.start = L - 1;
        --r.count;
    }
    return r;
}

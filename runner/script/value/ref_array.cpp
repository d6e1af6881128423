// Copy-on-write arrays and the element operations of compiled code, the interpreter and variable
// access; also the repetition of a string.
#include "runner/script/value/ref_array.h"

#include <new>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_string.h"

ArrayIndexError g_ArrayIndexError = {false, 0, 0, 0, -1};
QZObjectBase* g_CurrentArrayOwnerObject = nullptr;

namespace {

// New arrays are reported against the container being written, or the global container.
QZObjectBase* BarrierContainer() {
    QZObjectBase* top = GCOwnerStack_Top();
    return top ? top : GC_GlobalContainer();
}

void SetIndexError(int32_t index, int32_t length) {
    g_ArrayIndexError = {true, index, 0, length, -1};
}

// The bytes the storage block can hold (it holds length elements at least): the record's note
// when it has one, else measured and noted.
size_t StorageRoom(RefArray* array) {
    if (array->room > 0) return size_t(array->room) * sizeof(RValue);
    const size_t bytes = MemoryManager::BlockSizeAtLeast(array->elements, size_t(array->length) * sizeof(RValue));
    // Noted only when the note gives the same byte count back.
    if (bytes % sizeof(RValue) == 0 && bytes / sizeof(RValue) <= size_t(INT32_MAX))
        array->room = int32_t(bytes / sizeof(RValue));
    return bytes;
}

// Makes count elements the number 0 (all-zero bytes). A few are written in place: the usual new
// array is small, and a call to clear it would cost more than the clearing.
void ZeroElements(RValue* first, int32_t count) {
    static_assert(VALUE_REAL == 0, "the number 0 must be all-zero bytes");
    if (count <= 8) {
        for (int32_t i = 0; i < count; ++i) first[i].InitReal(0);
        return;
    }
    std::memset(static_cast<void*>(first), 0, size_t(count) * sizeof(RValue));
}

// Whether growing to index + 1 elements is representable: the length is an int32.
bool CanGrowTo(int32_t index) { return index >= 0 && index < INT32_MAX; }

bool HoldsAccessor(const RValue& v) {
    uint32_t k = v.Kind();
    return (k == VALUE_OBJECT || k == VALUE_ACCESSOR) && v.obj && v.obj->IsAccessor();
}

// Replaces the value's payload by a new empty array owned by the current context; the value's
// attribute flags stay with the cell.
RefArray* ReplaceWithNewArray(RValue* value) {
    uint32_t flags = value->flags & ~FLAG_OWNS_POINTER;
    value->Free();
    RefArray* a = RefArray_New();
    a->owner = g_CurrentArrayOwner;
    RValue_InitArray(value, a);
    value->flags = flags;
    GC_WriteBarrier(BarrierContainer(), a->holder);
    return a;
}

// A write from a context that does not own a shared array writes into a private copy.
// anyCount: copy even when this value holds the only reference.
RefArray* CopyIfNotOwned(RValue* value, bool anyCount) {
    RefArray* a = value->arr;
    if (!g_CopyOnWriteEnabled || a->owner == g_CurrentArrayOwner) return a;
    if (!anyCount && a->count == 1) return a;
    RefArray* copy = RefArray_NewCopy(a, g_CurrentArrayOwner, 0, INT32_MAX);
    value->arr = copy;
    GC_WriteBarrier(BarrierContainer(), copy->holder);
    return copy;
}

void GiveOwner(RefArray* a) {
    if (a && !a->owner) a->owner = g_CurrentArrayOwner;
}

QZObjectBase* AccessorTarget(QZObjectBase* accessor) {
    const RValue* cell = accessor->GetVariableForRead(0);
    return cell ? static_cast<QZObjectBase*>(cell->ptr) : nullptr;
}

ScriptFunction AccessorRoutine(QZObjectBase* accessor, int32_t variable) {
    const RValue* cell = accessor->GetVariableForRead(variable);
    return cell ? reinterpret_cast<ScriptFunction>(cell->ptr) : nullptr;
}

// The object an accessor's routine runs on: its bound target, else the caller's self.
QZObjectBase* AccessorSelf(QZObjectBase* accessor, QZObjectBase* self) {
    QZObjectBase* target = AccessorTarget(accessor);
    if (target) return target;
    if (!self) Script_RuntimeError("Dynamically bound property called with NULL self");
    return self;
}

void CallGetter(RValue* result, QZObjectBase* accessor, QZObjectBase* self, int32_t index) {
    QZObjectBase* runOn = AccessorSelf(accessor, self);
    if (!runOn) return;
    // Seam: a bound target that is one of the runtime's own prototype objects reads nothing.
    // The prototypes arrive with the object protocol.
    ScriptFunction getter = AccessorRoutine(accessor, 1);
    if (!getter) {
        Script_RuntimeError("Unable to get property");
        return;
    }
    RValue argument;
    argument.InitInt64(index);
    RValue* arguments[] = {&argument};
    // The getter presets its result to undefined without releasing it.
    result->Free();
    result->InitUndefined();
    getter(runOn, runOn, *result, 1, arguments);
}

struct FreeOnExit {
    RValue* value;
    ~FreeOnExit() { value->Free(); }
};

void CallSetter(QZObjectBase* accessor, const RValue* source, QZObjectBase* self, int32_t index) {
    QZObjectBase* runOn = AccessorSelf(accessor, self);
    if (!runOn) return;
    ScriptFunction setter = AccessorRoutine(accessor, 2);
    if (!setter) {
        Script_RuntimeError("Unable to set property");
        return;
    }
    RValue position, result;
    position.InitInt64(index);
    result.InitUndefined();
    FreeOnExit freeResult{&result};
    // Callees do not own their arguments: the source is passed as it is.
    RValue* arguments[] = {const_cast<RValue*>(source), &position};
    setter(runOn, runOn, result, 2, arguments);
}

}  // namespace

// --- making ---

RefArray* RefArray_New() {
    RefArray* a = GCArrayThing::Make()->array;  // zeroed record: empty, no owner
    a->count = g_CopyOnWriteEnabled ? 1 : 0;
    return a;
}

RefArray* RefArray_NewSized(int32_t n) {
    RefArray* a = RefArray_New();
    // Storage a recycled holder brought with it, its size noted, takes the elements as it is.
    if (n > 0 && n <= a->room) {
        ZeroElements(a->elements, n);
        a->length = n;
        return a;
    }
    RefArray_Resize(a, n);
    return a;
}

RefArray* RefArray_NewCopy(RefArray* source, const void* owner, int32_t start, int32_t n) {
    RefArray* copy = RefArray_New();
    copy->owner = owner;
    int32_t sourceLength = source ? source->length : 0;
    // "All" means the rest of the source from start; elements outside the source read as 0.
    if (n == INT32_MAX) n = int32_t(std::max<int64_t>(0, int64_t(sourceLength) - start));
    RefArray_Resize(copy, n);
    {
        GCOwnerScope scope(copy->holder);
        for (int32_t i = 0; i < copy->length; ++i) {
            int64_t from = int64_t(start) + i;
            if (from >= 0 && from < sourceLength) copy->elements[i].CopyInto(source->elements[from]);
        }
    }
    if (source && g_CopyOnWriteEnabled) --source->count;
    return copy;
}

void RefArray_Resize(RefArray* array, int32_t n) {
    if (n < 0) n = 0;
    const int32_t old = array->length;
    if (n == old) return;
    // 64-bit sizes: at most INT32_MAX elements of 16 bytes.
    const size_t need = size_t(n) * sizeof(RValue);
    if (n < old) {
        // Dropped elements are released while the storage still holds them.
        for (int32_t i = n; i < old; ++i) {
            array->elements[i].Free();
            array->elements[i].InitReal(0);
        }
        // The block is kept while it is at most twice what is needed, so that a run of removals
        // does not move it each time; an empty array holds no storage.
        if (n > 0 && StorageRoom(array) / 2 <= need) {
            array->length = n;
            return;
        }
        auto* storage = static_cast<RValue*>(CodeMain_Realloc(array->elements, need));
        // Refused after the out-of-memory handler returned: the array stays as it was.
        if (!storage && n > 0) return;
        array->elements = storage;
        array->room = 0;  // a new block: measured when next needed
        array->length = n;
        return;
    }
    const size_t room = StorageRoom(array);
    if (room < need) {
        // A first block is made to measure (arrays made at a known size stay that size); a block
        // outgrown is replaced by one half as large again, so appends move it only now and then.
        size_t capacity = room / sizeof(RValue);
        size_t wanted = old == 0 ? size_t(n) : std::max(size_t(n), capacity + capacity / 2);
        wanted = std::min(wanted, size_t(INT32_MAX));
        auto* storage = static_cast<RValue*>(CodeMain_Realloc(array->elements, wanted * sizeof(RValue)));
        if (!storage) return;
        array->elements = storage;
        array->room = 0;
    }
    // New elements are the number 0 (all-zero bytes).
    ZeroElements(array->elements + old, n - old);
    array->length = n;
}

// --- runtime element operations ---

RValue* RValue_GetArrayElement(const RValue* value, int32_t index) {
    if (value->Kind() == VALUE_UNSET) {
        Script_RuntimeError("ARRAY argument is unset");
        return nullptr;
    }
    if (value->Kind() != VALUE_ARRAY || !value->arr) return nullptr;
    RefArray* a = value->arr;
    if (index < 0 || index >= a->length) return nullptr;
    return &a->elements[index];
}

RValue* RValue_MakeArrayWritableSlow(RValue* value, int32_t index) {
    // An append by the owning context while the storage has room: the element past the end
    // becomes the number 0 and the length grows by one, with no resize.
    if (value->Kind() == VALUE_ARRAY && value->arr) {
        RefArray* a = value->arr;
        if (a->owner == g_CurrentArrayOwner && !a->IsImmutable() && index == a->length && CanGrowTo(index) &&
            size_t(index + 1) * sizeof(RValue) <= StorageRoom(a)) {
            RValue* element = &a->elements[index];
            element->InitReal(0);
            a->length = index + 1;
            return element;
        }
    }
    RefArray* a;
    if (value->Kind() != VALUE_ARRAY || !value->arr) {
        a = ReplaceWithNewArray(value);
    } else {
        a = CopyIfNotOwned(value, false);
        GiveOwner(a);
    }
    if (a->IsImmutable()) {
        Script_RuntimeError("Unable to write to immutable array");
        return nullptr;
    }
    if (index >= a->length && CanGrowTo(index)) RefArray_Resize(a, index + 1);
    // Negative, or too large to grow to: no element to write.
    if (index < 0 || index >= a->length) return nullptr;
    return &a->elements[index];
}

bool RValue_GetElementOrProperty(RValue* result, RValue* value, QZObjectBase* self, int32_t index,
                                 bool forWrite, bool grow) {
    if (index == ARRAY_NO_INDEX) {
        if (HoldsAccessor(*value)) {
            RValue_GetThroughAccessor(result, value, self, index);
            return true;
        }
        if (g_CopyOnWriteEnabled && value->Kind() == VALUE_ARRAY) GiveOwner(value->arr);
        result->Assign(*value);
        return true;
    }

    if (value->Kind() != VALUE_ARRAY) {
        if (forWrite) {
            ReplaceWithNewArray(value);
        } else if (HoldsAccessor(*value)) {
            CallGetter(result, value->obj, self, index);
            return true;
        } else {
            Script_RuntimeError("trying to index a variable which is not an array");
            result->Assign(*value);
            return true;
        }
    }

    RefArray* a = value->arr;
    GiveOwner(a);
    if (index >= 0 && a && forWrite && grow) {
        a = CopyIfNotOwned(value, true);
        if (index >= a->length && CanGrowTo(index)) RefArray_Resize(a, index + 1);
    }

    if (a && index >= 0 && index < a->length) {
        RValue* element = &a->elements[index];
        if (!forWrite) {
            if (HoldsAccessor(*element)) CallGetter(result, element->obj, self, index);
            else result->Assign(*element);
            return true;
        }
        if (element->Kind() != VALUE_ARRAY) {
            element->Free();
            RValue_InitArray(element, RefArray_New());
            GC_WriteBarrier(a->holder, element->arr->holder);
        }
        result->Free();
        result->InitPointer(element);
        g_CurrentArrayOwnerObject = a->holder;
        return true;
    }

    SetIndexError(index, a ? a->length : 0);
    result->Free();
    result->InitReal(0);
    return false;
}

int32_t RValue_SetElementOrProperty(RValue* target, const RValue* source, QZObjectBase* self, int32_t index) {
    bool isArray = target->Kind() == VALUE_ARRAY;
    if (HoldsAccessor(*target) || (!isArray && index == ARRAY_NO_INDEX)) {
        RValue_AssignToCell(target, source, self, index);
        return 0;
    }
    if (index == ARRAY_NO_INDEX) {
        if (source->Kind() == VALUE_ARRAY) GiveOwner(source->arr);
        RValue aside = *source;  // the source may be the target itself
        target->Free();
        target->InitUndefined();
        target->CopyInto(aside);
        // The target now holds whatever the source was, not necessarily an array.
        return target->Kind() == VALUE_ARRAY && target->arr ? target->arr->length : 0;
    }

    // Storing a value into its own element: keep it alive while the target turns into an array.
    RValue kept;
    kept.InitUndefined();
    if (source == target && !isArray) {
        kept.CopyInto(*source);
        source = &kept;
    }
    if (!isArray || !target->arr) {
        ReplaceWithNewArray(target);
    } else {
        CopyIfNotOwned(target, false);
    }
    GiveOwner(target->arr);
    int32_t length = RefArray_SetElement(target, source, self, index);
    kept.Free();
    return length;
}

int32_t RefArray_SetElement(RValue* target, const RValue* source, QZObjectBase* self, int32_t index) {
    if (target->Kind() != VALUE_ARRAY || !target->arr) ReplaceWithNewArray(target);
    RefArray* a = target->arr;
    if (a->IsImmutable()) {
        Script_RuntimeError("Unable to write to immutable array");
        return a->length;
    }
    if (index >= a->length) {
        if (!CanGrowTo(index)) {
            SetIndexError(index, a->length);
            return a->length;
        }
        // The source may be an element of this array: find it again after the storage moves.
        uintptr_t begin = reinterpret_cast<uintptr_t>(a->elements);
        uintptr_t at = reinterpret_cast<uintptr_t>(source);
        bool inside = a->elements && at >= begin && at < begin + size_t(a->length) * sizeof(RValue);
        size_t offset = inside ? (at - begin) / sizeof(RValue) : 0;
        RefArray_Resize(a, index + 1);
        if (index >= a->length) return a->length;  // the storage was refused
        if (inside) source = &a->elements[offset];
    }
    if (index < 0) {
        SetIndexError(index, a->length);
        return a->length;
    }
    GCOwnerScope scope(a->holder);
    RValue_AssignToCell(&a->elements[index], source, self, index);
    return a->length;
}

void RValue_AssignToCell(RValue* cell, const RValue* source, QZObjectBase* self, int32_t index) {
    if (HoldsAccessor(*cell)) {
        CallSetter(cell->obj, source, self, index);
        return;
    }
    cell->Assign(*source);
}

void RValue_GetThroughAccessor(RValue* result, const RValue* value, QZObjectBase* self, int32_t index) {
    if (!HoldsAccessor(*value)) {
        result->Assign(*value);
        return;
    }
    CallGetter(result, value->obj, self, index);
    switch (result->Kind()) {
    case VALUE_ARRAY:
        if (result->arr) GC_WriteBarrier(GCOwnerStack_Top(), result->arr->holder);
        break;
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
        GC_WriteBarrier(GCOwnerStack_Top(), result->obj);
        break;
    default:
        break;
    }
}

// --- compiled code ---

RValue* RValue_ArrayElementSlow(RValue* value, int32_t index) {
    // What a read yields after a reported error that returned.
    static RValue nothing;
    if (value->Kind() != VALUE_ARRAY) {
        Script_RuntimeError("trying to index variable that is not an array");
        nothing.InitUndefined();
        return &nothing;
    }
    RefArray* arr = value->arr;
    int32_t length = arr ? arr->length : 0;
    GiveOwner(arr);
    if (index >= 0 && index < length) return &arr->elements[index];
    Script_RuntimeError("index out of bounds request %d maximum size is %d", index, length);
    nothing.InitUndefined();
    return &nothing;
}

RValue* RValue::ArrayElementForWrite(int32_t index) {
    RValue* element = RValue_MakeArrayWritable(this, index);
    GCOwnerStack_Push(arr->holder);
    return element;
}

// --- strings ---

namespace {

[[noreturn]] void TextTooLong() {
    // A text past the counted string's 31-bit length: the memory manager's failure.
    DebugConsole_Output("Out of memory: text of more than %d bytes\n", INT32_MAX);
    throw std::bad_alloc();
}

}  // namespace

void String_Repeat(RValue* left, const RValue* right) {
    int32_t times = RValue_ToInt32(*left);
    const char* text = RValue_StringText(*right);
    int64_t length = text ? right->str->Length() : 0;
    if (times <= 0 || length == 0) {
        RValue_SetString(left, "");
        return;
    }
    if (length * times > INT32_MAX - 1) TextTooLong();

    // One buffer grown as a text buffer grows; the string record takes its block.
    TextBuffer buffer;
    for (int32_t i = 0; i < times; ++i) buffer.Append(text, size_t(length));
    RefString* record = RefString::Adopt(buffer.data, buffer.length);
    left->Free();
    left->str = record;
    left->flags = 0;
    left->kind = VALUE_STRING;
}

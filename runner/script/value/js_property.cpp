// Property access of the object protocol: the hooks found along the prototype chain, the default
// hooks, arguments and array objects with their element stores, and property pairs.
#include <cstring>

#include "runner/script/value/conversions.h"
#include "runner/script/value/calls.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_registry.h"

namespace {

// A value released when the scope is left (also by an exception).
struct LocalValue {
    RValue v;
    LocalValue() { v.InitUndefined(); }
    ~LocalValue() { v.Free(); }
    // A bitwise copy would share the payload, and both destructors would release it.
    LocalValue(const LocalValue&) = delete;
    LocalValue& operator=(const LocalValue&) = delete;
};

// A property pair's getter and setter slots.
constexpr int32_t kPairGetterId = 0;
constexpr int32_t kPairSetterId = 1;

bool HasClass(const QZObjectBase* object, const char* name) {
    return object && object->className && std::strcmp(object->className, name) == 0;
}
bool IsArrayObject(const QZObjectBase* object) { return HasClass(object, "Array"); }
bool IsArgumentsObject(const QZObjectBase* object) { return HasClass(object, "Arguments"); }

// Undefined counts as missing here. JS_CanPut and JS_DefineOwnPropertyDefault therefore treat a
// member holding undefined as new: they check that the object is extensible and do not look at the
// member's flags.
bool IsAbsent(const RValue& value) {
    const uint32_t kind = value.Kind();
    return kind == VALUE_UNSET || kind == VALUE_UNDEFINED;
}

// A name made only of decimal digits, as an element index; false for any other name and for
// indices beyond int32 (those stay ordinary member names).
bool ParseIndexName(const char* name, int32_t* index) {
    if (!name || !*name) return false;
    int64_t value = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps value far from int64 overflow however long the name is:
        // "2147483647" is accepted, "2147483648" fails at its last digit. Leading zeros pass, so
        // "007" is index 7. *index is left alone on failure.
        if (value > INT32_MAX) return false;
    }
    *index = int32_t(value);
    return true;
}

// The nearest hook wins, starting with the object itself. Unlike InheritedDefine, which falls back
// to the default hook, this can return null, and the callers check for that.
GetOwnPropertyHook InheritedGetOwn(const QZObjectBase* object) {
    for (const QZObjectBase* level = object; level; level = level->prototype)
        if (level->getOwnProperty) return level->getOwnProperty;
    return nullptr;
}

DefinePropertyHook InheritedDefine(const QZObjectBase* object) {
    for (const QZObjectBase* level = object; level; level = level->prototype)
        if (level->defineProperty) return level->defineProperty;
    return JS_DefineOwnPropertyDefault;
}

int DefineThroughHook(QZObjectBase* object, const char* name, const RValue& value, bool throwOnFail) {
    return InheritedDefine(object)(object, name, &value, throwOnFail);
}

// Copies source into cell (reference taken, reported against container) with the given flags.
void StoreCell(QZObjectBase* container, RValue* cell, const RValue& source, uint32_t attributeFlags) {
    GCOwnerScope owner(container);
    RValue copy;
    // The copy takes its reference before the cell is released, so source may be the cell itself
    // or something only the cell keeps alive. The flags are set last because the copied value
    // brings its own.
    copy.CopyInto(source);
    cell->Free();
    *cell = copy;
    cell->flags = attributeFlags;
}

// The method held by a pair's slot (an object or accessor value), or null.
QZObjectBase* PairSlotMethod(const RValue& pair, int32_t id) {
    if (!Value_IsPropertyPair(pair)) return nullptr;
    RValue* slot = pair.obj->FindVariable(id);
    if (!slot) return nullptr;
    const uint32_t kind = slot->Kind();
    if ((kind != VALUE_OBJECT && kind != VALUE_ACCESSOR) || !slot->obj) return nullptr;
    return slot->obj;
}

bool PairHasSetter(const RValue& pair) {
    RValue* slot = pair.obj->FindVariable(kPairSetterId);
    return slot && !IsAbsent(*slot);
}

// Runs a pair slot's method with self as self and other.
void CallPairMethod(QZObjectBase* method, QZObjectBase* self, RValue* result, int32_t argc, RValue* args) {
    if (!method->IsMethod()) return;
    GCOwnerScope owner(self);
    Method_Invoke(self, self, result, method, argc, args);
}

// Grows by half or to wanted, whichever is larger: capacity 8 becomes 12 for wanted 9 and 20 for
// wanted 20. Only the room changes; slotCount is the caller's to update. The block may move, so
// slot pointers taken earlier are stale afterwards.
void GrowStorage(QZObjectBase* storage, uint32_t wanted) {
    if (wanted <= storage->slotCapacity && storage->slots) return;
    uint32_t capacity = storage->slotCapacity + storage->slotCapacity / 2;
    if (capacity < wanted) capacity = wanted;
    auto* slots = static_cast<RValue*>(CodeMain_Realloc(storage->slots, sizeof(RValue) * size_t(capacity)));
    // Memory added by the reallocation holds no valid values, so it is set to unset before
    // anything can release it. Without an old block the fill starts at 0, whatever the recorded
    // capacity.
    const uint32_t first = storage->slots ? storage->slotCapacity : 0;
    for (uint32_t i = first; i < capacity; ++i) slots[i].InitUnset();
    storage->slots = slots;
    storage->slotCapacity = capacity;
}

// Writes element index of the store with the given flags.
void StoreElement(QZObjectBase* storage, int32_t index, const RValue& value, uint32_t attributeFlags) {
    if (!storage || index < 0) return;
    // The value may be an element of this very store: keep a copy while the storage moves.
    LocalValue kept;
    kept.v.CopyInto(value);
    GrowStorage(storage, uint32_t(index) + 1);
    if (uint32_t(index) >= storage->slotCount) {
        // With 2 used slots, a write to index 5 turns unset slots 2, 3 and 4 into undefined and
        // makes the count 6.
        for (uint32_t i = storage->slotCount; i < uint32_t(index); ++i) {
            if (storage->slots[i].Kind() == VALUE_UNSET) storage->slots[i].InitUndefined();
        }
        storage->slotCount = uint32_t(index) + 1;
    }
    StoreCell(storage, &storage->slots[index], kept.v, attributeFlags);
}

}  // namespace

bool Value_IsPropertyPair(const RValue& value) {
    return value.Kind() == VALUE_OBJECT && value.obj && value.obj->objectKind == OBJECT_KIND_PROPERTY_PAIR;
}

// --- reading ---

void JS_GetOwnProperty(QZObjectBase* object, RValue* result, const char* name) {
    // Overwritten without a release, because raw reads hold no reference; a result that owns
    // something must be freed by the caller first.
    result->InitUnset();
    if (!object) return;
    if (GetOwnPropertyHook hook = InheritedGetOwn(object)) hook(object, result, name);
}

uint32_t JS_GetProperty(QZObjectBase* object, RValue* result, const char* name) {
    result->InitUnset();
    for (QZObjectBase* level = object; level; level = level->prototype) {
        // Each level is asked through the hook it would itself inherit, called with that level as
        // the object. Only an unset answer moves on: a member holding undefined ends the search.
        GetOwnPropertyHook hook = InheritedGetOwn(level);
        if (!hook) continue;
        hook(level, result, name);
        if (result->Kind() != VALUE_UNSET) break;
    }
    return result->Kind();
}

bool JS_HasProperty(QZObjectBase* object, const char* name) {
    RValue found;
    return JS_GetProperty(object, &found, name) != VALUE_UNSET;
}

void JS_GetPropertyValue(QZObjectBase* object, RValue* result, const char* name) {
    RValue found;
    JS_GetProperty(object, &found, name);
    result->Free();
    if (Value_IsPropertyPair(found)) {
        // The getter needs a valid value to write to, and it runs with object as self even when
        // the pair was found on a prototype. A wholly absent member, by contrast, leaves result
        // unset below, not undefined.
        result->InitUndefined();
        Accessor_CallGetter(object, result, found);
        return;
    }
    result->InitUnset();
    if (found.Kind() != VALUE_UNSET) result->CopyInto(found);
}

// An "Array" answers true whatever the key: one that is out of range or not a number, such as
// "length" or the text "0", gives undefined. For other objects the key becomes text and only the
// object's own get-own answer counts, without a walk through the prototypes. A property pair found
// there is handed back as it is, its getter not called, and a false answer leaves result
// untouched.
bool JS_GetIndexed(const RValue& object, const RValue& key, RValue* result) {
    if (object.Kind() != VALUE_OBJECT || !object.obj) return false;
    QZObjectBase* target = object.obj;
    if (IsArrayObject(target)) {
        result->SetUndefined();
        QZObjectBase* storage = ArrayObject_Storage(target);
        const uint32_t kind = key.Kind();
        if (!storage || (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL))
            return true;
        const int32_t index = RValue_ToInt32(key);
        if (index >= 0 && uint32_t(index) < storage->slotCount && storage->slots)
            result->Assign(storage->slots[index]);
        return true;
    }
    LocalValue text;
    if (JS_ToString(&text.v, key) != JS_OK || !RValue_StringText(text.v)) return false;
    RValue found;
    JS_GetOwnProperty(target, &found, RValue_StringText(text.v));
    if (found.Kind() == VALUE_UNSET) return false;
    result->Assign(found);
    return true;
}

// --- writing ---

bool JS_CanPut(QZObjectBase* object, const char* name) {
    if (!object) return false;
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    if (!IsAbsent(own)) {
        if (Value_IsPropertyPair(own)) return PairHasSetter(own);
        return own.flags & PROPERTY_WRITABLE;
    }
    if (!object->prototype) return object->IsExtensible();
    RValue inherited;
    JS_GetProperty(object->prototype, &inherited, name);
    // An inherited pair does not block here even when it has no setter; JS_PutValue then finds the
    // pair, and Accessor_CallSetter does nothing.
    if (IsAbsent(inherited) || Value_IsPropertyPair(inherited)) return object->IsExtensible();
    // A read-only inherited value blocks the write: an object whose prototype has "message" with
    // flags 0 cannot get its own "message" this way.
    return inherited.flags & PROPERTY_WRITABLE;
}

void JS_PutValue(QZObjectBase* object, const RValue& value, const char* name, bool throwOnFail) {
    if (!JS_CanPut(object, name)) {
        if (throwOnFail) Script_RuntimeError("NoMessage");
        return;
    }
    RValue own;
    JS_GetOwnProperty(object, &own, name);
    // Only unset counts as missing at this point, unlike in JS_CanPut, so a member holding
    // undefined goes on to the lower part and keeps its flags.
    if (own.Kind() == VALUE_UNSET || Value_IsPropertyPair(own)) {
        RValue found;
        JS_GetProperty(object, &found, name);
        if (Value_IsPropertyPair(found)) {
            Accessor_CallSetter(object, value, found);
            return;
        }
        // A bitwise copy that takes no reference; it exists to carry the new flags and is not
        // released. The default define hook makes its own counted copy.
        RValue stored = value;
        stored.flags = PROPERTY_SCRIPT_MEMBER;
        DefineThroughHook(object, name, stored, throwOnFail);
        return;
    }
    RValue stored = value;
    stored.flags = own.flags;
    if (IsArrayObject(object)) {
        ArrayObject_Put(object, stored, name);
    } else if (IsArgumentsObject(object)) {
        ArgumentsObject_Put(object, stored, name);
    } else {
        DefineThroughHook(object, name, stored, throwOnFail);
    }
}

// --- the default hooks ---

void JS_GetOwnPropertyDefault(QZObjectBase* object, RValue* result, const char* name) {
    result->InitUnset();
    if (!object || !object->variables || !name) return;
    if (RValue* cell = object->FindVariable(Variable_GetIdForName(name))) *result = *cell;
}

int JS_DefineOwnPropertyDefault(QZObjectBase* object, const char* name, const RValue* value, bool throwOnFail) {
    const int refused = throwOnFail ? 2 : 0;
    GCOwnerScope owner(object);
    RValue current;
    JS_GetOwnProperty(object, &current, name);

    if (IsAbsent(current)) {
        if (!object->IsExtensible()) return refused;
        RValue* cell = object->GetOrCreateVariable(Variable_GetIdForName(name));
        StoreCell(object, cell, *value, value->flags);
        return 1;
    }
    if (value->Kind() == VALUE_UNSET) return 1;

    uint32_t newFlags = value->flags;
    if (JS_SameValue(current, *value) && newFlags == current.flags) return 1;

    const bool configurable = current.flags & PROPERTY_CONFIGURABLE;
    // A non-configurable member may lose its enumerable flag but not gain it, and it cannot become
    // configurable again.
    if (!configurable) {
        if (newFlags & PROPERTY_CONFIGURABLE) return refused;
        if ((newFlags & PROPERTY_ENUMERABLE) && !(current.flags & PROPERTY_ENUMERABLE)) return refused;
    }
    const bool currentPair = Value_IsPropertyPair(current);
    const bool newPair = Value_IsPropertyPair(*value);
    if (currentPair != newPair) {
        if (!configurable) return refused;
        const uint32_t kept = PROPERTY_ENUMERABLE | PROPERTY_CONFIGURABLE;
        // Writable comes from the new value, while enumerable and configurable survive only where
        // both sides have them: new flags 7 over current flags 6 give 4 + 2 = 6.
        newFlags = (newFlags & ~kept) | (newFlags & current.flags & kept);
    } else if (currentPair) {
        Script_RuntimeError("these are both accessors i guess??");
    } else if (!configurable && !(current.flags & PROPERTY_WRITABLE)) {
        // An equal value with equal flags has already returned, so what passes here is the same
        // value with a flag taken away, such as flags going from 1 to 0. With configurable set, a
        // read-only value may still be replaced.
        if ((newFlags & PROPERTY_WRITABLE) || !JS_SameValue(current, *value)) return refused;
    }

    // current can come from a hook that answers without a variable, as the arguments hook does for
    // "0", so the name may have no id yet.
    const int32_t id = Variable_FindId(name);
    if (id < 0) {
        object->AddNamedValue(name, *value, newFlags);
    } else {
        StoreCell(object, object->GetOrCreateVariable(id), *value, newFlags);
    }
    return 1;
}

void JS_DeletePropertyDefault(QZObjectBase* object, RValue* result, const char* name, bool strict) {
    result->SetBool(false);
    if (!object) return;
    int32_t index = 0;
    // Deleting an element leaves its slot in place as undefined, so the others keep their indices
    // and the count stays. An index past the used count answers false, whereas an absent named
    // member answers true.
    if ((IsArrayObject(object) || IsArgumentsObject(object)) && ParseIndexName(name, &index)) {
        QZObjectBase* storage = ArrayObject_Storage(object);
        if (storage && storage->slots && uint32_t(index) < storage->slotCount) {
            storage->slots[index].SetUndefined();
            result->SetBool(true);
        }
        return;
    }
    const int32_t id = name ? Variable_FindId(name) : -1;
    RValue* cell = id < 0 ? nullptr : object->FindVariable(id);
    if (!cell || cell->Kind() == VALUE_UNSET) {
        result->SetBool(true);
        return;
    }
    if (!(cell->flags & PROPERTY_CONFIGURABLE)) {
        if (strict) Script_RuntimeError("Trying to delete a non-configurable variable in a strict mode script.");
        return;
    }
    // The cell stays in the object as unset, which reads take as absent, so a prototype's member
    // of the same name shows through again.
    cell->Free();
    cell->InitUnset();
    result->SetBool(true);
}

// --- element stores, arguments and arrays ---

QZObjectBase* ArrayStorage_New(int32_t slotCount) {
    if (slotCount < 0) slotCount = 0;
    QZObjectBase* storage = QZObjectBase::Alloc(slotCount, VALUE_UNDEFINED, OBJECT_KIND_STRUCT, true);
    storage->slotCount = uint32_t(slotCount);
    return storage;
}

// The answer is also true when StoreElement ignores the write because the store is null or the
// index negative.
bool ArrayStorage_Set(QZObjectBase* storage, int32_t index, const RValue& value) {
    StoreElement(storage, index, value, PROPERTY_RUNTIME_MEMBER);
    return true;
}

// Variable 1 is taken for the store with no look at the class, so callers that may hold another
// class of object test that first.
QZObjectBase* ArrayObject_Storage(QZObjectBase* object) {
    if (!object) return nullptr;
    RValue* cell = object->FindVariable(JS_ELEMENT_STORE_ID);
    return cell && cell->Kind() == VALUE_OBJECT ? cell->obj : nullptr;
}

void ArgumentsObject_GetOwnProperty(QZObjectBase* object, RValue* result, const char* name) {
    int32_t index = 0;
    if (ParseIndexName(name, &index)) {
        QZObjectBase* storage = ArrayObject_Storage(object);
        if (storage && storage->slots && uint32_t(index) < storage->slotCount) {
            *result = storage->slots[index];
            return;
        }
    }
    JS_GetOwnPropertyDefault(object, result, name);
}

void ArgumentsObject_Put(QZObjectBase* object, const RValue& value, const char* name) {
    int32_t index = 0;
    if (ParseIndexName(name, &index)) {
        StoreElement(ArrayObject_Storage(object), index, value, PROPERTY_SCRIPT_MEMBER);
        return;
    }
    DefineThroughHook(object, name, value, false);
}

void ArrayObject_Put(QZObjectBase* object, const RValue& value, const char* name) {
    int32_t index = 0;
    if (IsArrayObject(object) && ParseIndexName(name, &index)) {
        // The flags that JS_PutValue copied from the old element are dropped here, since the store
        // sets its own.
        ArrayStorage_Set(ArrayObject_Storage(object), index, value);
        return;
    }
    DefineThroughHook(object, name, value, false);
}

// --- property pairs ---

void Accessor_CallGetter(QZObjectBase* self, RValue* result, const RValue& pair) {
    QZObjectBase* getter = PairSlotMethod(pair, kPairGetterId);
    if (!getter) {
        // A value that is no pair leaves result as it was; only a pair without a usable getter
        // gives undefined.
        if (Value_IsPropertyPair(pair)) result->SetUndefined();
        return;
    }
    result->SetUndefined();
    CallPairMethod(getter, self, result, 0, nullptr);
}

void Accessor_CallSetter(QZObjectBase* self, const RValue& value, const RValue& pair) {
    QZObjectBase* setter = PairSlotMethod(pair, kPairSetterId);
    if (!setter) return;
    LocalValue argument;
    // The argument is a counted copy, so it lives through the call even if the setter changes the
    // member that value came from. Both locals are released if the setter throws.
    argument.v.CopyInto(value);
    LocalValue ignored;
    CallPairMethod(setter, self, &ignored.v, 1, &argument.v);
}

void RValue_CopyRefPayloadProtocol(RValue* destination, const RValue* source) {
    destination->CopyRefPayload(*source);
}

#include "runner/overlay/debug_ref.h"

#include <memory>
#include <vector>

#include "runner/script/code/entry_points.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/weak_ref.h"

namespace debug_ref_cpp {

// A reference with its weak target rooted: the weak reference object must outlive every script
// value, as the reference is never removed.
struct Slot {
    DebugRef ref;
    RValue holder;
    GCRootCell root;
};

std::vector<std::unique_ptr<Slot>>& Table() {
    static auto* table = new std::vector<std::unique_ptr<Slot>>();
    return *table;
}

int32_t Add(DebugRef ref, QZObjectBase* target) {
    auto slot = std::make_unique<Slot>();
    slot->ref = std::move(ref);
    slot->holder.InitUndefined();
    if (target) {
        CWeakRef* weak = WeakRef_Create(target);
        slot->ref.target = weak;
        slot->holder.InitObject(weak);
        slot->root.value = &slot->holder;
        GC_LinkRootCell(&slot->root);
    }
    std::vector<std::unique_ptr<Slot>>& table = Table();
    table.push_back(std::move(slot));
    return int32_t(table.size() - 1);
}

DebugRef* Find(int32_t ref) {
    std::vector<std::unique_ptr<Slot>>& table = Table();
    return ref >= 0 && size_t(ref) < table.size() ? &table[size_t(ref)]->ref : nullptr;
}

std::string NameOf(int32_t parent) {
    const DebugRef* p = Find(parent);
    return p ? p->name : std::string();
}

bool IndexOf(const DebugRef& r, int32_t* index) {
    if (r.indexRef < 0) {
        *index = r.index;
        return true;
    }
    RValue value;
    value.InitUndefined();
    const bool ok = DebugRef_GetValue(r.indexRef, &value);
    if (ok) *index = value.AsInt32();
    value.Free();
    return ok;
}

// Where a reference leads: a variable of an object (at an index), or an element of an array.
struct Place {
    QZObjectBase* object = nullptr;
    int32_t variable = -1;
    RefArray* array = nullptr;
    int32_t index = kDebugRefNoIndex;
    RValue parentValue;  // keeps the array alive while it is used
    Place() { parentValue.InitUndefined(); }
    ~Place() { parentValue.Free(); }
};

// Resolves everything but the final read or write. References only name earlier slots, so the
// walk up the parents ends.
bool Locate(int32_t ref, Place* place) {
    const DebugRef* r = Find(ref);
    if (!r) return false;
    int32_t index = 0;
    if (!IndexOf(*r, &index)) return false;
    place->index = index;
    if (r->parent < 0) {
        if (!r->target || !r->target->target) return false;
        place->object = r->target->target;
        place->variable = r->variable;
        return true;
    }
    if (!DebugRef_GetValue(r->parent, &place->parentValue)) return false;
    const RValue& parent = place->parentValue;
    if (r->variable >= 0) {
        // A member of the struct or instance the parent holds.
        if (parent.Kind() != VALUE_OBJECT || !parent.obj) return false;
        place->object = parent.obj;
        place->variable = r->variable;
        return true;
    }
    if (parent.Kind() != VALUE_ARRAY || !parent.arr) return false;
    place->array = parent.arr;
    // No index: the parent's whole value. Otherwise an element that must be there: the Parts'
    // unchecked read would run past the array's storage.
    return index == kDebugRefNoIndex || (index >= 0 && index < parent.arr->length);
}

}  // namespace debug_ref_cpp

using namespace debug_ref_cpp;

int32_t DebugRef_Create(const char* name, QZObjectBase* target, int32_t variable, int32_t index) {
    DebugRef r;
    r.name = name ? name : "";
    r.variable = variable;
    r.index = index;
    return Add(std::move(r), target);
}

int32_t DebugRef_CreateFromArgs(const char* name, QZObjectBase* target, int32_t variable, int32_t indexRef) {
    DebugRef r;
    r.name = name ? name : "";
    r.variable = variable;
    r.indexRef = indexRef;
    return Add(std::move(r), target);
}

int32_t DebugRef_CreateVariable(int32_t parent, int32_t variable, int32_t index) {
    DebugRef r;
    r.parent = parent;
    r.variable = variable;
    r.index = index;
    r.name = NameOf(parent);
    return Add(std::move(r), nullptr);
}

int32_t DebugRef_CreateArrayElement(int32_t parent, int32_t index) {
    DebugRef r;
    r.parent = parent;
    r.index = index;
    r.name = NameOf(parent);
    return Add(std::move(r), nullptr);
}

int32_t DebugRef_CreateNested(int32_t parent, int32_t indexRef) {
    DebugRef r;
    r.parent = parent;
    r.indexRef = indexRef;
    r.name = NameOf(parent);
    return Add(std::move(r), nullptr);
}

bool DebugRef_GetValue(int32_t ref, RValue* out) {
    out->Free();
    out->InitUndefined();
    Place place;
    if (!Locate(ref, &place)) return false;
    if (place.object) {
        RValue value;
        value.InitUnset();
        const bool found = Object_GetVariableValue(place.object, place.variable, place.index, &value, false, false);
        if (!found || value.Kind() == VALUE_UNSET) {
            value.Free();
            return false;
        }
        *out = value;  // moved: the payload's reference goes with it
        return true;
    }
    if (place.index == kDebugRefNoIndex)
        out->CopyInto(place.parentValue);
    else
        out->CopyInto(place.array->elements[place.index]);
    return true;
}

bool DebugRef_SetValue(int32_t ref, const RValue& value) {
    Place place;
    if (!Locate(ref, &place)) return false;
    if (place.object) return Object_SetVariable(place.object, place.variable, place.index, &value);
    // The game's own array is written in place: a copy would change nothing the game sees.
    if (place.index == kDebugRefNoIndex || place.array->IsImmutable()) return false;
    GCOwnerScope owner(place.array->holder);
    place.array->elements[place.index].Assign(value);
    return true;
}

int32_t DebugRef_Count() { return int32_t(Table().size()); }

const DebugRef* DebugRef_Get(int32_t ref) { return Find(ref); }

void DebugRef_Reset() {
    for (std::unique_ptr<Slot>& slot : Table())
        if (slot->root.value) GC_UnlinkRootCell(&slot->root);
    Table().clear();
}

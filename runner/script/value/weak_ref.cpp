/*
 * Builds the weak reference object and keeps its link to the target in step from both ends: the
 * reference holds a raw pointer, and the target holds an entry in its weak-reference array.
 * SetTarget takes the entry out, WeakRef_Create puts it in, and scripts reach the pointer through
 * the GetRef accessor.
 */
#include "runner/script/value/weak_ref.h"

#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/ref_array.h"

CWeakRef::CWeakRef() : QZObjectBase(0, VALUE_UNSET) {
    objectKind = OBJECT_KIND_WEAKREF;
    GC_RegisterQuietObject(this);
    // A plain struct of its own class.
    getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    defineProperty = g_DefaultPropertyHooks.defineProperty;
    className = "WeakRef";
    AddNamedObject("ref", PropertyObject_New(this, GetRef, nullptr), 0);
}

CWeakRef::~CWeakRef() {
    // Deleted while its target lives (every object freed at once): leave the target's array.
    if (target) target->RemoveWeakRef(this);
}

void CWeakRef::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

// Nothing is detached here, so a target that is still set is left through the destructor.
void CWeakRef::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

// Once this has run the target is null, so the destructor that follows in Free does not remove the
// entry a second time.
void CWeakRef::DetachWeakRefs() {
    SetTarget(nullptr);
    QZObjectBase::DetachWeakRefs();
}

// The old entry must go while the pointer still names its owner. Null is accepted and just
// unlinks.
void CWeakRef::SetTarget(QZObjectBase* newTarget) {
    if (target) target->RemoveWeakRef(this);
    target = newTarget;
}

RValue& CWeakRef::GetRef(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The accessor passes the index it was read with; the missing index is INT32_MIN.
    if (argc > 0 && args && args[0]) {
        const RValue& index = *args[0];
        uint32_t kind = index.Kind();
        bool noIndex = kind == VALUE_UNDEFINED || kind == VALUE_UNSET ||
                       (kind == VALUE_INT64 && index.i64 == ARRAY_NO_INDEX) ||
                       (kind == VALUE_INT32 && index.i32 == ARRAY_NO_INDEX) ||
                       (kind == VALUE_REAL && index.real == double(ARRAY_NO_INDEX));
        // A real index such as 0 stops here with result untouched, since it is released only
        // further down.
        if (!noIndex) {
            Script_RuntimeError("trying to index a property which is not an array");
            return result;
        }
    }
    auto* reference = static_cast<CWeakRef*>(self);
    result.Free();
    // The kind is tested before target is read, because the cast itself checks nothing.
    if (reference && reference->objectKind == OBJECT_KIND_WEAKREF && reference->target)
        result.InitObject(reference->target);
    else
        result.InitUndefined();
    return result;
}

// A null target gives a reference whose "ref" reads undefined.
CWeakRef* WeakRef_Create(QZObjectBase* target) {
    auto* reference = new CWeakRef();
    reference->SetTarget(target);
    if (target) target->AddWeakRef(reference);
    return reference;
}

// Weak references: a collected object that names a target without keeping it alive. Its "ref"
// member reads the target, or undefined once the target has been freed.
#pragma once

#include <cstdint>
#include "runner/script/value/object_base.h"

class CWeakRef final : public QZObjectBase {
public:
    // Registered; class "WeakRef" with the accessor member "ref". No target yet.
    CWeakRef();
    ~CWeakRef() override;
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;
    // Leaves the target's weak-reference array and clears the target, then the base.
    void DetachWeakRefs() override;

    // Leaves the previous target's weak-reference array, then sets the target (the caller lists
    // the reference with the new target through QZObjectBase::AddWeakRef).
    void SetTarget(QZObjectBase* newTarget);

    // The getter of "ref": the target as an object value, undefined once it is gone; reading it
    // with an index is an error.
    static RValue& GetRef(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);

    QZObjectBase* target = nullptr;
};

// Makes a weak reference to target and lists it with the target (weak_ref_create).
CWeakRef* WeakRef_Create(QZObjectBase* target);

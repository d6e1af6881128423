// What objects and compiled code ask of the instances above them.
#pragma once

#include <cstdint>

class QZObjectBase;

// Seams to the parts of the runner not written yet (null: the part is absent).

// Instances and rooms: the instance module fills this. Null means there are no instances and no
// running room.
struct InstanceSeam {
    // Visits instances until the visitor answers false.
    using Visitor = bool (*)(QZObjectBase* instance, void* context);
    enum StateFlags : uint32_t { DESTROYED = 1, BEING_DESTROYED = 2, DEACTIVATED = 4 };
    enum ExtraLists : uint32_t { CHANGED_THIS_PASS = 1, ACTIVATED_THIS_PASS = 2 };

    // The instance with that id, whatever its state; null when there is none.
    QZObjectBase* (*findById)(int32_t id);
    // The state flags of an instance.
    uint32_t (*state)(QZObjectBase* instance);
    int32_t (*instanceId)(QZObjectBase* instance);
    int32_t (*objectIndex)(QZObjectBase* instance);
    // The name of an object index, null for an unknown one.
    const char* (*objectName)(int32_t objectIndex);
    // Every active instance of the running room in list order; false when no room runs.
    bool (*forEachInRoom)(Visitor visit, void* context);
    // Every active instance of the object's instance list (its descendants' instances included),
    // then of each extra list asked for, the active instances whose object or an ancestor has
    // the index. False for an unknown object index.
    bool (*forEachOfObject)(int32_t objectIndex, uint32_t extraLists, Visitor visit, void* context);
    // Whether the instance belongs to a managed object type.
    bool (*isManaged)(QZObjectBase* instance);
};
extern const InstanceSeam* g_InstanceSeam;

// The managed-object write lock: whether managed objects exist, the count of scopes refusing
// writes to them, and the reason shown with a refusal.
struct ManagedObjectLock {
    bool managedObjectsExist = false;
    int32_t writeLockCount = 0;
    const char* reason = "No error";
};
extern ManagedObjectLock g_ManagedObjectLock;

#include "runner/instance/collision_index.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "runner/instance/bbox.h"
#include "runner/instance/collision_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/instance/spatial_index.h"

namespace collision_index_cpp {

constexpr int32_t kNodesPerBlock = 1024;
std::unique_ptr<RTree> g_index;

RTreeRect Normalised(const CollisionBox& box) {
    return {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
            std::max(box.top, box.bottom)};
}

CollisionBox CurrentBox(const CInstance* instance) {
    return {instance->bboxLeft, instance->bboxTop, instance->bboxRight, instance->bboxBottom};
}

// Checked on the box itself: the normalising min and max would hide a NaN.
bool Finite(const CollisionBox& b) {
    return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
}

// Removes the instance's entry: under the box given, else under the root's cover, else by a walk
// of the whole tree (an entry filed under a box that changed without notice).
void RemoveEntry(RTree& tree, CInstance* instance, const RTreeRect& box) {
    if (!tree.Remove(box, instance)) return;
    if (!tree.Remove(tree.RootCover(), instance)) return;
    tree.RemoveAnywhere(instance);
}

}  // namespace collision_index_cpp

using namespace collision_index_cpp;

RTree* CollisionIndex_Get() { return g_index.get(); }

RTree& CollisionIndex_Ensure() {
    if (!g_index) g_index = std::make_unique<RTree>(kNodesPerBlock);
    return *g_index;
}

bool Instance_QualifiesForIndex(const CInstance* instance) {
    const CObjectType* type = instance->objectType;
    if (!type || !(type->flags & OBJECT_INDEXABLE)) return false;
    if (!g_CollisionAllInstances && !(type->flags & (OBJECT_COLLISION_EVENTS | OBJECT_INDEXED)) &&
        !(instance->instanceFlags & INSTANCE_SOLID))
        return false;
    return !((g_CollisionExcludeMask & INSTANCE_MANAGED) && (instance->instanceFlags & INSTANCE_MANAGED));
}

void Instance_UpdateCollisionIndex(CInstance* instance, const CollisionBox& oldBox) {
    const bool inIndex = instance->instanceFlags & INSTANCE_IN_COLLISION_INDEX;
    if (!inIndex && instance->IsGone()) return;
    if (!Instance_QualifiesForIndex(instance)) return;
    RTree& tree = CollisionIndex_Ensure();
    if (inIndex) {
        RemoveEntry(tree, instance, Normalised(oldBox));
        instance->instanceFlags &= ~uint32_t(INSTANCE_IN_COLLISION_INDEX);
    }
    const CollisionBox box = CurrentBox(instance);
    // A box that is not finite (a scale of infinity, say) cannot be searched for; the instance
    // stays out until its box is finite again.
    if (!Finite(box)) return;
    tree.InsertBox(Normalised(box), instance);
    instance->instanceFlags |= INSTANCE_IN_COLLISION_INDEX;
}

void Instance_InsertIntoIndex(CInstance* instance) {
    if (instance->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(instance, false);
    RTree& tree = CollisionIndex_Ensure();
    if (instance->instanceFlags & INSTANCE_IN_COLLISION_INDEX) {
        RemoveEntry(tree, instance, tree.RootCover());
        instance->instanceFlags &= ~uint32_t(INSTANCE_IN_COLLISION_INDEX);
    }
    const CollisionBox box = CurrentBox(instance);
    if (!Finite(box)) return;
    tree.InsertBox(Normalised(box), instance);
    instance->instanceFlags |= INSTANCE_IN_COLLISION_INDEX;
}

void CollisionIndex_AddInstance(CInstance* instance) {
    CollisionIndex_Ensure();
    Compute_BoundingBox(instance, true);
    instance->QueueCollisionCheck();
}

void CollisionIndex_UpdateDirty() {
    while (CInstance* instance = CollisionList_PopFront(g_BoxRefreshList)) {
        if (!instance->IsGone()) Compute_BoundingBox(instance, true);
    }
}

void CollisionIndex_Reset() {
    g_index = std::make_unique<RTree>(kNodesPerBlock);
    CollisionList_Clear(g_BoxRefreshList);
    CollisionList_Clear(g_CollisionEventList);
    // Instances that live on (carried into the next room) were in the old tree: they are queued
    // to be filed in the new one before its first query, instead of keeping a flag that no entry
    // backs. Those of a parked room are unregistered; the rebuild on its next visit files them.
    for (CInstance* instance : Instance_All()) {
        if (!(instance->instanceFlags & INSTANCE_IN_COLLISION_INDEX)) continue;
        instance->instanceFlags = (instance->instanceFlags & ~uint32_t(INSTANCE_IN_COLLISION_INDEX)) | INSTANCE_BBOX_DIRTY;
        instance->QueueCollisionUpdate();
    }
}

void CollisionIndex_Delete() {
    g_index.reset();
    CollisionList_Clear(g_BoxRefreshList);
    CollisionList_Clear(g_CollisionEventList);
}

void CollisionIndex_Rebuild(bool clearMarks) {
    g_index = std::make_unique<RTree>(kNodesPerBlock);
    RoomState* room = RunningRoom();
    if (!room) return;
    if (clearMarks) {
        for (int32_t i = 0, n = Object_Count(); i < n; ++i)
            if (CObjectType* type = Object_Find(i)) type->flags &= ~uint32_t(OBJECT_INDEXED);
    }
    for (CInstance* instance : room->active) {
        instance->instanceFlags = (instance->instanceFlags & ~uint32_t(INSTANCE_IN_COLLISION_INDEX)) | INSTANCE_BBOX_DIRTY;
        const CObjectType* type = instance->objectType;
        if (!type) continue;
        if ((type->flags & (OBJECT_COLLISION_EVENTS | OBJECT_INDEXED)) || (instance->instanceFlags & INSTANCE_SOLID)) {
            CollisionList_PushFront(g_BoxRefreshList, instance);
            instance->QueueCollisionCheck();
        }
        if (!(instance->instanceFlags & g_CollisionExcludeMask) && (type->flags & OBJECT_INDEXABLE))
            Compute_BoundingBox(instance, true);
    }
    for (CInstance* instance : room->deactivated) instance->instanceFlags &= ~uint32_t(INSTANCE_IN_COLLISION_INDEX);
}

// --- the instance's side ---

void CInstance::RemoveFromCollisionIndex() {
    if (g_index && (instanceFlags & INSTANCE_IN_COLLISION_INDEX)) {
        const CollisionBox box = CurrentBox(this);
        RemoveEntry(*g_index, this, Normalised(box));
    }
    instanceFlags &= ~uint32_t(INSTANCE_IN_COLLISION_INDEX);
    CollisionList_Unlink(g_BoxRefreshList, this);
    CollisionList_Unlink(g_CollisionEventList, this);
}

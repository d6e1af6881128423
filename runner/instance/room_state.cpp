/*
 * Keeps a room's active and deactivated instance lists, and passes layer requests to callbacks in
 * g_RoomServices, testing each callback before the call. Removal is deferred: a flagged instance
 * stays in its list until RemoveDestroyedInstances drops it, takes it off its layer and frees it.
 * The globals start out with no room running and no change pending.
 */
#include "runner/instance/room_state.h"

#include "runner/instance/collision_index.h"
#include "runner/instance/instance.h"
#include "runner/instance/room_services.h"

RoomState* g_RunningRoom = nullptr;
int32_t g_RunningRoomIndex = -1;
int32_t PendingRoom = kPendingNone;

// --- instance lists ---

void RoomState::AddInstance(CInstance* instance) {
    active.push_back(instance);
    instance->instanceFlags &= ~INSTANCE_OUT_OF_ROOM;
}

void RoomState::AddInstanceAtHead(CInstance* instance) {
    active.insert(active.begin(), instance);
    instance->instanceFlags &= ~INSTANCE_OUT_OF_ROOM;
}

// Searches active first, so an active instance wins if the id is in both lists. Instances flagged
// destroyed are still found until the flush.
CInstance* RoomState::FindInstance(int32_t id) const {
    for (CInstance* instance : active)
        if (instance->id == id) return instance;
    for (CInstance* instance : deactivated)
        if (instance->id == id) return instance;
    return nullptr;
}

void RoomState::RemoveDestroyedInstances(bool) {
    // Many removals at once: dropping the collision index and building it again once is cheaper
    // than taking each entry out of the tree.
    size_t destroyed = 0;
    // Counted before anything is freed, because the index has to be dropped ahead of the first
    // removal.
    for (std::vector<CInstance*>* list : {&active, &deactivated})
        for (CInstance* instance : *list) destroyed += (instance->instanceFlags & INSTANCE_DESTROYED) != 0;
    const bool rebuild = destroyed > kCollisionIndexRebuildAbove && CollisionIndex_Get();
    if (rebuild) CollisionIndex_Delete();
    for (std::vector<CInstance*>* list : {&active, &deactivated}) {
        // One pass, keeping the order of the rest, however many went.
        std::vector<CInstance*> gone;
        size_t kept = 0;
        // kept never passes the read position, so only entries already read are overwritten. With
        // B flagged, [A, B, C] becomes [A, C].
        for (CInstance* instance : *list) {
            if (instance->instanceFlags & INSTANCE_DESTROYED) gone.push_back(instance);
            else (*list)[kept++] = instance;
        }
        list->resize(kept);
        // The list no longer holds these pointers when they are freed. The layer comes first
        // because TakeOffLayer still uses the instance.
        for (CInstance* instance : gone) {
            TakeOffLayer(instance);
            Instance_Free(instance);
        }
    }
    if (rebuild) CollisionIndex_Rebuild(false);
}

// --- layers ---

bool RoomState::LayerWithId(int32_t id, LayerRef* layer) {
    return g_RoomServices.layerWithId && g_RoomServices.layerWithId(this, id, layer);
}

bool RoomState::LayerNamed(const char* name, LayerRef* layer) {
    return g_RoomServices.layerNamed && g_RoomServices.layerNamed(this, name, layer);
}

void RoomState::PlaceOnLayer(CInstance* instance) {
    if (g_RoomServices.placeOnLayer) g_RoomServices.placeOnLayer(this, instance);
}

void RoomState::TakeOffLayer(CInstance* instance) {
    if (g_RoomServices.takeOffLayer)
        g_RoomServices.takeOffLayer(this, instance);
    else
        instance->instanceFlags &= ~INSTANCE_ON_LAYER;
}

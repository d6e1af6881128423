// The two instance lists that stand beside the collision index: the box-refresh list (instances
// whose box and index entry must be refreshed before the next query) and the collision-event
// list (instances the next collision-event pass examines). Both are intrusive doubly linked
// lists through the instance's own links, so joining and leaving cost nothing to search.
#pragma once

#include <cstdint>

#include "runner/instance/instance.h"

struct CollisionInstanceList {
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int32_t count = 0;
    InstanceLink CInstance::*link;
};

extern CollisionInstanceList g_BoxRefreshList;
extern CollisionInstanceList g_CollisionEventList;
// Set once a collision command has targeted every instance: from then on every instance takes
// part in the index, whatever its object type says.
extern bool g_CollisionAllInstances;

// Puts the instance at the front (leaving its old place first, so it is on the list once).
void CollisionList_PushFront(CollisionInstanceList& list, CInstance* instance);
// Takes the instance off the list; nothing when it is not on it.
void CollisionList_Unlink(CollisionInstanceList& list, CInstance* instance);
bool CollisionList_Contains(const CollisionInstanceList& list, const CInstance* instance);
// Unlinks and returns the front instance, or null when the list is empty.
CInstance* CollisionList_PopFront(CollisionInstanceList& list);
// Empties the list, unlinking every member.
void CollisionList_Clear(CollisionInstanceList& list);
// Both lists emptied and the all-instances flag cleared (room end, game end, tests).
void CollisionLists_Reset();

// True when the instance's box changes must be refreshed in the index: its object type takes
// part in collision events or index queries (type flags 0x08 or 0x20), or it is solid, or every
// instance takes part. An instance without an object type never does.
inline bool Instance_TakesPartInCollisions(const CInstance* instance) { return instance->TakesPartInCollisions(); }

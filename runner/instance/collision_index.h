// The collision index: one R-tree of the boxes of the running room's instances that take part in
// collision queries and events, kept up to date lazily. Setters only queue an instance on the
// box-refresh list; its box and entry are refreshed in one walk before the next query. Boxes
// that are not finite never enter the tree, and an entry never outlives its instance's flag.
#pragma once

#include <cstddef>
#include <cstdint>

class CInstance;
class RTree;

struct CollisionBox {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The index, or null before its first need.
RTree* CollisionIndex_Get();
// The index, made when missing.
RTree& CollisionIndex_Ensure();
// True when the instance belongs in the index: its type may be indexed, it takes part in
// collisions (events, an earlier query of its type, all instances, or solid), and it is not a
// managed instance kept out while a rollback session runs.
bool Instance_QualifiesForIndex(const CInstance* instance);
// Re-files the instance from the box it had before (Compute_BoundingBox with index update).
void Instance_UpdateCollisionIndex(CInstance* instance, const CollisionBox& oldBox);
// Files the instance's current box (a dirty box recomputed first, without index update) and sets
// its in-index flag; a box that is not finite is refused.
void Instance_InsertIntoIndex(CInstance* instance);
// At instance creation: the box computed and filed, the instance queued for the event pass.
void CollisionIndex_AddInstance(CInstance* instance);
// Refreshes the box of every live instance of the box-refresh list and empties it.
void CollisionIndex_UpdateDirty();
// Room and game end: a new empty index and both lists empty.
void CollisionIndex_Reset();
// A new index built from the running room's instances; with clearMarks the object types that a
// query had marked for the index are unmarked first.
void CollisionIndex_Rebuild(bool clearMarks);
// More destroyed instances than this at one end-of-step removal rebuild the index once instead.
constexpr size_t kCollisionIndexRebuildAbove = 250;
// Drops the index altogether (tests and the end of the program).
void CollisionIndex_Delete();

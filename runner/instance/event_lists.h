// The per-event object lists the frame passes walk: for each event type and subtype, the
// ascending indices of the object types whose (flattened) event map answers that event. And the
// collision-pair set of object pairs that have a collision event between them. Built once at
// game start, freed at relaunch.
#pragma once

#include <cstdint>
#include <unordered_set>

constexpr int32_t kEventListTypes = 15;
constexpr int32_t kEventListSubtypes = 256;

// Every list (an event with code; alarms with or without), then CreateColPairs.
void Object_BuildEventLists();
// The lists of one event type for subtypes 0 to lastSubtype (every other subtype of that type
// is emptied).
void Object_BuildEventListsForType(int32_t type, int32_t lastSubtype);
// Marks the types that take part in collision events and, when the game needs it (a managed or
// physics type, or the header's pair-set option), builds the collision-pair set.
void CreateColPairs();
void Object_FreeEventLists();

// The object indices answering (type, subtype), ascending; null with a count of 0 for a cell
// that is empty or outside the table.
const int32_t* Object_EventList(int32_t type, int32_t subtype, int32_t* count);

// The key of the object pair (i, j): the larger index (as unsigned) in the high half.
constexpr uint64_t CollisionPairKey(int32_t i, int32_t j) {
    const uint32_t a = uint32_t(i), b = uint32_t(j);
    return a > b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
const std::unordered_set<uint64_t>& Object_CollisionPairs();

struct EventListServices {
    // The game header's 64-bit option word (bit 57 asks for the pair set); tests replace it.
    // Null: the loaded header's word.
    uint64_t (*headerOptionWord)() = nullptr;
};
extern EventListServices g_EventListServices;

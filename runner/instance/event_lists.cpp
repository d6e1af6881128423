#include "runner/instance/event_lists.h"

#include <cstdlib>

#include "runner/datafile/data_file.h"
#include "runner/platform/timing.h"
#include "runner/instance/object_type.h"
#include "runner/script/error/error.h"

EventListServices g_EventListServices;

namespace {

struct Cell {
    int32_t count;
    int32_t capacity;
    int32_t* objects;
};
Cell g_cells[kEventListTypes][kEventListSubtypes];
std::unordered_set<uint64_t> g_pairs;

constexpr int32_t kGrowth = 5;
constexpr uint64_t kPairSetOption = 1ull << 57;

void Append(Cell& cell, int32_t object) {
    if (cell.count >= cell.capacity) {
        const int32_t capacity = cell.capacity + kGrowth;
        auto* grown = static_cast<int32_t*>(std::realloc(cell.objects, size_t(capacity) * sizeof(int32_t)));
        if (!grown) return;
        cell.objects = grown;
        cell.capacity = capacity;
    }
    cell.objects[cell.count++] = object;
}

// Visits every collision entry (type 4) of a type's event map in slot order.
template <class Fn>
void ForEachCollisionEvent(const CObjectType* type, Fn fn) {
    const EventMap::Slot* slots = type->events->Slots();
    for (int32_t i = 0; i < type->events->Capacity(); ++i)
        if (slots[i].hash != 0 && (slots[i].key >> 32) == 4) fn(int32_t(uint32_t(slots[i].key)));
}

}  // namespace

void Object_BuildEventListsForType(int32_t type, int32_t lastSubtype) {
    if (type < 0 || type >= kEventListTypes) return;
    Cell* row = g_cells[type];
    for (int32_t s = 0; s < kEventListSubtypes; ++s) row[s].count = 0;
    if (lastSubtype >= kEventListSubtypes) lastSubtype = kEventListSubtypes - 1;
    const int32_t objects = Object_Count();
    // Alarms are listed with or without code: an empty alarm event still counts the alarm down.
    const bool anyEvent = type == 2;
    for (int32_t s = 0; s <= lastSubtype; ++s)
        for (int32_t index = 0; index < objects; ++index) {
            const CObjectType* object = Object_Find(index);
            if (!object) continue;
            const CEvent* event = object->GetEvent(type, s);
            if (event && (anyEvent || event->code)) Append(row[s], index);
        }
}

void Object_BuildEventLists() {
    Object_BuildEventListsForType(0, 0);
    Object_BuildEventListsForType(1, 0);
    Object_BuildEventListsForType(2, 12);
    Object_BuildEventListsForType(3, 16);
    for (Cell& cell : g_cells[4]) cell.count = 0;
    // Key events cover every code the keyboard passes send (8 to 255), not only the lower half.
    Object_BuildEventListsForType(5, 255);
    Object_BuildEventListsForType(6, 128);
    Object_BuildEventListsForType(7, 128);
    Object_BuildEventListsForType(8, 77);
    Object_BuildEventListsForType(9, 255);
    Object_BuildEventListsForType(10, 255);
    Object_BuildEventListsForType(13, 128);
    Object_BuildEventListsForType(14, 0);
    CreateColPairs();
}

void CreateColPairs() {
    const int64_t start = Timing_Time();
    // A rebuild (a new game without a relaunch) keeps no pair of the types it had before.
    g_pairs.clear();
    const int32_t objects = Object_Count();
    const auto optionWord = g_EventListServices.headerOptionWord;
    const uint64_t options = optionWord ? optionWord() : DataFile_Header().optionFlags;
    bool needSet = Object_AnyManaged() || (options & kPairSetOption) != 0;
    for (int32_t index = 0; index < objects && !needSet; ++index)
        if (const CObjectType* object = Object_Find(index); object && object->usesPhysics) needSet = true;

    int32_t typesWithCollisions = 0;
    for (int32_t index = 0; index < objects; ++index) {
        CObjectType* object = Object_Find(index);
        if (!object) continue;
        bool any = false;
        ForEachCollisionEvent(object, [&](int32_t subtype) {
            any = true;
            object->flags |= OBJECT_COLLISION_EVENTS;
            CObjectType* target = Object_Find(subtype);
            if (!target) return;
            target->flags |= OBJECT_COLLISION_EVENTS;
            if (needSet) g_pairs.insert(CollisionPairKey(index, subtype));
        });
        if (any && needSet) ++typesWithCollisions;
    }

    const int64_t elapsed = Timing_Time() - start;
    DebugConsole_Output(
        "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final size %d\n",
        double(elapsed / 1000) / 1000.0, static_cast<long long>(elapsed), objects, 0, typesWithCollisions, 0,
        int32_t(g_pairs.size()));
}

void Object_FreeEventLists() {
    for (auto& row : g_cells)
        for (Cell& cell : row) {
            std::free(cell.objects);
            cell = Cell{0, 0, nullptr};
        }
    g_pairs.clear();
}

const int32_t* Object_EventList(int32_t type, int32_t subtype, int32_t* count) {
    if (type < 0 || type >= kEventListTypes || subtype < 0 || subtype >= kEventListSubtypes) {
        *count = 0;
        return nullptr;
    }
    const Cell& cell = g_cells[type][subtype];
    *count = cell.count;
    return cell.count > 0 ? cell.objects : nullptr;
}

const std::unordered_set<uint64_t>& Object_CollisionPairs() { return g_pairs; }

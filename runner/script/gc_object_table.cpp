// The object table: one entry per collected object. New objects never take an entry inside the
// index range of a collection in progress, so the sweep of that collection cannot meet them.
#include <algorithm>
#include <cstring>

#include "runner/script/gc_internal.h"
#include "runner/script/memory.h"

GCObjectTable g_GCTable;

namespace {

void Grow(int32_t newCapacity) {
    GCObjectTable& t = g_GCTable;
    auto* entries = static_cast<QZObjectBase**>(CodeMain_Realloc(t.entries, sizeof(QZObjectBase*) * size_t(newCapacity)));
    auto* free = static_cast<int32_t*>(CodeMain_Realloc(t.freeIndexes, sizeof(int32_t) * size_t(newCapacity)));
    for (int32_t i = t.capacity; i < newCapacity; ++i) entries[i] = nullptr;
    // The lowest new index ends on top.
    for (int32_t i = newCapacity - 1; i >= t.capacity; --i) free[t.freeCount++] = i;
    t.entries = entries;
    t.freeIndexes = free;
    t.capacity = newCapacity;
}

// The first empty entry in [from, to), or -1.
int32_t ScanEmpty(int32_t from, int32_t to) {
    QZObjectBase** e = g_GCTable.entries;
    for (int32_t i = from; i < to; ++i)
        if (!e[i]) return i;
    return -1;
}

}  // namespace

void GCObjectTable_Init() {
    if (g_GCTable.capacity == 0) Grow(GC_INITIAL_TABLE_CAPACITY);
}

int32_t GCObjectTable_Add(QZObjectBase* object) {
    GCObjectTable_Init();
    GCObjectTable& t = g_GCTable;
    int32_t start = 0, end = 0;
    if (g_GC.inProgress && g_GC.rangeEnd > g_GC.rangeStart) {
        start = g_GC.rangeStart;
        end = g_GC.rangeEnd;
    }
    int32_t width = end - start;

    if (t.liveCount >= t.capacity - width) Grow((t.capacity + width) * 3 / 2);

    int32_t index = -1;
    while (t.freeCount > 0) {
        int32_t candidate = t.freeIndexes[--t.freeCount];
        if ((candidate < start || candidate >= end) && candidate < t.capacity && !t.entries[candidate]) {
            index = candidate;
            break;
        }
    }
    if (index < 0) index = ScanEmpty(t.searchHint, std::min(t.capacity, start));
    if (index < 0) {
        // From the hint (or the range's end) to the last entry, then on from entry 0 up to the
        // range's start.
        int32_t from = std::max(t.searchHint, end);
        int32_t count = t.capacity - from - width + end;
        for (int32_t k = 0, i = from; k < count; ++k, ++i) {
            if (i >= t.capacity) i = 0;
            if (i >= start && i < end) break;
            if (!t.entries[i]) { index = i; break; }
        }
    }
    if (index < 0) index = ScanEmpty(end, std::min(t.capacity, t.searchHint));
    if (index < 0) {
        // Unreachable while the live count is below the capacity outside the range; kept as a
        // last resort rather than an overwrite.
        Grow(t.capacity * 3 / 2);
        index = ScanEmpty(std::max(end, 0), t.capacity);
    }

    t.entries[index] = object;
    ++t.liveCount;
    t.searchHint = index;
    object->tableIndex = index;
    return index;
}

void GCObjectTable_Remove(QZObjectBase* object) {
    int32_t index = object->tableIndex;
    if (index < 0 || index >= g_GCTable.capacity || g_GCTable.entries[index] != object) return;
    GCObjectTable_RemoveAt(index);
}

void GCObjectTable_RemoveAt(int32_t index) {
    GCObjectTable& t = g_GCTable;
    QZObjectBase* object = t.entries[index];
    if (!object) return;
    t.entries[index] = nullptr;
    // An index freed while it is still on the stack (it was taken by a scan) must not be pushed
    // a second time past the stack's capacity; the scans find it anyway.
    if (t.freeCount < t.capacity) t.freeIndexes[t.freeCount++] = index;
    if (index < t.searchHint) t.searchHint = index;
    --t.liveCount;
    object->tableIndex = -1;
    // An object freed at once while it waits in the mark queue must not be marked later.
    if (object->flags & OBJECT_QUEUED) {
        for (int32_t i = g_GC.queuePosition; i < g_GC.queueCount; ++i)
            if (g_GC.queue[i].object == object) g_GC.queue[i].object = nullptr;
        object->flags &= ~uint32_t(OBJECT_QUEUED);
    }
}

int64_t GC_LiveObjectCount() { return g_GCTable.liveCount; }

void GCObjectTable_ClearFreeStack() { g_GCTable.freeCount = 0; }

void GCObjectTable_Move(QZObjectBase* object, int32_t toIndex) {
    GCObjectTable& t = g_GCTable;
    t.entries[object->tableIndex] = nullptr;
    t.entries[toIndex] = object;
    object->tableIndex = toIndex;
}

void GCObjectTable_Reset() {
    GCObjectTable& t = g_GCTable;
    Mem_Free(t.entries);
    Mem_Free(t.freeIndexes);
    t = GCObjectTable{};
    GCObjectTable_Init();
}

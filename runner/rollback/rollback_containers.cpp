/*
 * Writes the contents of data structures into a saved state and puts loaded values back into them.
 * When saving, Rollback_SerializeContainer looks the container up by type and index, writes a body
 * byte, then the counts and the values; each value goes through Rollback_SerializeValue, which can
 * lead on to nested containers. When loading, the caller first empties or makes the container with
 * Rollback_ResetContainer, then hands its items one by one, in saved order, to
 * Rollback_ContainerStore. Both directions work on the global tables, and the reader must take
 * counts and values in exactly the order written here.
 */
#include "runner/rollback/rollback_containers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_sequences.h"
#include "runner/rollback/rollback_serialize.h"
#include "runner/script/value/rvalue.h"

namespace rollback_containers_cpp {

// A slot past this is not made for a saved state (no game keeps that many of one kind).
constexpr int32_t kMaxIndex = 1 << 16;
// The bucket count comes out of the saved bytes, so it is bounded before a map is built with it.
constexpr int32_t kMaxBuckets = 1 << 16;

template <typename T>
T* At(DsTable<T>& table, int32_t index) {
    return table.Get(index);
}

// The slot at the index, the table grown to hold it; a new container when it is free.
template <typename T, typename Make>
T* MakeAt(DsTable<T>& table, int32_t index, Make make) {
    // A live container is reused as it stands and make does not run, so a map that still exists
    // keeps its present bucket count.
    if (T* live = table.Get(index)) return live;
    if (index < 0 || index >= kMaxIndex) return nullptr;
    if (table.capacity <= index) {
        // Grown to hold the index at once (the table's own step is 16 slots).
        const int32_t grown = (index / 16 + 1) * 16;
        // The result goes to a local first: if realloc fails, the table still has its old slots
        // and capacity. Index 37 asks for (37 / 16 + 1) * 16 = 48 slots.
        T** slots = static_cast<T**>(std::realloc(table.slots, sizeof(T*) * size_t(grown)));
        if (!slots) return nullptr;
        // Clears only the added slots; those below the old capacity hold live pointers.
        std::memset(slots + table.capacity, 0, sizeof(T*) * size_t(grown - table.capacity));
        table.slots = slots;
        table.capacity = grown;
    }
    while (table.used <= index) table.slots[table.used++] = nullptr;
    table.slots[index] = make();
    return table.slots[index];
}

// A stored value no longer owns the container it names, so emptying its holder leaves that one.
void Disown(RValue& value) { value.kind &= ~DS_MARKS; }

void WriteValues(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, const RValue* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i) Rollback_SerializeValue(writer, out, root, values[i]);
}

}  // namespace rollback_containers_cpp

bool Rollback_IsContainerType(uint32_t type) {
    switch (type) {
        case REFTYPE_DS_LIST:
        case REFTYPE_DS_MAP:
        case REFTYPE_DS_GRID:
        case REFTYPE_DS_QUEUE:
        case REFTYPE_DS_STACK:
        case REFTYPE_DS_PRIORITY: return true;
        default: return false;
    }
}

// The marks sit in the raw kind word beside the type and count only on a number. The map mark is
// tested first, so it wins when both are set.
uint32_t Rollback_MarkedContainerType(const RValue& value) {
    const uint32_t kind = value.Kind();
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return 0;
    if (value.kind & DS_MARK_MAP) return REFTYPE_DS_MAP;
    if (value.kind & DS_MARK_LIST) return REFTYPE_DS_LIST;
    return 0;
}

// Meant for a value that Rollback_MarkedContainerType accepted, as other kinds would be read as a
// real. A real is cut toward zero (3.0 gives 3), and NaN, an infinity or a magnitude of 2147483647
// or more gives -1.
int32_t Rollback_MarkedContainerIndex(const RValue& value) {
    switch (value.Kind()) {
        case VALUE_INT32: return value.i32;
        case VALUE_INT64: return int32_t(value.i64);
        default: return std::isfinite(value.real) && std::fabs(value.real) < 2147483647.0 ? int32_t(value.real) : -1;
    }
}

void* Rollback_ContainerAt(uint32_t type, int32_t index) {
    using rollback_containers_cpp::At;
    switch (type) {
        case REFTYPE_DS_LIST: return At(g_DsLists, index);
        case REFTYPE_DS_MAP: return At(g_DsMaps, index);
        case REFTYPE_DS_GRID: return At(g_DsGrids, index);
        case REFTYPE_DS_QUEUE: return At(g_DsQueues, index);
        case REFTYPE_DS_STACK: return At(g_DsStacks, index);
        case REFTYPE_DS_PRIORITY: return At(g_DsPriorities, index);
        default: return nullptr;
    }
}

int32_t Rollback_ContainerItemValues(uint32_t type) {
    return type == REFTYPE_DS_MAP || type == REFTYPE_DS_PRIORITY ? 2 : 1;
}

bool Rollback_SerializeContainer(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, uint32_t type,
                                 int32_t index) {
    using rollback_containers_cpp::WriteValues;
    void* container = Rollback_ContainerAt(type, index);
    // With the handle alone in the state, a load leaves the contents of whatever container has
    // that index untouched.
    if (!container || !writer.Mapping()) {
        out.U8(kContainerHandle);
        return true;
    }
    // Recorded before the contents go out, so a list that holds itself, or two maps that name each
    // other, meet kContainerWritten on the second visit and the recursion ends.
    if (!writer.RecordContainer(container)) {
        out.U8(kContainerWritten);
        return true;
    }
    out.U8(kContainerBody);
    switch (type) {
        case REFTYPE_DS_LIST: {
            auto* list = static_cast<CDS_List*>(container);
            out.I32(list->size);
            WriteValues(writer, out, root, list->elements, list->size);
            break;
        }
        case REFTYPE_DS_MAP: {
            auto* map = static_cast<CDS_Map*>(container);
            // The bucket count precedes the item count because the reader may have to make the map
            // before it can store a pair. A mask of 255 is written as 256.
            out.I32(int32_t(map->mask + 1));
            out.I32(map->count);
            for (const DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
                Rollback_SerializeValue(writer, out, root, n->key);
                Rollback_SerializeValue(writer, out, root, n->value);
            }
            break;
        }
        case REFTYPE_DS_GRID: {
            auto* grid = static_cast<CDS_Grid*>(container);
            out.I32(grid->width);
            out.I32(grid->height);
            WriteValues(writer, out, root, grid->cells, grid->CellCount());
            break;
        }
        case REFTYPE_DS_QUEUE: {
            auto* queue = static_cast<CDS_Queue*>(container);
            out.I32(queue->Size());
            // Starts at head, so the values go out front first and Enqueue rebuilds the same order
            // on load.
            WriteValues(writer, out, root, queue->elements + queue->head, queue->Size());
            break;
        }
        case REFTYPE_DS_STACK: {
            auto* stack = static_cast<CDS_Stack*>(container);
            out.I32(stack->size);
            WriteValues(writer, out, root, stack->elements, stack->size);
            break;
        }
        case REFTYPE_DS_PRIORITY: {
            auto* priority = static_cast<CDS_Priority*>(container);
            out.I32(priority->size);
            for (int32_t i = 0; i < priority->size; ++i) {
                // Value first, then priority: the order in which Rollback_ContainerStore passes
                // them to Add.
                Rollback_SerializeValue(writer, out, root, priority->values[i]);
                Rollback_SerializeValue(writer, out, root, priority->priorities[i]);
            }
            break;
        }
        default: break;
    }
    return true;
}

void* Rollback_ResetContainer(uint32_t type, int32_t index, int32_t width, int32_t height, int32_t buckets) {
    using namespace rollback_containers_cpp;
    switch (type) {
        case REFTYPE_DS_LIST: {
            CDS_List* list = MakeAt(g_DsLists, index, [] { return new CDS_List(); });
            if (!list) return nullptr;
            // The marks come off before Clear, which would otherwise destroy the containers these
            // entries name, even one that this load has already refilled.
            for (int32_t i = 0; i < list->size; ++i) Disown(list->elements[i]);
            list->Clear();
            return list;
        }
        case REFTYPE_DS_MAP: {
            // Checked even when a live map will be reused and the count goes unused, so a bad
            // count is refused in both cases.
            if (buckets < 1 || buckets > kMaxBuckets) return nullptr;
            CDS_Map* map = MakeAt(g_DsMaps, index, [buckets] { return new CDS_Map(buckets); });
            if (!map) return nullptr;
            for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) Disown(n->value);
            map->Clear();
            return map;
        }
        case REFTYPE_DS_GRID: {
            CDS_Grid* grid = MakeAt(g_DsGrids, index, [] { return new CDS_Grid(0, 0); });
            if (!grid) return nullptr;
            // Old cells are not emptied here: the reader stores width * height items, one over
            // each cell.
            grid->SetSize(width, height);
            return grid;
        }
        case REFTYPE_DS_QUEUE: {
            CDS_Queue* queue = MakeAt(g_DsQueues, index, [] { return new CDS_Queue(); });
            if (queue) queue->Clear();
            return queue;
        }
        case REFTYPE_DS_STACK: {
            CDS_Stack* stack = MakeAt(g_DsStacks, index, [] { return new CDS_Stack(); });
            if (stack) stack->Clear();
            return stack;
        }
        case REFTYPE_DS_PRIORITY: {
            CDS_Priority* priority = MakeAt(g_DsPriorities, index, [] { return new CDS_Priority(); });
            if (priority) priority->Clear();
            return priority;
        }
        default: return nullptr;
    }
}

// Only grids use `at`, and only maps and priority queues use second. The container must be of the
// given type, since it is cast without a check.
void Rollback_ContainerStore(uint32_t type, void* container, int64_t at, const RValue& first, const RValue& second) {
    switch (type) {
        case REFTYPE_DS_LIST: static_cast<CDS_List*>(container)->Add(first); break;
        case REFTYPE_DS_MAP: static_cast<CDS_Map*>(container)->Add(first, second); break;
        case REFTYPE_DS_GRID: {
            auto* grid = static_cast<CDS_Grid*>(container);
            // Cells are addressed by their flat position, the same order in which they were
            // written. A position outside the grid is dropped without an error.
            if (at >= 0 && at < grid->CellCount()) grid->StoreCell(&grid->cells[at], first);
            break;
        }
        case REFTYPE_DS_QUEUE: static_cast<CDS_Queue*>(container)->Enqueue(first); break;
        case REFTYPE_DS_STACK: static_cast<CDS_Stack*>(container)->Push(first); break;
        case REFTYPE_DS_PRIORITY: static_cast<CDS_Priority*>(container)->Add(first, second); break;
        default: break;
    }
}

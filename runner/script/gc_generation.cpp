/*
 * Keeps a generation's remembered objects in several pointer tables, so that handing them to
 * another generation swaps whole tables instead of inserting member by member. New members go to
 * the own table, remembered; TakeTable puts a filled table into moved_ and merges two tables when
 * no place is empty. BeginRootWalk freezes the filled moved tables, and until EndRootWalk an
 * object forgotten from one of them only has its entry nulled and is noted in forgotten_. The
 * functions that take, hand over or clear whole tables call EndRootWalk first, so no frozen bit
 * outlives the table it describes.
 */
#include "runner/script/gc_generation.h"

#include <algorithm>
#include <utility>

#include "runner/script/memory.h"
#include "runner/script/object_base.h"

GCGeneration* g_GCGenerations = nullptr;

GCGeneration* GC_MakeGenerations() {
    // Built on the first call; later calls only set the global pointer again. The array is held by
    // a plain pointer, so no destructor runs for it at exit.
    static GCGeneration* const generations = [] {
        auto* g = new GCGeneration[GC_GENERATION_COUNT];
        for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) g[i].number = i;
        return g;
    }();
    g_GCGenerations = generations;
    return generations;
}

void GCGeneration::Remember(QZObjectBase* object) {
    object->flags |= OBJECT_REMEMBERED;
    remembered.Insert(object);
}

// lastContainer must be null or a member of the own table, so the steps that take members out of
// that table also clear it.
void GCGeneration::RememberContainerSlow(QZObjectBase* container) {
    Remember(container);
    lastContainer = container;
}

GCGeneration::~GCGeneration() { Mem_Free(forgotten_); }

// An object may be in more than one table, so all of them are tried. The object's remembered flag
// is left as it is.
void GCGeneration::Forget(QZObjectBase* object) {
    if (object == lastContainer) lastContainer = nullptr;
    remembered.Remove(object);
    for (int32_t t = 0; t < kMovedTables; ++t) {
        PointerSet& table = moved_[t];
        if (table.Count() == 0) continue;
        if ((frozen_ >> t) & 1u) {
            // A frozen table is walked by index: its entries must not move.
            if (table.ClearValue(object)) {
                // The list grows 16, 32, 64 and so on, and keeps its memory between walks:
                // EndRootWalk only sets the count back to 0.
                if (forgottenCount_ == forgottenCapacity_) {
                    forgottenCapacity_ = forgottenCapacity_ ? forgottenCapacity_ * 2 : 16;
                    forgotten_ = static_cast<const void**>(
                        CodeMain_Realloc(forgotten_, sizeof(void*) * size_t(forgottenCapacity_)));
                }
                forgotten_[forgottenCount_++] = object;
            }
        } else if (table.Remove(object) && table.Count() == 0) {
            RetireEmptyTable(table);
        }
    }
}

// Asks the tables and not the object's flag, which Forget does not clear.
bool GCGeneration::IsRemembered(const QZObjectBase* object) const {
    if (remembered.Contains(object)) return true;
    for (const PointerSet& table : moved_)
        if (table.Count() > 0 && table.Find(object)) return true;
    return false;
}

// A sum over the tables: an object held by two of them counts twice.
int32_t GCGeneration::RememberedCount() const {
    int32_t n = remembered.Count();
    for (const PointerSet& table : moved_) n += table.Count();
    return n;
}

int64_t GCGeneration::TableBytes() const {
    int64_t entries = remembered.Capacity() + spare_.Capacity();
    for (const PointerSet& table : moved_) entries += table.Capacity();
    return entries * int64_t(sizeof(PointerSet::Entry));
}

// The own table keeps its capacity, while moved tables that grew or hold members go back to the
// starting capacity. The walk ends first, as its frozen bits and forgotten list refer to the
// members dropped here.
void GCGeneration::ClearRememberedSet() {
    EndRootWalk();
    lastContainer = nullptr;
    remembered.Clear();
    for (PointerSet& table : moved_)
        if (table.Capacity() > GC_REMEMBERED_SET_CAPACITY || table.Count() > 0) table.Reset(GC_REMEMBERED_SET_CAPACITY);
}

void GCGeneration::ResetRememberedSet(int32_t capacity) {
    ClearRememberedSet();
    remembered.Reset(capacity);
    spare_.Reset(GC_REMEMBERED_SET_CAPACITY);
}

// The larger of the two buffers is kept as the spare, for BeginRootWalk to reuse: a table of 1024
// entries replaces a spare of 16, and the 16 go back with the table.
void GCGeneration::RetireEmptyTable(PointerSet& table) {
    if (table.Capacity() > spare_.Capacity()) spare_.Swap(table);
    table.Reset(GC_REMEMBERED_SET_CAPACITY);
}

void GCGeneration::ShrinkRememberedSet() {
    // The rule of the set: when used x 16 < capacity, to the next power of two of used x 5 / 3.
    if (remembered.Capacity() > GC_REMEMBERED_SET_CAPACITY) remembered.Shrink(16, GC_REMEMBERED_SET_CAPACITY);
    for (int32_t t = 0; t < kMovedTables; ++t)
        if (!((frozen_ >> t) & 1u) && moved_[t].Capacity() > GC_REMEMBERED_SET_CAPACITY)
            moved_[t].Shrink(16, GC_REMEMBERED_SET_CAPACITY);
}

// Afterwards the caller's table holds whatever the chosen place held, which is an empty table; its
// capacity may differ, so callers reset or replace it.
void GCGeneration::TakeTable(PointerSet& table) {
    EndRootWalk();
    PointerSet* place = nullptr;
    for (PointerSet& candidate : moved_)
        if (candidate.Count() == 0) place = &candidate;
    if (!place) {
        // No place left: the two smallest tables become one, the smaller moved into the larger.
        PointerSet* tables[kMovedTables + 1];
        tables[0] = &remembered;
        for (int32_t t = 0; t < kMovedTables; ++t) tables[t + 1] = &moved_[t];
        std::sort(tables, tables + kMovedTables + 1,
                  [](const PointerSet* a, const PointerSet* b) { return a->Count() < b->Count(); });
        PointerSet* small = tables[0];
        PointerSet* large = tables[1];
        // Example: the own table has 3 members and the smallest moved one 5. After the swap the
        // own table has the 5 and takes in the other 3, which leaves the moved place empty.
        if (small == &remembered) {
            // The own table stays the own table: it takes the larger one's members instead.
            small->Swap(*large);
            std::swap(small, large);
            lastContainer = nullptr;
        }
        small->ForEach([large](void* value) { large->Insert(value); });
        small->Reset(GC_REMEMBERED_SET_CAPACITY);
        place = small;
    }
    place->Swap(table);
}

// Afterwards this generation remembers nothing. The receiver's own walk, if one is under way, ends
// with the first table it takes.
void GCGeneration::MoveRememberedInto(GCGeneration& into) {
    EndRootWalk();
    // The members already carry the remembered flag; only their tables change hands.
    if (remembered.Count() > 0) {
        into.TakeTable(remembered);
        remembered.Reset(GC_REMEMBERED_SET_CAPACITY);
    }
    for (PointerSet& table : moved_)
        if (table.Count() > 0) into.TakeTable(table);
    ClearRememberedSet();
}

void GCGeneration::BeginRootWalk() {
    EndRootWalk();
    // The own table is frozen with the others; new members go to a fresh one, as large as it was:
    // growing one again by doubling would rebuild it several times while the game runs.
    if (remembered.Count() > 0) {
        const int32_t capacity = remembered.Capacity();
        TakeTable(remembered);
        if (spare_.Capacity() == capacity && remembered.Count() == 0) remembered.Swap(spare_);
        else remembered.Reset(capacity);
        lastContainer = nullptr;
    }
    frozen_ = 0;
    // Bit t stands for moved_[t]. Empty tables stay unfrozen, and with none filled there is no
    // walk at all.
    for (int32_t t = 0; t < kMovedTables; ++t)
        if (moved_[t].Count() > 0) frozen_ |= 1u << t;
    walking_ = frozen_ != 0;
    walkTable_ = 0;
    walkIndex_ = 0;
}

void GCGeneration::EndRootWalk() {
    if (frozen_) {
        // The nulled entries can be removed only now, as removal may move other entries of the
        // table.
        for (int32_t i = 0; i < forgottenCount_; ++i)
            for (int32_t t = 0; t < kMovedTables; ++t) {
                PointerSet& table = moved_[t];
                // Null: forgotten here. (A member of another table is still a member there.)
                if (((frozen_ >> t) & 1u) && table.Count() > 0 && !table.Find(forgotten_[i])) table.Remove(forgotten_[i]);
            }
        for (PointerSet& table : moved_)
            if (table.Count() == 0 && table.Capacity() > GC_REMEMBERED_SET_CAPACITY) RetireEmptyTable(table);
    }
    forgottenCount_ = 0;
    frozen_ = 0;
    walking_ = false;
    walkTable_ = 0;
    walkIndex_ = 0;
}

void GCGeneration::ClearRemembered() {
    ClearRememberedSet();
    rootCount = 0;
    ResetRange();
    referenceMarked = 0;
    referenceFreed = 0;
    markedCount = 0;
    freedCount = 0;
    referenceRatio = 4096.0f;
    previousMaxAge = 0;
    maxAge = 0;
    referenceGeneration = 0;
}

// Neither null nor a duplicate is filtered here; the caller does that. The array doubles from 1
// and is kept when rootCount goes back to 0.
void GCGeneration::AddRoot(QZObjectBase* object) {
    if (rootCount == rootCapacity) {
        rootCapacity = rootCapacity ? rootCapacity * 2 : 1;
        roots = static_cast<QZObjectBase**>(CodeMain_Realloc(roots, sizeof(QZObjectBase*) * size_t(rootCapacity)));
    }
    roots[rootCount++] = object;
}

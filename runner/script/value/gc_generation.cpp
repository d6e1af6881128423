#include "runner/script/value/gc_generation.h"

#include <algorithm>
#include <utility>

#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"

GCGeneration* g_GCGenerations = nullptr;

GCGeneration* GC_MakeGenerations() {
    static GCGeneration* const generations = [] {
        auto* g = new GCGeneration[GC_GENERATION_COUNT];
        for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i) g[i].number = i;
        return g;
    }();
    g_GCGenerations = generations;
    return generations;
}

static_assert((GC_OBJECT_REMEMBERED_ELSEWHERE & (OBJECT_EXTENSIBLE | OBJECT_DISPOSED | OBJECT_CONSTRUCTOR | 0x8u |
                                                 OBJECT_QUEUED | OBJECT_REMEMBERED | OBJECT_STALE_VARIABLES)) == 0,
              "the collector's bit is free among the object flags");

void GCGeneration::Remember(QZObjectBase* object) {
    // Its own set is the one of the generation it counts as: during a promotion an object not yet
    // visited counts as promoted already, and the sets have moved up before it. Any other set
    // (a container's below it; the raw generation of such an object) is elsewhere.
    object->flags |= number == GC_EffectiveGeneration(object) ? OBJECT_REMEMBERED
                                                               : OBJECT_REMEMBERED | GC_OBJECT_REMEMBERED_ELSEWHERE;
    NoteMember(object);
    if (regrowTo_ > 0 && remembered.Full()) [[unlikely]] Regrow();
    remembered.Insert(object);
    peakCount_ = std::max(peakCount_, remembered.Count());
    if (growingMoved_) [[unlikely]] MoveSomeOfMovedTable();
}

void GCGeneration::RememberOwn(QZObjectBase* object) {
    object->flags |= OBJECT_REMEMBERED;
    NoteMember(object);
    if (regrowTo_ > 0 && remembered.Full()) [[unlikely]] Regrow();
    remembered.Insert(object);
    peakCount_ = std::max(peakCount_, remembered.Count());
    if (growingMoved_) [[unlikely]] MoveSomeOfMovedTable();
}

void GCGeneration::MoveSomeOfMovedTable() {
    // Frozen tables are walked by index: their entries stay where they are until the walk ends.
    const uint32_t ready = growingMoved_ & ~frozen_;
    if (!ready) return;
    const int32_t t = __builtin_ctz(ready);
    moved_[t].MoveSome();
    if (!moved_[t].Growing()) growingMoved_ &= ~(1u << t);
}

namespace {
constexpr int32_t kRegrowLargest = 1 << 14;
// Stamps compared as serial numbers, so that the wrap of the counter keeps their order.
bool MadeAfter(uint32_t stamp, uint32_t newest) { return int32_t(stamp - newest) > 0; }
uint32_t Later(uint32_t a, uint32_t b) { return MadeAfter(a, b) ? a : b; }
uint32_t Earlier(uint32_t a, uint32_t b) { return MadeAfter(a, b) ? b : a; }
}  // namespace

void GCGeneration::NoteMember(const QZObjectBase* object) {
    const uint32_t made = object->creationStamp;
    if (remembered.Count() == 0 || MadeAfter(rememberedOldest_, made)) rememberedOldest_ = made;
}

void GCGeneration::NoteRegrowTarget() {
    // Doubling grows a table once it is 60% full. Capped: a large table that is frozen and handed on costs its collection a walk over every
    // entry and a fresh table as large, so large sets grow by doubling as before.
    const int32_t peak = std::min({peakCount_, previousPeak_, kRegrowLargest * 3 / 5});
    regrowTo_ = peak > GC_REMEMBERED_SET_CAPACITY / 2
                    ? RememberedTable::CapacityFor(int32_t(int64_t(peak) * 5 / 3 + 1))
                    : 0;
    previousPeak_ = peakCount_;
    peakCount_ = 0;
}

void GCGeneration::Regrow() {
    const int32_t capacity = regrowTo_;
    regrowTo_ = 0;
    if (capacity <= remembered.Capacity()) return;
    if (spare_.Capacity() >= capacity && spare_.Capacity() <= capacity * 2) {
        // The spare is an emptied array already (not one much larger: see NoteRegrowTarget):
        // the members move into it.
        remembered.GrowInto(spare_);
    } else {
        remembered.Reserve(capacity);
    }
}

void GCGeneration::RememberContainerSlow(QZObjectBase* container) {
    Remember(container);
    lastContainer = container;
}

GCGeneration::~GCGeneration() { Mem_Free(forgotten_); }

void GCGeneration::NoteTablesInUse() {
    int32_t n = 0;
    growingMoved_ = 0;
    for (int32_t t = 0; t < kMovedTables; ++t) {
        if (moved_[t].Count() == 0) continue;
        if (moved_[t].Growing()) growingMoved_ |= 1u << t;
        int32_t k = n++;
        for (; k > 0 && MadeAfter(newest_[t], newest_[inUseOrder_[k - 1]]); --k) inUseOrder_[k] = inUseOrder_[k - 1];
        inUseOrder_[k] = int8_t(t);
    }
    inUseCount_ = n;
}

void GCGeneration::Forget(QZObjectBase* object) {
    if (object == lastContainer) lastContainer = nullptr;
    const uint32_t hash = RememberedTable::Hash(object);
    if (remembered.Count() > 0) remembered.RemoveHashed(object, hash);
    const uint32_t made = object->creationStamp;
    bool emptied = false;
    for (int32_t k = 0; k < inUseCount_; ++k) {
        const int32_t t = inUseOrder_[k];
        RememberedTable& table = moved_[t];
        // A table took no members after its newest stamp: an object made later is in none of
        // this table and the older ones after it. Most objects die young, and most tables are
        // older.
        if (MadeAfter(made, newest_[t])) break;
        if (MadeAfter(oldest_[t], made)) continue;
        if ((frozen_ >> t) & 1u) {
            // A frozen table is walked by index: its entries must not move.
            if (table.MarkForgottenHashed(object, hash)) {
                if (forgottenCount_ == forgottenCapacity_) {
                    forgottenCapacity_ = forgottenCapacity_ ? forgottenCapacity_ * 2 : 16;
                    forgotten_ = static_cast<const void**>(
                        CodeMain_Realloc(forgotten_, sizeof(void*) * size_t(forgottenCapacity_)));
                }
                forgotten_[forgottenCount_++] = object;
            }
        } else if (table.RemoveHashed(object, hash) && table.Count() == 0) {
            RetireEmptyTable(table);
            emptied = true;
        }
    }
    if (emptied) NoteTablesInUse();
}

bool GCGeneration::IsRemembered(const QZObjectBase* object) const {
    if (remembered.Contains(object)) return true;
    for (int32_t k = 0; k < inUseCount_; ++k)
        if (moved_[inUseOrder_[k]].Contains(object)) return true;
    return false;
}

int32_t GCGeneration::RememberedCount() const {
    int32_t n = remembered.Count();
    for (const RememberedTable& table : moved_) n += table.Count();
    return n;
}

int64_t GCGeneration::TableBytes() const {
    int64_t entries = remembered.Footprint() + spare_.Footprint();
    for (const RememberedTable& table : moved_) entries += table.Footprint();
    return entries * int64_t(sizeof(uintptr_t));
}

void GCGeneration::ClearRememberedSet() {
    EndRootWalk();
    lastContainer = nullptr;
    regrowTo_ = peakCount_ = previousPeak_ = 0;
    remembered.Clear();
    for (RememberedTable& table : moved_)
        if (table.Capacity() > GC_REMEMBERED_SET_CAPACITY || table.Count() > 0) table.Reset(GC_REMEMBERED_SET_CAPACITY);
    inUseCount_ = 0;
    growingMoved_ = 0;
}

void GCGeneration::ResetRememberedSet(int32_t capacity) {
    ClearRememberedSet();
    remembered.Reset(capacity);
    spare_.Reset(GC_REMEMBERED_SET_CAPACITY);
}

void GCGeneration::RetireEmptyTable(RememberedTable& table) {
    if (table.Capacity() > spare_.Capacity()) spare_.Swap(table);
    table.Reset(GC_REMEMBERED_SET_CAPACITY);
}

void GCGeneration::ShrinkRememberedSet() {
    // The rule of the set: when used x 16 < capacity, to the next power of two of used x 5 / 3.
    const int32_t capacity = remembered.Capacity();
    if (capacity > GC_REMEMBERED_SET_CAPACITY) {
        remembered.Shrink(16, GC_REMEMBERED_SET_CAPACITY);
        if (remembered.Capacity() < capacity) NoteRegrowTarget();
    }
    for (int32_t t = 0; t < kMovedTables; ++t)
        if (!((frozen_ >> t) & 1u) && moved_[t].Capacity() > GC_REMEMBERED_SET_CAPACITY)
            moved_[t].Shrink(16, GC_REMEMBERED_SET_CAPACITY);
}

void GCGeneration::TakeTable(RememberedTable& table, uint32_t newest, uint32_t oldest) {
    EndRootWalk();
    RememberedTable* place = nullptr;
    for (RememberedTable& candidate : moved_)
        if (candidate.Count() == 0) place = &candidate;
    if (!place) {
        // No place left: the two smallest tables become one, the smaller moved into the larger.
        RememberedTable* tables[kMovedTables + 1];
        tables[0] = &remembered;
        for (int32_t t = 0; t < kMovedTables; ++t) tables[t + 1] = &moved_[t];
        std::sort(tables, tables + kMovedTables + 1,
                  [](const RememberedTable* a, const RememberedTable* b) { return a->Count() < b->Count(); });
        RememberedTable* small = tables[0];
        RememberedTable* large = tables[1];
        // The merged table's members span both stretches of stamps (the own table's says
        // nothing while it is empty).
        const uint32_t merged =
            small->Count() == 0 ? OldestOf(*large) : Earlier(OldestOf(*small), OldestOf(*large));
        if (small == &remembered) {
            // The own table stays the own table: it takes the larger one's members instead.
            small->Swap(*large);
            std::swap(small, large);
            lastContainer = nullptr;
        }
        small->ForEach([large](void* value) { large->Insert(value); });
        if (large != &remembered) {
            const int32_t into = int32_t(large - moved_), from = int32_t(small - moved_);
            newest_[into] = Later(newest_[into], newest_[from]);
        }
        OldestOf(*large) = merged;
        small->Reset(GC_REMEMBERED_SET_CAPACITY);
        place = small;
        // The own table handed in may have just taken another table's members.
        if (&table == &remembered) oldest = rememberedOldest_;
    }
    place->Swap(table);
    newest_[place - moved_] = newest;
    oldest_[place - moved_] = oldest;
    NoteTablesInUse();
}

void GCGeneration::MoveRememberedInto(GCGeneration& into) {
    EndRootWalk();
    // The members already carry the remembered flag; only their tables change hands.
    const int32_t peak = peakCount_;
    if (remembered.Count() > 0) {
        into.TakeTable(remembered, GC_CurrentStamp(), rememberedOldest_);
        remembered.Reset(GC_REMEMBERED_SET_CAPACITY);
    }
    for (int32_t t = 0; t < kMovedTables; ++t)
        if (moved_[t].Count() > 0) into.TakeTable(moved_[t], newest_[t], oldest_[t]);
    const int32_t previous = previousPeak_;
    ClearRememberedSet();
    peakCount_ = peak;
    previousPeak_ = previous;
    NoteRegrowTarget();
}

void GCGeneration::BeginRootWalk() {
    EndRootWalk();
    // The own table is frozen with the others; new members go to a fresh one, as large as it was:
    // growing one again by doubling would rebuild it several times while the game runs.
    if (remembered.Count() > 0) {
        const int32_t capacity = remembered.Capacity();
        TakeTable(remembered, GC_CurrentStamp(), rememberedOldest_);
        if (spare_.Capacity() == capacity && remembered.Count() == 0) remembered.Swap(spare_);
        else remembered.Reset(capacity);
        lastContainer = nullptr;
    }
    frozen_ = 0;
    for (int32_t t = 0; t < kMovedTables; ++t)
        if (moved_[t].Count() > 0) frozen_ |= 1u << t;
    walking_ = frozen_ != 0;
    walkTable_ = 0;
    walkIndex_ = 0;
}

void GCGeneration::EndRootWalk() {
    if (frozen_) {
        for (int32_t i = 0; i < forgottenCount_; ++i)
            for (int32_t t = 0; t < kMovedTables; ++t) {
                RememberedTable& table = moved_[t];
                // Marked: forgotten here. (A member of another table is still a member there.)
                if (((frozen_ >> t) & 1u) && table.Count() > 0) table.RemoveIfForgotten(forgotten_[i]);
            }
        for (RememberedTable& table : moved_)
            if (table.Count() == 0 && table.Capacity() > GC_REMEMBERED_SET_CAPACITY) RetireEmptyTable(table);
        NoteTablesInUse();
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

void GCGeneration::AddRoot(QZObjectBase* object) {
    if (rootCount == rootCapacity) {
        rootCapacity = rootCapacity ? rootCapacity * 2 : 1;
        roots = static_cast<QZObjectBase**>(CodeMain_Realloc(roots, sizeof(QZObjectBase*) * size_t(rootCapacity)));
    }
    roots[rootCount++] = object;
}

// One generation of the collector: its remembered set, its root list, the index range of its
// objects in the object table and the counters that choose the next collection's target.
//
// A remembered set may be held in several tables: its own table, where new members go, and the
// tables that the shift after a collection handed over whole (moving members one by one would
// make that step as long as the set is big). A collection of the generation walks the tables for
// its roots a few at a time: they are frozen meanwhile (members forgotten are only marked, so no
// entry moves), and new members go to a fresh own table.
#pragma once

#include <climits>
#include <cstdint>
#include "runner/script/value/remembered_table.h"

class QZObjectBase;

constexpr int32_t GC_GENERATION_COUNT = 5;
constexpr int32_t GC_REMEMBERED_SET_CAPACITY = 16;

// A collector bit of the object's flags, beside the remembered flag: the object has been
// remembered in the set of a generation other than its own (a container, in the sets below its
// generation; the global struct). Without it a remembered object is a member of its own
// generation's set alone (the promotion moves the set up with the objects), so forgetting it
// looks at that set only: most remembered objects are young objects stored into old ones.
constexpr uint32_t GC_OBJECT_REMEMBERED_ELSEWHERE = 0x100;
// And: the root walk of a collection passed over the object, a member of the collected
// generation's set (an array nothing holds any more), so the sweep that frees it forgets it in
// that set too, which it otherwise leaves alone (all of its members were roots).
constexpr uint32_t GC_OBJECT_PASSED_OVER_ROOT = 0x200;

class GCGeneration {
public:
    GCGeneration() : remembered(GC_REMEMBERED_SET_CAPACITY) {
        for (RememberedTable& table : moved_) table.Reset(GC_REMEMBERED_SET_CAPACITY);
    }
    ~GCGeneration();
    GCGeneration(const GCGeneration&) = delete;
    GCGeneration& operator=(const GCGeneration&) = delete;

    // Widens the index range to include the index.
    void IncludeIndex(int32_t index) {
        if (index < lowestIndex) lowestIndex = index;
        if (index > highestIndex) highestIndex = index;
    }
    void ResetRange() { lowestIndex = INT_MAX; highestIndex = -1; }
    // Sets the object's remembered flag and puts it in the remembered set.
    void Remember(QZObjectBase* object);
    // Remember for an object whose own set this is (the set of the generation it counts as), as
    // the write barrier's targets are.
    void RememberOwn(QZObjectBase* object);
    // Remember for a container: a run of stores into one container (filling an array, building a
    // struct) finds it in the set already, so the last container remembered is kept aside and
    // not looked up again. Every removal and emptying of the set forgets it.
    void RememberContainer(QZObjectBase* container) {
        if (container != lastContainer) RememberContainerSlow(container);
    }
    void Forget(QZObjectBase* object);
    // Starts loading what Forget of an object made at the stamp will look at.
    void PrefetchForget(const QZObjectBase* object, uint32_t made) const {
        remembered.PrefetchHome(object);
        for (int32_t k = 0; k < inUseCount_; ++k) {
            const RememberedTable& table = moved_[inUseOrder_[k]];
            if (int32_t(made - newest_[inUseOrder_[k]]) > 0) break;
            if (int32_t(oldest_[inUseOrder_[k]] - made) <= 0) table.PrefetchHome(object);
        }
    }
    // Whether the object is a member (in any of the set's tables).
    bool IsRemembered(const QZObjectBase* object) const;
    // Members (one in two tables counts twice; a member forgotten during a root walk still counts
    // until the walk ends).
    int32_t RememberedCount() const;
    // Bytes of entry arrays the set holds, the emptied one kept for reuse included.
    int64_t TableBytes() const;
    // Empties the remembered set at its capacity.
    void ClearRememberedSet();
    // Empties the remembered set at the given capacity (a fresh array when it differs).
    void ResetRememberedSet(int32_t capacity);
    // Shrinks the set's tables that have emptied out (capacity above 16 and used x 16 below it).
    void ShrinkRememberedSet();
    // Moves every member of this set into `into` and leaves this one empty. The set's tables
    // change hands whole; only when `into` has no room for another are its two smallest merged.
    void MoveRememberedInto(GCGeneration& into);

    // The roots of a collection of this generation: the members the set has when it begins.
    void BeginRootWalk();
    bool RootWalkActive() const { return walking_; }
    // Calls fn(member) for up to `count` members not yet handed out; ends the walk when none is
    // left. Returns how many it handed out.
    template <class Fn>
    int32_t TakeRoots(int32_t count, Fn fn) {
        int32_t taken = 0;
        while (walking_ && taken < count) {
            if (walkTable_ == kMovedTables) {
                EndRootWalk();
                break;
            }
            const RememberedTable& table = moved_[walkTable_];
            if (!((frozen_ >> walkTable_) & 1u) || walkIndex_ >= table.SlotCount()) {
                ++walkTable_;
                walkIndex_ = 0;
                continue;
            }
            // One stretch of entries at a time (a table whose growth is under way has two).
            int32_t first, end;
            const uintptr_t* slots = table.Stretch(walkIndex_, first, end);
            int32_t index = walkIndex_;
            while (index < end && taken < count) {
                const uintptr_t entry = slots[index++ - first];
                if (entry == 0 || (entry & RememberedTable::kForgotten)) continue;
                fn(reinterpret_cast<QZObjectBase*>(entry));
                ++taken;
            }
            walkIndex_ = index;
        }
        return taken;
    }
    // Ends a root walk (also one cut short): the members forgotten meanwhile leave their tables.
    void EndRootWalk();

    // Remembered set emptied at its capacity, roots dropped, range and counters back to their
    // start; the frame of the last collection and the traversal time stay.
    void ClearRemembered();
    void AddRoot(QZObjectBase* object);

    // The set's own table, where new members go.
    RememberedTable remembered;
    QZObjectBase** roots = nullptr;
    int32_t rootCount = 0;
    int32_t rootCapacity = 0;
    int32_t number = 0;
    int32_t lowestIndex = INT_MAX;
    int32_t highestIndex = -1;
    int32_t lastCollectionFrame = -1;
    int32_t referenceMarked = 0;
    int32_t referenceFreed = 0;
    int32_t markedCount = 0;    // "objects_touched" of its last collection
    int32_t freedCount = 0;     // "objects_collected"
    float referenceRatio = 4096.0f;
    int32_t previousMaxAge = 0;
    int32_t maxAge = 0;
    int32_t referenceGeneration = 0;
    int64_t traversalTime = 0;  // microseconds spent on its last collection

private:
    void RememberContainerSlow(QZObjectBase* container);
    // Takes a table of members into an empty place; with none left, merges the two smallest
    // tables first.
    // `newest` is the latest creation stamp a member of the table can have.
    // `oldest`, the earliest creation stamp among its members.
    void TakeTable(RememberedTable& table, uint32_t newest, uint32_t oldest);

    // Places for tables: a merge moves every member of the smaller table one by one, in one
    // step, so it should be rare (a place costs nothing while its table is empty: Forget and the
    // walks pass over empty tables).
    static constexpr int32_t kMovedTables = 16;
    static_assert(kMovedTables <= 32, "frozen_ keeps one bit per table");
    // Tables handed over by shifts, and (during a root walk) the own table as it was.
    RememberedTable moved_[kMovedTables];
    // The tables of moved_ that hold members, the newest first (by newest_): Forget, which runs
    // for every dying member, looks only at tables it may be in and stops at the first that is
    // older than the object. Set again from the counts by every step that fills or empties a
    // table.
    int8_t inUseOrder_[kMovedTables] = {};
    int32_t inUseCount_ = 0;
    void NoteTablesInUse();
    // Per table: the collector's stamp when it stopped taking new members. An object is entered
    // only after it is made, so one made later (a later creation stamp) cannot be in the table
    // and Forget need not look there: most objects die young, and most tables are older.
    uint32_t newest_[kMovedTables] = {};
    // And the earliest creation stamp among a table's members: an object made before it is not
    // in the table either. A member is remembered mostly soon after it is made, so a table
    // covers a short stretch of stamps, and an object that lived through many collections is
    // looked for in the few tables of its time rather than in every table newer than it.
    uint32_t oldest_[kMovedTables] = {};
    // The same for the own table (meaningless while it is empty).
    uint32_t rememberedOldest_ = 0;
    void NoteMember(const QZObjectBase* object);
    // Tables of moved_ handed over while growing (one bit each): the set's inserts carry their
    // growth on, a share each, so that neither Forget nor a collector's step does it.
    uint32_t growingMoved_ = 0;
    void MoveSomeOfMovedTable();
    uint32_t& OldestOf(const RememberedTable& table) {
        return &table == &remembered ? rememberedOldest_ : oldest_[&table - moved_];
    }
    // The largest table emptied since (an empty array): the next fresh own table of its size is
    // this one, rather than a new array made and cleared once per collection.
    RememberedTable spare_{GC_REMEMBERED_SET_CAPACITY};
    // Empties an emptied table to the set's first size, keeping its array as the spare when that
    // is larger than the spare's.
    void RetireEmptyTable(RememberedTable& table);
    QZObjectBase* lastContainer = nullptr;  // known to be in the set
    // When the own table is shrunk or emptied to its first size, the capacity that doubling would
    // give the most members it has held since: the game tends to remember as many objects again,
    // so a table that fills up grows there at once rather than doubling its way back up (each
    // doubling re-places every member). 0: none. Taken from the members held (not the capacity)
    // in the last two such stretches, the smaller: a burst once (the game's first frames) must
    // not leave a large table behind, which every collection of the set would walk and clear.
    int32_t regrowTo_ = 0;
    int32_t peakCount_ = 0;
    int32_t previousPeak_ = 0;
    void Regrow();
    void NoteRegrowTarget();
    // The root walk: the frozen tables (one bit each), where it stands, and the members forgotten
    // from frozen tables (their entries keep their place, marked, until the walk ends).
    bool walking_ = false;
    uint32_t frozen_ = 0;
    int32_t walkTable_ = 0;
    int32_t walkIndex_ = 0;
    const void** forgotten_ = nullptr;
    int32_t forgottenCount_ = 0;
    int32_t forgottenCapacity_ = 0;
};

// The five records, made on first use and kept to the end of the process: the collector thread
// and late destructors may still reach them while other statics go away.
extern GCGeneration* g_GCGenerations;
GCGeneration* GC_MakeGenerations();

// The generation record of a number 0 to 4.
inline GCGeneration& GC_Generation(int32_t number) {
    GCGeneration* generations = g_GCGenerations;
    if (!generations) [[unlikely]] generations = GC_MakeGenerations();
    return generations[number];
}

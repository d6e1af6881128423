// A table of a remembered set's members: object pointers, each its own key, one 8-byte word an
// entry (0: empty). Open addressing with linear probing and Robin Hood ordering, as the other
// tables, with the pointer set's hash ((key >> 6) x 7 + 1): objects made together land near each
// other, so a run of them touches few cache lines. The hash follows from the key, so it is not
// stored; the low bit of an entry (objects are aligned) marks a member forgotten while a root
// walk holds the table frozen.
//
// Growth of a large table is spread over the operations that follow: the fresh array takes new
// members at once, and every insert (or MoveSome) moves the entries of a few whole runs of the
// old array (a run is the stretch between two empty entries, and every member lies in the run
// of its home, so taking out whole runs leaves each remaining member findable). Removals move
// nothing: they run in the collector's steps, which have a budget to keep. Until the old array
// has emptied, lookups look in both.
#pragma once

#include <cstdint>

class RememberedTable {
public:
    // An entry's low bit: forgotten during a root walk, kept in place until the walk ends.
    static constexpr uintptr_t kForgotten = 1;
    // Tables below this many entries grow in one go: re-placing them costs less than a frame's
    // budget, and the spread growth's bookkeeping would be the larger part.
    static constexpr int32_t kSpreadGrowthFrom = 4096;
    // Entries of the old array looked at per insert while a growth is spread (at least; the run
    // under way is finished). Growth doubles at 0.6 load, so the old array empties after at most
    // capacity / 16 inserts, long before the new one fills.
    static constexpr int32_t kMoveStep = 16;

    explicit RememberedTable(int32_t capacity = 16);
    ~RememberedTable();
    RememberedTable(const RememberedTable&) = delete;
    RememberedTable& operator=(const RememberedTable&) = delete;

    // The raw hash; an entry's home is hash & mask. Hashed once for a key looked for in several
    // tables.
    static uint32_t Hash(const void* key) { return uint32_t(reinterpret_cast<uintptr_t>(key) >> 6) * 7u + 1u; }
    // The smallest power of two at least n and at least minimum.
    static int32_t CapacityFor(int32_t n, int32_t minimum = 16);

    // Adds the pointer; a present one stays as it is. A new pointer whose home entry is empty,
    // the usual case, is stored inline.
    void Insert(const void* pointer) {
        const uintptr_t key = reinterpret_cast<uintptr_t>(pointer);
        uintptr_t& home = slots_[Hash(pointer) & uint32_t(mask_)];
        if (home == 0 && used_ <= threshold_ && !old_) {
            home = key;
            ++used_;
            return;
        }
        InsertSlow(key);
    }
    // False when the key is absent (a forgotten entry counts as present).
    bool Remove(const void* key) { return RemoveHashed(key, Hash(key)); }
    bool RemoveHashed(const void* key, uint32_t hash) {
        if (old_) [[unlikely]]
            return RemoveWhileGrowing(reinterpret_cast<uintptr_t>(key), hash);
        const int32_t index = FindIn(slots_, mask_, reinterpret_cast<uintptr_t>(key), hash);
        if (index < 0) return false;
        RemoveAt(slots_, mask_, index);
        --used_;
        return true;
    }
    // Marks a present key forgotten, leaving its entry in place (a walk over the entries by
    // index stays valid); false when the key is absent.
    bool MarkForgottenHashed(const void* key, uint32_t hash);
    // Removes the key when it is present and marked forgotten.
    void RemoveIfForgotten(const void* key);
    // Whether the key is a member not marked forgotten.
    bool Contains(const void* key) const;
    // Starts loading the entry where a search for the key begins.
    void PrefetchHome(const void* key) const {
        if (used_ > 0) __builtin_prefetch(&slots_[Hash(key) & uint32_t(mask_)]);
    }

    // Empties the table at `capacity` entries (a power of two, at least 16); the array is kept
    // when it already has that size.
    void Reset(int32_t capacity);
    // Empties the table at its capacity.
    void Clear();
    void Swap(RememberedTable& other);
    // When used x loadDivisor < capacity: rebuilds with the next power of two of
    // (int)(used x 1.6666666), at least minCapacity, when that is smaller than the capacity.
    void Shrink(int32_t loadDivisor, int32_t minCapacity);
    // Grows to the power of two of at least `capacity` entries when that is larger.
    void Reserve(int32_t capacity);
    // Bytes of emptied arrays kept for the next tables of their sizes.
    static int64_t StockedBytes();
    // Grows into `spare`'s array, an empty one larger than this table's; `spare` is left empty
    // at the smallest size.
    void GrowInto(RememberedTable& spare);
    // One insert's share of a growth under way, for a table that takes no inserts.
    void MoveSome() {
        if (old_) MoveRuns(kMoveStep);
    }

    // Whether the next insert of a new key grows the table.
    bool Full() const { return used_ > threshold_; }
    int32_t Count() const { return used_; }
    int32_t Capacity() const { return capacity_; }
    // Entries of the arrays held: the capacity, and the old array's while a growth is spread.
    int32_t Footprint() const { return capacity_ + oldCapacity_; }
    bool Growing() const { return old_ != nullptr; }

    // The entries by index, for a walk that must stay valid while members are forgotten: the
    // array's, then (while a growth is spread) the old array's. 0: empty.
    int32_t SlotCount() const { return capacity_ + oldCapacity_; }
    uintptr_t Slot(int32_t index) const { return index < capacity_ ? slots_[index] : old_[index - capacity_]; }
    // The array that holds the entry of that index, and the indexes [first, end) it holds.
    const uintptr_t* Stretch(int32_t index, int32_t& first, int32_t& end) const {
        if (index < capacity_) {
            first = 0;
            end = capacity_;
            return slots_;
        }
        first = capacity_;
        end = capacity_ + oldCapacity_;
        return old_;
    }

    // Visits every member (forgotten ones included). The table must not change during the walk.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (int32_t i = 0; i < SlotCount(); ++i)
            if (const uintptr_t e = Slot(i)) fn(reinterpret_cast<void*>(e & ~kForgotten));
    }

private:
    static uint32_t HomeOf(uintptr_t entry) { return uint32_t(entry >> 6) * 7u + 1u; }
    // The probe told by the key alone: the walk ends at an empty entry or at one nearer its home
    // than the walk has come, which it reaches before it could wrap.
    static int32_t FindIn(const uintptr_t* slots, int32_t mask, uintptr_t key, uint32_t hash) {
        int32_t index = int32_t(hash & uint32_t(mask));
        for (int32_t walked = 0;; ++walked) {
            const uintptr_t e = slots[index];
            if ((e ^ key) <= kForgotten) return index;  // the key, forgotten or not (keys are not 0)
            if (e == 0 || int32_t((uint32_t(index) - HomeOf(e)) & uint32_t(mask)) < walked) return -1;
            index = (index + 1) & mask;
        }
    }
    // Empties the entry at index, pulling the following run back one place. Inline: Forget
    // removes every dying member, most often from short runs.
    static void RemoveAt(uintptr_t* slots, int32_t mask, int32_t index) {
        for (;;) {
            const int32_t next = (index + 1) & mask;
            const uintptr_t follower = slots[next];
            if (follower == 0 || ((uint32_t(next) - HomeOf(follower)) & uint32_t(mask)) == 0) break;
            slots[index] = follower;
            index = next;
        }
        slots[index] = 0;
    }
    // Stores an entry whose key is absent, displacing residents nearer their home.
    static void PlaceIn(uintptr_t* slots, int32_t mask, uintptr_t entry);
    // An empty array: a kept one of that size when there is one. The sets empty and regrow their
    // tables every collection, and a large array freed goes back to the system, so that taking
    // one as large again faults on every page.
    static uintptr_t* NewSlots(int32_t capacity);
    // Keeps an array known to be all empty for the next table of its size, or frees it.
    static void GiveBack(uintptr_t* slots, int32_t capacity, bool empty);

    void InsertSlow(uintptr_t key);
    bool RemoveWhileGrowing(uintptr_t key, uint32_t hash);
    // Where the key is: its array and index, or false.
    bool Locate(uintptr_t key, uint32_t hash, uintptr_t*& slots, int32_t& index) const;
    void SetArray(uintptr_t* slots, int32_t capacity);
    // Hands the array to the old side and takes `fresh` (empty, larger) as the array.
    void StartGrowth(uintptr_t* fresh, int32_t capacity);
    // Moves whole runs of the old array until at least `step` entries were looked at.
    void MoveRuns(int32_t step);
    void FinishGrowth() { MoveRuns(INT32_MAX); }
    void DropOld();
    void Rebuild(int32_t capacity);

    uintptr_t* slots_ = nullptr;
    int32_t capacity_ = 0;
    int32_t mask_ = 0;
    int32_t used_ = 0;  // members of both arrays
    int32_t threshold_ = 0;
    // A spread growth: the old array, its members left, and the next entry to look at (the walk
    // began at an empty entry and goes once round).
    uintptr_t* old_ = nullptr;
    int32_t oldCapacity_ = 0;
    int32_t oldUsed_ = 0;
    int32_t oldNext_ = 0;
    int32_t oldLeft_ = 0;
};

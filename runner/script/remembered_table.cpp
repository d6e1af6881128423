/*
 * Keeps a set of pointers in an open-addressed array in Robin Hood order; the kForgotten bit in an
 * entry hides it from Contains while its slot stays taken. A large table grows in steps:
 * StartGrowth retires the current array to old_, and later InsertSlow calls carry its entries over
 * through MoveRuns until DropOld frees it. Until then an entry lives in just one of the two
 * arrays, so lookups try both; used_ counts both, oldUsed_ the retired one.
 */
#include "runner/script/remembered_table.h"

#include <cstring>
#include <utility>

#include "runner/script/memory.h"

RememberedTable::RememberedTable(int32_t capacity) { Reset(capacity); }

RememberedTable::~RememberedTable() {
    Mem_Free(old_);
    Mem_Free(slots_);
}

// minimum has to be a power of two, since capacity - 1 becomes the index mask; 100 with a minimum
// of 16 gives 128. Doubling stops at 2^30, the largest power of two an int32_t holds.
int32_t RememberedTable::CapacityFor(int32_t n, int32_t minimum) {
    int32_t capacity = minimum < 1 ? 1 : minimum;
    while (capacity < n && capacity < (1 << 30)) capacity *= 2;
    return capacity;
}

uintptr_t* RememberedTable::NewSlots(int32_t capacity) {
    // Cleared: a large array comes as fresh zero pages, so its page faults fall on the stores
    // that first touch each page rather than all on the step that made it.
    return static_cast<uintptr_t*>(
        MemoryManager::Alloc(sizeof(uintptr_t) * size_t(capacity), __FILE__, __LINE__, true));
}

void RememberedTable::SetArray(uintptr_t* slots, int32_t capacity) {
    slots_ = slots;
    capacity_ = capacity;
    mask_ = capacity - 1;
    // 16 slots give 9. The slots left empty are what ends a walk.
    threshold_ = int32_t(capacity * 0.6);
}

// The entry must be absent and the array must have an empty slot, or the loop would not end. The
// counts are left to the caller.
void RememberedTable::PlaceIn(uintptr_t* slots, int32_t mask, uintptr_t entry) {
    int32_t index = int32_t(HomeOf(entry) & uint32_t(mask));
    for (int32_t walked = 0;; ++walked) {
        const uintptr_t resident = slots[index];
        if (resident == 0) {
            slots[index] = entry;
            return;
        }
        // With mask 15, a resident at index 1 whose home is 14 is (1 - 14) & 15 = 3 places out. An
        // entry that has walked 4 takes its slot, and the resident walks on from 3.
        const int32_t distance = int32_t((uint32_t(index) - HomeOf(resident)) & uint32_t(mask));
        if (distance < walked) {
            slots[index] = entry;
            entry = resident;
            walked = distance;
        }
        index = (index + 1) & mask;
    }
}

bool RememberedTable::Locate(uintptr_t key, uint32_t hash, uintptr_t*& slots, int32_t& index) const {
    index = FindIn(slots_, mask_, key, hash);
    if (index >= 0) {
        slots = slots_;
        return true;
    }
    if (old_ && oldUsed_ > 0) {
        index = FindIn(old_, oldCapacity_ - 1, key, hash);
        if (index >= 0) {
            slots = old_;
            return true;
        }
    }
    return false;
}

void RememberedTable::InsertSlow(uintptr_t key) {
    const uint32_t hash = HomeOf(key);
    if (used_ > threshold_) {
        // A growth still under way when the next is due (possible only when a table grows
        // through Reserve) ends first.
        if (old_) FinishGrowth();
        StartGrowth(NewSlots(capacity_ * 2), capacity_ * 2);
    }
    if (old_) {
        // A key still in the old array is already in the set; adding it to the new one would hold
        // it twice.
        if (FindIn(old_, oldCapacity_ - 1, key, hash) >= 0) return;
        MoveRuns(kMoveStep);
    }
    // One walk finds the key or where it goes: in Robin Hood order a key cannot lie past the
    // first resident nearer its home than the walk has come.
    int32_t index = int32_t(hash & uint32_t(mask_));
    for (int32_t walked = 0;; ++walked) {
        const uintptr_t resident = slots_[index];
        if (resident == 0) {
            slots_[index] = key;
            ++used_;
            return;
        }
        if ((resident ^ key) <= kForgotten) return;
        const int32_t distance = int32_t((uint32_t(index) - HomeOf(resident)) & uint32_t(mask_));
        if (distance < walked) {
            slots_[index] = key;
            ++used_;
            // The displaced resident starts again from its home and passes key, which now sits
            // farther from its own.
            PlaceIn(slots_, mask_, resident);
            return;
        }
        index = (index + 1) & mask_;
    }
}

// Needs a growth under way: old_ is searched without a null check.
bool RememberedTable::RemoveWhileGrowing(uintptr_t key, uint32_t hash) {
    bool removed = false;
    int32_t index = FindIn(slots_, mask_, key, hash);
    if (index >= 0) {
        RemoveAt(slots_, mask_, index);
        --used_;
        removed = true;
    } else if ((index = FindIn(old_, oldCapacity_ - 1, key, hash)) >= 0) {
        RemoveAt(old_, oldCapacity_ - 1, index);
        --used_;
        --oldUsed_;
        removed = true;
        if (oldUsed_ == 0) DropOld();
    }
    return removed;
}

// Marks in place, so no entry moves and the counts stand; RemoveIfForgotten gives up the slot
// later.
bool RememberedTable::MarkForgottenHashed(const void* key, uint32_t hash) {
    uintptr_t* slots;
    int32_t index;
    if (!Locate(reinterpret_cast<uintptr_t>(key), hash, slots, index)) return false;
    slots[index] |= kForgotten;
    return true;
}

void RememberedTable::RemoveIfForgotten(const void* key) {
    uintptr_t* slots;
    int32_t index;
    if (!Locate(reinterpret_cast<uintptr_t>(key), Hash(key), slots, index) || !(slots[index] & kForgotten)) return;
    if (slots == old_) {
        RemoveAt(old_, oldCapacity_ - 1, index);
        --oldUsed_;
    } else {
        RemoveAt(slots_, mask_, index);
    }
    --used_;
    if (old_ && oldUsed_ == 0) DropOld();
}

bool RememberedTable::Contains(const void* key) const {
    uintptr_t* slots;
    int32_t index;
    return Locate(reinterpret_cast<uintptr_t>(key), Hash(key), slots, index) && !(slots[index] & kForgotten);
}

// fresh must be all zero, and an earlier growth must have ended, since the old_ fields are
// overwritten. used_ stays, as the retired entries are still in the set.
void RememberedTable::StartGrowth(uintptr_t* fresh, int32_t capacity) {
    old_ = slots_;
    oldCapacity_ = capacity_;
    oldUsed_ = used_;
    SetArray(fresh, capacity);
    // The walk starts at an empty entry, so that it takes out whole runs from the first.
    oldNext_ = 0;
    while (old_[oldNext_] != 0) ++oldNext_;
    oldLeft_ = oldCapacity_;
    if (oldCapacity_ < kSpreadGrowthFrom) FinishGrowth();
}

// Stops only just past an empty entry: if a run were cut in two, a search for a key left in it
// could meet a cleared slot and end too soon. With step 4, an empty entry, a run of six and the
// next empty entry make eight looked at.
void RememberedTable::MoveRuns(int32_t step) {
    const int32_t oldMask = oldCapacity_ - 1;
    int32_t looked = 0;
    while (oldLeft_ > 0 && oldUsed_ > 0) {
        const int32_t index = oldNext_;
        const uintptr_t entry = old_[index];
        oldNext_ = (index + 1) & oldMask;
        --oldLeft_;
        ++looked;
        if (entry != 0) {
            old_[index] = 0;
            --oldUsed_;
            PlaceIn(slots_, mask_, entry);
        } else if (looked >= step) {
            return;  // just past an empty entry: the next run starts whole
        }
    }
    DropOld();
}

void RememberedTable::DropOld() {
    Mem_Free(old_);
    old_ = nullptr;
    oldCapacity_ = oldUsed_ = oldNext_ = oldLeft_ = 0;
}

// capacity must have room for used_ entries, because those of an unfinished growth are brought in
// too.
void RememberedTable::Rebuild(int32_t capacity) {
    uintptr_t* previous = slots_;
    const int32_t previousCapacity = capacity_;
    SetArray(NewSlots(capacity), capacity);
    for (int32_t i = 0; i < previousCapacity; ++i)
        if (previous[i] != 0) PlaceIn(slots_, mask_, previous[i]);
    Mem_Free(previous);
    if (old_) {
        for (int32_t i = 0; i < oldCapacity_; ++i)
            if (old_[i] != 0) PlaceIn(slots_, mask_, old_[i]);
        DropOld();
    }
}

void RememberedTable::Reset(int32_t capacity) {
    const int32_t wanted = CapacityFor(capacity);
    if (slots_ && wanted == capacity_) {
        Clear();
        return;
    }
    DropOld();
    Mem_Free(slots_);
    SetArray(NewSlots(wanted), wanted);
    used_ = 0;
}

void RememberedTable::Clear() {
    // With every entry still in the old array the current one is already zero. The test must come
    // before DropOld, which sets oldUsed_ to 0.
    if (used_ > oldUsed_) std::memset(static_cast<void*>(slots_), 0, sizeof(uintptr_t) * size_t(capacity_));
    DropOld();
    used_ = 0;
}

void RememberedTable::Swap(RememberedTable& other) {
    std::swap(slots_, other.slots_);
    std::swap(capacity_, other.capacity_);
    std::swap(mask_, other.mask_);
    std::swap(used_, other.used_);
    std::swap(threshold_, other.threshold_);
    std::swap(old_, other.old_);
    std::swap(oldCapacity_, other.oldCapacity_);
    std::swap(oldUsed_, other.oldUsed_);
    std::swap(oldNext_, other.oldNext_);
    std::swap(oldLeft_, other.oldLeft_);
}

void RememberedTable::Shrink(int32_t loadDivisor, int32_t minCapacity) {
    // 100 entries in 1024 slots with divisor 8 pass, as 800 < 1024; 166 then rounds up to 256,
    // given a minimum no larger.
    if (int64_t(used_) * loadDivisor >= capacity_) return;
    const int32_t capacity = CapacityFor(int32_t(used_ * 1.6666666), minCapacity);
    if (capacity < capacity_) Rebuild(capacity);
}

void RememberedTable::Reserve(int32_t capacity) {
    const int32_t wanted = CapacityFor(capacity);
    if (wanted <= capacity_) return;
    if (old_) FinishGrowth();
    StartGrowth(NewSlots(wanted), wanted);
}

// spare must be empty and not growing: its array is taken as the fresh one and its used_ is left
// alone. The 16 new slots keep it usable.
void RememberedTable::GrowInto(RememberedTable& spare) {
    if (old_) FinishGrowth();
    uintptr_t* fresh = spare.slots_;
    const int32_t capacity = spare.capacity_;
    spare.SetArray(NewSlots(16), 16);
    StartGrowth(fresh, capacity);
}

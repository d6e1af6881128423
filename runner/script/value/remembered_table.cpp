#include "runner/script/value/remembered_table.h"

#include <cassert>
#include <cstring>
#include <mutex>
#include <utility>

#include "runner/script/memory/memory.h"

namespace {

// Emptied arrays by size (a power of two). A few of each size, up to a bound in all: the sets of
// a running game take the same sizes again and again. Arrays below kStockFrom entries come from
// the block pools, which reuse them anyway. Plain data: tables may give arrays back while other
// statics go away at exit.
struct ArrayStock {
    static constexpr int32_t kSizes = 31;
    static constexpr int32_t kPerSize = 2;
    static constexpr int32_t kStockFrom = 128;
    static constexpr int64_t kMostBytes = int64_t(32) << 20;
    uintptr_t* arrays[kSizes][kPerSize];
    int32_t count[kSizes];
    int64_t bytes;
};
constinit ArrayStock g_stock{};
// Tables grow and empty rarely (a lock per array, not per entry); they are not tied to one thread.
constinit std::mutex g_stockMutex;

int32_t SizeIndex(int32_t capacity) { return __builtin_ctz(uint32_t(capacity)); }

}  // namespace

RememberedTable::RememberedTable(int32_t capacity) { Reset(capacity); }

RememberedTable::~RememberedTable() {
    const bool empty = used_ == oldUsed_;  // the array's own members
    DropOld();
    GiveBack(slots_, capacity_, empty);
}

int64_t RememberedTable::StockedBytes() {
    std::lock_guard<std::mutex> lock(g_stockMutex);
    return g_stock.bytes;
}

void RememberedTable::GiveBack(uintptr_t* slots, int32_t capacity, bool empty) {
    if (!slots) return;
    if (empty && capacity >= ArrayStock::kStockFrom) {
        const int64_t bytes = int64_t(sizeof(uintptr_t)) * capacity;
        const int32_t size = SizeIndex(capacity);
        std::lock_guard<std::mutex> lock(g_stockMutex);
        if (g_stock.count[size] < ArrayStock::kPerSize && g_stock.bytes + bytes <= ArrayStock::kMostBytes) {
            g_stock.arrays[size][g_stock.count[size]++] = slots;
            g_stock.bytes += bytes;
            return;
        }
    }
    Mem_Free(slots);
}

int32_t RememberedTable::CapacityFor(int32_t n, int32_t minimum) {
    int32_t capacity = minimum < 1 ? 1 : minimum;
    while (capacity < n && capacity < (1 << 30)) capacity *= 2;
    return capacity;
}

uintptr_t* RememberedTable::NewSlots(int32_t capacity) {
    if (capacity >= ArrayStock::kStockFrom) {
        const int32_t size = SizeIndex(capacity);
        std::unique_lock<std::mutex> lock(g_stockMutex);
        if (g_stock.count[size] > 0) {
            uintptr_t* kept = g_stock.arrays[size][--g_stock.count[size]];
            g_stock.bytes -= int64_t(sizeof(uintptr_t)) * capacity;
            lock.unlock();
#ifndef NDEBUG
            for (int32_t i = 0; i < capacity; ++i) assert(kept[i] == 0 && "an array given back with members in it");
#endif
            return kept;
        }
    }
    // Cleared: a large array comes as fresh zero pages, so its page faults fall on the stores
    // that first touch each page rather than all on the step that made it.
    return static_cast<uintptr_t*>(
        MemoryManager::Alloc(sizeof(uintptr_t) * size_t(capacity), __FILE__, __LINE__, true));
}

void RememberedTable::SetArray(uintptr_t* slots, int32_t capacity) {
    slots_ = slots;
    capacity_ = capacity;
    mask_ = capacity - 1;
    threshold_ = int32_t(capacity * 0.6);
}

void RememberedTable::PlaceIn(uintptr_t* slots, int32_t mask, uintptr_t entry) {
    int32_t index = int32_t(HomeOf(entry) & uint32_t(mask));
    for (int32_t walked = 0;; ++walked) {
        const uintptr_t resident = slots[index];
        if (resident == 0) {
            slots[index] = entry;
            return;
        }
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
            PlaceIn(slots_, mask_, resident);
            return;
        }
        index = (index + 1) & mask_;
    }
}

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
    GiveBack(old_, oldCapacity_, oldUsed_ == 0);
    old_ = nullptr;
    oldCapacity_ = oldUsed_ = oldNext_ = oldLeft_ = 0;
}

void RememberedTable::Rebuild(int32_t capacity) {
    uintptr_t* previous = slots_;
    const int32_t previousCapacity = capacity_;
    SetArray(NewSlots(capacity), capacity);
    // Each entry emptied as it moves: the arrays go back empty, for the next tables of their size.
    for (int32_t i = 0; i < previousCapacity; ++i)
        if (const uintptr_t entry = previous[i]) {
            PlaceIn(slots_, mask_, entry);
            previous[i] = 0;
        }
    GiveBack(previous, previousCapacity, true);
    if (old_) {
        for (int32_t i = 0; i < oldCapacity_; ++i)
            if (const uintptr_t entry = old_[i]) {
                PlaceIn(slots_, mask_, entry);
                old_[i] = 0;
            }
        oldUsed_ = 0;
        DropOld();
    }
}

void RememberedTable::Reset(int32_t capacity) {
    const int32_t wanted = CapacityFor(capacity);
    if (slots_ && wanted == capacity_) {
        Clear();
        return;
    }
    const bool empty = used_ == oldUsed_;  // the array's own members
    DropOld();
    GiveBack(slots_, capacity_, empty);
    SetArray(NewSlots(wanted), wanted);
    used_ = 0;
}

void RememberedTable::Clear() {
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

void RememberedTable::GrowInto(RememberedTable& spare) {
    if (old_) FinishGrowth();
    uintptr_t* fresh = spare.slots_;
    const int32_t capacity = spare.capacity_;
    spare.SetArray(NewSlots(16), 16);
    StartGrowth(fresh, capacity);
}

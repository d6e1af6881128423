// Pools of equal-sized blocks. A page is a heap block: a 16-byte header {next page, owning pool},
// then page-size bytes of elements plus one element of slack, all filled with 0x78. Elements are
// aligned to their size (the first at the first aligned address after the header), so a page
// holds page size / element size - 1 of them; free elements are linked through their first word.
// A registered pool enters each page in the memory manager's page table, which lets Free find
// the pool of any block by its address.
//
// A new page's elements are not written when the page is added: writing a page of up to 2 MB
// at once faults in every one of its memory pages inside a single allocation. They are handed
// out from the top of the page down, after the free list runs dry (the order a page pushed whole
// onto the free list would give them in), and each is given the bytes it would have had there -
// the fill byte, and in its first word the link to the element below it - a stretch at a time,
// as it is first handed out. A request that wants its element zeroed skips the fill.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/platform/sanitizers.h"

#if RUNNER_ADDRESS_SANITIZER()
#include <sanitizer/asan_interface.h>
#endif

class Mutex;

class CBucketBase {
public:
    // Empty page and free lists, counts 0, and the pool's "BucketMutex" when it has none.
    virtual void Init() = 0;
    // Counts the free list under the lock; an element outside every page is a fatal error.
    virtual void Validate() = 0;
    virtual uint32_t GetElementSize() const = 0;
    // Under the lock: takes the block back when this pool owns it. A registered pool trusts the
    // page table and always accepts; an unregistered one checks its own pages.
    virtual bool FreeIfOwned(void* block) = 0;

    // An element, zeroed when asked; null when no page could be had.
    void* Alloc(bool clear);

    // The stash: a few freed elements kept aside, without the lock, for the one thread the memory
    // manager lets skip the locks on small blocks (see memory_manager.cpp). Only that thread calls
    // these three. Stashed elements count as free, so the counts read the same as if they were on
    // the free list.
    // A stashed element (the last one stashed), zeroed when asked; null when the stash is empty.
    void* TakeStashed(bool clear) {
        const int32_t n = stashed_.load(std::memory_order_relaxed);
        if (n == 0) return nullptr;
        void* element = stash_[n - 1];
        stashed_.store(n - 1, std::memory_order_relaxed);
#if RUNNER_ADDRESS_SANITIZER()
        ASAN_UNPOISON_MEMORY_REGION(element, elementSize_);
#endif
        if (clear) Zero(element);
        return element;
    }
    // Keeps a freed element; false when the stash is full.
    bool Stash(void* block) {
        const int32_t n = stashed_.load(std::memory_order_relaxed);
        if (n == kStashCapacity) return false;
#if RUNNER_ADDRESS_SANITIZER()
        ASAN_POISON_MEMORY_REGION(block, elementSize_);
#endif
        stash_[n] = block;
        stashed_.store(n + 1, std::memory_order_relaxed);
        return true;
    }
    // Moves every stashed element onto the free list, under the lock.
    void FlushStash();
    // Moves the older half of a full stash onto the free list under one lock, so that a run of
    // frees takes the lock once per half stash rather than once each. The order elements come
    // back in is kept: the stash stays the top of the free list.
    void SpillStash();
    // Fills an empty stash with up to half its capacity from the free list (a page is added when
    // the list is empty), under one lock: when another thread frees this thread's blocks, its
    // allocations then take the lock once per run rather than once each. False when no element
    // could be had.
    bool RefillStash();

    int32_t UsedCount() const {
        return used_.load(std::memory_order_relaxed) - stashed_.load(std::memory_order_relaxed);
    }
    int32_t FreeCount() const {
        return free_.load(std::memory_order_relaxed) + stashed_.load(std::memory_order_relaxed);
    }
    // Read without the lock so the statistics never wait on a pool (see GetStats).
    int64_t FreeBytes() const { return int64_t(FreeCount()) * elementSize_; }
    // GetElementSize without the virtual call.
    uint32_t ElementBytes() const { return elementSize_; }
    int32_t PageCount() const;
    static constexpr size_t kPageHeaderSize = 16;

protected:
    CBucketBase(uint32_t elementSize, uint32_t pageSize, bool registered);
    ~CBucketBase() = default;

    void InitLists();
    void ValidateLists();
    bool TakeBack(void* block);

private:
    struct PageHeader {
        PageHeader* next;
        CBucketBase* pool;
    };
    static_assert(sizeof(PageHeader) == kPageHeaderSize);

    bool AddPage();
    // Under the lock: the first free element (free list, then the fresh elements of the newest
    // page, then a new page), poisoned as a free element is; null when no page could be had.
    // Counts are the caller's. Unless the caller zeroes it, a fresh element is given the bytes it
    // would have had on the free list.
    void* TakeLocked(bool willClear);
    void* TakeFresh(bool willClear);
    void Zero(void* element) const {
        // The common sizes as fixed-size stores, without a call.
        switch (elementSize_) {
            case 8: std::memset(element, 0, 8); break;
            case 16: std::memset(element, 0, 16); break;
            case 32: std::memset(element, 0, 32); break;
            case 64: std::memset(element, 0, 64); break;
            default: std::memset(element, 0, elementSize_); break;
        }
    }
    bool InElementArea(const void* block) const;
    char* FirstElement(PageHeader* page) const;
    int32_t ElementsPerPage() const { return int32_t(pageSize_ / elementSize_) - 1; }
    void Push(void* element);
    // Counts change only under the pool's lock; they are atomic so that the statistics may read
    // them without it. A plain load and store is enough here and costs no locked instruction.
    void AddFree(int32_t n) { free_.store(free_.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }
    void AddUsed(int32_t n) { used_.store(used_.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }

    static constexpr int32_t kStashCapacity = 32;

    PageHeader* pages_ = nullptr;
    void* freeList_ = nullptr;
    // The newest page's elements not yet handed out: [freshBottom_, freshTop_), taken from the top.
    // Those at or above filledDown_ already hold their bytes.
    char* freshBottom_ = nullptr;
    char* freshTop_ = nullptr;
    char* filledDown_ = nullptr;
    std::atomic<int32_t> used_{0};   // elements taken off the free list (stashed ones included)
    std::atomic<int32_t> free_{0};   // elements on the free list or not yet handed out
    // Written only by the stashing thread; atomic so that the counts may be read anywhere.
    std::atomic<int32_t> stashed_{0};
    void* stash_[kStashCapacity];
    Mutex* mutex_ = nullptr;
    const uint32_t elementSize_;
    const uint32_t pageSize_;
    const bool registered_;
};

template <uint32_t ElementSize, uint32_t PageSize, bool Registered>
class CBucket final : public CBucketBase {
    static_assert(ElementSize >= 8 && (ElementSize & (ElementSize - 1)) == 0,
                  "elements hold a link word and are aligned to their size");
    static_assert(PageSize / ElementSize >= 2, "a page must hold at least one element");

public:
    CBucket() : CBucketBase(ElementSize, PageSize, Registered) { InitLists(); }
    void Init() override { InitLists(); }
    void Validate() override { ValidateLists(); }
    uint32_t GetElementSize() const override { return ElementSize; }
    bool FreeIfOwned(void* block) override { return TakeBack(block); }
};

// The interpreter's value-stack blocks: 32 KB each, 31 to a 1 MB page, not registered.
using ValueStackPool = CBucket<32768, 0x100000, false>;
ValueStackPool& BucketPools_ValueStackPool();

// Free bytes of the eight registered pools and the value-stack pool.
int64_t BucketPools_FreeBytes();

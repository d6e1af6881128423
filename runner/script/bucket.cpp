/*
 * Hands out blocks of one fixed size, cut from heap pages and kept on a free list whose links sit
 * in the first bytes of the free elements themselves. Alloc and TakeBack work on that list under
 * the pool's lock. Stash and TakeStashed use a small array without locking, which RefillStash and
 * FlushStash exchange with the list in bulk. Stashed elements count as used, so the free count
 * matches the length of the free list whenever the lock is free.
 */
#include "runner/script/bucket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/script/error.h"
#include "runner/script/memory.h"
#include "runner/script/mutex.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr unsigned char kPageFill = 0x78;

void* ReadLink(void* element) {
    void* next;
    std::memcpy(&next, element, sizeof next);
    return next;
}
}

// elementSize must be a power of two, because FirstElement aligns with a mask, and at least the
// size of a pointer, because a free element holds its link.
CBucketBase::CBucketBase(uint32_t elementSize, uint32_t pageSize, bool registered)
    : elementSize_(elementSize), pageSize_(pageSize), registered_(registered) {}

void CBucketBase::InitLists() {
    pages_ = nullptr;
    freeList_ = nullptr;
    used_.store(0, std::memory_order_relaxed);
    free_.store(0, std::memory_order_relaxed);
    stashed_.store(0, std::memory_order_relaxed);
    // Made once and kept if the lists are set up again. This must run before any method that
    // locks.
    if (!mutex_) mutex_ = new Mutex("BucketMutex");  // pools live until the process ends
}

// Rounds up to a multiple of the element size: with 64 byte elements, a header ending at 0x1010
// puts the first element at 0x1040.
char* CBucketBase::FirstElement(PageHeader* page) const {
    auto after = reinterpret_cast<uintptr_t>(page) + kPageHeaderSize;
    return reinterpret_cast<char*>((after + elementSize_ - 1) & ~uintptr_t(elementSize_ - 1));
}

int32_t CBucketBase::PageCount() const {
    MutexLock hold(*mutex_);
    int32_t n = 0;
    for (PageHeader* page = pages_; page; page = page->next) ++n;
    return n;
}

// Free elements stay poisoned in sanitizer builds; the link word is opened only while it is read
// or written under the pool's lock.
void CBucketBase::Push(void* element) {
    POOL_UNPOISON(element, sizeof(void*));
    std::memcpy(element, &freeList_, sizeof freeList_);
    POOL_POISON(element, elementSize_);
    freeList_ = element;
}

bool CBucketBase::AddPage() {
    // The extra element pays for that rounding, which can skip up to elementSize_ - 1 bytes.
    size_t bytes = kPageHeaderSize + size_t(pageSize_) + elementSize_;
    // Straight to the heap: a pool that cannot grow lets the request fall back to a heap block.
    auto* page = static_cast<PageHeader*>(
        MemoryManager::AllocInternal(bytes, "Platform/MemoryManager", 72, false));
    if (!page) return false;
    page->next = pages_;
    page->pool = this;
    std::memset(reinterpret_cast<char*>(page) + kPageHeaderSize, kPageFill, bytes - kPageHeaderSize);
    POOL_POISON(reinterpret_cast<char*>(page) + kPageHeaderSize, bytes - kPageHeaderSize);
    pages_ = page;
    // Pushed in address order, so the element at the highest address is taken first.
    char* element = FirstElement(page);
    int32_t count = ElementsPerPage();
    for (int32_t i = 0; i < count; ++i, element += elementSize_) Push(element);
    AddFree(count);
    if (registered_) {
        char* start = reinterpret_cast<char*>(page);
        // The registered range is inclusive, so it ends at the page's last byte.
        MemoryManager::RegisterPoolPage(start, start + bytes - 1);
    }
    return true;
}

void* CBucketBase::Alloc(bool clear) {
    MutexLock hold(*mutex_);
    if (!freeList_ && !AddPage()) return nullptr;
    void* element = freeList_;
    // Opened before the link is read, since the link lies inside the poisoned element. Without
    // clear, the caller finds the old link in the first bytes.
    POOL_UNPOISON(element, elementSize_);
    freeList_ = ReadLink(element);
    AddFree(-1);
    AddUsed(1);
    if (clear) std::memset(element, 0, elementSize_);
    return element;
}

// Gives the element stashed last. Neither this nor Stash locks, so no two threads may use one
// pool's stash at the same time.
void* CBucketBase::TakeStashed(bool clear) {
    const int32_t n = stashed_.load(std::memory_order_relaxed);
    if (n == 0) return nullptr;
    void* element = stash_[n - 1];
    stashed_.store(n - 1, std::memory_order_relaxed);
    POOL_UNPOISON(element, elementSize_);
    if (clear) std::memset(element, 0, elementSize_);
    return element;
}

bool CBucketBase::Stash(void* block) {
    const int32_t n = stashed_.load(std::memory_order_relaxed);
    // When the stash is full the block is not taken and still belongs to the caller.
    if (n == kStashCapacity) return false;
    POOL_POISON(block, elementSize_);
    stash_[n] = block;
    stashed_.store(n + 1, std::memory_order_relaxed);
    return true;
}

void CBucketBase::FlushStash() {
    MutexLock hold(*mutex_);
    const int32_t n = stashed_.load(std::memory_order_relaxed);
    // Oldest first, so that the element stashed last is the next one given, as it was.
    for (int32_t i = 0; i < n; ++i) Push(stash_[i]);
    AddFree(n);
    AddUsed(-n);
    stashed_.store(0, std::memory_order_relaxed);
}

bool CBucketBase::RefillStash() {
    MutexLock hold(*mutex_);
    // Refilling writes from slot 0 and would overwrite elements still stashed.
    if (stashed_.load(std::memory_order_relaxed) != 0) return true;
    int32_t n = 0;
    // Taken in free-list order and stashed last first, so they are given in the order the free
    // list would have given them.
    void* taken[kStashCapacity / 2];
    // Filling only half leaves room for as many frees before the stash is full.
    while (n < kStashCapacity / 2) {
        // A new page is added only when nothing has been taken yet; otherwise a short refill will
        // do.
        if (!freeList_ && (n > 0 || !AddPage())) break;
        void* element = freeList_;
        POOL_UNPOISON(element, sizeof(void*));
        freeList_ = ReadLink(element);
        POOL_POISON(element, elementSize_);
        taken[n++] = element;
    }
    // A free list of A, B, C is stashed as C, B, A, so TakeStashed gives A first.
    for (int32_t i = 0; i < n; ++i) stash_[i] = taken[n - 1 - i];
    AddFree(-n);
    AddUsed(n);
    stashed_.store(n, std::memory_order_relaxed);
    return n > 0;
}

// Walks the pages, so the caller must hold the lock. An address inside an element passes too, not
// just its start.
bool CBucketBase::InElementArea(const void* block) const {
    auto address = reinterpret_cast<uintptr_t>(block);
    for (PageHeader* page = pages_; page; page = page->next) {
        auto first = reinterpret_cast<uintptr_t>(FirstElement(page));
        if (address >= first && address < first + uintptr_t(ElementsPerPage()) * elementSize_) return true;
    }
    return false;
}

bool CBucketBase::TakeBack(void* block) {
    MutexLock hold(*mutex_);
    // A registered pool skips the walk, so its caller must already know that the block came from
    // here. False leaves the block with the caller.
    if (!registered_ && !InElementArea(block)) return false;
    Push(block);
    AddFree(1);
    AddUsed(-1);
    return true;
}

void CBucketBase::ValidateLists() {
    MutexLock hold(*mutex_);
    int32_t count = 0;
    for (void* element = freeList_; element;) {
        // Tested before the link is read, so a stray pointer is reported, not followed.
        if (!InElementArea(element)) {
            DebugConsole_Output("CBucket::Validate: free element %p lies in no page of the %u-byte pool\n",
                                element, unsigned(elementSize_));
            std::abort();
        }
        ++count;
        POOL_UNPOISON(element, sizeof(void*));
        void* next = ReadLink(element);
        POOL_POISON(element, sizeof(void*));
        element = next;
    }
    if (count != free_.load(std::memory_order_relaxed)) {
        DebugConsole_Output("CBucket::Validate: %d elements on the free list of the %u-byte pool, %d counted free\n",
                            int(count), unsigned(elementSize_), int(free_.load(std::memory_order_relaxed)));
        std::abort();
    }
}

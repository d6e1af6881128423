#include "runner/script/memory/bucket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/platform/sanitizers.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"

#if RUNNER_ADDRESS_SANITIZER()
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr unsigned char kPageFill = 0x78;
// Fresh elements are filled this many bytes at a time (at least one element): within one memory
// page, and short enough for the C library to fill with vector stores rather than a string
// instruction.
constexpr size_t kFillStretch = 2048;

void* ReadLink(void* element) {
    void* next;
    std::memcpy(&next, element, sizeof next);
    return next;
}
}

CBucketBase::CBucketBase(uint32_t elementSize, uint32_t pageSize, bool registered)
    : elementSize_(elementSize), pageSize_(pageSize), registered_(registered) {}

void CBucketBase::InitLists() {
    pages_ = nullptr;
    freeList_ = nullptr;
    freshBottom_ = freshTop_ = filledDown_ = nullptr;
    used_.store(0, std::memory_order_relaxed);
    free_.store(0, std::memory_order_relaxed);
    stashed_.store(0, std::memory_order_relaxed);
    if (!mutex_) mutex_ = new Mutex("BucketMutex");  // pools live until the process ends
}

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
    size_t bytes = kPageHeaderSize + size_t(pageSize_) + elementSize_;
    // Straight to the heap: a pool that cannot grow lets the request fall back to a heap block.
    auto* page = static_cast<PageHeader*>(
        MemoryManager::AllocInternal(bytes, "Platform/MemoryManager", 72, false));
    if (!page) return false;
    page->next = pages_;
    page->pool = this;
    // The page's elements count free before its entry is made (the page table's growth is a block
    // of its own): whoever counts the heap then never sees a page of elements in use that holds none.
    AddFree(ElementsPerPage());
    if (registered_) {
        char* start = reinterpret_cast<char*>(page);
        if (!MemoryManager::RegisterPoolPage(start, start + bytes - 1)) {
            AddFree(-ElementsPerPage());
            return false;
        }
    }
    pages_ = page;
    // Only the bytes around the elements are filled now; the elements get theirs as they are
    // first handed out (TakeFresh).
    char* afterHeader = reinterpret_cast<char*>(page) + kPageHeaderSize;
    char* first = FirstElement(page);
    char* end = first + size_t(ElementsPerPage()) * elementSize_;
    char* pageEnd = reinterpret_cast<char*>(page) + bytes;
    std::memset(afterHeader, kPageFill, size_t(first - afterHeader));
    std::memset(end, kPageFill, size_t(pageEnd - end));
    POOL_POISON(afterHeader, bytes - kPageHeaderSize);
    freshBottom_ = first;
    freshTop_ = filledDown_ = end;
    return true;
}

void* CBucketBase::TakeFresh(bool willClear) {
    char* element = freshTop_ - elementSize_;
    freshTop_ = element;
    if (willClear) return element;
    if (element < filledDown_) {
        // The next stretch down, never above this element: those above are handed out already.
        size_t stretch = kFillStretch > elementSize_ ? kFillStretch : elementSize_;
        char* top = element + elementSize_;
        char* from = size_t(top - freshBottom_) > stretch ? top - stretch : freshBottom_;
        POOL_UNPOISON(from, size_t(top - from));
        std::memset(from, kPageFill, size_t(top - from));
        POOL_POISON(from, size_t(top - from));
        filledDown_ = from;
    }
    // The link a page pushed whole onto the free list leaves in it: the element below, or null
    // for the page's lowest (a page is added only when the free list is empty).
    void* below = element == freshBottom_ ? nullptr : element - elementSize_;
    POOL_UNPOISON(element, sizeof(void*));
    std::memcpy(element, &below, sizeof below);
    POOL_POISON(element, sizeof(void*));
    return element;
}

void* CBucketBase::TakeLocked(bool willClear) {
    if (void* element = freeList_) {
        POOL_UNPOISON(element, sizeof(void*));
        freeList_ = ReadLink(element);
        POOL_POISON(element, sizeof(void*));
        return element;
    }
    if (freshTop_ == freshBottom_ && !AddPage()) return nullptr;
    return TakeFresh(willClear);
}

void* CBucketBase::Alloc(bool clear) {
    MutexLock hold(*mutex_);
    void* element = TakeLocked(clear);
    if (!element) return nullptr;
    POOL_UNPOISON(element, elementSize_);
    AddFree(-1);
    AddUsed(1);
    if (clear) Zero(element);
    return element;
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

void CBucketBase::SpillStash() {
    MutexLock hold(*mutex_);
    const int32_t n = stashed_.load(std::memory_order_relaxed);
    const int32_t spilled = n / 2;
    // Oldest first, as FlushStash does, under the ones that stay.
    for (int32_t i = 0; i < spilled; ++i) Push(stash_[i]);
    for (int32_t i = spilled; i < n; ++i) stash_[i - spilled] = stash_[i];
    AddFree(spilled);
    AddUsed(-spilled);
    stashed_.store(n - spilled, std::memory_order_relaxed);
}

bool CBucketBase::RefillStash() {
    MutexLock hold(*mutex_);
    if (stashed_.load(std::memory_order_relaxed) != 0) return true;
    int32_t n = 0;
    // Taken in free-list order and stashed last first, so they are given in the order the free
    // list would have given them.
    void* taken[kStashCapacity / 2];
    while (n < kStashCapacity / 2) {
        // A page is added only for the first: the others would wait long in the stash.
        if (!freeList_ && freshTop_ == freshBottom_ && n > 0) break;
        void* element = TakeLocked(false);
        if (!element) break;
        taken[n++] = element;
    }
    for (int32_t i = 0; i < n; ++i) stash_[i] = taken[n - 1 - i];
    AddFree(-n);
    AddUsed(n);
    stashed_.store(n, std::memory_order_relaxed);
    return n > 0;
}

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
    // Elements not yet handed out are free too.
    count += int32_t((freshTop_ - freshBottom_) / elementSize_);
    if (count != free_.load(std::memory_order_relaxed)) {
        DebugConsole_Output("CBucket::Validate: %d elements on the free list of the %u-byte pool, %d counted free\n",
                            int(count), unsigned(elementSize_), int(free_.load(std::memory_order_relaxed)));
        std::abort();
    }
}

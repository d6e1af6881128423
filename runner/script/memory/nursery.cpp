// The nursery: a bump allocator for argument text and temporary values, freed as a whole once
// per frame. During a frame it grows by overflow blocks, so earlier allocations stay where they
// are; at the frame tick it collapses to one main block sized for the largest demand seen.
#include "runner/script/memory/nursery.h"

#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"

namespace {
struct OverflowBlock {
    OverflowBlock* next;
    // data follows
};

// Allocations stay aligned for values placed in the nursery.
constexpr size_t ALIGNMENT = kNurseryAlignment;
constexpr size_t LINK_SIZE = (sizeof(OverflowBlock) + ALIGNMENT - 1) & ~(ALIGNMENT - 1);

struct Nursery {
    char* mainBlock = nullptr;
    size_t mainSize = 0;
    char* position = nullptr;
    size_t remaining = 0;
    void* last = nullptr;
    size_t wanted = 0;
    OverflowBlock* overflow = nullptr;
};
Nursery g_nursery;

Mutex& NurseryMutex() {
    static Mutex lock("NurseryMutex");  // made on first use
    return lock;
}
}

void* Nursery_Alloc(size_t n) {
    MutexLock hold(NurseryMutex());
    Nursery& s = g_nursery;
    n = n ? (n + ALIGNMENT - 1) & ~(ALIGNMENT - 1) : ALIGNMENT;  // never a null or shared answer
    if (s.remaining < n) {
        s.wanted += s.wanted / 2;
        if (s.wanted < n) s.wanted = n + n / 2;
        auto* block = static_cast<OverflowBlock*>(
            MemoryManager::Alloc(LINK_SIZE + s.wanted, "Files/Code/Code_Main", 0, true));
        block->next = s.overflow;
        s.overflow = block;
        s.position = reinterpret_cast<char*>(block) + LINK_SIZE;
        s.remaining = s.wanted;
    }
    void* p = s.position;
    s.position += n;
    s.remaining -= n;
    s.last = p;
    return p;
}

void Nursery_FreeLast(void* p) {
    MutexLock hold(NurseryMutex());
    Nursery& s = g_nursery;
    if (!p || p != s.last) return;
    s.remaining += size_t(s.position - static_cast<char*>(p));
    s.position = static_cast<char*>(p);
    s.last = nullptr;
}

void Nursery_Reset() {
    MutexLock hold(NurseryMutex());
    Nursery& s = g_nursery;
    while (OverflowBlock* block = s.overflow) {
        s.overflow = block->next;
        Mem_Free(block);
    }
    if (s.wanted != s.mainSize) {
        s.mainBlock = static_cast<char*>(CodeMain_Realloc(s.mainBlock, s.wanted));
        s.mainSize = s.wanted;
    }
    s.position = s.mainBlock;
    s.remaining = s.mainSize;
    s.last = nullptr;
}

/*
 * Requests go to the C heap, and a refusal ends the process, so null comes back only for size 0.
 */
#include "runner/script/memory.h"

#include <cstdlib>

void* MemoryManager::Alloc(size_t size, const char*, int, bool clear) {
    if (size == 0) return nullptr;
    void* p = clear ? std::calloc(1, size) : std::malloc(size);
    if (!p) std::abort();  // the out-of-memory handler arrives with the memory manager
    return p;
}

void* MemoryManager::Realloc(void* block, size_t size, const char*, int) {
    // What std::realloc does with size 0 varies by library, so free explicitly.
    if (size == 0) { std::free(block); return nullptr; }
    void* p = std::realloc(block, size);
    if (!p) std::abort();
    return p;
}

void MemoryManager::Free(void* block) { std::free(block); }

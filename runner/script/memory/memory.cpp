// The manager's thin entry points: the runner's global allocation functions, json-c's hooks and
// the allocation labels. The manager itself is memory_manager.cpp.
#include "runner/script/memory/memory.h"

#include <cstring>

namespace {
constexpr const char* kOwnPath = "Platform/MemoryManager";
}

void* MemoryManager::GlobalNew(size_t size) { return Alloc(size, kOwnPath, 1856, true); }
void* MemoryManager::GlobalNew(size_t size, int) { return Alloc(size, kOwnPath, 1868, true); }
void MemoryManager::GlobalDelete(void* block) { Free(block); }
void MemoryManager::GlobalDelete(void* block, int) { Free(block); }

void* MemoryManager::LibCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;  // the product would wrap
    return Alloc(count * size, kOwnPath, 72, true);
}

void* MemoryManager::LibMalloc(size_t size) { return Alloc(size, kOwnPath, 1012, false); }
void* MemoryManager::LibRealloc(void* block, size_t size) { return Realloc(block, size, kOwnPath, 76); }
void MemoryManager::LibFree(void* block) { Free(block); }

char* MemoryManager::DuplicateString(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Alloc(n, kOwnPath, 72, true));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void MemoryTag_Push(const char*) {}
void MemoryTag_Pop() {}

// The runner's memory manager. Every runtime allocation passes its source path and line.
// Today a thin layer over the system heap; the block pools arrive with the memory-manager work.
#pragma once

#include <cstddef>

struct MemoryManager {
    static void* Alloc(size_t size, const char* path, int line, bool clear);
    // Bytes beyond the old size are not promised to be zero; callers clear what they grow.
    static void* Realloc(void* block, size_t size, const char* path, int line);
    static void Free(void* block);
};

inline void* CodeMain_Alloc(size_t n) { return MemoryManager::Alloc(n, "Files/Code/Code_Main", 0, false); }
inline void* CodeMain_Realloc(void* p, size_t n) { return MemoryManager::Realloc(p, n, "Files/Code/Code_Main", 0); }
inline void Mem_Free(void* p) { MemoryManager::Free(p); }

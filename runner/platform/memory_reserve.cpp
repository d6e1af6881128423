#include "runner/platform/memory_reserve.h"

#include <sys/mman.h>

namespace {
void* g_reserve = nullptr;
}  // namespace

bool MemoryReserve_Take() {
    if (g_reserve) return true;
    void* at = mmap(nullptr, kMemoryReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return false;
    g_reserve = at;
    return true;
}

bool MemoryReserve_Release() {
    if (!g_reserve) return false;
    munmap(g_reserve, kMemoryReserveBytes);
    g_reserve = nullptr;
    return true;
}

bool MemoryReserve_RoomFor(size_t bytes) {
    void* at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return false;
    munmap(at, bytes);
    return true;
}

#include "runner/platform/memory_reserve.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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

namespace {

// The address space the process holds now, in bytes (the first number of /proc/self/statm, in
// pages); false when it cannot be read. Nothing is allocated: memory may be short.
bool HeldBytes(size_t* held) {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[128];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return false;
    size_t pages = 0;
    ssize_t i = 0;
    for (; i < got && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + size_t(text[i] - '0');
    if (i == 0) return false;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return false;
    *held = pages * size_t(page);
    return true;
}

}  // namespace

bool MemoryReserve_RoomFor(size_t bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    // Weighed against the limit, not asked of the system with a mapping: one as large as the
    // room asked for (a context's, some gigabytes) raised the process's peak by as much, which
    // every measure of the peak then counted.
    size_t held = 0;
    if (HeldBytes(&held)) return held <= limit.rlim_cur && bytes <= limit.rlim_cur - held;
    void* at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return false;
    munmap(at, bytes);
    return true;
}

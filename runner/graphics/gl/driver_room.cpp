#include "runner/graphics/gl/driver_room.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/platform/memory_reserve.h"
#include "runner/script/error/console.h"

namespace driver_room_cpp {

constexpr size_t kMiB = size_t(1) << 20;
// Measured on llvmpipe (Mesa 22.3): a context's peak growth 449 MiB with one rasteriser thread,
// 590 with two, 817 with four, 1455 with eight, 2401 with fifteen. The room asked for stays some
// 100 MiB above each.
constexpr size_t kContextBase = 512 * kMiB, kContextPerThread = 160 * kMiB;
constexpr long kMostThreads = 32;

// The rasteriser threads the driver will make.
long RasteriserThreads() {
    if (const char* asked = std::getenv("LP_NUM_THREADS"); asked && *asked) {
        long threads = 0;
        const char* end = asked + std::strlen(asked);
        if (std::from_chars(asked, end, threads).ptr == end && threads >= 0) return std::min(threads, kMostThreads);
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    const long processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : kMostThreads;
    return std::min(processors, kMostThreads);
}

}  // namespace driver_room_cpp

size_t GL_ContextRoomBytes() {
    using namespace driver_room_cpp;
    return kContextBase + kContextPerThread * size_t(RasteriserThreads());
}

void GL_RequireRoom(size_t bytes, const char* work) {
    if (MemoryReserve_RoomFor(bytes)) return;
    DebugConsole.Output("OpenGL: %s needs %zu MiB of address space, and less is left\n", work, bytes >> 20);
    throw std::bad_alloc();
}

#include "runner/graphics/gl/driver_room.h"

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "runner/platform/memory_reserve.h"
#include "runner/script/error/console.h"

namespace driver_room_cpp {

constexpr size_t kMiB = size_t(1) << 20;
// Measured on llvmpipe (Mesa 22.3) in the runner's own start: a context grows the address space
// by 449 MiB at its peak with one rasteriser thread, 590 with two, 817 with four, 1455 with eight,
// 2401 with fifteen, and made in less room it crashed now and then, with up to 530 MiB of room for
// two threads, 560 for four, 1200 for eight, 2080 for fifteen (one without threads needs some 210
// and refuses below). The room asked for lies between: above where it crashed, and within what a
// start that has its own peak's room leaves it (a game's that ran in it asks for no fewer threads).
constexpr size_t kContextBase = 300 * kMiB, kContextPerThread = 140 * kMiB;
constexpr long kMostThreads = 32;

}  // namespace driver_room_cpp

long GL_RasteriserThreads() {
    using namespace driver_room_cpp;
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

size_t GL_ContextRoomBytes(long threads) {
    using namespace driver_room_cpp;
    return kContextBase + kContextPerThread * size_t(std::max(threads, 0L));
}

void GL_FitContext(const char* work) {
    const long threads = GL_RasteriserThreads();
    for (long fit = threads; fit >= 0; --fit) {
        if (!MemoryReserve_RoomFor(GL_ContextRoomBytes(fit))) continue;
        if (fit == threads) return;
        // Read by the driver as its screen is made, which comes next.
        setenv("LP_NUM_THREADS", std::to_string(fit).c_str(), 1);
        DebugConsole.Output("OpenGL: the address space left holds %ld of the rasteriser's %ld threads: it draws on that many\n",
                            fit, threads);
        return;
    }
    GL_RequireRoom(GL_ContextRoomBytes(0), work);
}

void GL_RequireRoom(size_t bytes, const char* work) {
    if (MemoryReserve_RoomFor(bytes)) return;
    DebugConsole.Output("OpenGL: %s needs %zu MiB of address space, and less is left\n", work, bytes >> 20);
    throw std::bad_alloc();
}

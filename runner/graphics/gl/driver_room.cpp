#include "runner/graphics/gl/driver_room.h"

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file_image.h"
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

// What a drawn start takes past its context, measured the same way in the runner's start of the
// game with a returning player's save (the in-memory window, its first 15 seconds; the same with
// 0 to 15 threads): 25 MiB for the device's own programs, 104 for the data file's shaders and
// first pages, 305 for the frames and the pages drawn with, 434 in all, where the file's 97
// texture pages hold 389 MiB of texels. So the room kept for the start is the texels of every
// page the data file holds and this much for the programs, the compiles and the frames.
constexpr size_t kStartBase = 64 * kMiB;

// The texels of the loaded data file's texture pages, 4 bytes each: 0 for none or a file whose
// pages cannot be read (its read says so later).
size_t TexturePagesBytes() {
    using namespace datafile;
    const LoadedImage& image = g_loaded;
    size_t bytes = 0;
    if (!image.bytes || image.size < 8) return 0;
    WalkChunks("The data file", image.bytes, image.size, [&](uint32_t tag, uint32_t, const uint8_t* body, uint32_t length) {
        if (tag != ChunkTag("TXTR")) return Step::Next;
        if (length < 4) return Step::Stop;
        const uint32_t count = Rd32(body);
        for (uint32_t i = 0; i < count && 4 + 4 * uint64_t(i) + 4 <= length; ++i) {
            const uint32_t at = Rd32(body + 4 + 4 * i);
            if (!image.Has(at, 28)) break;
            const int32_t width = int16_t(Rd16(image.bytes + at + 12)), height = int16_t(Rd16(image.bytes + at + 16));
            if (width > 0 && height > 0) bytes += size_t(width) * size_t(height) * 4;
        }
        return Step::Stop;
    });
    return bytes;
}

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
    // On one processor it makes none and draws on the calling thread.
    return processors > 1 ? std::min(processors, kMostThreads) : 0;
}

size_t GL_ContextRoomBytes(long threads) {
    using namespace driver_room_cpp;
    return kContextBase + kContextPerThread * size_t(std::max(threads, 0L));
}

size_t GL_StartRoomBytes() { return driver_room_cpp::kStartBase + driver_room_cpp::TexturePagesBytes(); }

void GL_FitContext(const char* work) {
    if (!MemoryReserve_Limited()) return;
    const long threads = GL_RasteriserThreads();
    // The threads that leave the start its room, down to none; with too little room even for
    // that the context is still made without threads where it fits: the start's own checks of
    // each texture and frame then end it if it runs out.
    const size_t start = GL_StartRoomBytes();
    for (long fit = threads; fit >= 0; --fit) {
        if (!MemoryReserve_RoomFor(GL_ContextRoomBytes(fit) + (fit > 0 ? start : 0))) continue;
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
    if (!MemoryReserve_RoomFor(bytes)) GL_RoomRefused(bytes, work);
}

void GL_RoomRefused(size_t bytes, const char* work) {
    DebugConsole.Output("OpenGL: %s needs %zu MiB of address space, and less is left\n", work, bytes >> 20);
    throw std::bad_alloc();
}

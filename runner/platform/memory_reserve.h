// Address space kept aside from the start for the end. When memory runs out where nothing on the
// way checks for it (a library's own allocation that throws), the game ends as a quit does, and
// the save and the shutdown that follow need a little: the reserve is given back for them. It is
// mapped without access, so it costs no memory, only the address space a limit on it counts.
#pragma once

#include <cstddef>

constexpr size_t kMemoryReserveBytes = size_t(16) << 20;

// Once, before anything else is made; false when even that much could not be had.
bool MemoryReserve_Take();
// Gives it back; false when there was none to give.
bool MemoryReserve_Release();

// The address space a frame's drawing keeps free: the GL driver's rasteriser takes what it needs
// for a frame unchecked (a failed allocation of its crashes the process), so a frame is not begun
// nor a texture kept in less. Less than a start's own peak leaves above what it holds at any of
// those checks under a limit 16 MiB above that peak: 32 MiB ended such a start for want of memory
// at its peak (a texture made, a frame presented), which it played in before the checks; 16 MiB
// did on one processor, where the peak is a texture made and what the other threads hold then
// (the driver's shader cache writer's work) moves it by up to half a MiB from start to start.
constexpr size_t kFrameRoomBytes = size_t(15) << 20;
// Whether that many bytes more of address space can still be had (under an address-space limit
// they may not; without one they can): weighed against the limit by what the process holds now
// and what the threads still starting are about to take (a library's thread takes its own as it
// first runs: its allocator's arena, 64 MiB). While the answer depends on them they are waited
// for, one in uninterruptible sleep 4 ms, one runnable until it runs (100 ms at most), then
// counted and not waited for again; a quit request ends the wait, weighed without them.
bool MemoryReserve_RoomFor(size_t bytes);
// Whether the address space has a limit (the room is weighed only then).
bool MemoryReserve_Limited();

// What the process holds now, in bytes, as the system counts it: its address space, and its
// resident memory less what maps files. False when it cannot be read; nothing is allocated.
struct HeldMemory {
    size_t addressSpace = 0;
    size_t residentAnonymous = 0;
};
bool MemoryReserve_Held(HeldMemory* held);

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

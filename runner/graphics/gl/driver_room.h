// The room the OpenGL driver needs for its work, checked before the runner calls in. Mesa's
// software driver takes what it needs unchecked: a context made, a shader compiled or linked in
// less address space than that crashes the process (SIGSEGV), or ends it from the GLSL compiler's
// scanner ("out of dynamic memory", exit 2). With less left, the work is not begun: the caller
// says why on the console and the game ends for want of memory (std::bad_alloc).
#pragma once

#include <cstddef>

// A shader's compile or a program's link, and the frame's drawing after it: a compile or a link of
// the game's programs reaches at most 2 MiB at its peak on llvmpipe.
constexpr size_t kDriverCompileRoomBytes = size_t(8) << 20;

// A context's making (the driver loaded, its screen, and a stack and an allocator's arena for
// each of its rasteriser's threads) with that many threads.
size_t GL_ContextRoomBytes(long threads);
// The rasteriser threads the driver makes: one for each processor the process may run on (none
// where that is one), or as many as LP_NUM_THREADS says, 32 at most.
long GL_RasteriserThreads();

// What a drawn start takes past its context: the programs, the compiles, the frames and the
// texture pages of the loaded data file.
size_t GL_StartRoomBytes();

// Before a context is made, under a limit on the address space: with less room left than its
// threads and the start's take, the driver is given as many as leave the start its room
// (LP_NUM_THREADS, said in a line), down to none, so that it draws on fewer rather than end for
// want of memory; with less than a context without threads takes, std::bad_alloc with a line
// that names the work. Without a limit nothing is weighed.
void GL_FitContext(const char* work);

// Throws std::bad_alloc, with a line that names the work, when less than `bytes` of address space
// is left.
void GL_RequireRoom(size_t bytes, const char* work);
// Says that the work needs `bytes` and less is left, and throws std::bad_alloc.
[[noreturn]] void GL_RoomRefused(size_t bytes, const char* work);

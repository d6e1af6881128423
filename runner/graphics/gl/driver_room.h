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
// The rasteriser threads the driver makes: one for each processor the process may run on, or as
// many as LP_NUM_THREADS says, 32 at most.
long GL_RasteriserThreads();

// Before a context is made: with less room left than its threads take, the driver is given as
// many as the room holds (LP_NUM_THREADS, said in a line), so that it draws on fewer rather than
// crash; with less than a context without threads takes, std::bad_alloc with a line that names
// the work.
void GL_FitContext(const char* work);

// Throws std::bad_alloc, with a line that names the work, when less than `bytes` of address space
// is left.
void GL_RequireRoom(size_t bytes, const char* work);

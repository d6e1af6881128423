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

// A context's making (the driver loaded, its screen and its rasteriser's threads): at its peak
// some 300 MiB and 140 to 150 MiB for each rasteriser thread on llvmpipe, which makes one for
// each processor the process may run on (LP_NUM_THREADS when set), 32 at most.
size_t GL_ContextRoomBytes();

// Throws std::bad_alloc, with a line that names the work, when less than `bytes` of address space
// is left.
void GL_RequireRoom(size_t bytes, const char* work);

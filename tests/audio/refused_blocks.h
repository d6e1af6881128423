// The audio tests' operator new (refused_blocks.cpp), which refuses the blocks a test arms it to
// (std::bad_alloc), as they are refused where memory has run out.
#pragma once

#include <atomic>

namespace audio_test {

// While above zero on this thread, the allocation it counts down to fails.
extern thread_local int t_allocationsUntilFailure;
// While set, every block asked on one of SDL's audio threads ("SDLAudio" and the device's letter
// and number) fails.
extern std::atomic<bool> g_refuseOnSdlAudio;

}  // namespace audio_test

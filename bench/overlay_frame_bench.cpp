// What the debug overlay adds to a frame while it is closed: the scene's begin and end hooks
// (the "Total" marker that gives fps_real), against a frame without them (the runner before the
// overlay). Each iteration also does a fixed piece of work standing for the frame's own, so the
// two figures compare as whole frames.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/overlay/debug_overlay.h"
#include "runner/builtin/misc_builtins.h"

namespace {

// A small, fixed amount of work: the part of the frame that is not the overlay's.
uint64_t FrameWork(uint64_t seed) {
    for (int i = 0; i < 200; ++i) seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed;
}

void BM_FrameWithoutOverlay(benchmark::State& state) {
    uint64_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(seed = FrameWork(seed));
}
BENCHMARK(BM_FrameWithoutOverlay);

void BM_FrameWithOverlayClosed(benchmark::State& state) {
    g_DebugOverlay.openMask = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        DebugOverlay_NewFrame();
        benchmark::DoNotOptimize(seed = FrameWork(seed));
        DebugOverlay_EndFrame();
    }
    benchmark::DoNotOptimize(DebugOverlay_FpsReal());
}
BENCHMARK(BM_FrameWithOverlayClosed);

}  // namespace

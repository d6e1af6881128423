// Framing a rectangle with a 2D camera, as every frame does for the window and a view-less room:
// a set-up found in the cache (matrices copied) beside one built each time (the cache emptied
// first), its peer in the same run.
#include <benchmark/benchmark.h>

#include "runner/room/camera.h"

namespace {

void BM_CameraSetup_Cached(benchmark::State& state) {
    Camera_ClearSetupCache();
    CCamera* camera = Camera_New();
    for (auto _ : state) {
        Camera_SetupForRect(0, 0, 1280, 720, 0, camera);
        benchmark::DoNotOptimize(camera->viewProjection[0]);
    }
    Camera_Destroy(camera->id);
}
BENCHMARK(BM_CameraSetup_Cached);

void BM_CameraSetup_Built(benchmark::State& state) {
    CCamera* camera = Camera_New();
    for (auto _ : state) {
        Camera_ClearSetupCache();
        Camera_SetupForRect(0, 0, 1280, 720, 0, camera);
        benchmark::DoNotOptimize(camera->viewProjection[0]);
    }
    Camera_Destroy(camera->id);
}
BENCHMARK(BM_CameraSetup_Built);

}  // namespace

// Whole-target passes on OpenGL with no display (EGL, Mesa's llvmpipe), eight a frame into
// 1280x720 surfaces, one pixel read back a frame so that the frame is finished: a surface drawn
// over another (the copies of the application surface, a layer filter's and the frame's) and a
// 1280x720 texture page drawn blended over a surface (a full-screen backdrop). On a software
// rasteriser a frame of the game is mostly such passes, so their cost sets its frame rate.
// bench/compare_love_fill.sh runs LÖVE on the same passes (bench/love/fill_passes).
// Beside them, frames presented without a read back, the rasteriser still drawing one while the
// next is made, each with a surface drawn into and over the frame: kept from frame to frame, or
// made and let go every frame (the device then waits for the rasteriser before it deletes it),
// and what the frames left held; and the same frames presented into a window: one nobody sees,
// whose swap does nothing, and a shown one, whose swap waits for the frame (here glFinish).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "bench/gl_bench.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/platform/memory_reserve.h"

namespace {

constexpr int kPasses = 8, kWidth = 1280, kHeight = 720;

void FillPasses(benchmark::State& state, bool fromPage) {
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, kWidth, kHeight);
    if (!device) return;
    BenchGL_Reset(device.get(), kWidth, kHeight);
    const int32_t a = Surface_Create(kWidth, kHeight, -1, 6), b = Surface_Create(kWidth, kHeight, -1, 6);
    // Half transparent, so that the page's passes blend.
    const std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 128);
    const int32_t page = Texture_CreateFromPixels(kWidth, kHeight, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    uint8_t pixel[4];
    for (auto _ : state) {
        int32_t from = a, to = b;
        for (int i = 0; i < kPasses; ++i) {
            Surface_PushTarget(0, to);
            if (fromPage)
                Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
            else
                Surface_Draw(from, 0, 0);
            Surface_ResetTarget();
            std::swap(from, to);
        }
        VertexBuilder_Flush();
        device->ReadPixels(0, 0, 1, 1, pixel);
        VertexBuilder_EndFrame();
    }
    state.counters["passes_per_second"] =
            benchmark::Counter(double(state.iterations()) * kPasses, benchmark::Counter::kIsRate);
    Surface_FreeAll();
    Texture_DeleteAll();
    Graphics_SetDevice(nullptr);
}

void PresentedFrames(benchmark::State& state, bool surfacePerFrame, void (*swap)(void*) = nullptr) {
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, kWidth, kHeight);
    if (!device) return;
    if (swap) device->SetWindowPresent(swap, nullptr, kWidth, kHeight);
    BenchGL_Reset(device.get(), kWidth, kHeight);
    const std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 128);
    const int32_t page = Texture_CreateFromPixels(kWidth, kHeight, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    int32_t kept = surfacePerFrame ? -1 : Surface_Create(kWidth, kHeight, -1, 6);
    HeldMemory before, after;
    MemoryReserve_Held(&before);
    for (auto _ : state) {
        const int32_t surface = surfacePerFrame ? Surface_Create(kWidth, kHeight, -1, 6) : kept;
        for (int i = 0; i < kPasses / 2; ++i) {
            Surface_PushTarget(0, surface);
            Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
            Surface_ResetTarget();
            Surface_Draw(surface, 0, 0);
        }
        VertexBuilder_Flush();
        VertexBuilder_EndFrame();
        device->Present();
        if (surfacePerFrame) Surface_Free(surface, false);
        // The next frame's update, while the rasteriser draws this one.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(state.range(0));
        while (std::chrono::steady_clock::now() < until) benchmark::ClobberMemory();
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // What the frames left held: the scenes and vertex buffers of frames queued behind the
    // rasteriser (none kept past the one before since the present waits for it).
    MemoryReserve_Held(&after);
    state.counters["held_MiB"] = (double(after.residentAnonymous) - double(before.residentAnonymous)) / double(1 << 20);
    Surface_FreeAll();
    Texture_DeleteAll();
    Graphics_SetDevice(nullptr);
}

void BM_SurfaceOverSurface(benchmark::State& state) { FillPasses(state, false); }
void BM_PageOverSurface(benchmark::State& state) { FillPasses(state, true); }
BENCHMARK(BM_SurfaceOverSurface)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageOverSurface)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FramesKeepingTheirSurface(benchmark::State& state) { PresentedFrames(state, false); }
void BM_FramesLettingASurfaceGo(benchmark::State& state) { PresentedFrames(state, true); }
// A fixed count: a driver that keeps what is deleted while it draws would take 3.5 MiB a frame.
BENCHMARK(BM_FramesKeepingTheirSurface)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Arg(0)->Arg(5000);
BENCHMARK(BM_FramesLettingASurfaceGo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Arg(0)->Arg(5000);

void SwapNothing(void*) {}
void SwapWhenDrawn(void*) { glFinish(); }
void BM_FramesIntoAWindowNobodySees(benchmark::State& state) { PresentedFrames(state, false, SwapNothing); }
void BM_FramesIntoAShownWindow(benchmark::State& state) { PresentedFrames(state, false, SwapWhenDrawn); }
BENCHMARK(BM_FramesIntoAWindowNobodySees)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Arg(0)->Arg(5000);
BENCHMARK(BM_FramesIntoAShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Arg(0)->Arg(5000);

}  // namespace

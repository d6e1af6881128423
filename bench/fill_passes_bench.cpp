// Whole-target passes on OpenGL with no display (EGL, Mesa's llvmpipe), eight a frame into
// 1280x720 surfaces, one pixel read back a frame so that the frame is finished: a surface drawn
// over another (the copies of the application surface, a layer filter's and the frame's) and a
// 1280x720 texture page drawn blended over a surface (a full-screen backdrop). On a software
// rasteriser a frame of the game is mostly such passes, so their cost sets its frame rate.
// bench/compare_love_fill.sh runs LÖVE on the same passes (bench/love/fill_passes).
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bench/gl_bench.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"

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

void BM_SurfaceOverSurface(benchmark::State& state) { FillPasses(state, false); }
void BM_PageOverSurface(benchmark::State& state) { FillPasses(state, true); }
BENCHMARK(BM_SurfaceOverSurface)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageOverSurface)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

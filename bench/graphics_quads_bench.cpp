// Quads per second through the batch on OpenGL with no display (EGL, Mesa's llvmpipe): 10,000
// textured 32x32 quads of one texture page a frame into a 1280x720 frame, one pixel read back a
// frame so that the frame is finished. bench/compare_love_quads.sh runs LÖVE on the same scene.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/gl_bench.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"

namespace {

constexpr int kQuads = 10000;

void BM_TexturedQuads(benchmark::State& state) {
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, 1280, 720);
    if (!device) return;
    BenchGL_Reset(device.get(), 1280, 720);
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &pixels[size_t(y * 32 + x) * 4];
            p[0] = uint8_t(x * 8);
            p[1] = uint8_t(y * 8);
            p[2] = 128;
            p[3] = 255;
        }
    const int32_t page = Texture_CreateFromPixels(32, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    std::vector<float> xs(kQuads), ys(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        xs[size_t(i)] = float(((i + 1) * 37) % 1248);
        ys[size_t(i)] = float(((i + 1) * 53) % 688);
    }
    uint8_t pixel[4];
    for (auto _ : state) {
        Draw_Clear(0x1A1A1A);
        for (int i = 0; i < kQuads; ++i)
            Texture_DrawExt(page, 0, 0, xs[size_t(i)], ys[size_t(i)], 1, 1, 0, 0xFFFFFF, 1);
        VertexBuilder_Flush();
        device->ReadPixels(0, 0, 1, 1, pixel);
        VertexBuilder_EndFrame();
    }
    // The last quad lies on top: its middle texel must be there, or nothing was measured.
    device->ReadPixels(int32_t(xs[kQuads - 1]) + 16, int32_t(ys[kQuads - 1]) + 16, 1, 1, pixel);
    if (pixel[0] != 128 || pixel[1] != 128 || pixel[2] != 128) state.SkipWithError("the quads were not drawn");
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
    state.counters["draws_per_frame"] =
        benchmark::Counter(double(VertexBuilder_Stats().batches) / double(state.iterations() + 1));
    Texture_DeleteAll();
    GR_Texture_DeleteAllRecords();
    VertexBuilder_Reset();
    Graphics_SetDevice(nullptr);
}
BENCHMARK(BM_TexturedQuads)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

// Shapes per second through the batch on OpenGL with no display (EGL, Mesa's llvmpipe): 5,000
// filled 16x16 rectangles and 5,000 filled circles of radius 8 at precision 24 a frame, each its
// own colour, into a 1280x720 frame, one pixel read back a frame so that the frame is finished.
// bench/compare_love_shapes.sh runs LÖVE on the same scene.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/gl_bench.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_builder.h"

namespace {

constexpr int kEach = 5000;

// Argument 0: each rectangle followed by its circle (the scene LÖVE draws); 1: all rectangles,
// then all circles (what the alternating vertex formats cost: one draw per shape when
// interleaved).
void BM_FilledShapes(benchmark::State& state) {
    const bool grouped = state.range(0) != 0;
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, 1280, 720);
    if (!device) return;
    BenchGL_Reset(device.get(), 1280, 720);
    GR_CreateWhiteTexture();
    Draw_SetCirclePrecision(24);
    std::vector<float> xs(kEach), ys(kEach);
    std::vector<uint32_t> colours(kEach);
    for (int i = 0; i < kEach; ++i) {
        xs[size_t(i)] = float(((i + 1) * 37) % 1248);
        ys[size_t(i)] = float(((i + 1) * 53) % 688);
        colours[size_t(i)] = uint32_t((i + 1) % 7 * 255 / 6) | uint32_t((i + 1) % 5 * 255 / 4) << 8 | 0x800000u;
    }
    uint8_t pixel[4];
    for (auto _ : state) {
        Draw_Clear(0x1A1A1A);
        if (grouped) {
            for (int i = 0; i < kEach; ++i) {
                Draw_SetColour(colours[size_t(i)]);
                Draw_Rectangle(xs[size_t(i)], ys[size_t(i)], xs[size_t(i)] + 15, ys[size_t(i)] + 15, false);
            }
            for (int i = 0; i < kEach; ++i) {
                Draw_SetColour(colours[size_t(i)]);
                Draw_Circle(xs[size_t(i)] + 8, ys[size_t(i)] + 24, 8, false);
            }
        } else {
            for (int i = 0; i < kEach; ++i) {
                Draw_SetColour(colours[size_t(i)]);
                Draw_Rectangle(xs[size_t(i)], ys[size_t(i)], xs[size_t(i)] + 15, ys[size_t(i)] + 15, false);
                Draw_Circle(xs[size_t(i)] + 8, ys[size_t(i)] + 24, 8, false);
            }
        }
        VertexBuilder_Flush();
        device->ReadPixels(0, 0, 1, 1, pixel);
        VertexBuilder_EndFrame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEach * 2);
    state.counters["draws_per_frame"] =
        benchmark::Counter(double(VertexBuilder_Stats().batches) / double(state.iterations() + 1));
    GR_Texture_DeleteAllRecords();
    VertexBuilder_Reset();
    Graphics_SetDevice(nullptr);
}
BENCHMARK(BM_FilledShapes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

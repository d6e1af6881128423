// Moving sprites on OpenGL with no display (EGL, Mesa's llvmpipe): N animated 32x32 sprites of
// four frames drawn with the extended sprite draw (scale, rotation, colour, alpha) into a
// 1280x720 frame, each moving and stepping its frame every frame, one pixel read back a frame so
// that the frame is finished. Reports sprites per second; the largest N that holds 60 frames a
// second is that figure / 60. bench/compare_love_sprites.sh runs LÖVE on the same scene.
#include <benchmark/benchmark.h>

#include <cmath>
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
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw.h"

namespace {

struct Mover {
    float x, y, vx, vy, frame, speed, angle;
    uint32_t colour;
};

void BM_MovingSprites(benchmark::State& state) {
    const int count = int(state.range(0));
    // Second argument 1: the view cull off, to measure what the cull costs.
    g_CullingOff = state.range(1) != 0;
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, 1280, 720);
    if (!device) return;
    BenchGL_Reset(device.get(), 1280, 720);
    // Four 32x32 frames side by side on one 128x32 page.
    std::vector<uint8_t> pixels(128 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = &pixels[size_t(y * 128 + x) * 4];
            p[0] = uint8_t((x % 32) * 8);
            p[1] = uint8_t(y * 8);
            p[2] = uint8_t(64 * (x / 32));
            p[3] = 255;
        }
    const int32_t page = Texture_CreateFromPixels(128, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    CSprite sprite;
    sprite.name = "sMover";
    sprite.width = sprite.height = 32;
    sprite.xorigin = sprite.yorigin = 16;
    sprite.frameCount = 4;
    sprite.ownsFrameEntries = true;
    for (int16_t i = 0; i < 4; ++i)
        sprite.ownedEntries.push_back(TexturePageEntry{int16_t(32 * i), 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(page)});
    sprite.ComputeRadius();
    std::vector<Mover> movers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Mover& m = movers[size_t(i)];
        m.x = float(((i + 1) * 37) % 1280);
        m.y = float(((i + 1) * 53) % 720);
        m.vx = float((i % 7) - 3) * 0.75f;
        m.vy = float((i % 5) - 2) * 0.75f;
        m.frame = float(i % 4);
        m.speed = 0.25f;
        m.angle = float(i % 360);
        m.colour = 0xFFFFFF;
    }
    uint8_t pixel[4];
    for (auto _ : state) {
        Draw_Clear(0x1A1A1A);
        for (Mover& m : movers) {
            m.x += m.vx, m.y += m.vy;
            if (m.x < 0) m.x += 1280;
            if (m.x >= 1280) m.x -= 1280;
            if (m.y < 0) m.y += 720;
            if (m.y >= 720) m.y -= 720;
            m.frame += m.speed;
            if (m.frame >= 4) m.frame -= 4;
            m.angle += 1;
            sprite.DrawExt(m.frame, m.x, m.y, 1, 1, m.angle, m.colour, 1);
        }
        VertexBuilder_Flush();
        device->ReadPixels(0, 0, 1, 1, pixel);
        VertexBuilder_EndFrame();
    }
    if (VertexBuilder_Stats().batches == 0) state.SkipWithError("the sprites were not drawn");
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["draws_per_frame"] =
        benchmark::Counter(double(VertexBuilder_Stats().batches) / double(state.iterations() + 1));
    sprite.ownedEntries.clear();
    Texture_DeleteAll();
    GR_Texture_DeleteAllRecords();
    VertexBuilder_Reset();
    Graphics_SetDevice(nullptr);
    g_CullingOff = false;
}
BENCHMARK(BM_MovingSprites)->Args({1000, 0})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

// Text on OpenGL with no display (EGL, Mesa's llvmpipe): 10,000 glyphs a frame, 200 lines of 50
// characters in DejaVu Sans 12 added from its file (the glyph cache), drawn into a 1280x720 frame
// with draw_text's core, its coloured form or its transformed form; one pixel read back a frame
// so that the frame is finished. Reports glyphs per second. bench/compare_love_text.sh runs LÖVE
// printing the same lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/gl_bench.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/texture_page.h"

namespace {

constexpr int kLines = 200, kColumns = 50;

std::vector<std::string> Lines() {
    const std::string words = "The quick brown fox jumps over the lazy dog 0123456789 ";
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        for (int c = 0; c < kColumns; ++c) line += words[size_t(i * 7 + c) % words.size()];
        lines.push_back(line);
    }
    return lines;
}

// 0: draw_text, 1: draw_text_colour, 2: draw_text_transformed (scaled and turned).
void BM_TextGlyphs(benchmark::State& state) {
    const int kind = int(state.range(0));
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, 1280, 720);
    if (!device) return;
    BenchGL_Reset(device.get(), 1280, 720);
    RenderStateManager::SetBlendMode(0);
    const int32_t font = Font_AddFile("DejaVuSans.ttf", 12, false, false, 32, 127);
    if (font < 0) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    Text_SetFont(font);
    const std::vector<std::string> lines = Lines();
    uint8_t pixel[4];
    int64_t frame = 0;
    for (auto _ : state) {
        Draw_Clear(0x1A1A1A);
        for (int i = 0; i < kLines; ++i) {
            const float x = float((i * 13) % 700), y = float((i * 29) % 700);
            if (kind == 0)
                Text_Draw(x, y, lines[size_t(i)].c_str(), -1, -1);
            else if (kind == 1)
                Text_DrawColour(x, y, lines[size_t(i)].c_str(), -1, -1, 0xFF8040, 0x40FF80, 0x8040FF, 0xFFFFFF, 1);
            else
                Text_DrawTransformed(x, y, lines[size_t(i)].c_str(), -1, -1, 1.25f, 1.25f, float(i % 30));
        }
        VertexBuilder_Flush();
        device->ReadPixels(0, 0, 1, 1, pixel);
        VertexBuilder_EndFrame();
        ++frame;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines * kColumns);
    state.counters["draws_per_frame"] =
        benchmark::Counter(double(VertexBuilder_Stats().batches) / double(state.iterations() + 1));
    Text_ResetState();
    Font_DeleteAll();
    Texture_DeleteAll();
}
BENCHMARK(BM_TextGlyphs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

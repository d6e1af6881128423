// Text on OpenGL with no display (EGL, Mesa's llvmpipe): 10,000 glyphs a frame, 200 lines of 50
// characters in DejaVu Sans 12 added from its file (the glyph cache), drawn into a 1280x720 frame
// with draw_text's core, its coloured form or its transformed form; one pixel read back a frame
// so that the frame is finished. Reports glyphs per second. bench/compare_love_text.sh runs LÖVE
// printing the same lines. Beside it the same lines in a data file's font drawn small.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/gl_bench.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/texture_page.h"
#include "tests/graphics/font/font_fixture.h"
#include "tools/content/font_sheets.h"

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

// The game's text font as its data file carries it (DejaVu Sans Bold at 26 points rasterised onto
// a sheet, read through the "FONT" reader), 200 lines of 50 characters drawn with the coloured
// transformed form (as the game draws): at scale 1 from the sheet alone; at 0.42 and 0.33 (a card
// face at 1280 x 720 and 998 x 560), 0.22 (the smallest fitted card text at 998 x 560) and turned
// by 5 degrees at 0.42 (a card in the hand), from the glyphs' copies at that size. The copies are made in the first frames; the figure is the frames
// after. Range: scale in hundredths, angle, and 1 for a card's face text (three lines) drawn 64
// times a frame, each a tenth of a pixel further on every frame, as cards glide.
void BM_SheetTextGlyphs(benchmark::State& state) {
    const float scale = float(state.range(0)) / 100, angle = float(state.range(1));
    const bool cards = state.range(2) != 0;
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, 1280, 720);
    if (!device) return;
    BenchGL_Reset(device.get(), 1280, 720);
    RenderStateManager::SetBlendMode(0);
    FontSheet sheet = RasteriseFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "FontDigital", 26, kGameCharacters);
    std::vector<uint8_t> rgba;
    for (uint32_t texel : sheet.sheet.pixels)
        for (int shift = 0; shift < 32; shift += 8) rgba.push_back(uint8_t(texel >> shift));
    const int32_t page = Texture_CreateFromPixels(sheet.sheet.width, sheet.sheet.height, rgba.data(), uint32_t(rgba.size()),
                                                  kTexFormatRGBA8);
    DataFileBuilder b;
    const DataFileBuilder::Header header;
    b.Gen8(header);
    DataFileBuilder::PageEntry entry;
    entry.width = entry.targetWidth = entry.boundingWidth = uint16_t(sheet.sheet.width);
    entry.height = entry.targetHeight = entry.boundingHeight = uint16_t(sheet.sheet.height);
    entry.page = uint16_t(page);
    sheet.record.page = b.Tpag({entry})[0];
    WriteFonts(b, {sheet.record}, header.version);
    std::vector<uint8_t> image = b.Build();
    if (!font_test::LoadFonts(image)) {
        state.SkipWithError("the font did not load");
        return;
    }
    Text_SetFont(0);
    const std::vector<std::string> lines = Lines();
    const char* face[3] = {"Berserk until the fight ends.", "The next attack card is played", "3 times. Exhaust."};
    uint8_t pixel[4];
    int64_t frames = 0;
    auto frame = [&] {
        Draw_Clear(0x1A1A1A);
        if (cards) {
            const float glide = 0.1f * float(frames % 100);
            for (int card = 0; card < 64; ++card)
                for (int line = 0; line < 3; ++line)
                    Text_DrawTransformedColour(float((card % 8) * 150) + glide, float((card / 8) * 85 + line * 12) + glide, face[line], -1, -1,
                                               scale, scale, angle, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
        } else {
            for (int i = 0; i < kLines; ++i)
                Text_DrawTransformedColour(float((i * 13) % 700), float((i * 29) % 700), lines[size_t(i)].c_str(), -1, -1, scale, scale,
                                           angle, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
        }
        ++frames;
        VertexBuilder_Flush();
        device->ReadPixels(0, 0, 1, 1, pixel);
        VertexBuilder_EndFrame();
    };
    for (int i = 0; i < 3; ++i) frame();
    const int64_t batches = VertexBuilder_Stats().batches;
    for (auto _ : state) frame();
    int64_t glyphs = int64_t(kLines) * kColumns;
    if (cards) glyphs = 64 * int64_t(std::strlen(face[0]) + std::strlen(face[1]) + std::strlen(face[2]));
    state.SetItemsProcessed(int64_t(state.iterations()) * glyphs);
    state.counters["draws_per_frame"] = benchmark::Counter(double(VertexBuilder_Stats().batches - batches) / double(state.iterations()));
    Text_ResetState();
    Font_DeleteAll();
    Texture_DeleteAll();
}
BENCHMARK(BM_SheetTextGlyphs)
    ->Args({100, 0, 0})
    ->Args({42, 0, 0})
    ->Args({33, 0, 0})
    ->Args({42, 5, 0})
    ->Args({42, 0, 1})
    ->Args({33, 0, 1})
    ->Args({22, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

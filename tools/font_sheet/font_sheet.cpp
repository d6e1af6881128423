// Writes runner/graphics/font/default_font_sheet.inc: the built-in default font (96 glyphs,
// characters 32 to 127, on a 256 x 128 sheet) rasterised from a monospace font file in one bit
// per texel. Run once by hand: font_sheet <font file> <size in points> > default_font_sheet.inc
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: font_sheet <font file> <points>\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) return 1;
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::atof(argv[2]) * 64), 96, 96);
    constexpr int kW = 256, kH = 128;
    std::vector<unsigned char> bits(kW * kH / 8, 0);
    const long ascender = face->size->metrics.ascender;
    int x = 1, y = 1, rowHeight = 0;
    std::printf("// Made by tools/font_sheet from DejaVu Sans Mono (Bitstream Vera licence); do not edit.\n");
    std::printf("static const int16_t kDefaultGlyphs[96][6] = {  // x, y, w, h, shift, offset\n");
    for (int c = 32; c < 128; ++c) {
        FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
        const FT_GlyphSlot g = face->glyph;
        const int top = int((ascender - g->metrics.horiBearingY + 63) >> 6);
        const int w = int(g->bitmap.width), h = (top > 0 ? top : 0) + int(g->bitmap.rows);
        if (x + w + 2 > kW) x = 1, y += rowHeight + 2, rowHeight = 0;
        for (int r = 0; r < int(g->bitmap.rows); ++r)
            for (int col = 0; col < w; ++col)
                if (g->bitmap.buffer[r * g->bitmap.pitch + (col >> 3)] & (0x80 >> (col & 7))) {
                    const int px = x + col, py = y + (top > 0 ? top : 0) + r;
                    if (px < kW && py < kH) bits[(py * kW + px) / 8] |= uint8_t(1 << (px & 7));
                }
        std::printf("    {%d, %d, %d, %d, %d, %d},\n", x, y, w, h, int((g->advance.x + 63) >> 6),
                    int((g->metrics.horiBearingX + 63) >> 6));
        x += w + 2;
        if (h > rowHeight) rowHeight = h;
    }
    std::printf("};\n// One bit per texel, rows of 256, lowest bit leftmost.\nstatic const uint8_t kDefaultSheet[%d] = {",
                kW * kH / 8);
    for (size_t i = 0; i < bits.size(); ++i) std::printf("%s0x%02x,", i % 16 ? " " : "\n    ", bits[i]);
    std::printf("\n};\n");
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}

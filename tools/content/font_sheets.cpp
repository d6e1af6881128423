#include "tools/content/font_sheets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace font_sheets_cpp {

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// One rendered glyph, its box measured from the line's top.
struct RasterGlyph {
    uint16_t ch;
    int32_t top, width, rows, advance, bearing;
    std::vector<uint8_t> coverage;
};

}  // namespace font_sheets_cpp

FontSheet RasteriseFont(const std::string& face, const std::string& name, float size, uint16_t first, uint16_t last) {
    using namespace font_sheets_cpp;
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) || FT_New_Face(ft.library, face.c_str(), 0, &ft.face))
        throw std::runtime_error("cannot read the font file " + face);
    FT_Set_Char_Size(ft.face, 0, FT_F26Dot6(size * 64), 96, 96);
    const long ascender = ft.face->size->metrics.ascender;
    std::vector<RasterGlyph> glyphs;
    for (uint32_t c = first; c <= last; ++c) {
        if (FT_Get_Char_Index(ft.face, c) == 0 || FT_Load_Char(ft.face, c, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = ft.face->glyph;
        RasterGlyph glyph{uint16_t(c), std::max(0, int32_t((ascender - g->metrics.horiBearingY + 63) >> 6)), int32_t(g->bitmap.width),
                    int32_t(g->bitmap.rows), int32_t((g->advance.x + 63) >> 6), int32_t(g->bitmap_left), {}};
        for (int32_t r = 0; r < glyph.rows; ++r)
            for (int32_t col = 0; col < glyph.width; ++col) glyph.coverage.push_back(g->bitmap.buffer[r * g->bitmap.pitch + col]);
        glyphs.push_back(std::move(glyph));
    }
    // Rows of glyphs on a sheet 256 wide, 2 pixels apart (drawing reads one texel round each box).
    constexpr int32_t kWidth = 256;
    int32_t x = 1, y = 1, rowHeight = 0;
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const RasterGlyph& g : glyphs) {
        const int32_t h = g.top + g.rows;
        if (x + g.width + 2 > kWidth) x = 1, y += rowHeight + 2, rowHeight = 0;
        at.emplace_back(x, y);
        x += g.width + 2;
        rowHeight = std::max(rowHeight, h);
    }
    FontSheet out{FontRecord{}, PlaceholderImage(kWidth, y + rowHeight + 1)};
    FontRecord& f = out.record;
    f.name = name;
    f.displayName = name;
    f.size = size;
    f.first = first;
    f.last = last;
    f.hasPage = true;
    f.ascender = int32_t(ascender >> 6);
    f.lineHeight = int32_t((ft.face->size->metrics.height + 63) >> 6);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const RasterGlyph& g = glyphs[i];
        for (int32_t r = 0; r < g.rows; ++r)
            for (int32_t col = 0; col < g.width; ++col)
                if (const uint8_t a = g.coverage[size_t(r * g.width + col)])
                    out.sheet.Set(at[i].first + col, at[i].second + g.top + r, (uint32_t(a) << 24) | 0xFFFFFFu);
        FontGlyphRecord record;
        record.ch = g.ch;
        record.x = int16_t(at[i].first);
        record.y = int16_t(at[i].second);
        record.w = int16_t(g.width);
        record.h = int16_t(g.top + g.rows);
        record.shift = int16_t(g.advance);
        record.offset = int16_t(g.bearing);
        f.glyphs.push_back(record);
    }
    return out;
}

/*
 * Renders text through FreeType for the data file's art in two ways: a sheet of separate glyphs
 * with their records, and one line of text blended into an existing image. The sheet is made in
 * three passes: render every character, lay the boxes on shelves at a trial width, then copy
 * pixels and fill records, with positions matched to glyphs by index. Each call opens its own
 * library and face and releases them on return or throw. FreeType measures in 64ths of a pixel, so
 * values are shifted by 6 wherever whole pixels are needed.
 */
#include "tools/content/font_sheets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace font_sheets_cpp {

// Frees the face before the library, because closing the library also destroys its faces. The null
// checks let a throw halfway through opening unwind cleanly.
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
    uint32_t index;  // in the face
    int32_t top, width, rows, advance, bearing;
    // Packed row by row, width bytes a row, without the padding FreeType's bitmap rows may have.
    std::vector<uint8_t> coverage;
};

}  // namespace font_sheets_cpp

FontSheet RasteriseFont(const std::string& face, const std::string& name, float size, uint16_t first, uint16_t last) {
    return RasteriseFont(face, name, size, {{first, last}});
}

FontSheet RasteriseFont(const std::string& face, const std::string& name, float size,
                        const std::vector<std::pair<uint16_t, uint16_t>>& ranges) {
    using namespace font_sheets_cpp;
    // front() and back() below need at least one range.
    if (ranges.empty()) throw std::runtime_error("no characters asked of " + face);
    // The record's span runs over the gaps between ranges, so a character inside it may have no
    // glyph.
    const uint16_t first = ranges.front().first, last = ranges.back().second;
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) || FT_New_Face(ft.library, face.c_str(), 0, &ft.face))
        throw std::runtime_error("cannot read the font file " + face);
    // The size goes in as 64ths of a point: 12 points is 768, which at 96 dots an inch gives 16
    // pixels.
    FT_Set_Char_Size(ft.face, 0, FT_F26Dot6(size * 64), 96, 96);
    // Left in 64ths so that a glyph's top is rounded once: 960 less a bearing of 700 is 260, and
    // (260 + 63) >> 6 gives 5 rows. A glyph reaching above the ascender gets 0.
    const long ascender = ft.face->size->metrics.ascender;
    std::vector<RasterGlyph> glyphs;
    std::vector<uint32_t> codes;
    // The counter is wider than the range's type, so a range ending at 65535 still ends instead of
    // wrapping to 0.
    for (const auto& [from, to] : ranges)
        for (uint32_t c = from; c <= to; ++c) codes.push_back(c);
    for (uint32_t c : codes) {
        const uint32_t index = FT_Get_Char_Index(ft.face, c);
        // Index 0 is the face's missing glyph. Such a character, or one that fails to load or
        // render, gets neither a box nor a record.
        if (index == 0 || FT_Load_Glyph(ft.face, index, 0) || FT_Render_Glyph(ft.face->glyph, FT_RENDER_MODE_NORMAL)) continue;
        const FT_GlyphSlot g = ft.face->glyph;
        // Measured as the runner measures the fonts it loads itself: whole pixels rounded up.
        RasterGlyph glyph{uint16_t(c),
                          index,
                          std::max(0, int32_t((ascender - g->metrics.horiBearingY + 63) >> 6)),
                          int32_t(g->bitmap.width),
                          int32_t(g->bitmap.rows),
                          int32_t((g->metrics.horiAdvance + 63) >> 6),
                          int32_t((g->metrics.horiBearingX + 63) >> 6),
                          {}};
        // The next load overwrites the face's one glyph slot, so the pixels are copied out now.
        for (int32_t r = 0; r < glyph.rows; ++r)
            for (int32_t col = 0; col < glyph.width; ++col) glyph.coverage.push_back(g->bitmap.buffer[r * g->bitmap.pitch + col]);
        glyphs.push_back(std::move(glyph));
    }
    // Rows of glyphs 2 pixels apart (drawing reads one texel round each box), on a sheet about
    // square: 256 wide for the few characters of a small font, never wider than a texture page's
    // shelf.
    int64_t area = 0;
    for (const RasterGlyph& g : glyphs) area += int64_t(g.width + 2) * int64_t(g.top + g.rows + 2);
    // A first guess that ignores the space lost at shelf ends: an area of 280000 starts at 530
    // wide.
    int32_t kWidth = std::clamp(int32_t(std::ceil(std::sqrt(double(area)))), 256, 1020);
    int32_t x, y, rowHeight;
    std::vector<std::pair<int32_t, int32_t>> at;
    // Each width lays out every glyph afresh. Reaching 1020 ends the loop whatever the height.
    for (;; kWidth = std::min(1020, kWidth + 32)) {  // widened until the shelves are no taller than wide
        x = 1, y = 1, rowHeight = 0;
        at.clear();
        for (const RasterGlyph& g : glyphs) {
            const int32_t h = g.top + g.rows;
            // At width 256 a glyph 14 wide still fits at x 240, while one 15 wide starts the next
            // shelf.
            if (x + g.width + 2 > kWidth) x = 1, y += rowHeight + 2, rowHeight = 0;
            at.emplace_back(x, y);
            x += g.width + 2;
            rowHeight = std::max(rowHeight, h);
        }
        if (y + rowHeight + 1 <= kWidth || kWidth == 1020) break;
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
        // The glyph sits g.top rows down in its box, so a box drawn at the line's top puts it at
        // its right height. Coverage 128 becomes 0x80FFFFFF.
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
        // Tries every glyph as the left neighbour, so the work grows with the square of the glyph
        // count. The pair is kept on the right-hand glyph under the left one's character.
        if (FT_HAS_KERNING(ft.face))
            for (const RasterGlyph& left : glyphs) {
                FT_Vector delta;
                if (FT_Get_Kerning(ft.face, left.index, g.index, FT_KERNING_DEFAULT, &delta) == 0 && delta.x != 0)
                    record.kerning.push_back({int16_t(left.ch), int16_t((delta.x + 63) >> 6)});
            }
        f.glyphs.push_back(record);
    }
    return out;
}

namespace font_sheets_cpp {

// The code points of UTF-8 text (a malformed byte stands for itself).
std::vector<uint32_t> CodePoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        // The lead byte gives the count of continuation bytes, and the mask below keeps its
        // payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        const int32_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t c = extra ? b & (0x3F >> extra) : b;
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = i + size_t(extra) < text.size();
        for (int32_t k = 1; ok && k <= extra; ++k) {
            const uint8_t next = uint8_t(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(ok ? c : b);
        // After a malformed sequence only its first byte is consumed, so C3 41 yields 0xC3 and
        // then 0x41.
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

}  // namespace font_sheets_cpp

void DrawLabel(PlaceholderImage& image, const std::string& face, const std::string& text, int32_t x, int32_t y, int32_t w,
               int32_t h, uint32_t colour) {
    using namespace font_sheets_cpp;
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) || FT_New_Face(ft.library, face.c_str(), 0, &ft.face))
        throw std::runtime_error("cannot read the font file " + face);
    const std::vector<uint32_t> codes = CodePoints(text);
    // The largest pixel size whose line fits: the width of the advances, the height of the
    // ascender and descender.
    for (int32_t px = std::max(4, h); px >= 4; --px) {
        FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(px));
        const FT_Size_Metrics& m = ft.face->size->metrics;
        // The descender is negative below the baseline and the shift rounds it down: -200 becomes
        // -4, adding 4 rows.
        const int32_t ascent = int32_t((m.ascender + 63) >> 6), height = ascent - int32_t(m.descender >> 6);
        int32_t width = 0;
        // Advances are rounded here exactly as the drawing loop moves the pen, and both skip
        // characters that fail to load, so the centring matches what is drawn.
        for (uint32_t c : codes)
            if (FT_Load_Char(ft.face, c, FT_LOAD_DEFAULT) == 0) width += int32_t((ft.face->glyph->advance.x + 63) >> 6);
        // At 4 pixels the text is drawn even if it does not fit. It then spills evenly past the
        // box, clipped only by the image.
        if ((width > w || height > h) && px > 4) continue;
        int32_t pen = x + (w - width) / 2;
        const int32_t baseline = y + (h - height) / 2 + ascent;
        const uint32_t rgb = colour & 0xFFFFFFu, alpha = colour >> 24;
        for (uint32_t c : codes) {
            if (FT_Load_Char(ft.face, c, FT_LOAD_RENDER)) continue;
            const FT_GlyphSlot g = ft.face->glyph;
            for (int32_t r = 0; r < int32_t(g->bitmap.rows); ++r)
                for (int32_t col = 0; col < int32_t(g->bitmap.width); ++col) {
                    const uint32_t a = uint32_t(g->bitmap.buffer[r * g->bitmap.pitch + col]) * alpha / 255;
                    // bitmap_top counts upwards from the baseline while image rows count
                    // downwards, hence the subtraction.
                    const int32_t px0 = pen + g->bitmap_left + col, py0 = baseline - g->bitmap_top + r;
                    if (a == 0 || px0 < 0 || py0 < 0 || px0 >= image.width || py0 >= image.height) continue;
                    const uint32_t under = image.At(px0, py0), ua = under >> 24;
                    // Over: the glyph's coverage on whatever is there.
                    const uint32_t outA = a + ua * (255 - a) / 255;
                    // Colours are stored unmultiplied, so each is weighted by its own alpha and
                    // the sum divided by the result's. White at a = 128 over opaque black gives
                    // outA 255 and channel 128.
                    auto channel = [&](int shift) {
                        const uint32_t top = (rgb >> shift) & 0xFF, bottom = (under >> shift) & 0xFF;
                        return outA ? (top * a + bottom * ua * (255 - a) / 255) / outA : 0;
                    };
                    image.Set(px0, py0, (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0));
                }
            pen += int32_t((g->advance.x + 63) >> 6);
        }
        return;
    }
}

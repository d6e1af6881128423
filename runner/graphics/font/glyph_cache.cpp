/*
 * Renders the glyphs of a font file on demand into cells of one texture page. Init opens the file,
 * fills the font's glyph table with metrics and makes the page; CacheGlyph later renders one glyph
 * into the cell at the tail of a linked list and moves that cell to the head. All cells have the
 * same size, so a glyph too big for them makes Reset lay out the grid anew and drop what was
 * cached. A slot's glyph, the entry in glyphSlots and the glyph's x and y describe the same
 * placement and have to change together.
 */
#include "runner/graphics/font/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "runner/graphics/font/font.h"
#include "runner/graphics/font/font_freetype.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

namespace glyph_cache_cpp {

// Clear texels are white rather than black so that filtering at a glyph's edge blends only the
// alpha and does not darken the colour.
constexpr uint32_t kClearTexel = 0x00FFFFFFu;  // white, transparent
constexpr int32_t kDefaultPageSize = 1024;

int32_t PageLimit() { return std::min(kTextureDimensionLimit, GR_MaxTextureSize()); }

// A glyph image is at most this many ems each way (and the distance field's spread around it): a
// font file's metrics or outlines that ask for more (a line thousands of pixels tall at a size of
// some tens) would have every cell, and so the page, as large as the device allows, rendered at
// that size. Far past any script's glyphs, the widest ligatures included.
constexpr long kMostGlyphEms = 8;
// Below a size of 8 pixels an em, as large as 8 ems of that size.
constexpr long kMostGlyphSideFloor = 64;

// The smallest power of two not below n.
int32_t PowerOfTwoAtLeast(int32_t n) {
    // Gives 1 for n up to 1 and 2048 for 1025. The bound in the loop keeps the shift from
    // overflowing.
    int32_t s = 1;
    while (s < n && s < (1 << 30)) s <<= 1;
    return s;
}

}  // namespace glyph_cache_cpp

using namespace glyph_cache_cpp;

// A size of 20 with spread 8 allows 8 * 20 + 2 * 8 = 176 pixels; a size of 5 with no spread gets
// the floor of 64.
int32_t GlyphCache::MostSide(int32_t ppem) const {
    return int32_t(std::max(kMostGlyphSideFloor, kMostGlyphEms * long(std::max(ppem, 0))) + 2 * long(std::max(spread, 0)));
}

GlyphCache::~GlyphCache() {
    Clear();
    if (face) FT_Done_Face(face);
    face = nullptr;
}

// Drops the bookkeeping but does not unload the page's texture. With texture null, CacheGlyph
// returns -1 from then on.
void GlyphCache::Clear() {
    slots.clear();
    head = tail = -1;
    texture = nullptr;
    page = -1;
}

// On a failure after the face was opened, the face stays set and the destructor closes it.
bool GlyphCache::Init(CFontZV& font, const char* fileName) {
    std::vector<uint8_t>& data = font.fileData;
    const bool found = (g_FontServices.readFile && g_FontServices.readFile(fileName, &data)) ||
                       Font_LoadSystemFontFile(fileName, &data);
    if (!found) {
        DebugConsole.Output("FreeType :: unable to find font file %s\n", fileName);
        return false;
    }
    FT_Library library = Font_FreeTypeLibrary();
    if (!library) {
        DebugConsole.Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", 0xFFFFFFFFu, -1,
                            fileName);
        return false;
    }
    // FreeType reads from this buffer for as long as the face is open and makes no copy, so
    // font.fileData must not be changed or freed before FT_Done_Face.
    FT_Error error = FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face);
    if (error) {
        face = nullptr;
        DebugConsole.Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(error), error,
                            fileName);
        return false;
    }
    // A size FreeType cannot scale to (NaN, huge) fails here rather than later.
    const float points = std::clamp(font.size, 0.0f, 16384.0f);
    // The size is in points as 26.6 fixed point at 96 dpi: 12 points become 768, which is 16
    // pixels an em. The zero width means the same as the height.
    error = FT_Set_Char_Size(face, 0, FT_F26Dot6(points * 64), 96, 96);
    if (error) {
        DebugConsole.Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(error), error);
        return false;
    }
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error) {
        DebugConsole.Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n",
                            unsigned(error), error);
        return false;
    }

    std::vector<std::pair<uint32_t, FT_UInt>> codes;  // character, glyph index, in map order
    FT_UInt index = 0;
    // FreeType sets the index to 0 at the end of the map. Characters from 0x10000 up are left out,
    // as a glyph's ch is stored in 16 bits.
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        if (c < 0x10000) codes.emplace_back(uint32_t(c), index);

    ascender = int32_t(face->size->metrics.ascender);
    const long a = face->size->metrics.ascender;
    font.glyphs.clear();
    font.glyphs.reserve(codes.size() + 1);
    // The space gets an entry even when the font does not map character 32.
    FontGlyph space;
    space.ch = 32;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), 0) == 0) space.shift = Font_Ceil26(face->glyph->advance.x);
    font.glyphs.push_back(space);
    const bool kerning = FT_HAS_KERNING(face);
    for (const auto& [c, glyphIndex] : codes) {
        FontGlyph g;
        g.ch = uint16_t(c);
        // -1 marks a glyph without a cell. The metrics below are filled in now, before any image
        // is rendered.
        g.x = g.y = -1;
        if (FT_Load_Glyph(face, glyphIndex, 0) == 0) {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            g.w = Font_Ceil26(m.width);
            // Height counts from the line's top, not the glyph's: with an ascender of 20 pixels, a
            // bearing of 14 and an outline 18 tall it is 20 + 18 - 14 = 24.
            g.h = Font_Ceil26(a + m.height - m.horiBearingY);
            g.shift = Font_Ceil26(m.horiAdvance);
            g.offset = Font_Ceil26(m.horiBearingX);
        }
        // Each pair is stored with its right-hand glyph, keyed by the character to its left. This
        // tries the codes against each other, so its cost grows with the square of the range from
        // first to last.
        if (kerning && int32_t(c) >= font.first && int32_t(c) <= font.last)
            for (const auto& [o, leftIndex] : codes) {
                if (int32_t(o) < font.first || int32_t(o) > font.last) continue;
                FT_Vector delta;
                if (FT_Get_Kerning(face, leftIndex, glyphIndex, FT_KERNING_DEFAULT, &delta) == 0 && delta.x != 0)
                    g.kerning.push_back({int16_t(o), Font_Ceil26(delta.x)});
            }
        font.glyphs.push_back(std::move(g));
    }
    // Puts the space, added first, in its place by character. glyphSlots and the slots refer to
    // glyphs by position in this table, so its order must not change once glyphs are cached.
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const FontGlyph& l, const FontGlyph& r) { return l.ch < r.ch; });
    font.lineHeight = Font_Ceil26(face->size->metrics.height);

    // The page holds about four cells per character at most; it always holds one estimated cell
    // (the script may ask for any size) and never more than the device takes.
    spread = font.sdfSpread;
    // A cell need not be estimated larger than a glyph can be.
    const int64_t cw = std::min<int64_t>(Font_Ceil26(face->size->metrics.max_advance), MostSide(face->size->metrics.x_ppem)) + 4;
    const int64_t ch = std::min<int64_t>(Font_Ceil26(face->size->metrics.height), MostSide(face->size->metrics.y_ppem)) + 4;
    int64_t s = g_FontServices.texturePageSize ? g_FontServices.texturePageSize() : kDefaultPageSize;
    s = std::clamp<int64_t>(s, 1, PageLimit());
    // Halves the page while it would hold more than four cells per character. For 99 characters
    // and cells of 20 by 20 the goal is 400: 1024 holds 2621 and 512 holds 655, so it stops at 256
    // with 163.
    if (cw > 0 && ch > 0)
        while (s > 1 && 4 * (int64_t(codes.size()) + 1) < s * s / (cw * ch)) s /= 2;
    s = std::clamp<int64_t>(std::max({s, cw + 2 * paddingX, ch + 2 * paddingY}), 1, PageLimit());

    if (!MakePage(font, int32_t(s), int32_t(s))) {
        Script_RuntimeError("Couldn't initialise glyph cache due to missing texture");
        return false;
    }
    // No grid exists yet. The first rendered glyph sets the cell size from its real bitmap, not
    // from the estimate above.
    cellWidth = cellHeight = -1;
    glyphSlots.assign(font.glyphs.size(), -1);
    font.quadOutset = 0;
    return true;
}

// The new page is made before the old one is unloaded, so on failure the old page stays in use. On
// success the slots still describe the old page until Reset runs.
bool GlyphCache::MakePage(CFontZV& font, int32_t width, int32_t height) {
    const int32_t made = Texture_CreateTarget(width, height, false, false, kTexFormatRGBA8);
    TexturePage* p = Texture_Resolve(made, false, false, false, true);
    if (!p || !p->texture || !p->texture->pixels) {
        if (made >= 0) Texture_Unload(made);
        return false;
    }
    if (page >= 0) {
        // Queued quads may still refer to the old page, so they are drawn before it goes.
        VertexBuilder_Flush();
        Texture_Unload(page);
    }
    page = made;
    font.ownPage = made;
    texture = p->texture;
    textureWidth = width;
    textureHeight = height;
    uint32_t* texels = reinterpret_cast<uint32_t*>(texture->pixels);
    std::fill(texels, texels + size_t(width) * size_t(height), kClearTexel);
    return true;
}

// Takes the cell from each cached glyph and divides the page again by the current cell and page
// size, so both must be set before the call. Queued quads are flushed first because their cells
// are about to be reused.
void GlyphCache::Reset(CFontZV& font) {
    VertexBuilder_Flush();
    for (const Slot& s : slots)
        if (s.glyph >= 0) {
            FontGlyph& g = font.glyphs[size_t(s.glyph)];
            g.x = g.y = -1;
            glyphSlots[size_t(s.glyph)] = -1;
        }
    slots.clear();
    head = tail = -1;
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const int32_t stepX = cellWidth + 2 * paddingX, stepY = cellHeight + 2 * paddingY;
    // Whole padded cells only: the page always holds one (CacheGlyph grows it first).
    const int32_t columns = textureWidth / stepX, rows = textureHeight / stepY;
    const int32_t count = std::max(1, columns * rows);
    slots.resize(size_t(count));
    int32_t x = paddingX, y = paddingY;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            x += stepX;
            // With a page 64 wide, cells of 12 and padding 2, x runs 2, 18, 34, 50; the next, 66,
            // would pass the edge and starts a new row.
            if (x + cellWidth + paddingX > textureWidth) {
                x = paddingX;
                y += stepY;
            }
        }
        Slot& s = slots[size_t(i)];
        s.x = x, s.y = y;
        s.prev = i - 1;
        s.next = i + 1 < count ? i + 1 : -1;
    }
    head = 0;
    tail = count - 1;
}

// Unlinks the slot from its neighbours before relinking it in front; when it was the tail, its
// predecessor becomes the tail.
void GlyphCache::MoveToHead(int32_t i) {
    if (i == head) return;
    Slot& s = slots[size_t(i)];
    if (s.prev >= 0) slots[size_t(s.prev)].next = s.next;
    if (s.next >= 0) slots[size_t(s.next)].prev = s.prev;
    if (tail == i) tail = s.prev;
    s.prev = -1;
    s.next = head;
    if (head >= 0) slots[size_t(head)].prev = i;
    head = i;
}

// Clears the padding along with the cell, so that filtering at the border finds no texels of an
// earlier glyph.
void GlyphCache::ClearCell(int32_t x, int32_t y) {
    const int32_t x0 = std::max(0, x - paddingX), y0 = std::max(0, y - paddingY);
    const int32_t x1 = std::min(textureWidth, x + cellWidth + paddingX);
    const int32_t y1 = std::min(textureHeight, y + cellHeight + paddingY);
    uint32_t* texels = reinterpret_cast<uint32_t*>(texture->pixels);
    for (int32_t r = y0; r < y1; ++r)
        std::fill(texels + size_t(r) * size_t(textureWidth) + size_t(x0),
                  texels + size_t(r) * size_t(textureWidth) + size_t(std::max(x0, x1)), kClearTexel);
}

// Returns the slot now holding the glyph, or -1 when it gets none. It does not look in glyphSlots
// for an existing cell, so call it only for a glyph that has none. lastUse is read here but not
// written.
int32_t GlyphCache::CacheGlyph(CFontZV& font, int32_t g, int64_t frame, bool antialias) {
    if (!face || !texture || g < 0 || g >= int32_t(font.glyphs.size())) return -1;
    FontGlyph& glyph = font.glyphs[size_t(g)];
    FT_GlyphSlot ft = face->glyph;
    const bool loaded = FT_Load_Glyph(face, FT_Get_Char_Index(face, glyph.ch), 0) == 0;
    // An image past the bound is not rendered: the glyph then has no cell and is not drawn.
    const long wide = (long(ft->metrics.width) + 63) >> 6;
    // Both parts round up to whole pixels: a gap of 380 below the ascender is 6 and a height of
    // 1000 is 16, so tall is 22.
    const long tall = std::max(0L, (long(ascender) - long(ft->metrics.horiBearingY) + 63) >> 6) + ((long(ft->metrics.height) + 63) >> 6);
    if (loaded && (wide > MostSide(face->size->metrics.x_ppem) || tall > MostSide(face->size->metrics.y_ppem))) return -1;
    // A glyph that fails to load or render can still take a cell, which is left blank, and it
    // keeps the metrics it had.
    bool rendered = loaded && FT_Render_Glyph(ft, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    if (rendered && sdf) FT_Render_Glyph(ft, FT_RENDER_MODE_SDF);

    int32_t top = 0;
    if (rendered) {
        // Blank rows above the image, so that glyphs share a line top within their cells: ascender
        // 1280 and bearing 896 give 384 / 64 = 6. A glyph rising above the ascender gets 0.
        top = std::max(0, int32_t(Font_Ceil26(ascender - ft->metrics.horiBearingY)));
        const int32_t needW = int32_t(ft->bitmap.width), needH = top + int32_t(ft->bitmap.rows);
        if (cellWidth < needW || cellHeight < needH) {
            const int32_t w = std::max(cellWidth, needW), h = std::max(cellHeight, needH);
            // A page that cannot hold one padded cell grows (by powers of two) up to the
            // device's limit; past that the glyph is not cached and not drawn.
            if (w + 2 * paddingX > textureWidth || h + 2 * paddingY > textureHeight) {
                // Including textureWidth keeps the page from shrinking. A cell of 300 with padding
                // 2 needs 304, so a 256 page becomes 512. The cell size is stored only after this
                // succeeds, which leaves the old grid valid on failure.
                const int32_t side = PowerOfTwoAtLeast(std::max({w + 2 * paddingX, h + 2 * paddingY, textureWidth}));
                if (side > PageLimit() || !MakePage(font, side, side)) return -1;
            }
            cellWidth = w;
            cellHeight = h;
            Reset(font);
        }
    }
    // There are no cells yet when, for instance, the first glyph has an image of zero width, as a
    // space does.
    if (tail < 0) return -1;

    const int32_t i = tail;
    MoveToHead(i);
    Slot& slot = slots[size_t(i)];
    // The cell's former glyph loses its position, so it has to be cached again before it can be
    // drawn.
    if (slot.glyph >= 0) {
        // Quads queued this frame may still read the cell.
        if (slot.lastUse == frame) VertexBuilder_Flush();
        FontGlyph& old = font.glyphs[size_t(slot.glyph)];
        old.x = old.y = -1;
        glyphSlots[size_t(slot.glyph)] = -1;
    }
    slot.glyph = g;
    glyphSlots[size_t(g)] = i;
    glyph.x = int16_t(slot.x);
    glyph.y = int16_t(slot.y);
    ClearCell(slot.x, slot.y);

    if (rendered) {
        const FT_Bitmap& bm = ft->bitmap;
        // Replaces the outline's size from Init with the bitmap's, which a distance field makes
        // larger by its spread.
        glyph.w = int16_t(bm.width);
        glyph.h = int16_t(top + int32_t(bm.rows));
        glyph.shift = Font_Ceil26(ft->metrics.horiAdvance);
        glyph.offset = Font_Ceil26(ft->metrics.horiBearingX);
        const int32_t rows = std::min(int32_t(bm.rows), cellHeight - top);
        const int32_t columns = std::min(int32_t(bm.width), cellWidth);
        uint32_t* texels = reinterpret_cast<uint32_t*>(texture->pixels);
        for (int32_t r = 0; r < rows; ++r) {
            const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
            uint32_t* dst = texels + size_t(slot.y + top + r) * size_t(textureWidth) + size_t(slot.x);
            for (int32_t c = 0; c < columns; ++c) {
                uint32_t alpha = 0;
                switch (bm.pixel_mode) {
                    // One bit a pixel, highest bit first: column 10 is in byte 1 under mask 0x20.
                    case FT_PIXEL_MODE_MONO: alpha = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0; break;
                    case FT_PIXEL_MODE_GRAY:
                    case FT_PIXEL_MODE_LCD:
                    case FT_PIXEL_MODE_LCD_V: alpha = src[c]; break;
                    // Two bits a pixel, scaled to 0..255: column 5 is in byte 1 shifted by 4, and
                    // a value of 2 gives 170.
                    case FT_PIXEL_MODE_GRAY2: alpha = ((src[c >> 2] >> (6 - 2 * (c & 3))) & 3) * 255 / 3; break;
                    case FT_PIXEL_MODE_GRAY4: alpha = ((src[c >> 1] >> (4 - 4 * (c & 1))) & 15) * 255 / 15; break;
                    default: alpha = 0; break;
                }
                dst[c] = 0x00FFFFFFu | alpha << 24;
            }
        }
    }
    // Uploads the same padded area ClearCell wiped, for a blank glyph too, so the previous image
    // does not linger in the device's copy.
    GR_Texture_UpdateRect(texture, slot.x - paddingX, slot.y - paddingY, cellWidth + 2 * paddingX,
                          cellHeight + 2 * paddingY);
    return i;
}

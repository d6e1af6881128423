/*
 * Turns the compiled-in one-bit sheet and its glyph records into a complete font, with no font
 * file needed. CFontZV::CreateBuiltinDefault expands the bits to texels, uploads them as a texture
 * page, wraps that page in an entry the font owns, and copies the glyph records. Indexing comes
 * last because it works from the finished glyph list.
 */
#include "runner/graphics/font/default_font.h"

#include <algorithm>
#include <memory>

#include "runner/graphics/font/font.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"

namespace default_font_cpp {
#include "runner/graphics/font/default_font_sheet.inc"
}  // namespace default_font_cpp

const DefaultFontGlyph& DefaultFont_Glyph(int32_t index) {
    // Guards the cast below by comparing sizes only, so field order must be kept in step by hand.
    // The index is not checked and must be 0 to 95.
    static_assert(sizeof(DefaultFontGlyph) == sizeof(default_font_cpp::kDefaultGlyphs[0]));
    return reinterpret_cast<const DefaultFontGlyph*>(default_font_cpp::kDefaultGlyphs)[index];
}

std::vector<uint8_t> DefaultFont_Texels() {
    std::vector<uint8_t> rgba(size_t(kDefaultFontSheetWidth) * kDefaultFontSheetHeight * 4);
    for (size_t i = 0; i < size_t(kDefaultFontSheetWidth) * kDefaultFontSheetHeight; ++i) {
        // One bit per texel, lowest bit first: texel 10 is bit 2 of byte 1.
        const bool on = (default_font_cpp::kDefaultSheet[i / 8] >> (i % 8)) & 1;
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = on ? 255 : 0;
    }
    return rgba;
}

void CFontZV::CreateBuiltinDefault() {
    valid = true;
    name = "Roboto Mono";
    size = 11;
    bold = true;
    italic = false;
    first = 32;
    charset = 1;
    antialias = 2;
    last = 127;
    const std::vector<uint8_t> texels = DefaultFont_Texels();
    const int32_t page = Texture_CreateFromPixels(kDefaultFontSheetWidth, kDefaultFontSheetHeight, texels.data(),
                                                  uint32_t(texels.size()), kTexFormatRGBA8);
    // The font owns the entry and pageEntry merely points at it, so ReleaseResources has to clear
    // both together.
    ownEntry = std::make_unique<TexturePageEntry>();
    TexturePageEntry& e = *ownEntry;
    e = {0, 0, int16_t(kDefaultFontSheetWidth), int16_t(kDefaultFontSheetHeight), 0, 0,
         int16_t(kDefaultFontSheetWidth), int16_t(kDefaultFontSheetHeight), int16_t(kDefaultFontSheetWidth),
         int16_t(kDefaultFontSheetHeight), int16_t(page)};
    pageEntry = &e;
    ownPage = page;
    sheetWidth = kDefaultFontSheetWidth;
    sheetHeight = kDefaultFontSheetHeight;
    glyphs.clear();
    for (int32_t i = 0; i < kDefaultFontGlyphCount; ++i) {
        const DefaultFontGlyph& d = DefaultFont_Glyph(i);
        FontGlyph g;
        g.ch = uint16_t(32 + i);
        g.x = d.x, g.y = d.y, g.w = d.w, g.h = d.h, g.shift = d.shift, g.offset = d.offset;
        lineHeight = std::max<int32_t>(lineHeight, g.h);
        glyphs.push_back(g);
    }
    IndexGlyphs();
}

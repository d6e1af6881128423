// The built-in default font's sheet: 96 monospace glyphs (characters 32 to 127) on 256 x 128.
#pragma once

#include <cstdint>
#include <vector>

struct DefaultFontGlyph {
    int16_t x, y, w, h, shift, offset;
};
constexpr int32_t kDefaultFontSheetWidth = 256, kDefaultFontSheetHeight = 128;
constexpr int32_t kDefaultFontGlyphCount = 96;

const DefaultFontGlyph& DefaultFont_Glyph(int32_t index);  // index 0: character 32
// The sheet as RGBA texels: white, opaque where the glyphs are, transparent elsewhere.
std::vector<uint8_t> DefaultFont_Texels();

// The game's fonts for its data file: the characters of a font file rasterised at build time
// into a glyph sheet, with the glyph records the "FONT" chunk carries.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/content/placeholder_art.h"
#include "tools/datafile/font_chunks.h"

struct FontSheet {
    FontRecord record;       // glyph x and y are on the sheet; the page is set once it is placed
    PlaceholderImage sheet;  // white, the glyphs' coverage in alpha
};

// The characters the game's fonts hold unless told otherwise: Latin with its extensions (the
// languages the game writes in Latin script, Vietnamese's letters among them) and Cyrillic. Left
// out are the few whose glyphs reach past the line (two swash letters, the Cyrillic number
// signs): a line is as tall as the font's tallest glyph box, so they would space every text out.
inline const std::vector<std::pair<uint16_t, uint16_t>> kGameCharacters = {
    {32, 126}, {160, 574}, {577, 591}, {1024, 1154}, {1162, 1279}, {7840, 7929}};

// Rasterises the characters first..last of the face (a path) at size points (96 dots an inch, as
// the runner sizes the fonts it loads itself). Throws std::runtime_error when the face cannot be
// read.
FontSheet RasteriseFont(const std::string& face, const std::string& name, float size, uint16_t first = 32,
                        uint16_t last = 127);
// The same for several ranges of characters (each first..last, ascending and apart); characters
// the face lacks are left out. The sheet is as wide as keeps it about square (at most 1020).
FontSheet RasteriseFont(const std::string& face, const std::string& name, float size,
                        const std::vector<std::pair<uint16_t, uint16_t>>& ranges);

// One line of UTF-8 text in the face (a path), as large as fits the box (x, y, w, h) and centred
// in it, its coverage blended in the colour (0xAABBGGRR). Throws std::runtime_error when the face
// cannot be read.
void DrawLabel(PlaceholderImage& image, const std::string& face, const std::string& text, int32_t x, int32_t y, int32_t w,
               int32_t h, uint32_t colour);

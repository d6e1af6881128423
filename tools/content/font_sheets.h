// The game's fonts for its data file: the characters of a font file rasterised at build time
// into a glyph sheet, with the glyph records the "FONT" chunk carries.
#pragma once

#include <string>

#include "tools/content/placeholder_art.h"
#include "tools/datafile/font_chunks.h"

struct FontSheet {
    FontRecord record;       // glyph x and y are on the sheet; the page is set once it is placed
    PlaceholderImage sheet;  // white, the glyphs' coverage in alpha
};

// Rasterises the characters first..last of the face (a path) at size points (96 dots an inch, as
// the runner sizes the fonts it loads itself). Throws std::runtime_error when the face cannot be
// read.
FontSheet RasteriseFont(const std::string& face, const std::string& name, float size, uint16_t first = 32,
                        uint16_t last = 127);

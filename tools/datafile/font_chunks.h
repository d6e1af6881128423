// Writes "FONT": the font entries in the layout of the data file's format version (17 and later,
// or the older one), each with its glyphs and their kerning pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct FontGlyphRecord {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0, shift = 0, offset = 0;
    std::vector<std::pair<int16_t, int16_t>> kerning;  // preceding character, amount
};

struct FontRecord {
    bool present = true;  // false: the slot's offset is 0
    std::string name, displayName;
    float size = 12;  // written as an integer in the older layout
    bool bold = false, italic = false;
    uint16_t first = 32;
    uint8_t charset = 0;
    uint8_t antialiasPlusOne = 0;  // 0: not stored
    int32_t last = 127;
    bool hasPage = false;
    DataFileBuilder::Label page = 0;  // a label of Tpag
    float xScale = 1, yScale = 1;
    int32_t ascenderOffset = 0, ascender = 0, sdfSpread = 0, lineHeight = 0;
    std::vector<FontGlyphRecord> glyphs;
};

void WriteFonts(DataFileBuilder& builder, const std::vector<FontRecord>& fonts, uint8_t formatVersion = 17);

// Fonts for the font and text tests: "FONT" images written by the data-file builder and read
// back through the loader, and the DejaVu font files of the system.
#pragma once

#include <string>
#include <vector>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/texture_page.h"
#include "tests/instance/chunk_image.h"
#include "tools/datafile/font_chunks.h"

namespace font_test {

// A font whose glyphs, one per character of chars, are advance wide and tall high and sit side
// by side on the sheet (glyph i at x = 1 + i * (advance + 2), y = 1).
inline FontRecord FixedFont(const std::string& chars, int16_t advance, int16_t tall = 10) {
    FontRecord f;
    f.name = "fnt_fixed";
    f.displayName = "Fixed";
    f.first = 32;
    f.last = 127;
    int16_t i = 0;
    for (char c : chars) {
        FontGlyphRecord g;
        g.ch = uint16_t(uint8_t(c));
        g.x = int16_t(1 + i * (advance + 2)), g.y = 1;
        g.w = advance, g.h = tall;
        g.shift = advance;
        f.glyphs.push_back(g);
        ++i;
    }
    std::sort(f.glyphs.begin(), f.glyphs.end(), [](const auto& a, const auto& b) { return a.ch < b.ch; });
    return f;
}

// A data file image with one page entry (the whole of page 0, width by height) that every font
// given hasPage points at.
inline std::vector<uint8_t> FontImage(std::vector<FontRecord> fonts, uint8_t version = 17, uint16_t width = 256,
                                      uint16_t height = 64) {
    DataFileBuilder b;
    DataFileBuilder::Header header;
    header.version = version;
    b.Gen8(header);
    DataFileBuilder::PageEntry entry;
    entry.width = entry.targetWidth = entry.boundingWidth = width;
    entry.height = entry.targetHeight = entry.boundingHeight = height;
    const auto labels = b.Tpag({entry});
    for (FontRecord& f : fonts)
        if (f.hasPage) f.page = labels[0];
    WriteFonts(b, fonts, version);
    return b.Build();
}

// Reads the image's page entries and fonts; false when the loader refuses them.
inline bool LoadFonts(std::vector<uint8_t>& image) {
    if (!frame_test::ReadChunk(image, "TPAG", TPAG_Load)) return false;
    TexturePage_LoadFileEntries();
    const auto [at, length] = frame_test::FindChunk(image, "FONT");
    return at != 0 && Font_LoadChunk(image.data() + at, length);
}

// The UTF-32 texts of a line list.
inline std::vector<std::u32string> LineTexts(const TextLineList& list) {
    std::vector<std::u32string> out;
    for (const TextLine& line : list.lines) {
        std::u32string text;
        for (const uint32_t* p = line.text; *p; ++p) text.push_back(char32_t(*p));
        out.push_back(text);
    }
    return out;
}

constexpr const char* kSans = "DejaVuSans.ttf";
constexpr const char* kMono = "DejaVuSansMono.ttf";

}  // namespace font_test

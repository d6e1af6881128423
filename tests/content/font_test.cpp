// The game's fonts as the content builder rasterises them from content/fonts.json: every character
// the game's text sheets use is there, the glyphs are in the order the runner searches them, and
// the smallest text the game draws is legible in a 1280 x 720 window.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/content/font_sheets.h"

namespace font_test {

struct FontEntry {
    std::string name, face;
    double size;
};

std::vector<FontEntry> GameFonts() {
    std::vector<FontEntry> out;
    json_object* root = json_object_from_file((std::string(CONTENT_DIR) + "/fonts.json").c_str());
    json_object* fonts = nullptr;
    if (!root || !json_object_object_get_ex(root, "fonts", &fonts)) return out;
    for (size_t i = 0; i < json_object_array_length(fonts); ++i) {
        json_object* f = json_object_array_get_idx(fonts, i);
        json_object *name, *face, *size;
        json_object_object_get_ex(f, "name", &name);
        json_object_object_get_ex(f, "face", &face);
        json_object_object_get_ex(f, "size", &size);
        out.push_back({json_object_get_string(name), json_object_get_string(face), json_object_get_double(size)});
    }
    json_object_put(root);
    return out;
}

// Every character of the text sheets, decoded from UTF-8 (line breaks and the field marks aside).
std::set<uint32_t> TextCharacters() {
    std::set<uint32_t> out;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/Texts")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (size_t i = 0; i < s.size();) {
            const uint8_t b = uint8_t(s[i]);
            const size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
            uint32_t c = extra ? b & (0x3F >> extra) : b;
            for (size_t k = 1; k <= extra && i + k < s.size(); ++k) c = (c << 6) | (uint8_t(s[i + k]) & 0x3F);
            if (c >= 32) out.insert(c);
            i += extra + 1;
        }
    }
    return out;
}

class GameFont : public ::testing::TestWithParam<FontEntry> {
protected:
    FontSheet Sheet() const { return RasteriseFont(std::string(FONT_DIR) + GetParam().face, GetParam().name, float(GetParam().size), kGameCharacters); }
};

TEST_P(GameFont, HoldsEveryCharacterOfTheGamesTextsInTheOrderTheRunnerSearches) {
    const FontSheet sheet = Sheet();
    std::set<uint32_t> held;
    for (size_t i = 0; i < sheet.record.glyphs.size(); ++i) {
        held.insert(uint16_t(sheet.record.glyphs[i].ch));
        if (i) {
            ASSERT_LT(uint16_t(sheet.record.glyphs[i - 1].ch), uint16_t(sheet.record.glyphs[i].ch)) << "glyph " << i;
        }
    }
    for (uint32_t c : TextCharacters()) EXPECT_TRUE(held.count(c)) << "U+" << std::hex << c << " is missing";
    // Glyphs for the other languages the settings offer: Romanian, Czech, Polish, Turkish,
    // Vietnamese and Ukrainian letters.
    for (uint32_t c : {0x0219u, 0x0159u, 0x0142u, 0x011Fu, 0x1EA1u, 0x1EF9u, 0x0457u, 0x0491u})
        EXPECT_TRUE(held.count(c)) << "U+" << std::hex << c << " is missing";
    // Everything fits on a sheet a texture page's shelf takes.
    EXPECT_LE(sheet.sheet.width + 2, 1024);
    EXPECT_LE(sheet.sheet.height + 2, 1024);
}

// The game draws its smallest texts (level descriptions, rarity names, the keyword panel's foot) at
// 0.15 of the font's size in a view 256 high: at 1280 x 720 a capital must still be 10 pixels high.
TEST_P(GameFont, ItsSmallestTextIsTenPixelsHighAt720) {
    const FontSheet sheet = Sheet();
    const auto h = std::find_if(sheet.record.glyphs.begin(), sheet.record.glyphs.end(), [](const FontGlyphRecord& g) { return g.ch == 'H'; });
    ASSERT_NE(h, sheet.record.glyphs.end());
    int32_t top = sheet.sheet.height, bottom = -1;  // the letter's inked rows in its box on the sheet
    for (int32_t y = h->y; y < h->y + h->h; ++y)
        for (int32_t x = h->x; x < h->x + h->w; ++x)
            if ((sheet.sheet.At(x, y) >> 24) > 128) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, top);
    EXPECT_GE(double(bottom - top + 1) * 0.15 * 720.0 / 256.0, 10.0);
}

INSTANTIATE_TEST_SUITE_P(Content, GameFont, ::testing::ValuesIn(GameFonts()),
                         [](const ::testing::TestParamInfo<FontEntry>& info) { return info.param.name; });

}  // namespace font_test

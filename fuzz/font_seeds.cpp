// Writes the font target's seed inputs into a folder: font_seeds <folder>.
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/font_fuzz.h"
#include "tools/datafile/font_chunks.h"

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The seed of a chunk: the "FONT" body the builder writes after the same prefix.
std::vector<uint8_t> ChunkSeed(uint8_t version, const std::vector<FontRecord>& fonts) {
    DataFileBuilder b;
    font_fuzz::Prefix(b, version);
    WriteFonts(b, fonts, version);
    const std::vector<uint8_t> image = b.Build();
    for (uint32_t at = 8; at + 8 <= image.size();) {
        const uint32_t length = uint32_t(image[at + 4]) | uint32_t(image[at + 5]) << 8 |
                                uint32_t(image[at + 6]) << 16 | uint32_t(image[at + 7]) << 24;
        if (image[at] == 'F' && image[at + 1] == 'O') {
            std::vector<uint8_t> seed = {0, uint8_t(version >= 17 ? 1 : 0), 60};
            seed.insert(seed.end(), image.begin() + at + 8, image.begin() + at + 8 + length);
            return seed;
        }
        at += 8 + length;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    FontRecord f;
    f.hasPage = false;
    for (uint16_t c : {uint16_t(' '), uint16_t('A'), uint16_t('V'), uint16_t('g')}) {
        FontGlyphRecord g;
        g.ch = c;
        g.x = int16_t(c - 30), g.y = 1, g.w = c == ' ' ? 0 : 6, g.h = 9, g.shift = 7;
        if (c == 'V') g.kerning = {{'A', -2}};
        f.glyphs.push_back(g);
    }
    FontRecord gap;
    gap.present = false;
    Write(folder + "/chunk_v17", ChunkSeed(17, {f, gap}));
    Write(folder + "/chunk_v16", ChunkSeed(16, {f}));
    // A font file too short to be one: FreeType refuses it.
    Write(folder + "/file_truncated", {1, 12, 16, 0, 1, 0, 0, 0, 12, 0, 0x80});
    return 0;
}

// Fonts from outside bytes. Input byte 0 picks the reader: even, a "FONT" chunk body (byte 1
// picks the entry layout) read into the font table, then measured, split and looked up; odd, a
// font file handed to FreeType and the glyph cache at a size from byte 1, with glyphs cached on
// a page size from byte 2.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/font_fuzz.h"
#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"

namespace {

std::vector<uint8_t> g_file;
int32_t g_pageSize = 1024;

void Exercise(CFontZV* font) {
    if (!font) return;
    static const uint32_t text[] = {'A', 'V', ' ', 0x25AF, 0xE9, 'g', 0};
    for (const uint32_t* p = text; *p; ++p) font->GetGlyph(*p);
    font->GetStringWidth(text, 1);
    font->GetRunWidth(text, 6, 0.5f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 1u << 18) return 0;
    Console_SetLogHook([](const char*) {});
    if (data[0] & 1) {
        g_file.assign(data + 3, data + size);
        g_pageSize = int32_t(data[2]) * 8 - 16;
        g_FontServices.readFile = [](const char*, std::vector<uint8_t>* bytes) {
            *bytes = g_file;
            return true;
        };
        g_FontServices.texturePageSize = [] { return g_pageSize; };
        const int32_t index = Font_AddFile("fuzz.ttf", float(data[1] % 64), false, false, 0, 255);
        Exercise(Font_FromIndex(index));
        Font_DeleteAll();
        Texture_DeleteAll();
        return 0;
    }
    DataFileBuilder b;
    font_fuzz::Prefix(b, (data[1] & 1) ? 17 : 16);
    b.RawChunk("FONT", std::vector<uint8_t>(data + 3, data + size));
    std::vector<uint8_t> image = b.Build();
    if (LoadGame_PrePass(image.data(), uint32_t(image.size()))) {
        for (uint32_t at = 8; at + 8 <= image.size();) {
            const uint32_t length = uint32_t(image[at + 4]) | uint32_t(image[at + 5]) << 8 |
                                    uint32_t(image[at + 6]) << 16 | uint32_t(image[at + 7]) << 24;
            if (image[at] == 'T' && image[at + 1] == 'P') {
                TPAG_Load(image.data() + at + 8, length);
                TexturePage_LoadFileEntries();
            }
            if (image[at] == 'F' && image[at + 1] == 'O' && Font_LoadChunk(image.data() + at + 8, length))
                for (int32_t i = 0; i < Font_Count(); ++i) {
                    Exercise(Font_FromIndex(i));
                    Text_SetFont(i);
                    TextLineList list;
                    Text_SelectFont();
                    Text_SplitLines("wrap these words\r\nnow", int32_t(data[2]) - 8, list);
                }
            at += 8 + length;
        }
    }
    Text_ResetState();
    Font_DeleteAll();
    DataFile_Release();
    return 0;
}

// The font table read from "FONT" images written by the data-file builder, in both entry layouts,
// and hostile entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/datafile/data_file.h"
#include "tests/graphics/font/font_fixture.h"

namespace font_test {
namespace font_chunk_test {

class FontChunkTest : public ::testing::Test {
protected:
    void TearDown() override {
        Font_DeleteAll();
        DataFile_Release();
    }
};

TEST_F(FontChunkTest, EntriesRoundTripInBothLayouts) {
    for (uint8_t version : {uint8_t(16), uint8_t(17)}) {
        SCOPED_TRACE(int(version));
        FontRecord f = FixedFont("AB", 6, 9);
        f.size = 14;
        f.bold = true;
        f.charset = 1;
        f.antialiasPlusOne = 3;
        f.last = 200;
        f.hasPage = true;
        f.xScale = 2, f.yScale = 0.5f;
        f.ascenderOffset = 3, f.ascender = 11, f.lineHeight = 15;
        f.glyphs[1].kerning = {{65, -2}, {86, 1}};
        auto image = FontImage({f}, version);
        ASSERT_TRUE(LoadFonts(image));
        ASSERT_EQ(Font_Count(), 1);
        const CFontZV* font = Font_FromIndex(0);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(Font_GetName(0), "fnt_fixed");
        EXPECT_EQ(font->name, "Fixed");
        EXPECT_EQ(font->size, 14);
        EXPECT_TRUE(font->bold);
        EXPECT_FALSE(font->italic);
        EXPECT_EQ(font->first, 32);
        EXPECT_EQ(font->charset, 1);
        EXPECT_EQ(font->antialias, 2);
        EXPECT_EQ(font->last, 200);
        EXPECT_EQ(font->xScale, 2);
        EXPECT_EQ(font->yScale, 0.5f);
        ASSERT_NE(font->PageEntry(), nullptr);
        EXPECT_EQ(font->sheetWidth, 256);
        EXPECT_EQ(font->sheetHeight, 64);
        ASSERT_EQ(font->glyphs.size(), 2u);
        EXPECT_EQ(font->glyphs[1].ch, 'B');
        EXPECT_EQ(font->glyphs[1].x, 9);
        EXPECT_EQ(font->glyphs[1].shift, 6);
        ASSERT_EQ(font->glyphs[1].kerning.size(), 2u);
        EXPECT_EQ(font->glyphs[1].kerning[0].ch, 65);
        EXPECT_EQ(font->glyphs[1].kerning[0].amount, -2);
        if (version >= 17) {
            EXPECT_EQ(font->ascenderOffset, 3);
            EXPECT_EQ(font->ascender, 11);
            EXPECT_EQ(font->lineHeight, 15);
        } else {
            // The older layout has no ascender and takes the tallest glyph as its line height.
            EXPECT_EQ(font->ascenderOffset, 0);
            EXPECT_EQ(font->ascender, 0);
            EXPECT_EQ(font->lineHeight, 9);
        }
        Font_DeleteAll();
        DataFile_Release();
    }
}

TEST_F(FontChunkTest, EmptySlotsSignsAndDefaultsOfAnEntry) {
    FontRecord tall = FixedFont("A", 5, 7);
    tall.glyphs.push_back({66, 0, 0, 4, 13, 4, 0, {}});
    tall.size = -9.5f;
    tall.sdfSpread = 4;
    FontRecord gap;
    gap.present = false;
    FontRecord twin = FixedFont("A", 5);
    auto image = FontImage({tall, gap, twin});
    ASSERT_TRUE(LoadFonts(image));
    EXPECT_EQ(Font_Count(), 3);
    EXPECT_EQ(Font_CountUsed(), 2);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_STREQ(Font_GetName(1), "<undefined>");
    EXPECT_STREQ(Font_GetName(7), "<undefined>");
    // The same name twice: the lower index.
    EXPECT_EQ(Font_FindByName("fnt_fixed"), 0);
    EXPECT_EQ(Font_FindByName("missing"), -1);
    std::vector<int32_t> ids;
    Font_ListIndices(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));

    const CFontZV* font = Font_FromIndex(0);
    EXPECT_EQ(font->size, 9.5f);
    EXPECT_EQ(font->lineHeight, 13);  // no line height given: the tallest glyph
    EXPECT_TRUE(font->sdfEnabled);
    EXPECT_EQ(font->sdfSpread, 4);
    // A packed word with nothing above bit 15 leaves charset and antialias alone.
    EXPECT_EQ(font->charset, 0);
    EXPECT_EQ(font->antialias, 0);
    EXPECT_EQ(font->PageEntry(), nullptr);
}

TEST_F(FontChunkTest, HostileEntriesAreRefusedWithoutReadingOutsideTheFile) {
    struct Case {
        const char* what;
        uint32_t wordFromEntry;  // which word of the first entry is overwritten
        uint32_t value;
    };
    const Case cases[] = {
        {"glyph count past the end", 56, 0x40000000u},
        {"glyph count that overflows", 56, 0xFFFFFFFFu},
        {"glyph offset outside", 60, 0x7FFFFFF0u},
        {"glyph offset zero", 60, 0},
        {"asset name outside", 0, 0xFFFFFF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = FontImage({FixedFont("AB", 4)});
        const auto [at, length] = frame_test::FindChunk(image, "FONT");
        ASSERT_GT(length, 8u);
        const uint32_t entry = frame_test::ReadWord(image, at + 4);
        frame_test::WriteWord(image, entry + c.wordFromEntry, c.value);
        const bool read = LoadFonts(image);
        if (c.wordFromEntry == 0) {
            // A name that is not a text of the file reads as none; the font itself is fine.
            EXPECT_TRUE(read);
            EXPECT_STREQ(Font_GetName(0), "");
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(Font_Count(), 0);
        }
        Font_DeleteAll();
        DataFile_Release();
    }
    // Glyph kerning counts running off the end, and entries outside the file.
    auto image = FontImage({FixedFont("A", 4)});
    const auto [at, length] = frame_test::FindChunk(image, "FONT");
    const uint32_t entry = frame_test::ReadWord(image, at + 4);
    const uint32_t glyph = frame_test::ReadWord(image, entry + 60);
    image[glyph + 14] = 0xFF, image[glyph + 15] = 0x7F;
    EXPECT_FALSE(LoadFonts(image));
    DataFile_Release();
    auto outside = FontImage({FixedFont("A", 4)});
    frame_test::WriteWord(outside, at + 4, uint32_t(outside.size()) - 2);
    EXPECT_FALSE(LoadFonts(outside));
}

// A data file lists its fonts before its texture pages, whose reading makes the page entries: a
// font read first still finds its entry (and sheet size) once the pages are in.
TEST_F(FontChunkTest, AFontReadBeforeThePageEntriesFindsItsEntryOnceTheyAreMade) {
    FontRecord f = FixedFont("AB", 6, 9);
    f.hasPage = true;
    auto image = FontImage({f}, 17);
    ASSERT_TRUE(LoadGame_PrePass(image.data(), uint32_t(image.size())));
    TexturePage_LoadFileEntries();  // no pages read yet: no entries
    const auto [at, length] = frame_test::FindChunk(image, "FONT");
    ASSERT_TRUE(Font_LoadChunk(image.data() + at, length));
    const CFontZV* font = Font_FromIndex(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->PageEntry(), nullptr);
    EXPECT_EQ(font->sheetWidth, 256);
    ASSERT_TRUE(frame_test::ReadChunk(image, "TPAG", TPAG_Load));
    TexturePage_LoadFileEntries();
    ASSERT_NE(font->PageEntry(), nullptr);
    EXPECT_EQ(font->PageEntry()->width, 256);
}

}  // namespace font_chunk_test
}  // namespace font_test

// Fonts added from the system's DejaVu files: the glyph table FreeType gives, glyphs cached on
// first use, cells taken over least recently used first, the cell size growing, and page sizes
// too small for one cell.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/graphics/font/glyph_cache.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/graphics/graphics_fixture.h"

namespace font_test {
namespace glyph_cache_test {

int32_t g_pageSize = 1024;
int64_t g_frame = 1;

class GlyphCacheTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Texture_DeleteAll();
        Font_InitFreeType();
        g_pageSize = 1024;
        g_frame = 1;
        saved_ = g_FontServices;
        g_FontServices.texturePageSize = [] { return g_pageSize; };
        g_FontServices.frameNumber = [] { return g_frame; };
    }
    void TearDown() override {
        g_FontServices = saved_;
        Text_ResetState();
        Font_DeleteAll();
        Texture_DeleteAll();
        GraphicsTest::TearDown();
    }
    int32_t Add(const char* file, float size) {
        const int32_t index = Font_AddFile(file, size, false, false, 32, 127);
        if (index < 0 && !Font_FindSystemFontFile(file, nullptr)) ADD_FAILURE() << file << " is not installed";
        return index;
    }
    // The glyph cache page's texels as alpha bytes, one per texel.
    static int32_t OpaqueTexels(const GlyphCache& cache) {
        const uint32_t* t = reinterpret_cast<const uint32_t*>(cache.texture->pixels);
        return int32_t(std::count_if(t, t + size_t(cache.TextureWidth()) * size_t(cache.TextureHeight()),
                                     [](uint32_t v) { return (v >> 24) != 0; }));
    }
    FontServices saved_;
};

TEST_F(GlyphCacheTest, AFontFileBecomesAGlyphTableWithNothingCachedYet) {
    const int32_t index = Add(kSans, 12);
    ASSERT_EQ(index, 0);
    EXPECT_STREQ(Font_GetName(0), "__newfont0");
    CFontZV* font = Font_FromIndex(0);
    EXPECT_TRUE(font->HasGlyphCache());
    EXPECT_EQ(font->name, kSans);
    EXPECT_EQ(font->antialias, 3);
    EXPECT_EQ(font->quadOutset, 0);
    EXPECT_GT(font->lineHeight, 12);
    EXPECT_GE(font->ownPage, 0);
    EXPECT_TRUE(std::is_sorted(font->glyphs.begin(), font->glyphs.end(),
                               [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; }));
    const FontGlyph* a = &*std::find_if(font->glyphs.begin(), font->glyphs.end(), [](auto& g) { return g.ch == 'A'; });
    EXPECT_EQ(a->x, -1);
    EXPECT_EQ(font->cache->CellCount(), 0);
    EXPECT_GT(Text_GetWidth("A", -1), 0);  // measuring caches nothing
    EXPECT_EQ(a->x, -1);
    // The space is never cached: it only advances.
    FontGlyph* space = font->GetGlyph(' ');
    EXPECT_EQ(space->w * space->h, 0);
    EXPECT_GT(space->shift, 0);
    EXPECT_EQ(font->cache->CellCount(), 0);
    // DejaVu Sans kerns "A" before "V" in the font's range.
    const FontGlyph* v = font->GetGlyph('V');
    ASSERT_NE(CFontZV::FindKerning('A', v), nullptr);
    EXPECT_LT(CFontZV::FindKerning('A', v)->amount, 0);
}

TEST_F(GlyphCacheTest, MissingFilesAndHostileBytesGiveNoFont) {
    EXPECT_EQ(Font_AddFile("no-such-font.ttf", 12, false, false, 32, 127), -1);
    EXPECT_EQ(Font_AddFile("../../etc/passwd", 12, false, false, 32, 127), -1);
    EXPECT_EQ(Font_Count(), 0);
    // Files of the game that are not fonts, or are cut short, are refused by FreeType.
    static std::vector<uint8_t> bytes;
    FontServices services = g_FontServices;
    g_FontServices.readFile = [](const char*, std::vector<uint8_t>* out) {
        *out = bytes;
        return true;
    };
    std::vector<uint8_t> sans;
    ASSERT_TRUE(Font_LoadSystemFontFile(kSans, &sans));
    const std::vector<std::vector<uint8_t>> hostile = {
        {}, std::vector<uint8_t>(64, 0xFF), std::vector<uint8_t>(sans.begin(), sans.begin() + 200)};
    for (const auto& h : hostile) {
        bytes = h;
        EXPECT_EQ(Font_AddFile("game.ttf", 12, false, false, 32, 127), -1) << h.size();
    }
    EXPECT_EQ(Font_Count(), 0);
    // A failed add gives its slot back: the next font takes index 0 and its name.
    bytes = sans;
    EXPECT_EQ(Font_AddFile("game.ttf", 12, false, false, 32, 127), 0);
    EXPECT_STREQ(Font_GetName(0), "__newfont0");
    g_FontServices = services;
}

// A font file whose metrics claim a line some hundred thousand pixels tall at the size asked, or
// whose em of 16 units scales its outlines to thousands of pixels: its page stays within a few
// ems of the size, the glyphs past that are neither rendered nor drawn (each made the page the
// device's largest, a gibibyte, and rendered images of tens of megabytes), and its advances stay.
TEST_F(GlyphCacheTest, AFontFileClaimingHugeGlyphsKeepsItsPageWithinAFewEms) {
    std::vector<uint8_t> sans;
    ASSERT_TRUE(Font_LoadSystemFontFile(kSans, &sans));
    // The offset of a table of the file, by its tag.
    auto table = [&](const char* tag) {
        const size_t count = size_t(sans[4]) << 8 | sans[5];
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* entry = sans.data() + 12 + 16 * i;
            if (std::equal(tag, tag + 4, entry))
                return size_t(entry[8]) << 24 | size_t(entry[9]) << 16 | size_t(entry[10]) << 8 | entry[11];
        }
        ADD_FAILURE() << tag;
        return size_t(0);
    };
    auto put16 = [&](size_t at, int32_t value) {
        sans[at] = uint8_t(value >> 8);
        sans[at + 1] = uint8_t(value);
    };
    struct Case {
        const char* what;
        bool tinyEm, tallLine;
        bool drawn;  // its glyphs still fit
    } cases[] = {
        {"as it is", false, false, true},
        {"a line of 98,302 units", false, true, false},
        {"an em of 16 units", true, false, false},
    };
    static std::vector<uint8_t> bytes;
    FontServices services = g_FontServices;
    g_FontServices.readFile = [](const char*, std::vector<uint8_t>* out) {
        *out = bytes;
        return true;
    };
    std::vector<uint8_t> original = sans;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sans = original;
        if (c.tinyEm) put16(table("head") + 18, 16);
        if (c.tallLine) {
            put16(table("hhea") + 4, 32767);
            put16(table("hhea") + 6, -32768);
            put16(table("hhea") + 8, 32767);
            put16(table("hhea") + 10, 65535);
        }
        bytes = sans;
        const int32_t index = Font_AddFile("game.ttf", 32, false, false, 32, 127);
        ASSERT_GE(index, 0);
        CFontZV* font = Font_FromIndex(index);
        Text_SetFont(index);
        device.ClearLog();
        Text_Draw(0, 0, "Hi", -1, -1);
        VertexBuilder_Flush();
        const GlyphCache& cache = *font->cache;
        EXPECT_LE(cache.TextureWidth(), 1024);
        EXPECT_LE(cache.TextureHeight(), 1024);
        EXPECT_EQ(font->GetGlyph('H')->x != -1, c.drawn);
        EXPECT_EQ(device.draws.empty(), !c.drawn);
        EXPECT_GT(font->GetGlyph('H')->shift, 0);
        Font_Delete(index);
    }
    g_FontServices = services;
}

TEST_F(GlyphCacheTest, DrawnGlyphsAreCachedAndOnePageCarriesThem) {
    ASSERT_EQ(Add(kSans, 14), 0);
    Text_SetFont(0);
    Text_Draw(0, 0, "Hello", -1, -1);
    VertexBuilder_Flush();
    CFontZV* font = Font_FromIndex(0);
    const GlyphCache& cache = *font->cache;
    EXPECT_GT(cache.CellCount(), 4);
    for (uint32_t c : {U'H', U'e', U'l', U'o'}) {
        const FontGlyph* g = font->GetGlyph(c);
        EXPECT_NE(g->x, -1) << char(c);
        EXPECT_GT(g->w, 0);
    }
    EXPECT_GT(OpaqueTexels(cache), 50);
    ASSERT_EQ(device.draws.size(), 1u);  // one batch: every glyph is on the cache page
    EXPECT_EQ(device.draws[0].count, 30);
}

TEST_F(GlyphCacheTest, FullCacheTakesOverTheLeastRecentlyUsedCellAndFlushesFirst) {
    // A small page: few cells for a font of about 90 glyphs.
    g_pageSize = 64;
    ASSERT_EQ(Add(kMono, 10), 0);
    CFontZV* font = Font_FromIndex(0);
    Text_SetFont(0);
    Text_Draw(0, 0, "A", -1, -1);
    VertexBuilder_Flush();
    const int32_t cells = font->cache->CellCount();
    ASSERT_GT(cells, 1);
    ASSERT_LT(cells, 40);
    // Next frame: more distinct letters than cells, in one string.
    g_frame = 2;
    device.ClearLog();
    const std::string letters = "BCDEFGHIJKLMNOPQRSTUVWXYZbcdefghijklmnopqrstuvwxyz";
    ASSERT_GT(int32_t(letters.size()), cells);
    Text_Draw(0, 0, letters.c_str(), -1, -1);
    VertexBuilder_Flush();
    // Quads queued this frame were drawn before their cells were reused: several batches.
    EXPECT_GE(int32_t(device.draws.size()), int32_t(letters.size()) / cells);
    int32_t quads = 0;
    for (const auto& d : device.draws) quads += d.count / 6;
    EXPECT_EQ(quads, int32_t(letters.size()));
    // The most recent glyphs hold cells; the earliest ones lost theirs, "A" (last frame's) too.
    EXPECT_NE(font->GetGlyph('z')->x, -1);
    const FontGlyph* a = &*std::find_if(font->glyphs.begin(), font->glyphs.end(), [](auto& g) { return g.ch == 'A'; });
    EXPECT_EQ(a->x, -1);
    int32_t cached = 0;
    for (const FontGlyph& g : font->glyphs) cached += g.w * g.h > 0 && g.x != -1;
    EXPECT_LE(cached, cells);
}

TEST_F(GlyphCacheTest, ATallerGlyphGrowsTheCellsAndDropsEveryCachedGlyph) {
    ASSERT_EQ(Add(kSans, 12), 0);
    CFontZV* font = Font_FromIndex(0);
    Text_SetFont(0);
    Text_Draw(0, 0, "ace", -1, -1);
    const int32_t height = font->cache->CellHeight();
    EXPECT_NE(font->GetGlyph('a')->x, -1);
    const FontGlyph* a = &*std::find_if(font->glyphs.begin(), font->glyphs.end(), [](auto& g) { return g.ch == 'a'; });
    Text_Draw(0, 0, "\xC3\x89g", -1, -1);  // a capital with an accent above, a letter reaching below
    EXPECT_GT(font->cache->CellHeight(), height);
    EXPECT_EQ(a->x, -1);
    EXPECT_NE(font->GetGlyph(0xC9)->x, -1);
}

TEST_F(GlyphCacheTest, PageSizesSmallerThanACellAreGrownNeverOverrun) {
    for (int32_t size : {-5, 0, 1, 3, 8}) {
        SCOPED_TRACE(size);
        g_pageSize = size;
        const int32_t index = Add(kSans, 40);
        ASSERT_GE(index, 0);
        CFontZV* font = Font_FromIndex(index);
        Text_SetFont(index);
        Text_Draw(0, 0, "W\xC3\x89gj", -1, -1);
        const GlyphCache& cache = *font->cache;
        EXPECT_GE(cache.TextureWidth(), cache.CellWidth() + 4);
        EXPECT_GE(cache.TextureHeight(), cache.CellHeight() + 4);
        EXPECT_NE(font->GetGlyph('W')->x, -1);
        EXPECT_GT(OpaqueTexels(cache), 100);
        Font_Delete(index);
    }
}

TEST_F(GlyphCacheTest, SDFModeAndSpreadRebuildTheCells) {
    ASSERT_EQ(Add(kSans, 20), 0);
    CFontZV* font = Font_FromIndex(0);
    Text_SetFont(0);
    Text_Draw(0, 0, "O", -1, -1);
    EXPECT_NE(font->GetGlyph('O')->x, -1);
    const FontGlyph* o = &*std::find_if(font->glyphs.begin(), font->glyphs.end(), [](auto& g) { return g.ch == 'O'; });
    const int16_t plainWidth = o->w;
    font->SetSDFEnabled(true);
    EXPECT_EQ(o->x, -1);
    Text_Draw(0, 0, "O", -1, -1);
    // A distance field reaches the spread beyond the outline on both sides.
    EXPECT_GE(o->w, plainWidth + 2 * Font_DefaultSpread() - 2);
    font->SetSDFSpread(4);
    EXPECT_EQ(o->x, -1);
}

}  // namespace glyph_cache_test
}  // namespace font_test

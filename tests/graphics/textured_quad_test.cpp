/*
 * Draws pages and page entries as textured quads on a recording device, then reads the logged
 * vertices back to check corners, colours, texture coordinates and tile counts. The tests share
 * one 64 x 32 page; a draw only fills the batch, and its vertices are read after the flush in
 * Drawn or All. Depth, the corner id switch and the service hooks are global and are put back
 * after use. Handles, pixel loading and slot reuse are checked through return values and page
 * records.
 */
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/image_fixtures.h"

namespace {

class TexturedQuadTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Texture_DeleteAll();
        // 8192 bytes is exactly the raw RGBA8 size for 64 x 32, so they are taken as texels, not
        // as an image file.
        std::vector<uint8_t> pixels(64 * 32 * 4, 0xff);
        page = Texture_CreateFromPixels(64, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    }
    void TearDown() override {
        Texture_DeleteAll();
        GR_SetDepth(0);
        GraphicsTest::TearDown();
    }
    // Flushes first, since quads wait in the batch. The pointer aims into the device log and dies
    // at the next ClearLog; it is null when that draw was not made.
    const VertexTextured* Drawn(size_t draw = 0) {
        VertexBuilder_Flush();
        return device.draws.size() > draw ? reinterpret_cast<const VertexTextured*>(device.draws[draw].vertices.data())
                                           : nullptr;
    }
    int32_t page = -1;
};

TEST_F(TexturedQuadTest, APageIsTwoTrianglesTopLeftFirstAtTheDrawingDepth) {
    GR_SetDepth(250);
    // The origin is scaled before it is subtracted: left = 100 - 8 x 2 = 84, top = 50 - 4 = 46.
    // The page then spans 128 x 32.
    ASSERT_TRUE(Texture_DrawExt(page, 8, 4, 100, 50, 2, 1, 0, 0x336699, 1));
    const VertexTextured* v = Drawn();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(device.draws[0].count, 6);
    // Order: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left. The other
    // tests count on it when they read v[0], v[1] and v[2].
    const float expected[6][4] = {{84, 46, 0, 0}, {212, 46, 1, 0}, {212, 78, 1, 1}, {212, 78, 1, 1}, {84, 78, 0, 1}, {84, 46, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].z, 250) << i;
        EXPECT_EQ(v[i].colour, 0xFF336699u) << i;
    }
    EXPECT_EQ(device.draws[0].texture, Texture_Find(page)->texture->gpu);
}

TEST_F(TexturedQuadTest, AlphaBytesTruncateOrRoundByRoutine) {
    TexturePageEntry entry{0, 0, 64, 32, 0, 0, 64, 32, 64, 32, int16_t(page)};
    struct Case {
        float alpha;
        uint32_t truncated, rounded;
    };
    // Alpha is limited to 0..1 and scaled by 255: 0.5 gives 127.5, cut to 0x7F or rounded to 0x80.
    const Case cases[] = {{1.5f, 0xFF, 0xFF}, {-0.2f, 0, 0}, {0.5f, 0x7F, 0x80}};
    for (const Case& c : cases) {
        device.ClearLog();
        Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0, c.alpha);
        Texture_DrawPart(page, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, c.alpha);
        Texture_DrawGeneral(page, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, c.alpha);
        TPE_DrawExt(&entry, 0, 0, 0, 0, 1, 1, 0, 0, c.alpha);
        TPE_DrawGeneral(&entry, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, c.alpha);
        const VertexTextured* v = Drawn();
        ASSERT_EQ(device.draws[0].count, 30);
        // The five calls merge into one draw, so call n starts at vertex 6n. Only quad 4,
        // TPE_DrawGeneral, rounds.
        for (int quad = 0; quad < 5; ++quad)
            EXPECT_EQ(v[quad * 6].colour >> 24, quad == 4 ? c.rounded : c.truncated) << c.alpha << " quad " << quad;
    }
}

TEST_F(TexturedQuadTest, SmallAnglesAreIgnoredBelowEachRoutinesThreshold) {
    // A turn of 0.0005 radians lifts the corner at x = 64 by about 0.032. The page draw drops it;
    // the general draw applies it.
    Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0.0005f, 0, 1);
    Texture_DrawGeneral(page, 0, 0, 64, 32, 0, 0, 1, 1, 0.0005f, 0, 0, 0, 0, 1);
    const VertexTextured* v = Drawn();
    EXPECT_EQ(v[1].y, 0.0f);       // top-right of the page draw: not turned
    EXPECT_LT(v[6 + 1].y, 0.0f);   // of the general draw: turned counter-clockwise on screen
    device.ClearLog();
    Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 3.1415927f / 2, 0, 1);
    v = Drawn();
    EXPECT_NEAR(v[1].x, 0, 1e-4);  // (64, 0) turned a quarter: straight up the screen
    EXPECT_NEAR(v[1].y, -64, 1e-4);
}

TEST_F(TexturedQuadTest, EntriesHonourTheirTrimming) {
    // A 20 x 10 image at (8, 4) on the page, trimmed from a 40 x 30 frame at offset (5, 6).
    TexturePageEntry entry{8, 4, 20, 10, 5, 6, 20, 10, 40, 30, int16_t(page)};
    ASSERT_TRUE(TPE_DrawExt(&entry, 0, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1));
    const VertexTextured* v = Drawn();
    // The trim offset is added to the position, 100 + 5 and 100 + 6, and the size is the stored 20
    // x 10, not the 40 x 30 frame.
    EXPECT_FLOAT_EQ(v[0].x, 105);
    EXPECT_FLOAT_EQ(v[0].y, 106);
    EXPECT_FLOAT_EQ(v[2].x, 125);
    EXPECT_FLOAT_EQ(v[2].y, 116);
    EXPECT_FLOAT_EQ(v[0].u, 8.0f / 64);
    EXPECT_FLOAT_EQ(v[2].v, 14.0f / 32);
    // A part lying wholly in the trimmed border draws nothing and succeeds.
    device.ClearLog();
    // Parts are in frame coordinates: columns 0 to 3 and rows 0 to 4 end before the image starts
    // at (5, 6).
    EXPECT_TRUE(TPE_DrawPart(&entry, 0, 0, 4, 5, 0, 0, 1, 1, 0, 0, 1));
    EXPECT_EQ(Drawn(), nullptr);
    // A part across the border is cut to the stored image.
    EXPECT_TRUE(TPE_DrawPart(&entry, 0, 0, 15, 16, 0, 0, 1, 1, 0, 0, 1));
    v = Drawn();
    ASSERT_NE(v, nullptr);
    // Cutting leaves 10 x 10 texels that keep their place in the frame, so the quad starts at (5,
    // 6) and its right edge samples page column 8 + 10 = 18.
    EXPECT_FLOAT_EQ(v[0].x, 5);
    EXPECT_FLOAT_EQ(v[0].y, 6);
    EXPECT_FLOAT_EQ(v[2].x, 15);
    EXPECT_FLOAT_EQ(v[2].y, 16);
    EXPECT_FLOAT_EQ(v[2].u, 18.0f / 64);
    // A target size of 0 is written back as 1.
    TexturePageEntry empty{0, 0, 1, 1, 0, 0, 0, 0, 1, 1, int16_t(page)};
    TPE_DrawSimple(&empty, 0, 0);
    EXPECT_EQ(empty.targetWidth, 1);
    EXPECT_EQ(empty.targetHeight, 1);
}

TEST_F(TexturedQuadTest, AnEmptyPageIsRepairedToEightByEight) {
    const int32_t target = Texture_CreateTarget(0, 0, false, false, kTexFormatRGBA8);
    ASSERT_TRUE(Texture_DrawExt(target, 0, 0, 0, 0, 1, 1, 0, 0, 1));
    EXPECT_EQ(Texture_Find(target)->width, 8);
    // The stored texel size follows the repaired width: 1 / 8 = 0.125.
    EXPECT_EQ(Texture_Find(target)->texelWidth, 0.125f);
    EXPECT_FLOAT_EQ(Drawn()[2].x, 8);
}

TEST_F(TexturedQuadTest, TiledPagesDrawOneFanPerTile) {
    EXPECT_FALSE(Texture_DrawTiled(page, 0, 0, 0, 0, 0.01f, 1, true, true, 0, 0, 100, 100, 0, 1));
    // After the third, the next column would start at 138 and the next row at 69, both outside the
    // 100 x 40 area.
    ASSERT_TRUE(Texture_DrawTiled(page, 0, 0, 10, 5, 1, 1, true, true, 0, 0, 100, 40, 0, 1));
    VertexBuilder_Flush();
    // Columns from -54 (in (-64, 0]) to 74, rows from -27 to 37: 3 x 3 tiles, a draw each.
    ASSERT_EQ(device.draws.size(), 9u);
    const auto* first = reinterpret_cast<const VertexTextured*>(device.draws[0].vertices.data());
    EXPECT_FLOAT_EQ(first[0].x, -54);
    EXPECT_FLOAT_EQ(first[0].y, -27);
    EXPECT_EQ(device.draws[0].count, 6);  // a fan of four becomes two triangles
}

TEST_F(TexturedQuadTest, HandlesAreCheckedIndicesNeverAddresses) {
    TexturePageEntry entry{0, 0, 32, 16, 0, 0, 32, 16, 32, 16, int16_t(page)};
    const int32_t handle = TPE_Handle(&entry);
    EXPECT_EQ(TPE_FromHandle(handle), &entry);
    EXPECT_EQ(TPE_Handle(&entry), handle);
    const int32_t count = TexturePage_Count();
    // Just outside each range: one past the page count, a negative, an entry handle not yet given
    // out, the int32 maximum, and one below the entry base.
    const int32_t names[] = {count, -1, handle + 1, 0x7fffffff, kEntryHandleBase - 1};
    for (int32_t forged : names) {
        EXPECT_EQ(TPE_FromHandle(forged), nullptr) << forged;
        // An unknown handle gives 1.0, the same as the valid ones below, so this value cannot show
        // whether a handle exists.
        EXPECT_EQ(Texture_GetUVWidth(forged), 1.0f) << forged;
        EXPECT_FALSE(Texture_DrawExt(forged, 0, 0, 0, 0, 1, 1, 0, 0, 1)) << forged;
    }
    EXPECT_EQ(Texture_GetUVWidth(page), 1.0f);
    EXPECT_EQ(Texture_GetUVWidth(handle), 1.0f);  // the coverage of the entry's page
}

TEST_F(TexturedQuadTest, PixelsAreRawOrEncodedByTheData) {
    // Raw texels that begin like a PNG signature stay raw.
    std::vector<uint8_t> raw(2 * 2 * 4, 7);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::copy(signature, signature + 8, raw.begin());
    // 16 bytes is the exact raw size for 2 x 2, and that match outweighs the signature.
    const int32_t rawPage = Texture_CreateFromPixels(2, 2, raw.data(), uint32_t(raw.size()), kTexFormatRGBA8);
    ASSERT_GE(rawPage, 0);
    EXPECT_EQ(Texture_Find(rawPage)->texture->blob, nullptr);
    EXPECT_EQ(Texture_Find(rawPage)->texture->pixels[0], 0x89);
    // A real image file of any size is decoded, even when its length is one byte off a raw size.
    const auto png = image_fixtures::Png(3, 3, PNG_COLOR_TYPE_RGB, 8, std::vector<image_fixtures::Bytes>(3, image_fixtures::Bytes(9, 1)));
    // A raw 3 x 3 page is 36 bytes; the file has another length, so it is decoded and its blob is
    // set.
    const int32_t encoded = Texture_CreateFromPixels(3, 3, png.data(), uint32_t(png.size()), kTexFormatRGBA8);
    ASSERT_GE(encoded, 0);
    EXPECT_NE(Texture_Find(encoded)->texture->blob, nullptr);
    // Neither raw nor an image: refused.
    EXPECT_EQ(Texture_CreateFromPixels(2, 2, raw.data(), uint32_t(raw.size() - 1), kTexFormatRGBA8), -1);
}

TEST_F(TexturedQuadTest, UnloadedRunTimePagesFreeTheirSlot) {
    const int32_t second = Texture_CreateTarget(8, 8, true, false, kTexFormatRGBA8);
    const int32_t textures = GR_Texture_Count();
    Texture_Unload(second);
    EXPECT_EQ(Texture_Find(second), nullptr);
    EXPECT_EQ(GR_Texture_Count(), textures - 1);
    // The freed index is handed out again, so one kept after the unload can come to name another
    // page.
    EXPECT_EQ(TexturePage_Alloc(), second);
}

}  // namespace

namespace {

// Tests TPE_DrawTiled with a view set through Graphics_UpdateCullRect and an entry whose trim
// offsets differ per axis, so a swap of the two would show.
class TiledEntryTest : public TexturedQuadTest {
protected:
    void TearDown() override {
        // A hook left installed would turn later tiled draws into single images.
        g_TexturedQuadServices = {};
        TexturedQuadTest::TearDown();
    }
    // An 8 x 8 image trimmed from a 16 x 16 frame, 4 texels in and 2 down.
    TexturePageEntry Entry() { return {0, 0, 8, 8, 4, 2, 8, 8, 16, 16, int16_t(page)}; }
    // Joins the logged draws in order, so tile n starts at 6n wherever the batch was split. Holds
    // only for VertexTextured draws.
    std::vector<VertexTextured> All() {
        VertexBuilder_Flush();
        std::vector<VertexTextured> out;
        for (const auto& d : device.draws) {
            const auto* v = reinterpret_cast<const VertexTextured*>(d.vertices.data());
            out.insert(out.end(), v, v + d.count);
        }
        return out;
    }
};

TEST_F(TiledEntryTest, TilesCoverTheViewFromAColumnAndRowBeforeIt) {
    Graphics_UpdateCullRect(0, 0, 100, 50, 0);  // -0.999 .. 100.999 by -0.999 .. 50.999
    TexturePageEntry e = Entry();
    struct Case {
        const char* name;
        bool tileX, tileY;
        size_t tiles;
        // Top-left corners of the first and last image: -6 + 4 = -2 and eight frames on 126; -11 +
        // 2 = -9 and five on 71.
        float firstX, firstY, lastX, lastY;
    } cases[] = {
        // Start -6 = fmod(10 + 0.999, 16) - 0.999 - 16; nine columns; rows from -11, six of them.
        {"both", true, true, 54, -2, -9, 126, 71},
        {"across", true, false, 9, -2, 7, 126, 7},
        {"down", false, true, 6, 14, -9, 14, 71},
    };
    for (const Case& c : cases) {
        device.ClearLog();
        // Once an axis tiles, the origin 3, 3 is ignored: the untiled row sits at 5 + 2 = 7. The
        // cull rectangle bounds the tiles, not the area 0, 0, 1, 1.
        ASSERT_TRUE(TPE_DrawTiled(&e, 3, 3, 10, 5, 1, 1, c.tileX, c.tileY, 0, 0, 1, 1, 0xFFFFFF, 1)) << c.name;
        const std::vector<VertexTextured> v = All();
        ASSERT_EQ(v.size(), c.tiles * 6) << c.name;
        EXPECT_EQ(device.draws.size(), 1u) << c.name;  // one run of triangles, not a draw per tile
        EXPECT_FLOAT_EQ(v[0].x, c.firstX) << c.name;
        EXPECT_FLOAT_EQ(v[0].y, c.firstY) << c.name;
        EXPECT_FLOAT_EQ(v[2].x, c.firstX + 8) << c.name;
        EXPECT_FLOAT_EQ(v[2].y, c.firstY + 8) << c.name;
        EXPECT_FLOAT_EQ(v[v.size() - 6].x, c.lastX) << c.name;
        EXPECT_FLOAT_EQ(v[v.size() - 6].y, c.lastY) << c.name;
        EXPECT_FLOAT_EQ(v[2].u, 8.0f / 64) << c.name;  // the whole entry on each tile
    }
}

TEST_F(TiledEntryTest, ADrawNeedingMoreQuadsThanTheLimitMakesNone) {
    // 16 x 16 frames at scale 0.001 over a 4000 x 3000 view: 250,000 x 187,500 tiles.
    Graphics_UpdateCullRect(0, 0, 4000, 3000, 0);
    TexturePageEntry e = Entry();
    EXPECT_FALSE(TPE_DrawTiled(&e, 0, 0, 10, 5, 0.001f, 0.001f, true, true, 0, 0, 1, 1, 0, 1));
    EXPECT_TRUE(TPE_DrawTiled(&e, 0, 0, 10, 5, 0.5f, 0.5f, true, true, 0, 0, 1, 1, 0, 1));  // 502 x 377
    // Drops the accepted draw's quads, so the last check sees only the refused page draw.
    VertexBuilder_Reset();
    device.ClearLog();
    EXPECT_FALSE(Texture_DrawTiled(page, 0, 0, 0, 0, 1.0f / 64, 1.0f / 64, true, true, 0, 0, 1e6f, 1e6f, 0, 1));
    EXPECT_TRUE(All().empty());
}

TEST_F(TiledEntryTest, OneImageWithoutTilingOrThroughA3DCameraAndNoneAtANearZeroScale) {
    Graphics_UpdateCullRect(0, 0, 100, 50, 0);
    TexturePageEntry e = Entry();
    EXPECT_FALSE(TPE_DrawTiled(&e, 0, 0, 10, 5, 0.00005f, 1, true, true, 0, 0, 1, 1, 0, 1));
    EXPECT_FALSE(TPE_DrawTiled(nullptr, 0, 0, 10, 5, 1, 1, true, true, 0, 0, 1, 1, 0, 1));
    EXPECT_TRUE(All().empty());

    ASSERT_TRUE(TPE_DrawTiled(&e, 3, 3, 10, 5, 1, 1, false, false, 0, 0, 1, 1, 0, 1));
    std::vector<VertexTextured> v = All();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 11);  // as TPE_DrawExt: 10 - (3 - 4)
    EXPECT_FLOAT_EQ(v[0].y, 4);

    // With this hook true, both tiling flags are ignored.
    g_TexturedQuadServices.drawingThroughCamera3D = [] { return true; };
    device.ClearLog();
    ASSERT_TRUE(TPE_DrawTiled(&e, 3, 3, 10, 5, 1, 1, true, true, 0, 0, 1, 1, 0, 1));
    EXPECT_EQ(All().size(), 6u);
}

TEST_F(TiledEntryTest, ManyTilesAreReservedInRunsOfWholeQuadsWithinTheBatchLimit) {
    Graphics_UpdateCullRect(0, 0, 2000, 2000, 0);
    TexturePageEntry e = Entry();
    ASSERT_TRUE(TPE_DrawTiled(&e, 0, 0, 0, 0, 0.5f, 0.5f, true, true, 0, 0, 1, 1, 0, 1));
    VertexBuilder_Flush();
    // The 7 is the scaled frame less one, to round up. 64009 tiles make 384054 vertices.
    const int64_t tiles = 253 * 253;  // (int)((2001.998 + 7) / 8) + 2 each way
    int64_t total = 0;
    for (const auto& d : device.draws) {
        // A split inside a quad could tear a triangle between two draws.
        EXPECT_EQ(d.count % 6, 0);
        EXPECT_LE(d.count, VertexBuilder_GetMaxVerts());
        total += d.count;
    }
    EXPECT_EQ(total, tiles * 6);
    EXPECT_GT(device.draws.size(), 1u);
}

TEST_F(TexturedQuadTest, CornerIdsMarkEachCornerInTheLowBitsOfRedAndBlue) {
    TexturePageEntry entry{0, 0, 64, 32, 0, 0, 64, 32, 64, 32, int16_t(page)};
    struct Case {
        const char* name;
        bool (*draw)(TexturePageEntry*);
        // Switching ids on overwrites bits 16 and 0: top-left 00, top-right 01, bottom-right 10,
        // bottom-left 11. So 0x336699 becomes 0x326698 at the top-left and stays as it is at the
        // bottom-left.
        uint32_t off[4], on[4];  // TL, TR, BR, BL
    } cases[] = {
        {"white through the corner colours",
         [](TexturePageEntry* e) { return TPE_DrawExt(e, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1); },
         {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
         {0xFFFEFFFE, 0xFFFEFFFF, 0xFFFFFFFE, 0xFFFFFFFF}},
        {"a colour through the corner colours",
         [](TexturePageEntry* e) { return TPE_DrawExt(e, 0, 0, 0, 0, 1, 1, 0, 0x336699, 1); },
         {0xFF336699, 0xFF336699, 0xFF336699, 0xFF336699},
         {0xFF326698, 0xFF326699, 0xFF336698, 0xFF336699}},
        {"four colours of the general form",
         [](TexturePageEntry* e) { return TPE_DrawGeneral(e, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0x10101, 0, 0, 0, 1); },
         {0xFF010101, 0xFF000000, 0xFF000000, 0xFF000000},
         {0xFF000100, 0xFF000001, 0xFF010000, 0xFF010001}},
    };
    const int corner[6] = {0, 1, 2, 2, 3, 0};  // the corner each of the six vertices is
    for (const Case& c : cases)
        for (bool on : {false, true}) {
            Draw_SetCornerIds(on);
            device.ClearLog();
            ASSERT_TRUE(c.draw(&entry));
            const VertexTextured* v = Drawn();
            ASSERT_NE(v, nullptr);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(v[i].colour, on ? c.on[corner[i]] : c.off[corner[i]]) << c.name << " vertex " << i;
        }
    // Global switch: left on, it would change the colours later tests check.
    Draw_SetCornerIds(false);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "runner/graphics/bitmap.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/room/tilemap_draw.h"
#include "tests/graphics/graphics_fixture.h"

namespace tilemap_draw_test {

constexpr uint32_t kMirror = 1u << 28, kFlip = 1u << 29, kRotate = 1u << 30;

// A 64 x 32 page holding a tileset of 16 x 16 tiles, 4 a row, 8 tiles, one frame each; tile k
// shows image tile k except tile 5, an animation gap.
class TilemapDrawTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Texture_DeleteAll();
        Background_FreeAll();
        std::vector<uint8_t> pixels(64 * 32 * 4, 0xff);
        page = Texture_CreateFromPixels(64, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
        set = Background_Add(0, "tiles");
        set->width = 64, set->height = 32, set->texture = page;
        set->tileWidth = 16, set->tileHeight = 16, set->tileColumns = 4, set->frameCount = 1, set->tileCount = 8;
        set->tileFrames = {0, 1, 2, 3, 4, 0, 6, 7};
        map.tileset = 0;
        map.width = 3, map.height = 2;
        map.cells = {1, 2, 3, 4, 6, 7};
        savedMask = g_TileGlobalMask;
    }
    void TearDown() override {
        g_TileGlobalMask = savedMask;
        Background_FreeAll();
        Texture_DeleteAll();
        GR_SetDepth(0);
        GraphicsTest::TearDown();
    }
    // The drawn vertices of the whole batch.
    std::vector<VertexTextured> Drawn() {
        VertexBuilder_Flush();
        std::vector<VertexTextured> out;
        for (const auto& d : device.draws) {
            const auto* v = reinterpret_cast<const VertexTextured*>(d.vertices.data());
            out.insert(out.end(), v, v + d.count);
        }
        return out;
    }
    void Draw(float x, float y, RoomCullRect cull = {0, 0, 640, 480}) { Tilemap_Draw(cull, nullptr, map, x, y, 7); }

    int32_t page = -1;
    CBackground* set = nullptr;
    CLayerTilemapElement map;
    uint32_t savedMask = 0;
};

TEST_F(TilemapDrawTest, EachShownTileIsSixVerticesWithItsImageRectangle) {
    map.cells = {2};
    map.width = 1, map.height = 1;
    Draw(10.7f, 20);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // Tile 2: column 2 of row 0, u 0.5 .. 0.75, v 0 .. 0.5; placed from the exact x.
    const float expected[6][4] = {{10.7f, 20, 0.5f, 0},     {26.7f, 20, 0.75f, 0}, {10.7f, 36, 0.5f, 0.5f},
                                  {10.7f, 36, 0.5f, 0.5f}, {26.7f, 20, 0.75f, 0}, {26.7f, 36, 0.75f, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[size_t(i)].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].v, expected[i][3]) << i;
        EXPECT_EQ(v[size_t(i)].z, 7) << i;
        EXPECT_EQ(v[size_t(i)].colour, 0xFFFFFFFFu) << i;
    }
    EXPECT_EQ(device.draws[0].texture, Texture_Find(page)->texture->gpu);
}

// A background the runner makes from a bitmap owns what it draws from: at game start its pixels
// become a texture and it gets a page entry of its own over the whole of it, which its tiles are
// cut from. Cleared, the texture is unloaded and the entry's handle names nothing.
TEST_F(TilemapDrawTest, ABitmapBackedTilesetDrawsFromItsOwnPageEntry) {
    CBackground* own = Background_Add(1, "made");
    own->SetBitmap(std::make_unique<CBitmap32>(32, 16, 0xff00ff00u));
    own->tileWidth = 16, own->tileHeight = 16, own->tileColumns = 2, own->frameCount = 1, own->tileCount = 2;
    own->tileFrames = {0, 1};
    EXPECT_EQ(own->width, 32);
    EXPECT_EQ(own->height, 16);
    EXPECT_EQ(own->GetTexture(), -1);  // nothing to draw from before game start

    Background_InitTextures();
    ASSERT_GE(own->texture, 0);
    const TexturePageEntry* entry = own->PageEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->page, own->texture);
    EXPECT_EQ(entry->x, 0);
    EXPECT_EQ(entry->width, 32);
    EXPECT_EQ(entry->height, 16);
    EXPECT_EQ(entry->frameWidth, 32);
    EXPECT_EQ(entry->targetHeight, 16);
    const int32_t handle = own->GetTexture();
    EXPECT_EQ(TPE_FromHandle(handle), entry);
    // A background with neither bitmap nor file entry has nothing to draw from after game start.
    EXPECT_EQ(set->PageEntry(), nullptr);
    EXPECT_EQ(set->GetTexture(), -1);

    map.tileset = 1;
    map.width = 1, map.height = 1;
    map.cells = {1};
    Draw(0, 0);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // Tile 1: the right half of the image.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[5].u, 1.0f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);
    ASSERT_NE(device.draws[0].texture, nullptr);
    EXPECT_EQ(device.draws[0].texture->width, 32);
    EXPECT_EQ(device.draws[0].texture, Texture_Find(own->texture)->texture->gpu);

    const int32_t madePage = own->texture;
    own->Clear();
    EXPECT_EQ(TPE_FromHandle(handle), nullptr);
    EXPECT_EQ(own->texture, -1);
    EXPECT_EQ(own->width, 0);
    const TexturePage* unloaded = Texture_Find(madePage);
    EXPECT_TRUE(!unloaded || !unloaded->texture);
    device.ClearLog();
    Draw(0, 0);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TilemapDrawTest, MirrorFlipAndRotateExchangeCornerCoordinates) {
    // Tile 6: u 0.5 .. 0.75 (A, B), v 0.5 .. 1 (C, D). Corners TL, TR, BL, BR as (u, v).
    struct Case {
        uint32_t bits;
        float corners[4][2];
    };
    const Case cases[] = {
        {0, {{0.5f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1}, {0.75f, 1}}},
        {kMirror, {{0.75f, 0.5f}, {0.5f, 0.5f}, {0.75f, 1}, {0.5f, 1}}},
        {kFlip, {{0.5f, 1}, {0.75f, 1}, {0.5f, 0.5f}, {0.75f, 0.5f}}},
        {kRotate, {{0.5f, 1}, {0.5f, 0.5f}, {0.75f, 1}, {0.75f, 0.5f}}},
        // Mirror first, then the quarter turn.
        {kMirror | kRotate, {{0.75f, 1}, {0.75f, 0.5f}, {0.5f, 1}, {0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        device.ClearLog();
        map.cells = {6 | c.bits};
        map.width = 1, map.height = 1;
        Draw(0, 0);
        const auto v = Drawn();
        ASSERT_EQ(v.size(), 6u) << c.bits;
        const size_t at[4] = {0, 1, 2, 5};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(v[at[k]].u, c.corners[k][0]) << std::hex << c.bits << " corner " << k;
            EXPECT_FLOAT_EQ(v[at[k]].v, c.corners[k][1]) << std::hex << c.bits << " corner " << k;
        }
    }
}

TEST_F(TilemapDrawTest, CellsThatShowNothingWriteNoVertices) {
    struct Case {
        const char* what;
        uint32_t word;
    };
    const Case cases[] = {
        {"empty", 0},
        {"animation gap", 5},
        {"index past the tile count", 8},
        {"index far past the tile count", 0x7FFFF},
    };
    for (const Case& c : cases) {
        device.ClearLog();
        map.cells = {c.word, 1};
        map.width = 2, map.height = 1;
        Draw(0, 0);
        const auto v = Drawn();
        ASSERT_EQ(v.size(), 6u) << c.what;
        EXPECT_FLOAT_EQ(v[0].x, 16) << c.what;  // only the second cell
    }
}

TEST_F(TilemapDrawTest, OnlyCellsInsideTheCullRectangleAreDrawn) {
    struct Case {
        const char* what;
        float x;
        RoomCullRect cull;
        size_t tiles;
    };
    const Case cases[] = {
        {"whole map", 0, {0, 0, 640, 480}, 6},
        {"second column only", 0, {17, 0, 30, 480}, 2},
        {"first row only", 0, {0, 0, 640, 10}, 3},
        {"map left of the view", -100, {0, 0, 640, 480}, 0},
        {"map right of the view", 700, {0, 0, 640, 480}, 0},
    };
    for (const Case& c : cases) {
        device.ClearLog();
        const int64_t allocs = VertexBuilder_Stats().allocCalls;
        Draw(c.x, 0, c.cull);
        EXPECT_EQ(Drawn().size(), 6 * c.tiles) << c.what;
        if (c.tiles == 0) {
            EXPECT_EQ(VertexBuilder_Stats().allocCalls, allocs) << c.what;
        }
    }
}

TEST_F(TilemapDrawTest, TheGlobalMaskStripsTilemapTransformsButNotSingleTiles) {
    g_TileGlobalMask = 0x0FFFFFFF;
    map.cells = {2 | kMirror};
    map.width = 1, map.height = 1;
    Draw(0, 0);
    Tile_DrawOne(RoomCullRect{0, 0, 640, 480}, set, 2 | kMirror, 0, 0, 0, 0);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);   // tilemap: not mirrored
    EXPECT_FLOAT_EQ(v[6].u, 0.75f);  // single tile: mirrored
}

TEST_F(TilemapDrawTest, ASingleTileTakesTheDrawColourAndAlphaAndWrapsItsFrame) {
    set->frameCount = 2;
    set->tileFrames = {0, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0};  // tile 1: images 1, 2
    const uint32_t savedColour = Draw_GetColour();
    Draw_SetColour(0x3366CC);
    Draw_SetAlpha(0.5f);
    const int32_t frames[] = {0, 1, 3, -1};
    const float u[] = {0.25f, 0.5f, 0.5f, 0.5f};
    for (size_t i = 0; i < 4; ++i) Tile_DrawOne(RoomCullRect{}, set, 1, frames[i], 0, 0, 0);
    Draw_SetColour(savedColour & 0xFFFFFF);
    Draw_SetAlpha(float(savedColour >> 24) / 255.0f);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 24u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[6 * i].u, u[i]) << "frame " << frames[i];
        EXPECT_EQ(v[6 * i].colour, 0x7F3366CCu) << "frame " << frames[i];
    }
}

TEST_F(TilemapDrawTest, ABackgroundThatIsNoTilesetDrawsNothing) {
    struct Case {
        const char* what;
        void (*spoil)(CBackground*);
    };
    const Case cases[] = {
        {"no columns", [](CBackground* b) { b->tileColumns = 0; }},
        {"no tile width", [](CBackground* b) { b->tileWidth = 0; }},
        {"no frames", [](CBackground* b) { b->frameCount = 0; }},
        {"short id table", [](CBackground* b) { b->tileFrames.resize(3); }},
        {"no texture", [](CBackground* b) { b->texture = -1; }},
    };
    // The set as SetUp made it (a background owns its texture and entry: it is not copied).
    const auto restore = [this] {
        set->texture = page;
        set->tileWidth = 16, set->tileHeight = 16, set->tileColumns = 4, set->frameCount = 1, set->tileCount = 8;
        set->tileFrames = {0, 1, 2, 3, 4, 0, 6, 7};
    };
    for (const Case& c : cases) {
        device.ClearLog();
        restore();
        c.spoil(set);
        Draw(0, 0);
        Tile_DrawOne(RoomCullRect{}, set, 1, 0, 0, 0, 0);
        EXPECT_TRUE(Drawn().empty()) << c.what;
    }
    restore();
    map.tileset = 9;
    Draw(0, 0);
    EXPECT_TRUE(Drawn().empty()) << "no such tileset";
}

TEST_F(TilemapDrawTest, AMapWiderThanOneChunkHandsBackTheUnusedTail) {
    // 3000 cells, every other one empty: the first chunk is sized for the cells left, and
    // what the sparse map did not fill goes back to the batch.
    map.width = 100, map.height = 30;
    map.cells.assign(3000, 0);
    for (size_t i = 0; i < map.cells.size(); i += 2) map.cells[i] = 1;
    Draw(0, 0, {0, 0, 1600, 480});
    EXPECT_EQ(Drawn().size(), 6u * 1500);
}

TEST_F(TilemapDrawTest, ATilesetOnAnUntrimmedPageEntryTakesItsCoordinatesFromTheEntry) {
    // The tileset's 32 x 16 image sits at (16, 16) of the 64 x 32 page: tile 1 is page texels
    // 32 .. 48 across and 16 .. 32 down.
    TexturePageEntry entry{16, 16, 32, 16, 0, 0, 32, 16, 32, 16, int16_t(page)};
    set->texture = TPE_Handle(&entry);
    set->width = 32, set->height = 16;
    set->tileColumns = 2;
    map.cells = {1};
    map.width = 1, map.height = 1;
    Draw(0, 0);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[5].u, 0.75f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);
    EXPECT_EQ(device.draws[0].texture, Texture_Find(page)->texture->gpu);
}

TEST_F(TilemapDrawTest, ATrimmedPageEntryDrawsTileByTileAtTheCells) {
    // The image's first 8 columns were trimmed away: tile 1 lies wholly inside what is left.
    TexturePageEntry entry{0, 0, 24, 16, 8, 0, 24, 16, 32, 16, int16_t(page)};
    set->texture = TPE_Handle(&entry);
    set->width = 32, set->height = 16;
    set->tileColumns = 2;
    map.cells = {0, 1};
    map.width = 2, map.height = 1;
    Draw(100, 50);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    float left = 1e9f, top = 1e9f;
    for (const auto& p : v) left = std::min(left, p.x), top = std::min(top, p.y);
    EXPECT_FLOAT_EQ(left, 116);  // the second cell
    EXPECT_FLOAT_EQ(top, 50);
    // Tile 1 is frame columns 16 .. 32, stored from page column 8 on (the trimmed 8 are gone),
    // at its own size: page texels 8 .. 24 of the 64-wide page.
    float uLeft = 1e9f, uRight = -1e9f, right = -1e9f;
    for (const auto& p : v) uLeft = std::min(uLeft, p.u), uRight = std::max(uRight, p.u), right = std::max(right, p.x);
    EXPECT_FLOAT_EQ(uLeft, 8.0f / 64);
    EXPECT_FLOAT_EQ(uRight, 24.0f / 64);
    EXPECT_FLOAT_EQ(right, 132);
}

}  // namespace tilemap_draw_test

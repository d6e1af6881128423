// Tile collisions over a small map: empty and animated cells, the map's edges, mirrored tiles
// tested by their masks, tile masks, a mask narrower than a tile, a missing tile set, and an
// instance's mask placed on the map; the collision built-ins reaching the sprite module's tile
// tests through the seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/host/host_sprites.h"
#include "runner/instance/collision_tilemaps.h"
#include "runner/sprite/sprite.h"
#include "tests/instance/collision_fixture.h"
#include "tests/sprite/sprite_fixtures.h"

namespace collision_tilemaps_test {
namespace {

using collision_test::CollisionWorld;

constexpr int32_t kMirrored = 1 << 28;
constexpr int32_t kElement = 5;

// 4 x 2 cells of 16 x 16 from the origin. Row 0: tile 1, empty, tile 2 (animated: its second
// frame is empty), tile 3 mirrored; row 1: tile 1 throughout. The mask image holds the frame
// tiles side by side: tiles 1 and 2 solid, tile 3 only its left column.
struct FakeMap {
    std::vector<int32_t> cells{1, 0, 2, 3 | kMirrored, 1, 1, 1, 1};
    std::vector<int32_t> frames{0, 0, 1, 1, 2, 0, 3, 3};
    std::vector<uint8_t> mask;
    TilemapCollisionView view;
    FakeMap() {
        const int32_t width = 64, stride = width / 8;
        mask.assign(size_t(stride) * 16, 0);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 16; x < 48; ++x) mask[size_t(y * stride + x / 8)] |= uint8_t(0x80 >> (x % 8));
            mask[size_t(y * stride + 48 / 8)] |= 0x80;  // tile 3: x 48 only
        }
        view.width = 4, view.height = 2;
        view.tileSetExists = true;
        view.tileWidth = 16, view.tileHeight = 16, view.framesPerTile = 2;
        view.hasMask = true;
        view.maskWidth = width, view.maskHeight = 16;
        Refresh();
    }
    void Refresh() {
        view.cells = cells.data();
        view.frameTable = frames.data();
        view.frameTableLength = int32_t(frames.size());
        view.maskBits = mask.data();
    }
};

FakeMap* g_map = nullptr;

class TilemapWorld : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        HostSprites_InstallTileTests();  // the sprite module's tile tests behind the fake masks
        Object(0, "oSelf", {});
        LinkObjects();
        map = FakeMap{};
        map.Refresh();
        g_map = &map;
        saved = g_TilemapCollision;
        g_TilemapCollision.find = [](int32_t element, TilemapCollisionView* view) {
            if (element != kElement) return false;
            *view = g_map->view;
            return true;
        };
        g_TilemapCollision.globalMask = nullptr;
    }
    void TearDown() override {
        g_TilemapCollision = saved;
        g_map = nullptr;
        CollisionWorld::TearDown();
    }
    FakeMap map;
    TilemapCollisionServices saved;
};

TEST_F(TilemapWorld, TileQuadsTurnTheMaskCorners) {
    struct Case {
        int32_t word;
        std::vector<float> xs, ys;
    };
    const Case cases[] = {
        {0, {0, 1, 1, 0}, {0, 0, 1, 1}},
        {kMirrored, {1, 0, 0, 1}, {0, 0, 1, 1}},
        {1 << 29, {0, 1, 1, 0}, {1, 1, 0, 0}},
        {1 << 30, {0, 0, 1, 1}, {1, 0, 0, 1}},  // rotation code 1
        {int32_t(0x80000000u), {0, 1, 1, 0}, {0, 0, 1, 1}},  // code 2 alone: bit 30 clear, unchanged
        {int32_t(0xC0000000u), {1, 1, 0, 0}, {0, 1, 1, 0}},  // code 3
    };
    for (const Case& c : cases) {
        TileQuad q;
        Tilemap_GetTileQuad(&q, 0, 0, 1, 1, c.word);
        EXPECT_EQ(std::vector<float>(q.x, q.x + 4), c.xs) << std::hex << c.word;
        EXPECT_EQ(std::vector<float>(q.y, q.y + 4), c.ys) << std::hex << c.word;
    }
}

TEST_F(TilemapWorld, PointsMeetNonEmptyCells) {
    struct Case {
        float x, y;
        bool precise, frameOne;
        bool meets;
        const char* what;
    };
    const Case cases[] = {
        {5, 5, false, false, true, "a solid tile"},
        {20, 5, false, false, false, "an empty cell"},
        {63.9f, 20, false, false, true, "the last column"},
        {64, 20, false, false, false, "one pixel beyond the right edge"},
        {-1, 5, false, false, false, "left of the map"},
        {40, 5, false, false, true, "an animated tile in its first frame"},
        {40, 5, false, true, false, "its second frame is empty"},
        {50, 5, false, false, true, "a mirrored tile, as a cell"},
        {63, 5, true, false, true, "a mirrored tile's mask: its left column now on the right"},
        {48, 5, true, false, false, "and not on the left"},
    };
    for (const Case& c : cases) {
        g_map->view.precise = c.precise;
        g_map->view.frame = c.frameOne ? 1 : 0;
        EXPECT_EQ(Tilemap_PointPlace(c.x, c.y, kElement), c.meets) << c.what;
    }
    EXPECT_FALSE(Tilemap_PointPlace(5, 5, kElement + 1));  // no such element: no message
}

TEST_F(TilemapWorld, TileMasksHideIndexBits) {
    g_map->view.tileMask = ~1;  // tile 1 reads as 0 (empty), tile 3 as 2
    EXPECT_FALSE(Tilemap_PointPlace(5, 5, kElement));
    g_map->view.frame = 1;
    EXPECT_FALSE(Tilemap_PointPlace(50, 5, kElement));  // tile 2's second frame: empty
    g_map->view.tileMask = 0x7fffffff;
    g_TilemapCollision.globalMask = [] { return ~1; };
    EXPECT_FALSE(Tilemap_PointPlace(5, 5, kElement));
}

TEST_F(TilemapWorld, ShapesAgainstCells) {
    // A rectangle whose right edge lies on a solid tile's left edge meets it.
    EXPECT_TRUE(Tilemap_CollisionRect(17, 0, 32, 5, kElement, false));
    EXPECT_FALSE(Tilemap_CollisionRect(17, 0, 31.9f, 5, kElement, false));
    EXPECT_TRUE(Tilemap_CollisionLine(17, 5, 40, 5, kElement, false));
    EXPECT_FALSE(Tilemap_CollisionLine(30, 5, 17, 5, kElement, false));
    EXPECT_FALSE(Tilemap_CollisionEllipse(20, 4, 28, 12, kElement, false));
    EXPECT_TRUE(Tilemap_CollisionEllipse(14, -2, 34, 18, kElement, false));
    // By the mirrored tile's mask: only its rightmost column is set.
    g_map->view.precise = true;
    EXPECT_FALSE(Tilemap_CollisionRect(48, 0, 62, 15, kElement, true));
    // By pixel centres: the set column's centre (63.5) lies inside [48, 64] but not [48, 63].
    EXPECT_FALSE(Tilemap_CollisionRect(48, 0, 63, 15, kElement, true));
    EXPECT_TRUE(Tilemap_CollisionRect(48, 0, 64, 15, kElement, true));
    EXPECT_TRUE(Tilemap_CollisionRect(48, 0, 62, 15, kElement, false));  // not precise: the cell
    EXPECT_FALSE(Tilemap_CollisionLine(50, 5, 62, 5, kElement, true));
    EXPECT_TRUE(Tilemap_CollisionLine(50, 5, 70, 5, kElement, true));
    EXPECT_TRUE(Tilemap_CollisionLine(63.5f, -10, 63.5f, 10, kElement, true));  // vertical, used whole
    EXPECT_FALSE(Tilemap_CollisionEllipse(50, 0, 60, 10, kElement, true));
    EXPECT_TRUE(Tilemap_CollisionEllipse(58, 0, 68, 10, kElement, true));
}

TEST_F(TilemapWorld, AMaskNarrowerThanATileHoldsNoTile) {
    g_map->view.precise = true;
    g_map->view.maskWidth = 8;
    EXPECT_FALSE(Tilemap_PointPlace(5, 5, kElement));
    EXPECT_FALSE(Tilemap_CollisionRect(0, 0, 60, 30, kElement, true));
    g_map->view.tileWidth = 0;  // no cell size at all
    EXPECT_FALSE(Tilemap_CollisionRect(0, 0, 60, 30, kElement, false));
}

TEST_F(TilemapWorld, AMissingTileSetIsReported) {
    g_map->view.tileSetExists = false;
    EXPECT_EQ(ErrorOf([] { Tilemap_PointPlace(5, 5, kElement); }),
              "Tilemap_PointPlace() - could not find tileset for this map");
    EXPECT_EQ(ErrorOf([] { Tilemap_CollisionEllipse(0, 0, 5, 5, kElement, false); }),
              "Tilemap_CollisionRect() - could not find tileset for this map");
    g_map->view.tileSetExists = true;
    g_map->view.hasMask = false;  // no mask sprite: false, silently
    EXPECT_FALSE(Tilemap_PointPlace(5, 5, kElement));
}

TEST_F(TilemapWorld, AnInstancesMaskPlacedOnTheMap) {
    CInstance* self = Put(0, 0, 100, 100);
    // Its box's far edge on the tile boundary shares no pixel with the tile beyond.
    EXPECT_FALSE(Tilemap_InstancePlace(self, 16, -16, kElement, true));
    EXPECT_TRUE(Tilemap_InstancePlace(self, 17, -15, kElement, true));
    EXPECT_EQ(self->x, 100);
    EXPECT_EQ(self->y, 100);
    EXPECT_EQ(Box(self), (std::vector<float>{100, 100, 116, 116}));
    // Without sprite and mask: nothing met, and it stays where it was.
    CInstance* bare = Make(0, 3, 3);
    EXPECT_FALSE(Tilemap_InstancePlace(bare, 5, 5, kElement, true));
    EXPECT_EQ(bare->x, 3);
    // Through place_meeting, with the handle as the target.
    EXPECT_EQ(Number("place_meeting", {Num(17), Num(-15),
                                       builtins_test::Ref(kTilemapHandleType, kElement)},
                     self),
              1);
}

// A precise sprite in the sprite table (whose tile test reads its mask) and the same rows as the
// fake the collision geometry reads its box from.
int32_t PreciseSprite(const std::vector<std::string>& rows) {
    const int32_t index = Sprite_AddNew();
    CSprite* s = Sprite_FromIndex(index);
    s->width = int32_t(rows[0].size()), s->height = int32_t(rows.size());
    s->frameCount = 1;
    s->frameBitmaps.push_back(sprite_test::FrameFromRows(rows));
    s->bboxLeft = 0, s->bboxTop = 0, s->bboxRight = float(s->width - 1), s->bboxBottom = float(s->height - 1);
    s->collisionKind = MASK_KIND_PRECISE;
    s->BuildMasksFromFrames();
    collision_test::Sprites()[index] = collision_test::MaskSprite(rows);
    return index;
}

TEST_F(TilemapWorld, TheBuiltinsTestPreciseTilesByTheirMasks) {
    const RValue tilemap = builtins_test::Ref(kTilemapHandleType, kElement);
    g_map->view.precise = true;
    // The mirrored tile (x 48 to 64) is solid in its rightmost column only; each shape reaches
    // its cell without reaching that column, or reaches it too.
    struct Case {
        const char* builtin;
        float x1, y1, x2, y2;
        bool meetsCell, meetsMask;
    };
    const Case cases[] = {
        {"collision_rectangle", 48, 0, 62, 15, true, false},
        {"collision_rectangle", 60, 2, 64, 6, true, true},
        {"collision_ellipse", 50, 0, 60, 10, true, false},
        {"collision_ellipse", 58, 0, 68, 10, true, true},
        {"collision_line", 62, 5, 50, 5, true, false},
        {"collision_line", 70, 9, 50, 5, true, true},
    };
    CInstance* self = Put(0, 0, 200, 200);
    for (const Case& c : cases) {
        for (const bool precise : {false, true}) {
            const RValue hit = Call(c.builtin, {Num(c.x1), Num(c.y1), Num(c.x2), Num(c.y2), tilemap, Num(precise), Num(0)},
                                    self);
            EXPECT_EQ(hit.bits == tilemap.bits, precise ? c.meetsMask : c.meetsCell)
                << c.builtin << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " precise " << precise;
        }
    }

    // An instance's own mask, solid in its left column only, against the tiles.
    Sprite_DeleteAll();
    const int32_t sprite = PreciseSprite({"#...", "#...", "#...", "#..."});
    CInstance* edge = Put(0, sprite, 200, 200);
    struct Place {
        float x, y;
        bool tilesPrecise, meets;
        const char* what;
    };
    const Place places[] = {
        {63, 4, true, true, "its column on the tile's set column"},
        {60, 4, true, false, "its box over the tile, its column on clear pixels"},
        {29, 4, false, false, "its box one pixel into a whole tile, its column in an empty cell"},
        {31, 4, false, false, "still outside"},
        {32, 4, false, true, "its column on the whole tile"},
    };
    for (const Place& p : places) {
        g_map->view.precise = p.tilesPrecise;
        EXPECT_EQ(Number("place_meeting", {Num(p.x), Num(p.y), tilemap}, edge), p.meets ? 1 : 0) << p.what;
    }
    EXPECT_EQ(edge->x, 200);
    Sprite_DeleteAll();
}

}  // namespace
}  // namespace collision_tilemaps_test

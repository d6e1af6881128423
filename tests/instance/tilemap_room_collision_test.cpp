// Tile collisions answered by the room itself: a tilemap element on an offset layer of the running
// room, its tile set read from the background table, and the tile set's precise mask sprite from
// the sprite table, reached by the collision built-ins through the room's own tilemap lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/host/host_sprites.h"
#include "runner/instance/collision_tilemaps.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/sprite/sprite.h"
#include "tests/instance/collision_fixture.h"
#include "tests/sprite/sprite_fixtures.h"

namespace tilemap_room_collision_test {
namespace {

using collision_test::CollisionWorld;

// 4 x 4 tiles; the mask image holds tile 1 solid and tile 2 with only its top-left pixel set.
const std::vector<std::string> kTileMask = {
    "....#####...",
    "....####....",
    "....####....",
    "....####....",
};

class RoomTilemapWorld : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        HostSprites_InstallTileTests();
        Object(0, "oSelf", {});
        LinkObjects();
        Sprite_DeleteAll();
        maskSprite = Sprite_AddNew();
        CSprite* s = Sprite_FromIndex(maskSprite);
        s->width = int32_t(kTileMask[0].size()), s->height = int32_t(kTileMask.size());
        s->frameCount = 1;
        s->frameBitmaps.push_back(sprite_test::FrameFromRows(kTileMask));
        s->collisionKind = MASK_KIND_PRECISE;
        s->BuildMasksFromFrames();

        set = Background_Add(0, "tsWall");
        set->tileWidth = set->tileHeight = 4;
        set->tileColumns = 3, set->frameCount = 1, set->tileCount = 3;
        set->tileFrames = {0, 1, 2};
        set->collisionSprite = maskSprite;

        // Three cells (tile 1, empty, tile 2) at (10, 20) on a layer moved 100 to the right: the
        // map starts at (110, 20).
        CLayer* layer = room->CreateLayer(0, "Walls", false);
        layer->x = 100;
        map = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
        map->tileset = 0;
        map->x = 10, map->y = 20;
        Tilemap_Resize(map, 3, 1);
        map->cells = {1, 0, 2};
        tilemap = builtins_test::Ref(kTilemapHandleType, Layer_AddElement(room, layer, map, false));
    }
    void TearDown() override {
        g_TileGlobalMask = 0x7FFFFFFF;
        Background_FreeAll();
        Sprite_DeleteAll();
        CollisionWorld::TearDown();
    }
    bool RectMeets(float x1, float y1, float x2, float y2, bool precise, const RValue& target) {
        CInstance* self = Put(0, 0, 300, 300);
        const RValue hit = Call("collision_rectangle", {Num(x1), Num(y1), Num(x2), Num(y2), target, Num(precise), Num(0)},
                                self);
        return hit.bits == target.bits;
    }
    bool RectMeets(float x1, float y1, float x2, float y2, bool precise) {
        return RectMeets(x1, y1, x2, y2, precise, tilemap);
    }

    int32_t maskSprite = -1;
    CBackground* set = nullptr;
    CLayerTilemapElement* map = nullptr;
    RValue tilemap;
};

TEST_F(RoomTilemapWorld, RectanglesMeetTilesByCellAndByMask) {
    struct Case {
        float x1, y1, x2, y2;
        bool precise, meets;
        const char* what;
    };
    const Case cases[] = {
        {111, 21, 112, 22, true, true, "a solid tile"},
        {11, 21, 12, 22, false, false, "where the map would be without its layer's offset"},
        {115, 21, 117, 23, false, false, "an empty cell"},
        {120, 22, 121, 23, false, true, "a sparse tile, as a cell"},
        {120, 22, 121, 23, true, false, "its mask's clear pixels"},
        {118, 20, 119, 21, true, true, "its one set pixel"},
    };
    for (const Case& c : cases) EXPECT_EQ(RectMeets(c.x1, c.y1, c.x2, c.y2, c.precise), c.meets) << c.what;
    EXPECT_FALSE(RectMeets(111, 21, 112, 22, false, builtins_test::Ref(kTilemapHandleType, 999)));
}

TEST_F(RoomTilemapWorld, InstancesMeetTilesThroughPlaceMeeting) {
    const int32_t sprite = Sprite_AddNew();
    CSprite* s = Sprite_FromIndex(sprite);
    s->width = s->height = 2, s->frameCount = 1;
    s->frameBitmaps.push_back(sprite_test::FrameFromRows({"##", "##"}));
    s->bboxRight = s->bboxBottom = 1;
    s->collisionKind = MASK_KIND_PRECISE;
    s->BuildMasksFromFrames();
    collision_test::Sprites()[sprite] = collision_test::MaskSprite({"##", "##"});
    CInstance* block = Put(0, sprite, 300, 300);
    struct Case {
        float x, y;
        bool meets;
        const char* what;
    };
    const Case cases[] = {
        {111, 21, true, "on the solid tile"},
        {115, 21, false, "inside the empty cell"},
        {118, 20, true, "over the sparse tile's set pixel"},
        {120, 22, false, "over its clear pixels"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number("place_meeting", {Num(c.x), Num(c.y), tilemap}, block), c.meets ? 1 : 0) << c.what;
    EXPECT_EQ(block->x, 300);
}

TEST_F(RoomTilemapWorld, TileMasksAndMissingTileSetsOrSprites) {
    // The global mask hides tile 1's index bit, the map's own mask tile 2's.
    g_TileGlobalMask = ~1u;
    EXPECT_FALSE(RectMeets(111, 21, 112, 22, false));
    EXPECT_TRUE(RectMeets(120, 22, 121, 23, false));
    g_TileGlobalMask = 0x7FFFFFFF;
    map->mask = ~2u;
    EXPECT_FALSE(RectMeets(120, 22, 121, 23, false));
    map->mask = 0x7FFFFFFF;

    // A tile set without a mask sprite meets nothing, without a message.
    set->collisionSprite = -1;
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(RectMeets(111, 21, 112, 22, false)); }), "");

    map->tileset = 7;
    EXPECT_EQ(ErrorOf([&] { RectMeets(111, 21, 112, 22, false); }),
              "Tilemap_CollisionRect() - could not find tileset for this map");
}

}  // namespace
}  // namespace tilemap_room_collision_test

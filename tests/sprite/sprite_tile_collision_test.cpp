// The tile tests against a reference: a room point falls in a tile's mask through an explicit
// map per tile orientation (the quads only tell the code), and a tile is solid there when the
// point lands inside the tile's part of the mask on a set bit.
#include <gtest/gtest.h>

#include "tests/sprite/sprite_fixtures.h"

namespace sprite_tile_collision_test {
namespace {

using namespace sprite_test;

// Two 4 x 4 tiles; the second (the one placed) is lopsided in every direction, the first solid so
// that reading the wrong tile shows.
const std::vector<std::string> kTileSet = {
    "#####...",
    "######..",
    "#####.#.",
    "#######.",
};
constexpr float kLeft = 20, kTop = 30, kSize = 4;
const SpriteTileQuad kRoom = {{kLeft, kLeft + kSize, kLeft + kSize, kLeft}, {kTop, kTop, kTop + kSize, kTop + kSize}};

// A tile orientation: its corners in the mask, and where a point (lx, ly) of the tile's room
// square lands in the mask.
struct Orientation {
    const char* name;
    SpriteTileQuad quad;
    float (*u)(float lx, float ly);
    float (*v)(float lx, float ly);
};
const Orientation kOrientations[] = {
    {"plain", {{4, 8, 8, 4}, {0, 0, 4, 4}}, [](float lx, float) { return 4 + lx; }, [](float, float ly) { return ly; }},
    {"mirrored", {{8, 4, 4, 8}, {0, 0, 4, 4}}, [](float lx, float) { return 8 - lx; },
     [](float, float ly) { return ly; }},
    {"flipped", {{4, 8, 8, 4}, {4, 4, 0, 0}}, [](float lx, float) { return 4 + lx; },
     [](float, float ly) { return 4 - ly; }},
    {"quarter turn", {{4, 4, 8, 8}, {4, 0, 0, 4}}, [](float, float ly) { return 4 + ly; },
     [](float lx, float) { return 4 - lx; }},
    {"half turn", {{8, 4, 4, 8}, {4, 4, 0, 0}}, [](float lx, float) { return 8 - lx; },
     [](float, float ly) { return 4 - ly; }},
};

struct TileWorld {
    std::unique_ptr<CSprite> tileSet = SpriteFromFrames({kTileSet});
    SpriteTileMask mask{tileSet->GetMaskData(0), tileSet->width, tileSet->height};

    bool Solid(const Orientation& o, float x, float y) const {
        const float u = o.u(x - kLeft, y - kTop), v = o.v(x - kLeft, y - kTop);
        if (!(u >= 4 && u < 8 && v >= 0 && v < 4)) return false;
        return MaskPixel(*tileSet, 0, int32_t(u), int32_t(v));
    }
};

TEST(SpriteTileCollision, RectanglesHitSolidPixelCentresInEveryOrientation) {
    const TileWorld w;
    for (const Orientation& o : kOrientations)
        for (int32_t size : {0, 1, 2})
            for (int32_t top = 26; top <= 36; ++top)
                for (int32_t left = 16; left <= 26; ++left) {
                    // The far edges are exclusive: a rectangle of no size holds no pixel centre.
                    bool expected = false;
                    for (int32_t j = top; j < top + size; ++j)
                        for (int32_t i = left; i < left + size; ++i)
                            expected = expected || w.Solid(o, float(i) + 0.5f, float(j) + 0.5f);
                    ASSERT_EQ(CSprite::TileMaskCollideRect(w.mask, kRoom, o.quad, float(left), float(top),
                                                           float(left + size), float(top + size)),
                              expected)
                        << o.name << " rectangle at " << left << "," << top << " size " << size;
                }
}

TEST(SpriteTileCollision, EllipsesSampleWholeColumnsAndRowCentresInEveryOrientation) {
    const TileWorld w;
    for (const Orientation& o : kOrientations)
        for (int32_t top = 26; top <= 34; ++top)
            for (int32_t left = 15; left <= 25; ++left) {
                // A 5 x 3 ellipse: its centre row and column and their neighbours are inside.
                const float L = float(left), T = float(top), R = L + 4, B = T + 2;
                bool expected = false;
                for (int32_t j = top; j <= top + 2; ++j)
                    for (int32_t i = left; i <= left + 4; ++i) {
                        const float dx = (float(i) - (L + 2)) / 2, dy = float(j) - (T + 1);
                        if (dx * dx + dy * dy <= 1) expected = expected || w.Solid(o, float(i), float(j) + 0.5f);
                    }
                ASSERT_EQ(CSprite::TileMaskCollideEllipse(w.mask, kRoom, o.quad, L, T, R, B), expected)
                    << o.name << " ellipse at " << left << "," << top;
            }
}

TEST(SpriteTileCollision, LinesSampleEachWholeStepInEveryOrientation) {
    const TileWorld w;
    for (const Orientation& o : kOrientations) {
        // Lines already clipped to the tile: rows, diagonals both ways, a steep one, single points.
        struct Line {
            float x1, y1, x2, y2;
        };
        std::vector<Line> lines;
        for (float a = 0; a <= 4; ++a) {
            lines.push_back({kLeft, kTop + a, kLeft + 4, kTop + a});
            lines.push_back({kLeft + a, kTop + a, kLeft + a, kTop + a});
        }
        for (float a = 0; a <= 2; ++a) {
            lines.push_back({kLeft, kTop + a, kLeft + 2, kTop + a + 2});
            lines.push_back({kLeft + a, kTop + 2, kLeft + a + 2, kTop});
            lines.push_back({kLeft + a, kTop, kLeft + a + 1, kTop + 4});
        }
        for (const Line& l : lines) {
            // The reference walks the longer axis a whole pixel at a time, from the top end of a
            // steep line.
            bool expected = false;
            const float dx = l.x2 - l.x1, dy = l.y2 - l.y1;
            if (dx == 0 && dy == 0) {
                expected = w.Solid(o, l.x1, l.y1);
            } else if (std::fabs(dx) >= std::fabs(dy)) {
                for (float x = l.x1; x <= l.x2; ++x) expected = expected || w.Solid(o, x, l.y1 + (x - l.x1) * dy / dx);
            } else {
                for (float y = l.y1; y <= l.y2; ++y) expected = expected || w.Solid(o, l.x1 + (y - l.y1) * dx / dy, y);
            }
            ASSERT_EQ(CSprite::TileMaskCollideLine(w.mask, kRoom, o.quad, l.x1, l.y1, l.x2, l.y2), expected)
                << o.name << " line " << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
        }
    }
}

TEST(SpriteTileCollision, WholeTilesAgainstLinesAndEllipses) {
    struct Case {
        const char* what;
        bool ellipse;
        float x1, y1, x2, y2;
        bool met;
    } cases[] = {
        {"point inside", false, 21, 31, 21, 31, true},
        {"point on the right edge", false, 24, 31, 24, 31, false},
        {"row across", false, 10, 31, 30, 31, true},
        {"row along the bottom edge", false, 10, 34, 30, 34, false},
        {"row ending on the left edge", false, 10, 31, 20, 31, true},
        {"row ending short of it", false, 10, 31, 19.9f, 31, false},
        {"diagonal passing above", false, 20, 25, 30, 35, false},
        {"diagonal crossing", false, 16, 29, 30, 43, true},
        {"steep, drawn upwards", false, 21, 40, 22, 20, true},
        {"steep, beside the tile", false, 25, 40, 26, 20, false},
        {"ellipse inside", true, 21, 31, 23, 33, true},
        {"ellipse whose box alone meets the corner", true, 23, 33, 43, 53, false},
        {"ellipse touching the far edge", true, 24, 31, 26, 33, true},
        {"ellipse beyond the tile", true, 30, 30, 34, 34, false},
        {"ellipse of no height", true, 21, 32, 23, 32, true},
    };
    for (const Case& c : cases) {
        const bool met = c.ellipse ? CSprite::TileCollideEllipse(kRoom, c.x1, c.y1, c.x2, c.y2)
                                   : CSprite::TileCollideLine(kRoom, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(met, c.met) << c.what;
    }
}

TEST(SpriteTileCollision, TilesWithoutMasksAreSolidWhereverSampled) {
    const SpriteTileMask none;
    const SpriteTileQuad& quad = kOrientations[1].quad;
    EXPECT_TRUE(CSprite::TileMaskCollideRect(none, kRoom, quad, 23, 33, 30, 40));
    EXPECT_FALSE(CSprite::TileMaskCollideRect(none, kRoom, quad, 24, 33, 30, 40)) << "touching the far edge only";
    EXPECT_TRUE(CSprite::TileMaskCollideLine(none, kRoom, quad, 20, 33, 24, 33));
    EXPECT_TRUE(CSprite::TileMaskCollideEllipse(none, kRoom, quad, 22, 32, 26, 36));
}

TEST(SpriteTileCollision, AMaskQuadPastTheMaskReadsClear) {
    // A tile index beyond the tile set's rows puts the quad below the mask's bits.
    const TileWorld w;
    const SpriteTileQuad below = {{4, 8, 8, 4}, {4, 4, 8, 8}};
    EXPECT_FALSE(CSprite::TileMaskCollideRect(w.mask, kRoom, below, 20, 30, 24, 34));
}

TEST(SpriteTileCollision, InstancesMeetTilesWhereBothArePixelSolid) {
    const TileWorld w;
    auto s = SpriteFromFrames({{"#.....", "##....", "#.#...", "####.."}}, 2, 1);
    for (const Orientation& o : kOrientations)
        for (const Pose& pose : kPoses)
            for (int32_t dy = -6; dy <= 6; ++dy)
                for (int32_t dx = -8; dx <= 8; ++dx) {
                    const World placed{*s, pose, 22 + dx, 32 + dy};
                    bool expected = false, expectedWhole = false;
                    for (int32_t j = 30; j < 34; ++j)
                        for (int32_t i = 20; i < 24; ++i) {
                            if (!placed.Solid(i, j)) continue;
                            expectedWhole = true;
                            expected = expected || w.Solid(o, float(i) + 0.5f, float(j) + 0.5f);
                        }
                    const SpritePlacement p = placed.Placement();
                    ASSERT_EQ(s->TileCollideInstance(p, kRoom, o.quad, w.mask), expected)
                        << o.name << " / " << pose.name << " offset " << dx << "," << dy;
                    ASSERT_EQ(s->TileCollideInstance(p, kRoom, o.quad, SpriteTileMask{}), expectedWhole)
                        << "no tile mask: " << pose.name << " offset " << dx << "," << dy;
                }
}

}  // namespace
}  // namespace sprite_tile_collision_test

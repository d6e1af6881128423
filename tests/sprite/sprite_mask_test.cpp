// Collision masks and boxes: the bit layout, the mask lookups, the builders and the boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/sprite/sprite_fixtures.h"

namespace sprite_test {
namespace {

// Checks how collision masks are stored, looked up and built, and how boxes and radii are derived.
// MaskRows turns a frame's mask into rows of '#' and '.', so a test can compare it with a picture.
// Many tests start from SpriteFromFrames, which has already built masks and set the full box, then
// change a field or call a builder and look again. A missing mask would read as all '#', so tests
// for one look at GetMaskData itself.
std::vector<std::string> MaskRows(const CSprite& s, int32_t frame) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < s.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < s.width; ++x) row += MaskPixel(s, frame, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(SpriteMaskLayout, MostSignificantBitIsTheLeftmostPixel) {
    // A 10-pixel-wide mask has 2 bytes a row; pixel 9 of row 3 is bit 6 of byte 7.
    std::vector<uint8_t> bits(2 * 4, 0);
    // A row takes (10 + 7) / 8 = 2 bytes, so row 3 starts at byte 6. Pixel 9 is the second pixel
    // of the next byte: 0x80 >> 1 = 0x40.
    bits[7] = 0x40;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(CSprite::MaskBitSet(x, y, bits.data(), 10), x == 9 && y == 3);
    EXPECT_TRUE(CSprite::MaskBitSet(5, 2, nullptr, 10)) << "no mask: every pixel solid";
}

TEST(SpriteMaskLayout, PreciseMasksFollowAlphaAndLeavePaddingClear) {
    auto s = SpriteFromFrames({{"#.........", "..........", ".........1"}});
    EXPECT_EQ(MaskRows(*s, 0), (std::vector<std::string>{"#.........", "..........", ".........#"}));
    const uint8_t* bits = s->GetMaskData(0);
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[5], 0x40) << "pixel 9 of row 2; the six padding bits stay 0";
}

TEST(SpriteMaskLookup, FramesWrapAndASharedMaskServesEveryFrame) {
    auto s = SpriteFromFrames({{"#.."}, {".#."}, {"..#"}, {"##."}});
    // -1 counts back from the end to frame 3, and 5 wraps to 5 - 4 = 1. A bare % would leave -1
    // negative.
    EXPECT_EQ(MaskRows(*s, -1), MaskRows(*s, 3));
    EXPECT_EQ(MaskRows(*s, 5), MaskRows(*s, 1));
    s->perFrameMasks = false;
    for (int32_t f = 0; f < 4; ++f) EXPECT_EQ(MaskRows(*s, f), std::vector<std::string>{"#.."});
}

TEST(SpriteMaskLookup, ChunkMasksAreReadOnlyAtTheSizeTheyWereStoredWith) {
    CSprite s;
    s.width = 3, s.height = 1, s.frameCount = 2;
    s.chunkMasks = {0x80, 0x20};
    s.chunkMaskCount = 2, s.chunkMaskWidth = 3, s.chunkMaskHeight = 1;
    EXPECT_EQ(MaskRows(s, 1), std::vector<std::string>{"..#"});
    s.width = 64, s.height = 64;  // frames replaced by larger ones
    // At 64 x 64 a mask takes 8 * 64 = 512 bytes, so frame 1 would be looked for far past the two
    // bytes stored.
    EXPECT_EQ(s.GetMaskData(1), nullptr);
}

TEST(SpriteMaskBuild, ShapesFillTheBoundingBox) {
    // Alpha 0 throughout, so a '#' in the result can only come from the shape. The unknown kind 7
    // must give an empty mask, not a missing one, which would read as solid.
    const std::vector<std::string> blank(5, ".......");
    struct Case {
        int32_t kind;
        std::vector<std::string> expected;
    } cases[] = {
        {MASKSHAPE_ELLIPSE, {".###...", "#####..", "#####..", "#####..", ".###..."}},
        {MASKSHAPE_DIAMOND, {"..#....", ".###...", "#####..", ".###...", "..#...."}},
        {7, {".......", ".......", ".......", ".......", "......."}},
    };
    for (const Case& c : cases) {
        auto s = SpriteFromFrames({blank});
        s->ownsFrameEntries = true;
        // Box edges are inclusive: 0 to 4 covers five of the seven columns, and the last two stay
        // clear.
        const float rect[4] = {0, 0, 4, 4};
        s->SetCollisionMask(true, 2, rect, c.kind, 0);
        EXPECT_EQ(MaskRows(*s, 0), c.expected) << "kind " << c.kind;
    }
}

TEST(SpriteMaskBuild, RectangleKindLeavesNoMaskAndJoinedMasksHoldTheFirst) {
    auto s = SpriteFromFrames({{"#..", "..."}, {"...", "..#"}});
    const float rect[4] = {0, 0, 0, 0};
    s->SetCollisionMask(true, 1, rect, MASKSHAPE_RECTANGLE, 0);
    EXPECT_EQ(s->GetMaskData(0), nullptr);
    EXPECT_EQ(s->bboxRight, 2);
    EXPECT_EQ(s->bboxBottom, 1);

    // With false the masks join: mask 1 holds the pixels of both frames, mask 0 those of the first
    // alone.
    s->SetCollisionMask(false, 1, rect, MASKSHAPE_PRECISE, 0);
    EXPECT_EQ(MaskRows(*s, 0), (std::vector<std::string>{"#..", "..."}));
    EXPECT_EQ(MaskRows(*s, 1), (std::vector<std::string>{"#..", "..#"}));
    s->SetCollisionMask(true, 1, rect, MASKSHAPE_PRECISE, 0);
    EXPECT_EQ(MaskRows(*s, 1), (std::vector<std::string>{"...", "..#"}));
}

TEST(SpriteMaskBuild, AutomaticBoxPassesOnlyAlphaAboveTheTolerance) {
    // '4' is alpha 100, '5' alpha 125.
    struct Case {
        uint32_t tolerance;
        // Inclusive edges. At tolerance 0 the box runs from the '4' at (1, 0) to the '#' at (4,
        // 2); at 100 it starts at the '5' at (3, 1).
        float left, top, right, bottom;
    } cases[] = {
        {0, 1, 0, 4, 2},
        {100u << 24, 3, 1, 4, 2},  // alpha 100 does not pass a tolerance of 100
        {255u << 24, 0, 0, 0, 0},  // nothing passes
    };
    for (const Case& c : cases) {
        auto s = SpriteFromFrames({{".4...", "...5.", "....#"}});
        const float rect[4] = {0, 0, 0, 0};
        s->SetCollisionMask(true, 0, rect, MASKSHAPE_PRECISE, c.tolerance);
        EXPECT_EQ(s->bboxLeft, c.left) << c.tolerance;
        EXPECT_EQ(s->bboxTop, c.top) << c.tolerance;
        EXPECT_EQ(s->bboxRight, c.right) << c.tolerance;
        EXPECT_EQ(s->bboxBottom, c.bottom) << c.tolerance;
        EXPECT_TRUE(MaskPixel(*s, 0, 1, 0)) << "the precise mask takes any alpha above 0";
    }
}

TEST(SpriteMaskBuild, ManualBoxIsClampedAndTrimmingDoesNotCompound) {
    auto s = SpriteFromFrames({{"....", ".##.", "...."}});
    s->BuildFrameEntries();
    const float rect[4] = {-3, 1, 9, 7};
    s->SetCollisionMask(true, 2, rect, MASKSHAPE_RECTANGLE, 0);
    EXPECT_EQ(s->bboxLeft, 0);
    EXPECT_EQ(s->bboxRight, 3);
    EXPECT_EQ(s->bboxBottom, 2);
    const float none[4] = {0, 0, 0, 0};
    // The solid pixels are 2 x 1 at (1, 1). The second round must find the same place: offsets
    // added to an already trimmed entry would move it on.
    for (int round = 0; round < 2; ++round) {
        s->SetCollisionMask(true, 0, none, MASKSHAPE_RECTANGLE, 0);
        const TexturePageEntry& e = s->ownedEntries[0];
        EXPECT_EQ(e.x, 1) << round;
        EXPECT_EQ(e.y, 1) << round;
        EXPECT_EQ(e.xOffset, 1) << round;
        EXPECT_EQ(e.targetWidth, 2) << round;
        EXPECT_EQ(e.targetHeight, 1) << round;
    }
}

TEST(SpriteMaskBuild, OnlyTransparentPreciseBitmapSpritesGetMasksFromFrames) {
    struct Case {
        int32_t kind;
        bool transparent;
        bool masked;
    } cases[] = {{1, true, true}, {1, false, false}, {0, true, false}, {2, true, false}};
    for (const Case& c : cases) {
        auto s = SpriteFromFrames({{"#."}});
        s->collisionKind = c.kind;
        s->transparent = c.transparent;
        // SpriteFromFrames has already built masks, so in the three unmasked cases this call also
        // has to drop them.
        s->BuildMasksFromFrames();
        EXPECT_EQ(s->GetMaskData(0) != nullptr, c.masked) << c.kind << " " << c.transparent;
    }
}

TEST(SpriteBoxes, AutomaticBoxAndRadius) {
    // The box spans both frames, from (2, 1) in the first to (4, 2) in the second, in frame
    // pixels: the origin (3, 1) is not subtracted.
    auto s = SpriteFromFrames({{"......", "..#...", "......"}, {"......", "......", "....#."}}, 3, 1);
    s->ComputeBoundingBox();
    EXPECT_EQ(s->bboxLeft, 2);
    EXPECT_EQ(s->bboxTop, 1);
    EXPECT_EQ(s->bboxRight, 4);
    EXPECT_EQ(s->bboxBottom, 2);

    auto clear = SpriteFromFrames({{"....", "...."}});
    clear->ComputeBoundingBox();
    // With no solid pixel the box is left inside out, left at width - 1 and right at 0, unlike the
    // all-zero box SetCollisionMask gives.
    EXPECT_EQ(clear->bboxLeft, 3);
    EXPECT_EQ(clear->bboxTop, 1);
    EXPECT_EQ(clear->bboxRight, 0);
    EXPECT_EQ(clear->bboxBottom, 0);

    CSprite r;
    r.width = r.height = 32;
    r.xorigin = r.yorigin = 16;
    r.ComputeRadius();
    // Distance from the origin to the farthest corner, rounded up: 16 * sqrt(2) is about 22.6, and
    // 32 * sqrt(2) below about 45.3.
    EXPECT_EQ(r.radius, 23);
    r.xorigin = r.yorigin = 0;
    r.ComputeRadius();
    EXPECT_EQ(r.radius, 46);
    // A size and origin from a file whose corner lies past the integer range: the largest radius.
    r.width = r.height = 2000000000;
    r.xorigin = r.yorigin = -2000000000;
    r.ComputeRadius();
    EXPECT_EQ(r.radius, 2147483647);
}

TEST(SpriteBoxes, ScaledBoxFlipsWithNegativeScales) {
    CSprite s;
    s.width = s.height = 32;
    s.bboxRight = s.bboxBottom = 31;
    s.xorigin = s.yorigin = 16;
    for (bool legacy : {false, true}) {
        float out[4];
        s.GetScaledBBox(out, -2, 1, legacy);
        // Legacy far edges are one less. The box spans -16 to 16 around the origin; times -2 that
        // is 32 to -32, and the ends swap so that left stays the smaller.
        const float e = legacy ? 1 : 0;
        EXPECT_EQ(out[0], -32);
        EXPECT_EQ(out[2], 32 - e);
        EXPECT_EQ(out[1], -16);
        EXPECT_EQ(out[3], 16 - e);
    }
}

TEST(SpriteBoxes, NineSliceBoxesStayFiniteWhateverTheBorders) {
    struct Case {
        int32_t left, right;
        float xscale;
        // First case: the edge 2 lies in the kept border, so 2 - 5 * 2 = -8. The far edge 18 is 2
        // short of the side, so 40 - 2 - 10 = 28.
        float expectLeft, expectRight;
    } cases[] = {
        {4, 4, 2, -8, 28},        // borders kept, the centre stretched to 32
        {16, 16, 1, -3, 15},      // borders meet: no centre, the far edge held to the scaled width
        {30, 30, 1, -3, 13},      // borders wider than the sprite
        {0, 0, 0.5f, -1.5f, 6.5f},  // no borders: all centre
    };
    for (const Case& c : cases) {
        CSprite s;
        s.width = s.height = 20;
        s.bboxLeft = 2, s.bboxRight = 17, s.bboxTop = 0, s.bboxBottom = 19;
        s.xorigin = 5;
        s.SetNineSlice(new CNineSliceData());
        s.nineSlice->enabled = true;
        s.nineSlice->left = c.left, s.nineSlice->right = c.right;
        float out[4];
        s.GetScaledBBox(out, c.xscale, 1, false);
        for (float v : out) EXPECT_TRUE(std::isfinite(v)) << c.left;
        EXPECT_FLOAT_EQ(out[0], c.expectLeft) << c.left;
        EXPECT_FLOAT_EQ(out[2], c.expectRight) << c.left;
    }
}

}  // namespace
}  // namespace sprite_test

// The per-pixel tests against a brute-force reference: each room pixel is found solid or clear
// by an exact integer transform of the fixture mask, and a shape meets the sprite when any pixel
// it covers is solid.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <climits>
#include <functional>

#include "tests/sprite/sprite_fixtures.h"

namespace sprite_test {
namespace {

// An L with a hole: solid pixels at irregular places so that off-by-one mappings show.
const std::vector<std::string> kShape = {
    "#.....",
    "##....",
    "#.#...",
    "####..",
};

constexpr int32_t kX = 30, kY = 40;

TEST(SpriteCollisionShapes, PointsMatchTheReferenceInEveryPose) {
    // Origin (2, 1) lies off the centre of the 6 x 4 frame, so a pose that turned or mirrored
    // about the wrong point would shift the pixels and fail.
    auto s = SpriteFromFrames({kShape}, 2, 1);
    for (const Pose& pose : kPoses) {
        // World supplies both sides of the comparison: Placement() feeds the method under test and
        // Solid() gives the reference answer for the same pose and position.
        const World w{*s, pose, kX, kY};
        for (int32_t j = kY - 14; j <= kY + 14; ++j)
            for (int32_t i = kX - 14; i <= kX + 14; ++i)
                ASSERT_EQ(s->CollidePoint(w.Placement(), i, j), w.Solid(i, j)) << pose.name << " at " << i << "," << j;
    }
}

TEST(SpriteCollisionShapes, RectanglesMatchTheReferenceInEveryPose) {
    auto s = SpriteFromFrames({kShape}, 2, 1);
    for (const Pose& pose : kPoses) {
        const World w{*s, pose, kX, kY};
        // The size is added to the first corner and both corners are covered, so 0, 1 and 3 give
        // squares of 1, 2 and 4 pixels a side.
        for (int32_t size : {0, 1, 3})
            for (int32_t top = kY - 12; top <= kY + 12; ++top)
                for (int32_t left = kX - 12; left <= kX + 12; ++left) {
                    bool expected = false;
                    for (int32_t j = top; j <= top + size; ++j)
                        for (int32_t i = left; i <= left + size; ++i) expected = expected || w.Solid(i, j);
                    // Right and bottom name the last pixel covered, not the one after it; the
                    // reference loops above use <= for the same reason.
                    ASSERT_EQ(s->CollideRectangle(w.Placement(), float(left), float(top), float(left + size),
                                                  float(top + size)),
                              expected)
                        << pose.name << " rectangle at " << left << "," << top << " size " << size;
                }
    }
}

TEST(SpriteCollisionShapes, DiamondAndEllipseMasksMatchTheReferenceInEveryPose) {
    for (int32_t kind : {MASKSHAPE_DIAMOND, MASKSHAPE_ELLIPSE}) {
        auto s = SpriteFromFrames({std::vector<std::string>(5, ".......")}, 3, 2);
        s->ownsFrameEntries = true;
        // A box short of the frame's right edge, so the shape is not the frame.
        const float rect[4] = {1, 0, 5, 4};
        s->SetCollisionMask(true, 2, rect, kind, 0);
        for (const Pose& pose : kPoses) {
            const World w{*s, pose, kX, kY};
            for (int32_t j = kY - 10; j <= kY + 10; ++j)
                for (int32_t i = kX - 10; i <= kX + 10; ++i) {
                    ASSERT_EQ(s->CollidePoint(w.Placement(), i, j), w.Solid(i, j))
                        << "kind " << kind << " " << pose.name << " at " << i << "," << j;
                    const bool square = w.Solid(i, j) || w.Solid(i + 1, j) || w.Solid(i, j + 1) || w.Solid(i + 1, j + 1);
                    ASSERT_EQ(s->CollideRectangle(w.Placement(), float(i), float(j), float(i + 1), float(j + 1)), square)
                        << "kind " << kind << " " << pose.name << " square at " << i << "," << j;
                }
        }
    }
}

TEST(SpriteCollisionShapes, EllipsesMatchTheReferenceInEveryPose) {
    auto s = SpriteFromFrames({kShape}, 2, 1);
    for (const Pose& pose : kPoses) {
        const World w{*s, pose, kX, kY};
        for (int32_t top = kY - 12; top <= kY + 10; ++top)
            for (int32_t left = kX - 12; left <= kX + 10; ++left) {
                // A 5 x 3 ellipse: the samples inside are its centre row and column and their neighbours.
                const float L = float(left), T = float(top), R = L + 4, B = T + 2;
                const float cx = (L + R) / 2, cy = (T + B) / 2;
                bool expected = false;
                for (int32_t j = top; j <= top + 2; ++j)
                    for (int32_t i = left; i <= left + 4; ++i) {
                        const float dx = (float(i) - cx) / 2, dy = (float(j) - cy) / 1;
                        // Points on the rim count. The top of the centre column gives 0 + 1 = 1
                        // and is inside, while its neighbour one pixel to the left gives 0.25 + 1
                        // and is outside. Seven of the fifteen pixels remain: the centre row and
                        // the two ends of the centre column.
                        if (dx * dx + dy * dy <= 1) expected = expected || w.Solid(i, j);
                    }
                ASSERT_EQ(s->CollideEllipse(w.Placement(), L, T, R, B), expected)
                    << pose.name << " ellipse at " << left << "," << top;
            }
    }
}

TEST(SpriteCollisionShapes, LinesMatchTheReferenceInEveryPose) {
    auto s = SpriteFromFrames({kShape}, 2, 1);
    for (const Pose& pose : kPoses) {
        const World w{*s, pose, kX, kY};
        for (int32_t a = -12; a <= 12; ++a) {
            // A horizontal line, a diagonal, and a steep line of slope 2, each through the pixels
            // the reference walks.
            struct Line {
                int32_t x1, y1, x2, y2;
                std::vector<std::pair<int32_t, int32_t>> pixels;
            } lines[3];
            lines[0] = {kX - 12, kY + a, kX + 12, kY + a, {}};
            for (int32_t i = kX - 12; i <= kX + 12; ++i) lines[0].pixels.push_back({i, kY + a});
            lines[1] = {kX - 12, kY + a - 12, kX + 12, kY + a + 12, {}};
            for (int32_t k = 0; k <= 24; ++k) lines[1].pixels.push_back({kX - 12 + k, kY + a - 12 + k});
            lines[2] = {kX + a - 6, kY - 12, kX + a + 6, kY + 12, {}};
            // Two rows down per column: k = 0 gives (kX + a - 6, kY - 12) and k = 24 gives (kX + a
            // + 6, kY + 12), thirteen pixels from end to end.
            for (int32_t k = 0; k <= 24; k += 2) lines[2].pixels.push_back({kX + a - 6 + k / 2, kY - 12 + k});
            // Taken by reference because the steep line is recognised by its address; a copy would
            // not compare equal to &lines[2].
            for (const Line& line : lines) {
                bool expected = false;
                for (auto [i, j] : line.pixels) expected = expected || w.Solid(i, j);
                // The steep line's odd rows fall between pixels: only its even rows are exact.
                if (&line == &lines[2] && !expected) continue;
                ASSERT_EQ(s->CollideLine(w.Placement(), line.x1, line.y1, line.x2, line.y2), expected)
                    << pose.name << " line " << line.x1 << "," << line.y1 << " to " << line.x2 << "," << line.y2;
            }
        }
    }
}

TEST(SpriteCollisionShapes, NoMaskMeansTheWholeFrameAndNoFramesMeansNothing) {
    CSprite s;
    s.width = 4, s.height = 3, s.frameCount = 1;
    SpritePlacement p;
    // The box runs up to but not including its right and bottom: with width 4 from x = 10, pixel
    // 13 is the last one inside and 14 is out.
    p.x = 10, p.y = 10, p.left = 10, p.top = 10, p.right = 14, p.bottom = 13;
    EXPECT_TRUE(s.CollidePoint(p, 13, 12));
    EXPECT_FALSE(s.CollidePoint(p, 14, 12));
    EXPECT_FALSE(s.CollidePoint(p, 9, 10));
    // The rectangle is far from the box at 10 to 14, yet the answer is true: with no mask this
    // method does not test the box again, so a caller has to do that first.
    EXPECT_TRUE(s.CollideRectangle(p, 0, 0, 1, 1)) << "without a mask the box test alone decides";
    s.frameCount = 0;
    EXPECT_FALSE(s.CollidePoint(p, 11, 11));
}

TEST(SpriteCollisionShapes, PlainRectangleTakesTheColumnLeftOfTheFrameAsColumnZero) {
    auto s = SpriteFromFrames({{"#.", ".."}});
    SpritePlacement p;
    // The box reaches 5 pixels from the origin on each side, so it rejects neither rectangle and
    // the mask lookup decides.
    p.x = 10, p.y = 10, p.left = 5, p.top = 5, p.right = 15, p.bottom = 15;
    // Room column 9 is one left of the frame and reads as column 0, which is solid in the top row.
    // Column 8, two to the left, stays clear, so the tolerance is one pixel wide.
    EXPECT_TRUE(s->CollideRectangle(p, 9, 10, 9, 10));
    EXPECT_FALSE(s->CollideRectangle(p, 8, 10, 8, 10));
}

// Two sprites side by side at every offset: they meet when some room pixel is solid in both.
void CheckPairs(bool legacy, const Pose& poseA, const Pose& poseB) {
    auto a = SpriteFromFrames({kShape}, 2, 1);
    auto b = SpriteFromFrames({{".#.", "###", ".#."}}, 1, 1);
    b->collisionKind = 1;
    for (int32_t dy = -8; dy <= 8; ++dy)
        for (int32_t dx = -10; dx <= 10; ++dx) {
            const World wa{*a, poseA, kX, kY}, wb{*b, poseB, kX + dx, kY + dy};
            bool expected = false;
            // The window stays on the first sprite while the second moves. Pixels outside it are
            // not looked at, so it has to contain every place where both sprites can be solid.
            for (int32_t j = kY - 20; j <= kY + 20; ++j)
                for (int32_t i = kX - 20; i <= kX + 20; ++i) expected = expected || (wa.Solid(i, j) && wb.Solid(i, j));
            const SpritePlacement pa = wa.Placement(), pb = wb.Placement();
            const bool met = legacy ? a->PreciseCollisionLegacy(pa, b.get(), pb) : a->PreciseCollision(pa, b.get(), pb);
            ASSERT_EQ(met, expected) << poseA.name << " / " << poseB.name << " offset " << dx << "," << dy;
        }
}

TEST(SpriteCollisionPairs, CurrentRuleMatchesTheReferenceInEveryPose) {
    for (const Pose& a : kPoses)
        for (const Pose& b : kPoses) CheckPairs(false, a, b);
}

TEST(SpriteCollisionPairs, LegacyRuleMatchesTheReferenceUnscaledAndMirrored) {
    // Poses are picked by position in kPoses, so reordering that table changes what the legacy
    // rule is checked against.
    CheckPairs(true, kPoses[0], kPoses[0]);
    CheckPairs(true, kPoses[2], kPoses[0]);
}

TEST(SpriteCollisionPairs, PixelCentresDecideFractionalPositions) {
    CSprite one;
    one.width = one.height = 1, one.frameCount = 1;
    // The bounding box includes its last pixel, so a sprite one pixel wide and high has right and
    // bottom 0.
    one.bboxRight = one.bboxBottom = 0;
    CSprite two;
    two.width = two.height = 1, two.frameCount = 1;
    two.bboxRight = two.bboxBottom = 0;
    // Pixel 10 has its centre at 10.5. A sprite placed at 10.4 covers it and meets the first one;
    // at 10.6 it starts beyond the centre, and the two miss although their boxes overlap from 10.6
    // to 11.
    struct Case {
        float x2;
        bool met;
    } cases[] = {{10.4f, true}, {10.6f, false}};
    for (const Case& c : cases) {
        SpritePlacement a, b;
        a.x = 10, a.y = 0, a.left = 10, a.right = 11, a.top = 0, a.bottom = 1;
        b.x = c.x2, b.y = 0, b.left = c.x2, b.right = c.x2 + 1, b.top = 0, b.bottom = 1;
        EXPECT_EQ(one.PreciseCollision(a, &two, b), c.met) << c.x2;
        // The box of b stays as it was, so in the 10.4 case the same placement that met before is
        // turned down because of the scale.
        b.xscale = 0;
        EXPECT_FALSE(one.PreciseCollision(a, &two, b)) << "a zero scale meets nothing";
    }
}

}  // namespace
}  // namespace sprite_test

namespace sprite_test {
namespace {

TEST(SpriteCollisionFrames, EachFrameUsesItsOwnMaskUnlessOneServesAll) {
    // Frame 0 solid on the left column only, frame 1 on the right column only.
    auto s = SpriteFromFrames({{"#..", "#.."}, {"..#", "..#"}});
    SpritePlacement p;
    p.x = 10, p.y = 10, p.left = 10, p.top = 10, p.right = 13, p.bottom = 12;
    // With two frames the index wraps both ways: 5 gives frame 1 (5 mod 2), and -1 gives the last
    // frame, which is also 1.
    struct Case {
        bool perFrame;
        int32_t frame;
        bool left, right;
    } cases[] = {
        {true, 0, true, false}, {true, 1, false, true}, {true, 5, false, true}, {true, -1, false, true},
        {false, 1, true, false},  // the first mask serves every frame
    };
    for (const Case& c : cases) {
        s->perFrameMasks = c.perFrame;
        p.frame = c.frame;
        EXPECT_EQ(s->CollidePoint(p, 10, 11), c.left) << c.perFrame << " frame " << c.frame;
        EXPECT_EQ(s->CollidePoint(p, 12, 11), c.right) << c.perFrame << " frame " << c.frame;
        EXPECT_EQ(s->CollideRectangle(p, 12, 10, 14, 12), c.right) << c.perFrame << " frame " << c.frame;
        // Against a one-pixel sprite placed on the right column.
        CSprite dot;
        // The dot has no mask, so its whole frame counts as solid and the pair test comes down to
        // pixel (12, 11) of the first sprite.
        dot.width = dot.height = 1, dot.frameCount = 1;
        SpritePlacement d;
        d.x = 12, d.y = 11, d.left = 12, d.top = 11, d.right = 13, d.bottom = 12;
        EXPECT_EQ(s->PreciseCollision(p, &dot, d), c.right) << c.perFrame << " frame " << c.frame;
    }
}

}  // namespace
}  // namespace sprite_test

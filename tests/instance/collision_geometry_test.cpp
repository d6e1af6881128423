// Bounding boxes in both box rules, the point, rectangle, ellipse, segment and instance tests,
// rotated-box masks, and precise masks drawn in text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/instance/collision_fixture.h"

namespace collision_geometry_test {
namespace {

using collision_test::CollisionWorld;
using collision_test::Legacy;

class GeometryTest : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        Object(0, "oThing", {});
        LinkObjects();
    }
};

TEST_F(GeometryTest, BoxesFollowSpriteScaleAngleAndTheBoxRule) {
    struct Case {
        int32_t sprite;
        float x, y, xscale, yscale, angle;
        bool legacy;
        float left, top, right, bottom;
        const char* what;
    };
    const Case cases[] = {
        {0, 10.4f, 0, 1, 1, 0, false, 10.4f, 0, 26.4f, 16, "float edges"},
        {0, 10.4f, 0, 1, 1, 0, true, 10, 0, 25, 15, "integer edges, far edges inside"},
        {0, 10, 0, -1, 1, 0, false, -6, 0, 10, 16, "a negative scale swaps back"},
        {0, 10, 0, -1, 1, 0, true, -6, 0, 9, 15, "the same, integer"},
        {0, 0, 0, 2, 0.5f, 0, false, 0, 0, 32, 8, "scaled"},
        {4, 100, 50, 1, 1, 0, false, 92, 42, 108, 58, "origin at the centre"},
        {0, 0, 0, 1, 1, 90, false, 0, -16, 16, 0, "turned a quarter"},
        {0, 0, 0, 1, 1, 90, true, 0, -16, 15, -1, "turned a quarter, integer"},
        {7, 3, 4, 1, 1, 0, false, 3, 4, 3, 4, "no such sprite: a point"},
        {6, 100, 100, 2, 1, 0, false, 98, 98, 120, 110, "nine-slice: its own scaled box"},
        {6, 0, 0, 2, 1, 90, false, -2, -20, 10, 2, "nine-slice, turned a quarter"},
    };
    // Sprite 6 scales by nine slices: its box keeps a 2-pixel border whatever the scale.
    collision_test::Sprites()[6] = collision_test::BoxSprite(12, 12, 2, 2, MASK_KIND_BOX);
    collision_test::Sprites()[6].info.nineSlice = true;
    g_CollisionMasks.scaledBox = [](int32_t, float xs, float ys, float* l, float* t, float* r, float* b) {
        *l = -2, *t = -2, *r = 10 * xs, *b = 10 * ys;
    };
    for (const Case& c : cases) {
        Legacy() = c.legacy;
        CInstance* i = Make(0, c.x, c.y);
        i->spriteIndex = c.sprite;
        i->imageXScale = c.xscale, i->imageYScale = c.yscale, i->imageAngle = c.angle;
        Compute_BoundingBox(i, false);
        EXPECT_NEAR(i->bboxLeft, c.left, 1e-4) << c.what;
        EXPECT_NEAR(i->bboxTop, c.top, 1e-4) << c.what;
        EXPECT_NEAR(i->bboxRight, c.right, 1e-4) << c.what;
        EXPECT_NEAR(i->bboxBottom, c.bottom, 1e-4) << c.what;
        EXPECT_FALSE(i->instanceFlags & INSTANCE_BBOX_DIRTY) << c.what;
    }
}

TEST_F(GeometryTest, TouchingBoxesMeetOnlyWhenTheyShareAPixel) {
    struct Case {
        bool legacy;
        float bx;
        bool meets;
    };
    const Case cases[] = {
        {false, 16, false},     // a.right == b.left
        {false, 15.6f, false},  // less than half a pixel shared
        {false, 15, true},      // one pixel
        {true, 16, false},      // integer edges touching: a.right + 1 == b.left
        {true, 15, true},       // one pixel
    };
    for (const Case& c : cases) {
        Legacy() = c.legacy;
        CInstance* a = Put(0, 0, 0, 0);
        CInstance* b = Put(0, 0, c.bx, 0);
        EXPECT_EQ(Collision_Instance(a, b, true), c.meets) << c.legacy << " " << c.bx;
        EXPECT_EQ(Collision_Instance(b, a, true), c.meets) << c.legacy << " " << c.bx;
        EXPECT_FALSE(Collision_Instance(a, a, true));
    }
}

TEST_F(GeometryTest, PointsOnTheFarEdge) {
    struct Case {
        bool legacy;
        float px, py;
        bool inside;
    };
    const Case cases[] = {
        {false, 0, 0, true}, {false, 15.9f, 8, true}, {false, 16, 8, false}, {false, 8, 16, false},
        {false, -0.1f, 8, false}, {true, 15, 8, true}, {true, 15.5f, 15.5f, true}, {true, 16, 8, false},
    };
    for (const Case& c : cases) {
        Legacy() = c.legacy;
        CInstance* a = Put(0, 0, 0, 0);
        EXPECT_EQ(Collision_InstancePoint(a, c.px, c.py, false), c.inside) << c.legacy << " " << c.px << "," << c.py;
    }
}

TEST_F(GeometryTest, ShapesAgainstABox) {
    CInstance* a = Put(0, 0, 0, 0);  // covers [0, 16) x [0, 16)
    struct Case {
        char shape;  // r rectangle, e ellipse, l segment
        float x1, y1, x2, y2;
        bool meets;
        const char* what;
    };
    const Case cases[] = {
        {'r', 10, 10, 20, 20, true, "overlapping rectangle"},
        {'r', 20, 20, 10, 10, true, "corners given backwards"},
        {'r', 16, 0, 20, 5, false, "touching the right edge"},
        {'r', 15.6f, 0, 20, 5, false, "less than half a pixel inside"},
        {'e', 10, 10, 30, 30, true, "a circle over the corner"},
        {'e', 14, 14, 34, 34, false, "a circle whose box overlaps but whose curve misses"},
        {'e', 8.2f, -5, 8.4f, 30, false, "a flat ellipse tested as a rectangle: it crosses no pixel boundary"},
        {'l', -10, 8, 30, 8, true, "a segment across"},
        {'l', -10, -10, -1, 30, false, "a segment beside"},
        {'l', 8, -10, 8, 30, true, "a vertical segment across"},
        {'l', 8, 8, 8, 8, true, "a point-like segment inside"},
        {'l', 20, 20, 20, 20, false, "a point-like segment outside"},
        {'l', -5, 30, 30, -5, true, "a falling diagonal through the corner"},
    };
    for (const Case& c : cases) {
        bool met = false;
        switch (c.shape) {
            case 'r': met = Collision_InstanceRectangle(a, c.x1, c.y1, c.x2, c.y2, false); break;
            case 'e': met = Collision_InstanceEllipse(a, c.x1, c.y1, c.x2, c.y2, false); break;
            default: met = Collision_InstanceLine(a, c.x1, c.y1, c.x2, c.y2, false); break;
        }
        EXPECT_EQ(met, c.meets) << c.what;
    }
    // Destroyed, or waiting for the end of the step: nothing meets it.
    a->instanceFlags |= INSTANCE_BEING_DESTROYED;
    EXPECT_FALSE(Collision_InstancePoint(a, 8, 8, false));
    EXPECT_FALSE(Collision_InstanceRectangle(a, 0, 0, 20, 20, false));
}

TEST_F(GeometryTest, NoSpriteNoMaskMeetsNothing) {
    CInstance* a = Make(0, 8, 8);
    CInstance* b = Put(0, 0, 0, 0);
    Compute_BoundingBox(a, false);
    EXPECT_EQ(Box(a), (std::vector<float>{8, 8, 8, 8}));
    EXPECT_FALSE(Collision_InstancePoint(a, 8, 8, false));
    EXPECT_FALSE(Collision_Instance(a, b, true));
    EXPECT_FALSE(Collision_InstanceLine(a, 0, 8, 16, 8, false));
}

TEST_F(GeometryTest, RotatedBoxMasksTestTheTurnedSquare) {
    // A 16x16 square turned 45 degrees about its centre at (50, 50): its box reaches 11.3 out,
    // but a point near the box's corner lies outside the square itself.
    CInstance* a = Make(0, 50, 50);
    a->SetSpriteIndex(2);
    a->SetImageAngle(45);
    Compute_BoundingBox(a, false);
    EXPECT_NEAR(a->bboxRight - a->bboxLeft, 22.6, 0.1);
    EXPECT_TRUE(Collision_InstancePoint(a, 59, 50, false));
    EXPECT_FALSE(Collision_InstancePoint(a, 59, 59, false));
    EXPECT_FALSE(Collision_InstanceRectangle(a, 58, 58, 70, 70, false));
    EXPECT_TRUE(Collision_InstanceRectangle(a, 52, 52, 70, 70, false));
    EXPECT_FALSE(Collision_InstanceLine(a, 56, 70, 70, 56, false));
    EXPECT_TRUE(Collision_InstanceLine(a, 40, 50, 70, 50, false));
    EXPECT_FALSE(Collision_InstanceEllipse(a, 58, 58, 72, 72, false));
    // An unturned box whose corner sits in the turned square's corner gap meets only its box.
    CInstance* b = Put(0, 0, 59, 59);
    EXPECT_FALSE(Collision_Instance(a, b, true));
    Move(b, 52, 52);
    EXPECT_TRUE(Collision_Instance(a, b, true));
}

TEST_F(GeometryTest, OrientedBoxEdgeCases) {
    const OrientedBox square{{0, 10, 10, 0}, {0, 0, 10, 10}};
    const OrientedBox beside{{10, 20, 20, 10}, {0, 0, 10, 10}};
    const OrientedBox overlapping{{9, 19, 19, 9}, {0, 0, 10, 10}};
    const OrientedBox flat{{0, 0, 0, 0}, {0, 0, 0, 0}};
    EXPECT_FALSE(OrientedBox_Overlap(square, beside));  // touching is apart
    EXPECT_TRUE(OrientedBox_Overlap(square, overlapping));
    EXPECT_FALSE(OrientedBox_ContainsPoint(square, 10, 5));  // on an edge
    EXPECT_TRUE(OrientedBox_ContainsPoint(square, 5, 5));
    EXPECT_FALSE(OrientedBox_ContainsPoint(flat, 0, 0));
    EXPECT_TRUE(OrientedBox_IntersectsLine(square, 5, 5, 5, 5));  // a zero-length segment inside
    EXPECT_FALSE(OrientedBox_IntersectsLine(square, 15, 5, 15, 5));
    EXPECT_TRUE(OrientedBox_OverlapsEllipse(square, 12, 5, 3, 3));
    EXPECT_FALSE(OrientedBox_OverlapsEllipse(square, 14, 5, 3, 3));
    EXPECT_TRUE(OrientedBox_OverlapsEllipse(square, 5, 5, 0, 3));  // flat ellipses are segments
    EXPECT_FALSE(OrientedBox_OverlapsEllipse(square, 15, 5, 2, 0));
}

TEST_F(GeometryTest, PreciseMasksDecidePixelByPixel) {
    // Sprite 1 is a ring: its middle four pixels are empty.
    CInstance* ring = Put(0, 1, 0, 0);
    EXPECT_TRUE(ring->instanceFlags & INSTANCE_PRECISE_BOX);
    EXPECT_TRUE(Collision_InstancePoint(ring, 0, 0, true));
    EXPECT_FALSE(Collision_InstancePoint(ring, 1.5f, 1.5f, true));
    EXPECT_TRUE(Collision_InstancePoint(ring, 1.5f, 1.5f, false));  // not precise: the box
    EXPECT_FALSE(Collision_InstanceRectangle(ring, 1, 1, 2, 2, true));
    EXPECT_TRUE(Collision_InstanceRectangle(ring, 1, 1, 3, 2, true));
    EXPECT_FALSE(Collision_InstanceLine(ring, 1, 1.5f, 2, 1.5f, true));
    EXPECT_TRUE(Collision_InstanceLine(ring, -2, 1.5f, 2, 1.5f, true));
    // A 2x2 block in the ring's hole meets the ring's box but none of its pixels.
    CInstance* block = Put(0, 5, 1, 1);
    EXPECT_FALSE(Collision_Instance(ring, block, true));
    Move(block, 0, 1);
    EXPECT_TRUE(Collision_Instance(ring, block, true));
    // A precise mask against a plain box is still tested by pixels.
    CInstance* box = Put(0, 0, 1, 1);
    box->SetImageXScale(0.125f);  // 2x2: the ring's hole
    box->SetImageYScale(0.125f);
    EXPECT_FALSE(Collision_Instance(ring, box, true));
    Move(box, 2, 2);
    EXPECT_TRUE(Collision_Instance(ring, box, true));
}

TEST_F(GeometryTest, BoxesThatAreNotFiniteStayOutOfTheIndex) {
    CInstance* a = Put(0, 0, 0, 0);
    a->objectType->flags |= OBJECT_INDEXED;
    Compute_BoundingBox(a, true);
    ASSERT_TRUE(a->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    RTree* index = CollisionIndex_Get();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Search({-1, -1, 20, 20}, nullptr, nullptr), 1);
    // An infinite scale makes the box infinite (and a NaN one): the old entry goes and no new
    // one is filed, so nothing is left behind for a search or a later removal.
    for (float scale : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        a->SetImageXScale(scale);
        Compute_BoundingBox(a, true);
        EXPECT_FALSE(a->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
        EXPECT_EQ(index->Search({-1e30f, -1e30f, 1e30f, 1e30f}, nullptr, nullptr), 0);
        EXPECT_FALSE(Collision_InstancePoint(a, 8, 8, false));
    }
    a->SetImageXScale(1);
    Compute_BoundingBox(a, true);
    EXPECT_TRUE(a->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    EXPECT_EQ(index->Search({-1e30f, -1e30f, 1e30f, 1e30f}, nullptr, nullptr), 1);
    a->RemoveFromCollisionIndex();
    EXPECT_EQ(index->Search({-1e30f, -1e30f, 1e30f, 1e30f}, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace collision_geometry_test

// Collisions against a skeleton's bounding polygons: the skeleton instance's own tests, and the
// instance collision tests for sprites that collide by skeleton.
#include <gtest/gtest.h>

#include "runner/instance/bbox.h"
#include "tests/skeleton/skeleton_world.h"

namespace skeleton_test {
namespace skeleton_collision_test {

class SkeletonCollisionTest : public SkeletonWorld {};

// The hitbox at (100, 100) unturned spans x 92 .. 108 and y 48 .. 100.
const SkeletonPose kAt100{0, 100, 100, 1, 1, 0};

TEST_F(SkeletonCollisionTest, ShapesAgainstThePolygons) {
    CSkeletonInstance* s = Make()->GetSkeletonInstance();
    ASSERT_TRUE(s);
    const struct {
        const char* what;
        bool (*test)(CSkeletonInstance*);
        bool hit;
    } cases[] = {
        {"point inside", [](CSkeletonInstance* k) { return k->CollidesPoint(kAt100, 100, 60); }, true},
        {"point outside", [](CSkeletonInstance* k) { return k->CollidesPoint(kAt100, 120, 60); }, false},
        {"segment across", [](CSkeletonInstance* k) { return k->CollidesLine(kAt100, 80, 60, 120, 60); }, true},
        {"segment inside crosses no edge", [](CSkeletonInstance* k) { return k->CollidesLine(kAt100, 95, 60, 105, 60); },
         false},
        {"rectangle around: only its diagonal crosses",
         [](CSkeletonInstance* k) { return k->CollidesRectangle(kAt100, 80, 40, 120, 110); }, true},
        {"rectangle wholly inside", [](CSkeletonInstance* k) { return k->CollidesRectangle(kAt100, 95, 60, 105, 70); },
         false},
        {"rectangle beside", [](CSkeletonInstance* k) { return k->CollidesRectangle(kAt100, 120, 60, 130, 70); }, false},
        {"ellipse over the edge", [](CSkeletonInstance* k) { return k->CollidesEllipse(kAt100, 100, 50, 120, 70); }, true},
        {"ellipse beside", [](CSkeletonInstance* k) { return k->CollidesEllipse(kAt100, 110, 50, 130, 70); }, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.test(s), c.hit) << c.what;
}

TEST_F(SkeletonCollisionTest, SkeletonsAgainstEachOther) {
    CSkeletonInstance* a = Make()->GetSkeletonInstance();
    CSkeletonInstance* b = Make()->GetSkeletonInstance();
    EXPECT_TRUE(a->CollidesSkeleton(kAt100, b, {0, 110, 100, 1, 1, 0}));
    EXPECT_FALSE(a->CollidesSkeleton(kAt100, b, {0, 300, 100, 1, 1, 0}));
    EXPECT_FALSE(a->CollidesSkeleton(kAt100, b, {0, 100, 90, 0.25f, 0.25f, 0})) << "wholly inside does not count";
}

TEST_F(SkeletonCollisionTest, SlotsUnderAPointTopmostFirst) {
    CInstance* instance = Make();
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    s->Update(kAt100);
    std::vector<std::string> found;
    s->FindSlotsAt(100, 70, &found);
    EXPECT_EQ(found, (std::vector<std::string>{"hitbox", "body"}));
    found.clear();
    s->FindSlotsAt(80, 100, &found);
    EXPECT_EQ(found, (std::vector<std::string>{"tail"})) << "inside a mesh triangle";
    found.clear();
    s->FindSlotsAt(200, 200, &found);
    EXPECT_TRUE(found.empty());
}

TEST_F(SkeletonCollisionTest, InstancesCollideByTheirSkeleton) {
    CInstance* a = Make();
    Compute_BoundingBox(a, false);
    EXPECT_FLOAT_EQ(a->bboxLeft, 92);
    EXPECT_FLOAT_EQ(a->bboxTop, 48);
    EXPECT_FLOAT_EQ(a->bboxRight, 108);
    EXPECT_FLOAT_EQ(a->bboxBottom, 100);
    EXPECT_TRUE(a->instanceFlags & INSTANCE_PRECISE_BOX);
    EXPECT_TRUE(Collision_InstancePoint(a, 100, 60, true));
    // Turned an eighth: the box's corner lies outside the turned polygon.
    a->imageAngle = 45;
    a->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Instance_PrepareForCollision(a, false);
    const float cx = a->bboxLeft + 1, cy = a->bboxTop + 1;
    EXPECT_FALSE(Collision_InstancePoint(a, cx, cy, true));
    EXPECT_TRUE(Collision_InstancePoint(a, cx, cy, false)) << "without precision the box decides";
    EXPECT_FALSE(Collision_InstanceRectangle(a, cx - 1, cy - 1, cx + 1, cy + 1, true));
    a->imageAngle = 0;
    a->instanceFlags |= INSTANCE_BBOX_DIRTY;

    CInstance* b = Make(104, 100);
    CInstance* far = Make(300, 100);
    EXPECT_TRUE(Collision_Instance(a, b, true));
    EXPECT_FALSE(Collision_Instance(a, far, true));
    // Against a plain box sprite the boxes meet and that is enough.
    const int32_t boxSprite = Sprite_AddNew();
    CSprite& box = *Sprite_FromIndex(boxSprite);
    box.frameCount = 1;
    box.width = box.height = 10;
    box.bboxRight = box.bboxBottom = 9;
    box.collisionKind = 0;
    box.ownsFrameEntries = true;
    box.ownedEntries.push_back(TexturePageEntry{0, 0, 10, 10, 0, 0, 10, 10, 10, 10, 0});
    CInstance* crate = CInstance::Create(0, 95, 60);
    room->AddInstance(crate);
    crate->SetSpriteIndex(boxSprite);
    EXPECT_TRUE(Collision_Instance(crate, a, true));
    // A pose change moves the box without a move of the instance.
    a->imageIndex = 15;
    Instance_PrepareForCollision(a, false);
    EXPECT_FLOAT_EQ(a->bboxTop, 48) << "the wave moves only the arm, which has no box";
}

TEST_F(SkeletonCollisionTest, ASkeletonMaskSpriteGivesTheBoxAtItsFirstFrame) {
    // A plain sprite drawn, the skeleton sprite as its mask.
    const int32_t plain = Sprite_AddNew();
    CSprite& p = *Sprite_FromIndex(plain);
    p.frameCount = 1;
    p.width = p.height = 4;
    p.bboxRight = p.bboxBottom = 3;
    p.collisionKind = 0;
    CInstance* a = CInstance::Create(0, 100, 100);
    room->AddInstance(a);
    a->SetSpriteIndex(plain);
    a->maskIndex = sprite;
    a->imageIndex = 15;  // a mask skeleton is posed at frame 0 whatever the instance shows
    a->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Instance_PrepareForCollision(a, false);
    ASSERT_NE(a->maskSkeletonInstance, nullptr);
    EXPECT_FLOAT_EQ(a->bboxLeft, 92);
    EXPECT_FLOAT_EQ(a->bboxTop, 48);
    EXPECT_FLOAT_EQ(a->bboxBottom, 100);
    EXPECT_TRUE(Collision_InstancePoint(a, 100, 60, true));
    EXPECT_FALSE(Collision_InstancePoint(a, 120, 60, true));
    // The mask gone: the mask skeleton goes with it and the plain sprite's box is back.
    a->maskIndex = -1;
    a->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Compute_BoundingBox(a, false);
    Instance_PrepareForCollision(a, false);
    EXPECT_EQ(a->maskSkeletonInstance, nullptr);
    EXPECT_FLOAT_EQ(a->bboxLeft, 100);
    EXPECT_FLOAT_EQ(a->bboxRight, 104);
}

}  // namespace skeleton_collision_test
}  // namespace skeleton_test

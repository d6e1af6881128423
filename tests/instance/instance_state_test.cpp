/*
 * Checks how an instance's state changes through its setters and what each change sets off
 * elsewhere: flags, collision lists, object lists, room lists and the pending lists that wait for
 * a flush. Many tests run a table of cases. Some tables build a fresh instance for each row, while
 * others carry one instance from row to row, so the order of their rows matters. Flags and lists
 * are usually cleared just before the call under test, so that what is found afterwards comes from
 * that call. Tests that touch the lists end with an audit of the whole world, and the last test
 * spoils that world on purpose to show that the audit notices.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runner/host/graphics_view.h"
#include "tests/instance/instance_fixture.h"

namespace instance_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class InstanceStateTest : public InstanceWorld {};

TEST_F(InstanceStateTest, SpeedAndDirectionStayCoupled) {
    // One row: the setters to call on a fresh instance, and the four coupled values expected
    // afterwards.
    struct Case {
        const char* what;
        std::function<void(CInstance*)> act;
        float direction, speed, hspeed, vspeed;
        bool exact;  // the values must come out exactly (snapped)
    };
    // Directions run counter-clockwise in degrees while y grows downwards, so 270 points down and
    // gives a positive vspeed. Speed 2 at 45 gives hspeed 2 * cos 45 = 1.41421 and vspeed -2 * sin
    // 45 = -1.41421. Angles are wrapped into one turn: -90 becomes 270, and 725 - 720 leaves 5.
    const Case cases[] = {
        {"hspeed 3 to 0, then vspeed 5", [](CInstance* i) { i->SetHSpeed(3); i->SetHSpeed(0); i->SetVSpeed(5); },
         270, 5, 0, 5, true},
        {"hspeed 3 to 0 while vspeed is 0", [](CInstance* i) { i->SetHSpeed(3); i->SetHSpeed(0); }, 0, 0, 0, 0, true},
        {"direction -90", [](CInstance* i) { i->SetSpeed(1); i->SetDirection(-90); }, 270, 1, 0, 1, true},
        {"direction 725", [](CInstance* i) { i->SetDirection(725); }, 5, 0, 0, 0, true},
        {"speed 2 at 45", [](CInstance* i) { i->SetDirection(45); i->SetSpeed(2); }, 45, 2, 1.41421f, -1.41421f, false},
        {"speed 1 at 180", [](CInstance* i) { i->SetDirection(180); i->SetSpeed(1); }, 180, 1, -1, 0, true},
        {"speed 3 at 90", [](CInstance* i) { i->SetDirection(90); i->SetSpeed(3); }, 90, 3, 0, -3, true},
        {"up and left", [](CInstance* i) { i->SetHSpeed(-1); i->SetVSpeed(-1); }, 135, std::sqrt(2.0f), -1, -1, false},
        {"down and right", [](CInstance* i) { i->SetHSpeed(2); i->SetVSpeed(2); }, 315, std::sqrt(8.0f), 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* instance = CInstance::Create(-1, 0, 0);
        c.act(instance);
        // Sines and cosines of right angles carry a small rounding error, which snapping removes,
        // so those rows are compared exactly. The diagonal rows have irrational values and need a
        // tolerance.
        if (c.exact) {
            EXPECT_EQ(instance->direction, c.direction);
            EXPECT_EQ(instance->speed, c.speed);
            EXPECT_EQ(instance->hspeed, c.hspeed);
            EXPECT_EQ(instance->vspeed, c.vspeed);
        } else {
            EXPECT_NEAR(instance->direction, c.direction, 1e-4);
            EXPECT_NEAR(instance->speed, c.speed, 1e-5);
            EXPECT_NEAR(instance->hspeed, c.hspeed, 1e-5);
            EXPECT_NEAR(instance->vspeed, c.vspeed, 1e-5);
        }
        // Snapped values never come out as negative zero.
        EXPECT_FALSE(std::signbit(instance->hspeed) && instance->hspeed == 0);
        EXPECT_FALSE(std::signbit(instance->vspeed) && instance->vspeed == 0);
        // EXPECT_EQ treats -0 and 0 as equal, so the sign bit has to be asked for separately. A
        // direction is never negative, so here the sign alone is enough.
        EXPECT_FALSE(std::signbit(instance->direction));
    }
}

TEST_F(InstanceStateTest, SnappingOnlyWithinATenThousandth) {
    // 2.99995 lies 0.00005 from 3 and is snapped, while 2.9998 lies 0.0002 away and comes back
    // unchanged. Values with no whole number near them, such as 0.5, also stay as they are.
    const struct {
        float in, out;
    } cases[] = {{2.99995f, 3}, {3.00009f, 3}, {2.9998f, 2.9998f}, {0.5f, 0.5f}, {-0.00005f, 0}, {7, 7}, {-4.00002f, -4}};
    for (const auto& c : cases) {
        EXPECT_EQ(Instance_Snap(c.in), c.out) << c.in;
        // Rounding -0.00005 to the nearest whole number would naturally give -0. Only rows that
        // expect 0 are tested, since -4 rightly keeps its sign.
        EXPECT_FALSE(std::signbit(Instance_Snap(c.in)) && c.out == 0) << c.in;
    }
}

TEST_F(InstanceStateTest, AnEqualValueChangesNothingAndANaNAlwaysDiffers) {
    CInstance* instance = CInstance::Create(-1, 0, 0);
    instance->SetHSpeed(3);
    instance->speed = 99;  // a recomputation would overwrite it
    instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    instance->SetHSpeed(3);
    // 1 is the scale the instance was created with, so this counts as an equal value too.
    instance->SetImageXScale(1);
    instance->SetMaskIndex(instance->maskIndex);
    EXPECT_EQ(instance->speed, 99);
    EXPECT_FALSE(instance->instanceFlags & INSTANCE_BBOX_DIRTY);

    instance->UpdatePlainDrawFlag();
    EXPECT_TRUE(instance->instanceFlags & INSTANCE_PLAIN_DRAW);
    // NaN compares unequal to everything, itself included. A setter that tests for a difference
    // therefore sees a change each time, even when NaN replaces NaN.
    instance->SetImageXScale(kNaN);
    EXPECT_TRUE(instance->instanceFlags & INSTANCE_BBOX_DIRTY);
    EXPECT_FALSE(instance->instanceFlags & INSTANCE_PLAIN_DRAW);
    instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    instance->SetImageXScale(kNaN);
    EXPECT_TRUE(instance->instanceFlags & INSTANCE_BBOX_DIRTY);
    // The scale setter refreshes the plain-draw flag by itself. The alpha below is written
    // straight into its field, so UpdatePlainDrawFlag has to be called before the flag follows.
    instance->SetImageXScale(1);
    EXPECT_TRUE(instance->instanceFlags & INSTANCE_PLAIN_DRAW);
    instance->imageAlpha = 0.5f;
    instance->UpdatePlainDrawFlag();
    EXPECT_FALSE(instance->instanceFlags & INSTANCE_PLAIN_DRAW);
}

TEST_F(InstanceStateTest, PositionMarksTheBoxAndRefusesNonFiniteCoordinates) {
    Type(0, "oPlain");
    Type(1, "oSolid", -1, OBJECT_VISIBLE | OBJECT_SOLID);
    Type(2, "oEvents", -1, OBJECT_VISIBLE | OBJECT_COLLISION_EVENTS);
    Link();
    CInstance* plain = CInstance::Create(0, 5, 6);
    CInstance* solid = CInstance::Create(1, 5, 6);
    CInstance* events = CInstance::Create(2, 5, 6);
    // Empties the lists and then clears the marks, so that the checks below see only what the
    // moves put there.
    CollisionLists_Reset();
    for (CInstance* i : {plain, solid, events}) i->instanceFlags &= ~INSTANCE_BBOX_DIRTY;

    // The position it already has: nothing is marked.
    plain->SetPosition(5, 6);
    EXPECT_FALSE(plain->instanceFlags & INSTANCE_BBOX_DIRTY);
    for (CInstance* i : {plain, solid, events}) i->SetPosition(7, 8);
    EXPECT_TRUE(plain->instanceFlags & INSTANCE_BBOX_DIRTY);
    // Only instances that take part in collisions wait for a box refresh; only those with
    // collision events wait for the collision pass.
    EXPECT_FALSE(CollisionList_Contains(g_BoxRefreshList, plain));
    EXPECT_TRUE(CollisionList_Contains(g_BoxRefreshList, solid));
    EXPECT_TRUE(CollisionList_Contains(g_BoxRefreshList, events));
    EXPECT_FALSE(CollisionList_Contains(g_CollisionEventList, solid));
    EXPECT_TRUE(CollisionList_Contains(g_CollisionEventList, events));
    EXPECT_EQ(g_BoxRefreshList.head, events);  // the latest at the front

    const struct {
        // The rows run on one instance that starts at 7, 8, and each coordinate is judged by
        // itself. The first row keeps x at 7 and takes y = 9, the second takes x = 10 and keeps y
        // at 9, and the third refuses both.
        float x, y, wantX, wantY;
    } cases[] = {{kNaN, 9, 7, 9}, {10, kInf, 10, 9}, {-kInf, kNaN, 10, 9}, {1, 2, 1, 2}};
    for (const auto& c : cases) {
        plain->SetPosition(c.x, c.y);
        EXPECT_EQ(plain->x, c.wantX);
        EXPECT_EQ(plain->y, c.wantY);
    }

    // A skeleton's box follows its animation: the same position still marks it.
    plain->SetSpriteIndex(3);
    ASSERT_NE(plain->skeletonInstance, nullptr);
    plain->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    plain->SetPosition(1, 2);
    EXPECT_TRUE(plain->instanceFlags & INSTANCE_BBOX_DIRTY);
    ExpectAudit();
}

TEST_F(InstanceStateTest, PositionAsksForTheSkeletonWhetherOrNotItMoves) {
    // Sprite 3 is a skeleton sprite, sprite 0 a plain one. Without the skeleton code no skeleton
    // is made; an instance still holding one keeps being refreshed in place.
    const struct {
        // Each instance starts at x = 5, so a toX of 5 is a write that does not move it. In the
        // third row the box is marked all the same, because the skeleton is made during that
        // write.
        const char* what;
        bool skeletonCode, holdsSkeleton;
        int32_t sprite;
        float toX;
        bool wantDirty, wantSkeleton;
    } cases[] = {
        {"no skeleton code, still", false, false, 3, 5, false, false},
        {"no skeleton code, moved", false, false, 3, 6, true, false},
        {"skeleton code, still: the skeleton is made", true, false, 3, 5, true, true},
        {"skeleton code, moved: the skeleton is made", true, false, 3, 6, true, true},
        {"skeleton code, a plain sprite, still", true, false, 0, 5, false, false},
        {"a skeleton held after the code went, still", false, true, 3, 5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed anew for each row, because some rows take skeletonCreate away.
        InstallFakeServices();
        CInstance* instance = CInstance::Create(-1, 5, 6);
        // Written directly, since SetSpriteIndex would already deal with the skeleton and leave
        // nothing for SetPosition to do.
        instance->spriteIndex = c.sprite;
        if (c.holdsSkeleton) instance->skeletonInstance = FakeSkeleton();
        if (!c.skeletonCode) g_InstanceServices.skeletonCreate = nullptr;
        // Counted as a difference, so skeletons made in earlier rows do not matter.
        const int32_t made = Assets().skeletonsMade;
        instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
        instance->SetPosition(c.toX, 6);
        EXPECT_EQ((instance->instanceFlags & INSTANCE_BBOX_DIRTY) != 0, c.wantDirty);
        EXPECT_EQ(instance->skeletonInstance != nullptr, c.wantSkeleton);
        EXPECT_EQ(Assets().skeletonsMade - made, c.wantSkeleton && !c.holdsSkeleton ? 1 : 0);
        EXPECT_EQ(instance->x, c.toX);
    }
}

// A position write asks about the skeleton only while the sprite is new to the instance: once a
// sprite was found to be none, it is asked again when the instance's sprite changes, however it
// was written, or when the sprite table does.
TEST_F(InstanceStateTest, ASpriteFoundNoSkeletonIsAskedAgainWhenItChanges) {
    InstallFakeServices();
    CInstance* instance = CInstance::Create(-1, 5, 6);
    // The steps run in order on one instance, and each starts from the sprite the step before left
    // behind.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool wantSkeleton;
    };
    const Step steps[] = {
        {"a plain sprite", [&] { instance->spriteIndex = 0; }, false},
        {"asked again with nothing changed", [] {}, false},
        {"the index written directly", [&] { instance->spriteIndex = 3; }, true},
        {"back to a plain sprite", [&] { instance->SetSpriteIndex(1); }, false},
        {"the table loaded anew, a skeleton at that index",
         [] {
             // The instance still has sprite index 1 from the step before, but that index now
             // names a skeleton sprite. Remembering the answer by index alone would miss this, so
             // the change of the table has to count as well.
             Sprite_DeleteAll();
             TestSprite_Add({.frames = 4});
             TestSprite_Add({.frames = 1, .type = SPRITE_SKELETON});
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Adding 1 makes each write a real move, so the result depends only on what is known about
        // the sprite.
        instance->SetPosition(instance->x + 1, 6);
        EXPECT_EQ(instance->skeletonInstance != nullptr, step.wantSkeleton);
    }
    Instance_Free(instance);
}

// A move along one axis (SetX, SetY: the built-in x and y) does all that the two-axis move does
// with the other coordinate kept: the same position to the bit, the same marks, the same
// collision lists and the same skeleton asked for.
TEST_F(InstanceStateTest, AOneAxisMoveIsTheTwoAxisMoveWithTheOtherKept) {
    Type(0, "oPlain");
    Type(1, "oSolid", -1, OBJECT_VISIBLE | OBJECT_SOLID);
    Link();
    const struct {
        const char* what;
        // 3e38 is still finite, as the largest float is about 3.4e38, so it is a legal position.
        // The zero rows differ only in their sign.
        float from, to;
    } values[] = {
        {"moved", 5, 7.5f},         {"unchanged", 5, 5},       {"to minus zero", 0, -0.0f},
        {"from minus zero", -0.0f, 0}, {"not a number", 5, kNaN}, {"infinite", 5, kInf},
        {"minus infinite", 5, -kInf}, {"huge", 5, 3e38f},
    };
    const struct {
        const char* what;
        int32_t object;
        bool skeletonCode;
        int32_t sprite;  // 3: a skeleton sprite
    } worlds[] = {
        {"plain", 0, false, -1},
        {"solid", 1, false, -1},
        {"skeleton code, a skeleton sprite", 0, true, 3},
        {"skeleton code, no skeleton sprite", 1, true, -1},
    };
    // Holds what one run left behind. The coordinates are kept as bits, because comparing them as
    // floats would call -0 and 0 equal.
    struct Outcome {
        uint32_t xBits, yBits;
        bool dirty, refreshListed, skeleton;
        bool operator==(const Outcome&) const = default;
    };
    // Four worlds, eight values and two axes give 64 combinations, each run once with the two-axis
    // move and once with the one-axis move.
    for (const auto& w : worlds) {
        for (const auto& v : values) {
            for (const bool alongX : {true, false}) {
                SCOPED_TRACE(std::string(w.what) + ", " + v.what + (alongX ? ", x" : ", y"));
                // Builds the same starting state from nothing for either kind of move, so the two
                // outcomes can differ only through the call itself.
                auto run = [&](bool oneAxis) {
                    InstallFakeServices();
                    if (!w.skeletonCode) g_InstanceServices.skeletonCreate = nullptr;
                    CInstance* instance = CInstance::Create(w.object, 1, 2);
                    // The sprite and the starting coordinate are written straight into their
                    // fields. No setter gets to make a skeleton or mark the box before the move
                    // under test.
                    instance->spriteIndex = w.sprite;
                    (alongX ? instance->x : instance->y) = v.from;
                    CollisionLists_Reset();
                    instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
                    if (oneAxis)
                        alongX ? instance->SetX(v.to) : instance->SetY(v.to);
                    else
                        alongX ? instance->SetPosition(v.to, instance->y) : instance->SetPosition(instance->x, v.to);
                    Outcome outcome{};
                    std::memcpy(&outcome.xBits, &instance->x, 4);
                    std::memcpy(&outcome.yBits, &instance->y, 4);
                    outcome.dirty = instance->instanceFlags & INSTANCE_BBOX_DIRTY;
                    outcome.refreshListed = CollisionList_Contains(g_BoxRefreshList, instance);
                    outcome.skeleton = instance->skeletonInstance != nullptr;
                    // The outcome has been read by now, and freeing the instance keeps it from
                    // being around in the next run.
                    Instance_Free(instance);
                    return outcome;
                };
                const Outcome twoAxes = run(false);
                const Outcome oneAxis = run(true);
                EXPECT_EQ(oneAxis, twoAxes);
            }
        }
    }
    // The table does reach both ways out: a refused value keeps the old one, a move marks.
    InstallFakeServices();
    g_InstanceServices.skeletonCreate = nullptr;
    CInstance* instance = CInstance::Create(1, 1, 2);
    CollisionLists_Reset();
    instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    instance->SetX(kNaN);
    // The instance was created at y = 2, so this is an equal value. Together with the refused NaN
    // it shows that neither way out marks the box. The comparison above could not tell, since two
    // moves that both did nothing would also agree.
    instance->SetY(2);
    EXPECT_EQ(instance->x, 1);
    EXPECT_FALSE(instance->instanceFlags & INSTANCE_BBOX_DIRTY);
    instance->SetY(4);
    EXPECT_EQ(instance->y, 4);
    EXPECT_TRUE(CollisionList_Contains(g_BoxRefreshList, instance));
}

TEST_F(InstanceStateTest, MovingAgainKeepsTheCollisionListsInOrder) {
    Type(0, "oEvents", -1, OBJECT_VISIBLE | OBJECT_COLLISION_EVENTS);
    Link();
    CInstance* a = CInstance::Create(0, 0, 0);
    CInstance* b = CInstance::Create(0, 0, 0);
    CInstance* c = CInstance::Create(0, 0, 0);
    // Walks a list from the head along next and from the tail along prev, and expects the same
    // order both ways and a matching count. A link mended in one direction only would show up
    // here. The link is reached through the list's own member pointer, so one lambda serves both
    // lists.
    const auto order = [](const CollisionInstanceList& list) {
        std::vector<CInstance*> out;
        for (CInstance* i = list.head; i; i = (i->*list.link).next) out.push_back(i);
        std::vector<CInstance*> back;
        for (CInstance* i = list.tail; i; i = (i->*list.link).prev) back.insert(back.begin(), i);
        EXPECT_EQ(out, back);
        EXPECT_EQ(int32_t(out.size()), list.count);
        return out;
    };
    // Each step moves the named instances in turn; the latest mover is always in front.
    const struct {
        // Each row starts from the order the previous one left. From c, b, a the middle one moves
        // and gives b, c, a; then the back one moves and gives a, b, c; then a and c move and give
        // c, a, b. Moving c twice in a row must not list it twice.
        const char* what;
        std::vector<CInstance*> moves, want;
    } steps[] = {
        {"first moves", {a, b, c}, {c, b, a}},
        {"the front moves again", {c, c}, {c, b, a}},
        {"the middle moves", {b}, {b, c, a}},
        {"the back moves", {a}, {a, b, c}},
        {"the front and then the back", {a, c}, {c, a, b}},
    };
    CollisionLists_Reset();
    float x = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // x grows with each call, so each one is a real move. A repeated position would change
        // nothing and leave the order untested.
        for (CInstance* i : step.moves) i->SetPosition(x++, 0);
        EXPECT_EQ(order(g_BoxRefreshList), step.want);
        EXPECT_EQ(order(g_CollisionEventList), step.want);
    }
    ExpectAudit();
}

TEST_F(InstanceStateTest, SpriteChangeKeepsTheFrameOnlyWhenTheNewSpriteHasIt) {
    // The time of the first key in a sequence sprite. It should reach sequenceFrameTime only when
    // the frame is reset on such a sprite.
    Assets().firstKeyTime = 4.5f;
    const struct {
        // Sprite 0 has 10 frames, sprite 1 has 5 and sprite 2, the sequence sprite, has 8. Frame
        // 7.5 does not fit into 5 and goes to 0, but it fits into 8 and stays, with the key time
        // left alone. Frame 8.2 is past the end of 8, so the frame returns to 0 and the key time
        // becomes 4.5.
        const char* what;
        int32_t to;
        float index, wantIndex, wantKeyTime;
    } cases[] = {
        {"10 frames to 5", 1, 7.5f, 0, 0},
        {"10 frames to 8", 2, 7.5f, 7.5f, 0},
        {"past the end of a sequence sprite", 2, 8.2f, 0, 4.5f},
        {"to no sprite", 9, 0.5f, 0, 0},
        {"to -1", -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* instance = CInstance::Create(-1, 0, 0);
        instance->SetSpriteIndex(0);
        instance->imageIndex = c.index;
        // A count left from the old sprite. It has to be forgotten (-1), or the next frame lookup
        // could scale against a length that no longer applies.
        instance->lastFrameCount = 10;
        instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
        instance->SetSpriteIndex(c.to);
        EXPECT_EQ(instance->spriteIndex, c.to);
        EXPECT_EQ(instance->imageIndex, c.wantIndex);
        EXPECT_EQ(instance->sequenceFrameTime, c.wantKeyTime);
        EXPECT_EQ(instance->lastFrameCount, -1);
        EXPECT_TRUE(instance->instanceFlags & INSTANCE_BBOX_DIRTY);
    }
}

TEST_F(InstanceStateTest, SkeletonsFollowTheSprite) {
    CInstance* instance = CInstance::Create(-1, 0, 0);
    instance->SetSpriteIndex(3);
    ASSERT_NE(instance->skeletonInstance, nullptr);
    EXPECT_EQ(instance->GetImageNumber(), 30);  // the track's length, not the sprite's frames
    // A longer animation keeps the same place in it.
    instance->imageIndex = 5;
    instance->lastFrameCount = 15;
    // Frame 5 of 15 is a third of the way through, and a third of 30 is 10. The call also stores
    // the new length, so a second read does not scale the frame again.
    EXPECT_EQ(instance->GetImageIndex(), 10);
    EXPECT_EQ(instance->lastFrameCount, 30);

    instance->SetSpriteIndex(0);
    EXPECT_EQ(instance->skeletonInstance, nullptr);
    EXPECT_EQ(Assets().skeletonsDeleted, 1);
    EXPECT_EQ(instance->GetImageNumber(), 10);
    // No sprite has this index, so the frame count is 0.
    instance->spriteIndex = 42;
    EXPECT_EQ(instance->GetImageNumber(), 0);
}

TEST_F(InstanceStateTest, SetObjectTakesTheTypesSettings) {
    CObjectType* parent = Type(0, "oParent");
    // Leaves out OBJECT_VISIBLE on purpose, so the check further down can also prove that an
    // instance does not become visible by default.
    CObjectType* type = Type(1, "oWall", 0, OBJECT_SOLID | OBJECT_PERSISTENT | OBJECT_MANAGED);
    type->maskIndex = 2;
    type->depth = -40;
    type->spriteIndex = 1;
    Link();
    CInstance* instance = CInstance::Create(1, 0, 0);
    EXPECT_EQ(instance->objectType, type);
    EXPECT_EQ(instance->maskIndex, 2);
    EXPECT_EQ(instance->depth, -40);
    EXPECT_EQ(instance->spriteIndex, 1);
    const uint32_t want = INSTANCE_SOLID | INSTANCE_PERSISTENT | INSTANCE_MANAGED | INSTANCE_BBOX_DIRTY;
    // INSTANCE_VISIBLE is part of the mask but not of the wanted value, so this line demands the
    // four flags and the absence of that one.
    EXPECT_EQ(instance->instanceFlags & (want | INSTANCE_VISIBLE), want);
    EXPECT_EQ(Members(type->instances), std::vector<CInstance*>{instance});
    // The family list of a type also holds the instances of its children, while its plain list
    // holds only its own. That is why the parent has the instance in one and not in the other.
    EXPECT_EQ(Members(parent->familyInstances), std::vector<CInstance*>{instance});
    EXPECT_TRUE(Members(parent->instances).empty());

    instance->SetObject(0, true);
    EXPECT_TRUE(Members(type->instances).empty());
    EXPECT_EQ(Members(parent->instances), std::vector<CInstance*>{instance});
    // A new object replaces the earlier settings and does not add to them: flags that only the old
    // type had are gone.
    EXPECT_FALSE(instance->instanceFlags & (INSTANCE_SOLID | INSTANCE_PERSISTENT | INSTANCE_MANAGED));
    EXPECT_TRUE(instance->instanceFlags & INSTANCE_VISIBLE);

    // An unknown object leaves it without a type and in no list; -1 reads back as object 0.
    instance->SetObject(-1, true);
    EXPECT_EQ(instance->objectType, nullptr);
    EXPECT_EQ(instance->objectIndex, 0);
    instance->SetObject(77, true);
    // An unknown index other than -1 is kept as it was given, although there is no type behind it.
    EXPECT_EQ(instance->objectIndex, 77);
    EXPECT_TRUE(Members(parent->familyInstances).empty());
    ExpectAudit();
}

TEST_F(InstanceStateTest, ObjectChangeWaitsForTheCommit) {
    CObjectType* a = Type(0, "oA");
    CObjectType* base = Type(1, "oBase");
    CObjectType* b = Type(2, "oB", 1);
    CObjectType* c = Type(3, "oC");
    Link();
    CInstance* instance = Place(0);
    // Two changes before a commit list the instance once. objectType follows each change at once,
    // but objectBeforeChange stays at the first type, oA, because that is the type whose lists
    // still hold the instance.
    instance->ChangeObject(2);
    instance->ChangeObject(3);
    EXPECT_EQ(g_PendingInstances.objectChanged, std::vector<CInstance*>{instance});
    EXPECT_TRUE(instance->instanceFlags & INSTANCE_OBJECT_CHANGED);
    EXPECT_EQ(instance->objectBeforeChange, a);
    EXPECT_EQ(instance->objectType, c);
    EXPECT_EQ(Members(a->instances), std::vector<CInstance*>{instance});  // still where it was
    ExpectAudit();

    instance->ChangeObject(2);
    // The commit goes straight from oA's lists to oB's. oC was only passed through and never lists
    // the instance.
    instance->CommitObjectChange();
    g_PendingInstances.objectChanged.clear();
    EXPECT_FALSE(instance->instanceFlags & INSTANCE_OBJECT_CHANGED);
    EXPECT_EQ(instance->objectBeforeChange, nullptr);
    EXPECT_TRUE(Members(a->instances).empty());
    EXPECT_TRUE(Members(c->instances).empty());
    EXPECT_EQ(Members(b->instances), std::vector<CInstance*>{instance});
    EXPECT_EQ(Members(base->familyInstances), std::vector<CInstance*>{instance});
    ExpectAudit();

    // Freed while a change waits: it leaves the lists it is really in.
    instance->ChangeObject(0);
    // The instance is in oB's lists while objectType already says oA, so freeing it has to go by
    // the type from before the change. It is taken out of the room first, because a freed instance
    // that is still in the room fails the audit.
    Room()->TakeOutInstance(instance);
    Instance_Free(instance);
    EXPECT_TRUE(Members(b->familyInstances).empty());
    EXPECT_TRUE(g_PendingInstances.objectChanged.empty());
    ExpectAudit();
}

TEST_F(InstanceStateTest, ActivationMovesBetweenTheRoomListsAtTheFlush) {
    CObjectType* type = Type(0, "oA");
    Link();
    CInstance* first = Place(0);
    CInstance* second = Place(0);

    // Within one pass: deactivated and activated again stays active.
    g_InstanceListMarkers = InstanceListMarkers{false, false};
    first->Deactivate();
    first->Activate();
    // Two calls, but one entry. Both markers are set even though the instance ends up as it began.
    EXPECT_EQ(g_PendingInstances.activated, std::vector<CInstance*>{first});
    EXPECT_TRUE(g_InstanceListMarkers.activeDirty);
    EXPECT_TRUE(g_InstanceListMarkers.deactivatedDirty);
    Room()->ApplyActivationChanges();
    // Applying the changes and clearing the pending list are separate steps here: the room reads
    // the list and the caller empties it.
    g_PendingInstances.activated.clear();
    // The instance never left the active list, so it keeps its place in front. Coming back from
    // the deactivated list, as happens further down, puts it at the end.
    EXPECT_EQ(Room()->active, (std::vector<CInstance*>{first, second}));
    ExpectAudit();

    first->Deactivate();
    EXPECT_TRUE(first->IsGone());
    Room()->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    EXPECT_EQ(Room()->active, std::vector<CInstance*>{second});
    EXPECT_EQ(Room()->deactivated, std::vector<CInstance*>{first});
    EXPECT_TRUE(first->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST);
    EXPECT_EQ(Members(type->instances), std::vector<CInstance*>{second});
    ExpectAudit();

    // Deactivating again changes nothing and lists nothing.
    g_InstanceListMarkers = InstanceListMarkers{false, false};
    first->Deactivate();
    EXPECT_TRUE(g_PendingInstances.activated.empty());
    EXPECT_FALSE(g_InstanceListMarkers.activeDirty);

    first->Activate();
    Room()->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    EXPECT_EQ(Room()->active, (std::vector<CInstance*>{second, first}));
    EXPECT_FALSE(first->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST);
    EXPECT_EQ(Members(type->instances), (std::vector<CInstance*>{second, first}));
    ExpectAudit();

    // Several at once keep their order in both lists.
    CInstance* third = Place(0);
    CInstance* fourth = Place(0);
    for (CInstance* i : {first, third}) i->Deactivate();
    Room()->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    EXPECT_EQ(Room()->active, (std::vector<CInstance*>{second, fourth}));
    EXPECT_EQ(Room()->deactivated, (std::vector<CInstance*>{first, third}));
    // Activated in the order third, first, yet they come back as first, third. The order is taken
    // from the deactivated list and not from the calls.
    for (CInstance* i : {third, first}) i->Activate();
    Room()->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    EXPECT_EQ(Room()->active, (std::vector<CInstance*>{second, fourth, first, third}));
    EXPECT_TRUE(Room()->deactivated.empty());
    ExpectAudit();

    // SetDeactivated leaves the change list to its callers.
    second->SetDeactivated(true);
    EXPECT_TRUE(g_PendingInstances.activated.empty());
    EXPECT_TRUE(second->instanceFlags & INSTANCE_DEACTIVATED);
    second->SetDeactivated(false);
    EXPECT_FALSE(second->instanceFlags & INSTANCE_DEACTIVATED);
}

TEST_F(InstanceStateTest, ADepthChangeIsListedOnceUntilTheFlush) {
    CInstance* a = CInstance::Create(-1, 0, 0);
    CInstance* b = CInstance::Create(-1, 0, 0);
    std::vector<CInstance*>& list = g_PendingInstances.depthChanged;
    a->SetDepth(1);
    b->SetDepth(1);
    a->SetDepth(2);
    a->SetDepth(2);  // no change: not listed again either way
    // The second change of a comes after b was listed, so it is not enough to look at the last
    // entry to find out that a is already there.
    EXPECT_EQ(list, (std::vector<CInstance*>{a, b}));
    // Moved up the list by a removal ahead of it: still found.
    list.erase(list.begin());
    b->SetDepth(3);
    EXPECT_EQ(list, std::vector<CInstance*>{b});

    // Emptied by a flush, before or after the next pass begins: listed anew.
    list.clear();
    // Still the same pass, and b was listed in it before, but the list has been emptied since.
    // Having been listed during this pass is no proof of being in the list now.
    b->SetDepth(4);
    EXPECT_EQ(list, std::vector<CInstance*>{b});
    list.clear();
    ++g_EventPassCounter;
    a->SetDepth(5);
    b->SetDepth(5);
    // Twice in the new pass, listed once.
    b->SetDepth(6);
    EXPECT_EQ(list, (std::vector<CInstance*>{a, b}));
}

TEST_F(InstanceStateTest, AlarmIndicesOutsideTheTwelveReadMinusOneAndWriteNothing) {
    CInstance* instance = CInstance::Create(-1, 0, 0);
    for (int32_t index : {0, 11}) {
        instance->SetAlarm(index, 30 + index);
        EXPECT_EQ(instance->GetAlarm(index), 30 + index);
    }
    // The nearest index on either side of the range and the most negative one. The read gives -1
    // and not the 5 just written.
    for (int32_t index : {-1, 12, std::numeric_limits<int32_t>::min()}) {
        instance->SetAlarm(index, 5);
        EXPECT_EQ(instance->GetAlarm(index), -1);
    }
    // Reads the array directly, so a refused write that landed in another slot would show.
    for (int32_t i = 1; i < 11; ++i) EXPECT_EQ(instance->alarm[i], -1);
}

TEST_F(InstanceStateTest, DepthOfAnInstanceOrElseTheDrawingDepth) {
    CInstance* instance = CInstance::Create(-1, 0, 0);
    instance->depth = -12;
    GR_SetDepth(250);
    EXPECT_EQ(CInstance::GetDepth(instance), -12);
    // An object of another kind, not an instance. It has no depth of its own, so it gets the
    // drawing depth, just as null does.
    QZObjectBase* plain = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    EXPECT_EQ(CInstance::GetDepth(plain), 250);
    EXPECT_EQ(CInstance::GetDepth(nullptr), 250);
    // The drawing depth is global state and would otherwise stay at 250 for the tests that follow.
    GR_SetDepth(0);
}

TEST_F(InstanceStateTest, ThePathRecordIsMadeOnFirstWriteAndClampsPositions) {
    CInstance* instance = CInstance::Create(-1, 0, 0);
    EXPECT_EQ(instance->pathRecord, nullptr);
    // Setting a timeline speed is enough to make the whole record. Its path and timeline indices
    // start at -1, meaning none.
    instance->SetTimelineSpeed(2);
    ASSERT_NE(instance->pathRecord, nullptr);
    EXPECT_EQ(instance->pathRecord->pathIndex, -1);
    EXPECT_EQ(instance->pathRecord->timelineIndex, -1);
    EXPECT_EQ(instance->pathRecord->pathScale, 0);
    const struct {
        // Positions are held within 0 to 1, so infinity becomes 1. NaN needs care of its own,
        // because both comparisons of an ordinary clamp are false for it and would let it through;
        // here it has to become 0.
        float in, out;
    } cases[] = {{1.5f, 1}, {-0.25f, 0}, {0.25f, 0.25f}, {kNaN, 0}, {kInf, 1}};
    for (const auto& c : cases) {
        instance->SetPathPosition(c.in);
        instance->SetPathPositionPrevious(c.in);
        EXPECT_EQ(instance->pathRecord->pathPosition, c.out) << c.in;
        EXPECT_EQ(instance->pathRecord->pathPositionPrevious, c.out) << c.in;
    }
    instance->SetTimelinePosition(7.5f);  // timelines are not clamped
    EXPECT_EQ(instance->pathRecord->timelinePosition, 7.5f);
}

TEST_F(InstanceStateTest, StartPath) {
    const struct {
        // Path 0 runs from x = 0 to x = 100, and each instance starts at 30, 40. Speed -4 begins
        // at the end, so the position is 1 and x is 100. A relative start keeps x at 30 and stores
        // 30 as the offset, which lays the path's start on the instance. With a negative scale no
        // path is set, but speed -3 still puts the position at 1 while x stays at 30.
        const char* what;
        int32_t path;
        float speed, scale;
        bool relative;
        int32_t wantPath;
        float wantPosition, wantX, wantXOffset;
    } cases[] = {
        {"absolute, forwards: to the start", 0, 4, 1, false, 0, 0, 0, 0},
        {"absolute, backwards: to the end", 0, -4, 1, false, 0, 1, 100, 0},
        {"relative: from where it stands", 0, 4, 2, true, 0, 0, 30, 30},
        {"a negative scale: no path, but the new speed and position", 0, -3, -1, false, -1, 1, 30, 0},
        {"no such path", 5, 4, 1, false, -1, 0, 30, 0},
        {"path_end", -1, 4, 1, false, -1, 0, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* instance = CInstance::Create(-1, 30, 40);
        instance->StartPath(c.path, c.speed, c.scale, 0, c.relative, 1);
        const InstancePathRecord& r = *instance->pathRecord;
        EXPECT_EQ(r.pathIndex, c.wantPath);
        EXPECT_EQ(r.pathPosition, c.wantPosition);
        EXPECT_EQ(r.pathPositionPrevious, c.wantPosition);
        EXPECT_EQ(instance->x, c.wantX);
        EXPECT_EQ(r.pathXOffset, c.wantXOffset);
        // Speed, scale and end action are checked only where a path was really started. The other
        // rows say nothing about them.
        if (c.wantPath >= 0) {
            EXPECT_EQ(r.pathSpeed, c.speed);
            EXPECT_EQ(r.pathScale, c.scale);
            EXPECT_EQ(r.pathEndAction, 1);
            EXPECT_EQ(instance->y, c.relative ? 40 : 0);
        }
    }
}

TEST_F(InstanceStateTest, FindById) {
    CInstance* instance = CInstance::Create(-1, 0, 0, 100123);
    EXPECT_EQ(CInstance::FindById(100123), instance);
    EXPECT_EQ(CInstance::FindById(100124), nullptr);
    EXPECT_EQ(CInstance::FindById(-100123), nullptr);
    // An id given by hand pushes the counter beyond it, so an instance made later cannot get the
    // same id.
    EXPECT_GT(Instance_NextId(), 100123);  // ids made later follow it
    instance->instanceFlags |= INSTANCE_DESTROYED;
    EXPECT_EQ(CInstance::FindById(100123), instance);  // callers test whether it is gone
}

// --- the audit ---

TEST_F(InstanceStateTest, UnlinkLeavesNoTrace) {
    Type(0, "oBase", -1, OBJECT_VISIBLE | OBJECT_INDEXED);
    Type(1, "oMover", 0, OBJECT_VISIBLE | OBJECT_COLLISION_EVENTS);
    Link();
    CInstance* instance = Place(1);
    CInstance* other = Place(1);
    // This line and the next three put the instance into each list that holds instances for later,
    // so that freeing it has something to undo in all of them. The audit before the removal shows
    // that being in all of them at once is a valid state.
    instance->SetPosition(3, 4);  // both collision lists
    instance->SetDepth(9);        // depth-change list
    instance->Deactivate();       // activation-change list
    instance->ChangeObject(0);    // changed-instances list
    ASSERT_TRUE(CollisionList_Contains(g_BoxRefreshList, instance));
    ASSERT_TRUE(CollisionList_Contains(g_CollisionEventList, instance));
    ExpectAudit();

    Room()->TakeOutInstance(instance);
    Instance_Free(instance);
    EXPECT_TRUE(g_PendingInstances.activated.empty());
    EXPECT_TRUE(g_PendingInstances.depthChanged.empty());
    EXPECT_TRUE(g_PendingInstances.objectChanged.empty());
    EXPECT_FALSE(CollisionList_Contains(g_BoxRefreshList, instance));
    EXPECT_FALSE(CollisionList_Contains(g_CollisionEventList, instance));
    EXPECT_EQ(CInstance::FindById(instance->id), nullptr);
    EXPECT_EQ(instance->objectType, nullptr);
    EXPECT_FALSE(instance->inObjectLists);
    // The other instance of the same type is still listed, so the removal took out one entry and
    // did not empty the list.
    EXPECT_EQ(Members(Object_Find(0)->familyInstances), std::vector<CInstance*>{other});
    ExpectAudit();
}

TEST_F(InstanceStateTest, TheAuditFindsWhatIsOutOfPlace) {
    Type(0, "oA", -1, OBJECT_VISIBLE | OBJECT_COLLISION_EVENTS);
    Link();
    const struct {
        const char* what;
        // The spoil step breaks one rule, and the mend step undoes just that. The loop leaves
        // earlier instances in the room, so damage that stayed would make the audits of later
        // cases fail.
        std::function<void(CInstance* a, CInstance* b, CRoom* room)> spoil;
        std::function<void(CInstance* a, CInstance* b, CRoom* room)> mend;
    } cases[] = {
        {"freed but still in a pending list",
         [](CInstance* a, CInstance*, CRoom* room) {
             room->TakeOutInstance(a);
             Instance_Free(a);
             g_PendingInstances.depthChanged.push_back(a);
         },
         [](CInstance*, CInstance*, CRoom*) { g_PendingInstances.depthChanged.clear(); }},
        {"freed but still in the room",
         [](CInstance* a, CInstance*, CRoom*) { Instance_Free(a); },
         [](CInstance* a, CInstance*, CRoom* room) { room->TakeOutInstance(a); }},
        {"in the active list with the deactivated-list flag",
         [](CInstance* a, CInstance*, CRoom*) { a->instanceFlags |= INSTANCE_IN_DEACTIVATED_LIST; },
         [](CInstance* a, CInstance*, CRoom*) { a->instanceFlags &= ~INSTANCE_IN_DEACTIVATED_LIST; }},
        {"deactivated but left in the active list after the flush",
         [](CInstance* a, CInstance*, CRoom*) { a->instanceFlags |= INSTANCE_DEACTIVATED; },
         [](CInstance* a, CInstance*, CRoom*) { a->instanceFlags &= ~INSTANCE_DEACTIVATED; }},
        {"out of its object lists while active",
         [](CInstance* a, CInstance*, CRoom*) { a->LeaveObjectLists(); },
         [](CInstance* a, CInstance*, CRoom*) { a->JoinObjectLists(); }},
        {"a collision link that names the list without being on it",
         [](CInstance* a, CInstance*, CRoom*) { a->collisionEventLink.list = &g_CollisionEventList; },
         [](CInstance* a, CInstance*, CRoom*) { a->collisionEventLink = InstanceLink{}; }},
        {"a collision list whose count is off",
         [](CInstance* a, CInstance*, CRoom*) {
             // The instance is listed properly first, so the count of 2 for a single entry is the
             // only thing wrong.
             CollisionList_PushFront(g_BoxRefreshList, a);
             ++g_BoxRefreshList.count;
         },
         [](CInstance*, CInstance*, CRoom*) { CollisionLists_Reset(); }},
        {"an id map key that is not the instance's id",
         [](CInstance* a, CInstance*, CRoom*) { a->id += 1000; },
         [](CInstance* a, CInstance*, CRoom*) { a->id -= 1000; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* a = Place(0);
        CInstance* b = Place(0);
        CollisionLists_Reset();
        // Has to pass before the damage is done. Otherwise the failure expected below could have
        // another cause.
        ExpectAudit();
        c.spoil(a, b, Room());
        std::string problems;
        // The audit must both return false and describe what it found.
        EXPECT_FALSE(Instance_Audit(&problems));
        EXPECT_FALSE(problems.empty());
        c.mend(a, b, Room());
        ExpectAudit();
    }
}

}  // namespace
}  // namespace instance_test

// The motion, move, distance and shape-test built-ins, and the path-following ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/motion_builtins.h"
#include "runner/script/value/ref_array.h"
#include "tests/instance/builtins_fixture.h"
#include "tests/instance/test_sprites.h"

namespace builtins_test {
namespace {

// Each test starts with two linked object types and one instance of type 0 at the origin, kept in
// `self`. Calls that pass `self` run in that instance's scope; calls that leave it out exercise
// the refusals for code running outside an instance.
class MotionBuiltinsTest : public BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Object(0, "oMover", {});
        Object(1, "oWall", {});
        LinkObjects();
        self = Make(0, 0, 0);
    }
    // The ids an array result holds, in order.
    static std::vector<int32_t> ArrayIds(const RValue& r) {
        std::vector<int32_t> ids;
        // EXPECT records a wrong kind without leaving the function, so the return below is what
        // keeps `arr` from being read on a value that holds no array. The caller then compares
        // against an empty list.
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
        if (r.Kind() != VALUE_ARRAY) return ids;
        for (int32_t i = 0; i < r.arr->length; ++i) ids.push_back(HandleId(r.arr->elements[i]));
        return ids;
    }
    CInstance* self = nullptr;
};

// Speed components come from a sine and cosine in floating point, so a component that should be 0
// may hold a tiny residue. Values expected to be stored unchanged are compared exactly instead.
constexpr float kNear = 1e-4f;

TEST_F(MotionBuiltinsTest, MotionSetAndAddKeepSpeedAndDirectionCoupled) {
    // Directions are in degrees counter-clockwise while y grows downwards, so 90 points up the
    // screen and gives a negative vspeed.
    Call("motion_set", {Num(90), Num(4)}, self);
    EXPECT_EQ(self->direction, 90);
    EXPECT_EQ(self->speed, 4);
    EXPECT_NEAR(self->hspeed, 0, kNear);
    EXPECT_NEAR(self->vspeed, -4, kNear);

    // Adding 3 to the right onto (0, -4) gives (3, -4): the length is 5 and the angle is atan2(4,
    // 3), about 53.13 degrees. Speed and direction must follow from the summed components.
    Call("motion_add", {Num(0), Num(3)}, self);
    EXPECT_NEAR(self->hspeed, 3, kNear);
    EXPECT_NEAR(self->vspeed, -4, kNear);
    EXPECT_NEAR(self->speed, 5, kNear);
    EXPECT_NEAR(self->direction, 53.130102f, 1e-3f);

    // A negative direction is brought into the 0 to 360 range before it is stored, so -90 reads
    // back as 270, and pointing down gives a positive vspeed.
    Call("motion_set", {Num(-90), Num(2)}, self);
    EXPECT_EQ(self->direction, 270);
    EXPECT_NEAR(self->vspeed, 2, kNear);
}

TEST_F(MotionBuiltinsTest, MoveTowardsPointAimsAtThePoint) {
    self->SetPosition(10, 10);
    // The offset to the target is (3, 4), of length 5; scaled to a speed of 10 it becomes (6, 8).
    Call("move_towards_point", {Num(13), Num(14), Num(10)}, self);
    EXPECT_NEAR(self->hspeed, 6, kNear);
    EXPECT_NEAR(self->vspeed, 8, kNear);
    EXPECT_NEAR(self->speed, 10, kNear);
}

TEST_F(MotionBuiltinsTest, MoveSnapRoundsToTheGridTiesToEven) {
    struct Case {
        float x, y, hgrid, vgrid, ex, ey;
    };
    // Rounding halves away from zero would fail here: 8 / 16 = 0.5 would snap to 16 and 40 / 16 =
    // 2.5 to 48, where ties to even give 0 and 32.
    const Case cases[] = {
        {23, 8, 16, 16, 16, 0},   // 1.4375 and 0.5 (ties to even) cells
        {24, 40, 16, 16, 32, 32}, // 1.5 and 2.5 cells
        {23, 9, 0, -4, 23, 9},    // a grid of 0 or less leaves the axis
    };
    for (const Case& c : cases) {
        self->SetPosition(c.x, c.y);
        Call("move_snap", {Num(c.hgrid), Num(c.vgrid)}, self);
        EXPECT_EQ(self->x, c.ex) << c.x;
        EXPECT_EQ(self->y, c.ey) << c.y;
    }
}

TEST_F(MotionBuiltinsTest, MoveWrapCarriesAcrossTheRoom) {
    struct Case {
        bool hor, vert;
        float margin, x, y, ex, ey;
    };
    // The room is 640 by 480. A wrap shifts by the room's size plus twice the margin: with margin
    // 10, y = -11 lies past -10 and lands at -11 + 480 + 20 = 489. An axis whose flag is off keeps
    // its value even when outside, as x = -50 does.
    const Case cases[] = {
        {true, false, 0, -1, -1, 639, -1},
        {true, true, 0, 641, 481, 1, 1},
        {true, true, 10, -5, 485, -5, 485},  // within the margin
        {false, true, 10, -50, -11, -50, 489},
    };
    for (const Case& c : cases) {
        self->SetPosition(c.x, c.y);
        Call("move_wrap", {Num(c.hor), Num(c.vert), Num(c.margin)}, self);
        EXPECT_EQ(self->x, c.ex) << c.x;
        EXPECT_EQ(self->y, c.ey) << c.y;
    }
    // This comes last because the cases above need the room's size.
    Room_SetCurrent(-1, nullptr);  // without a running room nothing moves
    self->SetPosition(-1, 0);
    Call("move_wrap", {Num(1), Num(1), Num(0)}, self);
    EXPECT_EQ(self->x, -1);
}

TEST_F(MotionBuiltinsTest, MoveRandomLandsOnTheSnapGridInsideTheRoom) {
    // A fixed seed makes the twenty draws the same on every run, so a failure can be repeated.
    Random_SetSeed(1234);
    for (int32_t i = 0; i < 20; ++i) {
        // The vertical grid of 0 means no snapping on that axis, so y is checked only against the
        // room's bounds.
        Call("move_random", {Num(16), Num(0)}, self);
        EXPECT_EQ(std::fmod(self->x, 16.0f), 0) << self->x;
        EXPECT_GE(self->x, 0);
        EXPECT_LT(self->x, 640);
        EXPECT_GE(self->y, 0);
        EXPECT_LT(self->y, 480);
    }
    // A box as wide and as high as the room leaves one place: the range is empty, not a fault.
    {
        instance_test::SpriteTableScope sprites;
        instance_test::TestSprite_Add({});
        self->spriteIndex = 0;
        self->SetPosition(100, 50);
        // The box is 640 by 480 and its corner coincides with the position, so the one place that
        // fits puts self at (0, 0).
        SetBox(self, 100, 50, 740, 530);
        Call("move_random", {Num(0), Num(0)}, self);
    }
    EXPECT_EQ(self->x, 0);
    EXPECT_EQ(self->y, 0);
    // Index 0 referred to the sprite added in the block above, so self goes back to having no
    // sprite before the next call.
    self->spriteIndex = -1;

    // With no free place self stays where it is after its attempts.
    g_CollisionCommands.placeFree = [](CInstance*, float, float) { return false; };
    // 7 differs from the (0, 0) left by the previous call, so a stray move or a reset to the
    // origin would show.
    self->SetPosition(7, 7);
    Call("move_random", {Num(0), Num(0)}, self);
    EXPECT_EQ(self->x, 7);
    EXPECT_EQ(self->y, 7);
}

// A wall that blocks every place of self whose x reaches 3; it answers with the wall's handle.
int64_t g_wallId = 0;
// The y and the target are ignored, so the wall is endless vertically and answers for whatever
// target is asked. The id comes from `g_wallId`, which a test must set before the built-in runs.
int64_t WallAtThree(CInstance*, float x, float, const RValue&) {
    // The handle carries the reference kind in the upper 32 bits and the id in the lower ones.
    // Widening before the shift matters, since shifting a 32-bit value by 32 is undefined. -1
    // means nothing was met.
    return x >= 3 ? int64_t((uint64_t(REFTYPE_INSTANCE) << 32) | uint64_t(g_wallId)) : -1;
}

TEST_F(MotionBuiltinsTest, MoveAndCollideStepsUpToTheWallAndReportsItOnce) {
    CInstance* wall = Make(1, 3, 0);
    g_wallId = wall->id;
    g_CollisionCommands.placeMeetingTarget = WallAtThree;
    // Without an iteration count the move is cut into four steps of 2.5. The first ends at 2.5,
    // still short of 3; the next would reach 5 and is blocked at any y. The wall's id must appear
    // once, however often it is met.
    const RValue met = Call("move_and_collide", {Num(10), Num(0), Num(1)}, self);
    EXPECT_EQ(self->x, 2.5f);  // one step of 10 / 4
    EXPECT_EQ(self->y, 0);
    EXPECT_EQ(ArrayIds(met), (std::vector<int32_t>{wall->id}));
}

TEST_F(MotionBuiltinsTest, MoveAndCollideEndsEarlyWhereNothingMayMove) {
    CInstance* wall = Make(1, 3, 0);
    g_wallId = wall->id;
    g_CollisionCommands.placeMeetingTarget = WallAtThree;
    struct Case {
        float startX;
        std::vector<RValue> args;
        float ex, ey;
    };
    // In the last row the limit of 0 on x holds that axis while y, limited to 5, still covers its
    // full 2. Self then stays at x = 0, short of the wall, so the list of met instances is empty
    // there too.
    const Case cases[] = {
        {5, {Num(10), Num(0), Num(1)}, 5, 0},                 // starting inside the wall
        {0, {Num(0.000001), Num(0.000001), Num(1)}, 0, 0},    // a move below the epsilon
        {0, {Num(10), Num(0), Num(-4)}, 0, 0},                // noone
        {0, {Num(INFINITY), Num(0), Num(1)}, 0, 0},           // not a finite move
        {0, {Num(1), Num(1), Num(1), Num(0)}, 0, 0},          // no iterations
        {0, {Num(2), Num(2), Num(1), Num(4), Undefined(), Undefined(), Num(0), Num(5)}, 0, 2},  // x held
    };
    for (const Case& c : cases) {
        self->SetPosition(c.startX, 0);
        const RValue met = Call("move_and_collide", c.args, self);
        EXPECT_EQ(self->x, c.ex) << c.startX;
        EXPECT_NEAR(self->y, c.ey, kNear) << c.startX;
        EXPECT_TRUE(ArrayIds(met).empty());
    }
    // Called without a self, the built-in reports its own prefixed message, unlike the plain
    // wording other motion built-ins give.
    EXPECT_EQ(Error("move_and_collide", {Num(1), Num(1), Num(1)}),
              "Error:: move_and_collide::current self is not an instance");
}

TEST_F(MotionBuiltinsTest, MoveAndCollideSlidesAlongTheOffsetDirection) {
    CInstance* wall = Make(1, 3, 0);
    g_wallId = wall->id;
    g_CollisionCommands.placeMeetingTarget = WallAtThree;
    // Straight on is blocked at once; the offset (-1, 1) slides self down the wall's face.
    self->SetPosition(2.5f, 0);
    // One step is 4 / 4 = 1, and 2.5 + 1 = 3.5 lies past the wall's face. The checks pin only the
    // side of the wall and the downward drift, not the exact resting place.
    const RValue met = Call("move_and_collide", {Num(4), Num(0), Num(1), Num(4), Num(-1), Num(1)}, self);
    EXPECT_LT(self->x, 3);
    EXPECT_GT(self->y, 0);
    EXPECT_EQ(ArrayIds(met), (std::vector<int32_t>{wall->id}));
}

TEST_F(MotionBuiltinsTest, DistancesAreMeasuredFromTheBoxes) {
    SetBox(self, 0, 0, 10, 10);
    struct Case {
        double x, y, expected;
    };
    // From the box (0, 0, 10, 10), the point (13, 14) is 3 and 4 away on the axes, hence 5. A
    // point inside or on the edge gives 0.
    const Case cases[] = {{5, 5, 0}, {13, 14, 5}, {-3, 5, 3}, {10, 10, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Number("distance_to_point", {Num(c.x), Num(c.y)}, self), c.expected) << c.x << "," << c.y;

    // 1000000 is the answer when there is nothing to measure against. These two checks must run
    // before the instances of type 1 are made.
    EXPECT_EQ(Number("distance_to_object", {Num(1)}, self), 1000000);  // no instance
    EXPECT_EQ(Number("distance_to_object", {Num(0)}, self), 1000000);  // only self
    CInstance* near = Make(1);
    SetBox(near, 13, 14, 20, 20);
    CInstance* far = Make(1);
    SetBox(far, 100, 0, 110, 10);
    // An object index picks the nearest instance: gaps of 3 and 4 give 5, against 90 for the
    // other. A handle measures to that very instance, even though a nearer one exists.
    EXPECT_FLOAT_EQ(float(Number("distance_to_object", {Num(1)}, self)), 5);
    EXPECT_FLOAT_EQ(float(Number("distance_to_object", {Handle(far)}, self)), 90);
    EXPECT_FLOAT_EQ(Instance_BoxDistance(nullptr, near), 1000000);
    EXPECT_FLOAT_EQ(Instance_BoxDistance(near, near), 1000000);
}

TEST_F(MotionBuiltinsTest, ShapeTests) {
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    };
    // The rectangle tests answer 0 for apart, 1 for wholly inside and 2 for partial overlap. Edge
    // rules differ between shapes: rectangles sharing an edge overlap, while a rectangle that
    // merely touches a triangle's corner does not. Reversed corners are sorted for
    // rectangle_in_rectangle but match nothing in point_in_rectangle.
    const Case cases[] = {
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},  // not normalised
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.1, 0, 0, 5}, 0},
        {"point_in_triangle", {0, 0, 0, 0, 10, 0, 0, 10}, 1},  // the first vertex
        {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},  // an edge from the first vertex
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},  // the edge between the others
        {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {8, 8, 0, 0, 10, 0, 0, 10}, 0},
        {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}, 2},  // sharing an edge
        {"rectangle_in_rectangle", {4, 4, 2, 2, 10, 10, 0, 0}, 1},     // normalised
        {"rectangle_in_rectangle", {11, 0, 20, 10, 0, 0, 10, 10}, 0},
        {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
        {"rectangle_in_circle", {0, 0, 10, 10, 0, 0, 5}, 2},
        {"rectangle_in_circle", {6, 0, 10, 10, 0, 0, 5}, 0},
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {1, 1, 20, 2, 0, 0, 10, 0, 0, 10}, 2},   // some corners inside
        {"rectangle_in_triangle", {4, -2, 6, 12, 0, 0, 10, 0, 0, 10}, 2},  // crosses, no corner inside
        {"rectangle_in_triangle", {8, 8, 12, 12, 0, 0, 10, 0, 0, 10}, 0},  // beyond the long edge
        {"rectangle_in_triangle", {10, 0, 12, 2, 0, 0, 10, 0, 0, 10}, 0},  // touching only
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Num(a));
        // The arguments are printed as well because many rows share a name, which alone would not
        // tell which one failed.
        EXPECT_EQ(Number(c.name, args), c.expected) << c.name << " " << testing::PrintToString(c.args);
    }
}

TEST_F(MotionBuiltinsTest, ArgumentErrorsNameTheBuiltInAndTheArgument) {
    const RValue text = Str("left");
    EXPECT_EQ(Error("point_in_circle", {text, Num(0), Num(0), Num(0), Num(1)}),
              "point_in_circle argument 1 incorrect type (string) expecting a Number (QZGF)");
    // Fewer arguments than the routine reads: the missing ones read as undefined.
    EXPECT_EQ(Error("rectangle_in_triangle", {Num(0), Num(0)}),
              "rectangle_in_triangle argument 3 incorrect type (undefined) expecting a Number (QZGF)");
    EXPECT_EQ(Error("move_random", {text, Num(0)}, self),
              "move_random argument 1 incorrect type (string) expecting a Number (QZGI32)");
    // The arguments are all valid numbers, so the absent self is the one thing left to complain
    // about.
    for (const char* name : {"motion_set", "move_towards_point", "move_snap", "move_contact_solid",
                             "move_bounce_all", "distance_to_point"}) {
        EXPECT_EQ(Error(name, {Num(0), Num(0), Num(0)}), "current self is not an instance") << name;
    }
}

TEST_F(MotionBuiltinsTest, PathStartNeedsAnInstanceAndAPathOfTheTable) {
    // No path exists yet either, so this also fixes the order of the checks: the missing instance
    // is reported before the bad path index.
    EXPECT_EQ(Error("path_start", {Num(0), Num(1), Num(0), Num(0)}),
              "path_start :: function cannot be called from outside the scope of an instance");
    EXPECT_EQ(Error("path_end", {}), "path_end :: function cannot be called from outside the scope of an instance");
    EXPECT_EQ(Error("path_start", {Num(0), Num(1), Num(0), Num(0)}, self),
              "path_start argument 1 invalid reference to (path) - requested 0 max is 0");
    Path_Add();
    Path_Add();
    // The reported max is the number of paths, an exclusive bound: with two paths, 0 and 1 are
    // valid and 2 is refused. A typed path reference is checked like a plain number.
    EXPECT_EQ(Error("path_start", {Ref(REFTYPE_PATH, 2), Num(1), Num(0), Num(0)}, self),
              "path_start argument 1 invalid reference to (path) - requested 2 max is 2");
    // Ending when no path was started is harmless, and the index stays at -1, which stands for no
    // path.
    Call("path_end", {}, self);
    EXPECT_EQ(self->PathRecord().pathIndex, -1);
}

}  // namespace
}  // namespace builtins_test

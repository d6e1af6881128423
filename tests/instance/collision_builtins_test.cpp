// The place built-ins over the collision hooks (here a fake collision module), place_snapped, and
// the queries with no hook at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/instance/collision_builtins.h"
#include "tests/instance/builtins_fixture.h"

namespace builtins_test {
namespace {

// What the fake collision module was asked: the target value and the place.
struct Asked {
    double target = 0;
    float x = 0, y = 0;
    int32_t calls = 0;
};
Asked g_asked;
// The fake hook is a free function with no access to the fixture, so the id it answers with and
// the record of its last call are kept in globals.
int32_t g_blockerId = 0;

// Meets the blocker (as its handle) at any x from 10 on.
int64_t MeetFromTen(CInstance*, float x, float y, const RValue& target) {
    ++g_asked.calls;
    g_asked.target = target.AsReal();
    g_asked.x = x;
    g_asked.y = y;
    // The handle carries the reference type in its high 32 bits and the id in the low 32. The cast
    // to uint32_t keeps a negative id from spreading its sign into the type bits. A miss is -1,
    // which the tests expect to come out as 0 from place_meeting and as -4 from instance_place.
    return x >= 10 ? int64_t((uint64_t(REFTYPE_INSTANCE) << 32) | uint32_t(g_blockerId)) : -1;
}

class CollisionBuiltinsTest : public BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Object(0, "oPlayer", {});
        Object(1, "oBlock", {});
        LinkObjects();
        self = Make(0, 4, 4);
        blocker = Make(1, 12, 4);
        // The id exists only once Make has returned, so it is copied here, before any query can
        // reach the hook.
        g_blockerId = blocker->id;
        g_asked = Asked{};
        g_CollisionCommands.placeMeetingTarget = MeetFromTen;
    }
    CInstance* self = nullptr;
    CInstance* blocker = nullptr;
};

TEST_F(CollisionBuiltinsTest, PlaceQueriesAskTheCollisionModule) {
    // The hook's limit is inclusive: x 10 is the first place that meets and 9 the last whole one
    // that misses.
    EXPECT_EQ(Number("place_meeting", {Num(10), Num(4), Num(1)}, self), 1);
    EXPECT_EQ(Number("place_meeting", {Num(9), Num(4), Num(1)}, self), 0);
    EXPECT_EQ(HandleOrNoone(Call("instance_place", {Num(11), Num(4), Num(-3)}, self)), blocker->id);
    EXPECT_EQ(HandleOrNoone(Call("instance_place", {Num(0), Num(4), Num(-3)}, self)), -4);
    EXPECT_EQ(Number("place_empty", {Num(10), Num(4), Num(1)}, self), 0);
    EXPECT_EQ(Number("place_empty", {Num(0), Num(4), Num(1)}, self), 1);
    // The record holds the latest call only, here place_empty at (0, 4).
    EXPECT_EQ(g_asked.x, 0);
    EXPECT_EQ(g_asked.y, 4);
}

TEST_F(CollisionBuiltinsTest, PlaceMeetingNamesSelfAndOtherByTheirIds) {
    // At x 0 the hook reports a miss, so these calls check only which target reaches it.
    Call("place_meeting", {Num(0), Num(0), Num(-1)}, self, blocker);
    EXPECT_EQ(g_asked.target, self->id);
    Call("place_meeting", {Num(0), Num(0), Num(-2)}, self, blocker);
    EXPECT_EQ(g_asked.target, blocker->id);
    Call("place_meeting", {Num(0), Num(0), Num(-2)}, self, nullptr);  // no other: left as it is
    EXPECT_EQ(g_asked.target, -2);
}

TEST_F(CollisionBuiltinsTest, WithoutACollisionModuleEveryPlaceIsFree) {
    // Drops the hook that SetUp installed, leaving each command at its default.
    g_CollisionCommands = CollisionCommandHooks{};
    EXPECT_EQ(Number("place_free", {Num(10), Num(4)}, self), 1);
    EXPECT_EQ(Number("place_empty", {Num(10), Num(4)}, self), 1);
    EXPECT_EQ(Number("place_meeting", {Num(10), Num(4), Num(1)}, self), 0);
    EXPECT_EQ(HandleOrNoone(Call("collision_point", {Num(12), Num(4), Num(1), Num(1), Num(0)}, self)), -4);
    EXPECT_EQ(Number("position_empty", {Num(12), Num(4)}), 1);
    g_CollisionCommands.placeFree = [](CInstance*, float x, float) { return x < 10; };
    EXPECT_EQ(Number("place_free", {Num(10), Num(4)}, self), 0);
    // The hook would call x 1 free, but without a self the built-in reports an error instead of an
    // answer.
    EXPECT_EQ(Error("place_free", {Num(1), Num(1)}), "current self is not an instance");
}

TEST_F(CollisionBuiltinsTest, PlaceSnappedTestsEachAxisWithAPositiveSnap) {
    struct Case {
        float x, y;
        double hsnap, vsnap, expected;
    };
    // A place is compared with its nearest cell line: 33 / 16 is 2.06, which rounds to 2, and 2 *
    // 16 = 32 is a whole pixel off.
    const Case cases[] = {
        {32, 48, 16, 16, 1}, {33, 48, 16, 16, 0}, {32, 49, 16, 16, 0},
        {32.0005f, 48, 16, 16, 1},  // within a thousandth
        {33, 49, 0, -1, 1},         // no snap on either axis
        {24, 0, 16, 16, 0},         // 1.5 cells rounds to 2 (ties to even): 8 off
    };
    for (const Case& c : cases) {
        // The built-in takes only the snaps as arguments, so the tested place has to be set on the
        // instance first.
        self->SetPosition(c.x, c.y);
        EXPECT_EQ(Number("place_snapped", {Num(c.hsnap), Num(c.vsnap)}, self), c.expected) << c.x << "," << c.y;
    }
}

TEST_F(CollisionBuiltinsTest, ListQueriesReadOnlyTheArgumentsPassed) {
    // Registered with four arguments: the fifth (ordered) is optional.
    const CollisionListServices saved = g_CollisionResultLists;
    // List 3 is the one both calls below name as their fourth argument.
    g_CollisionResultLists.exists = [](int32_t list) { return list == 3; };
    g_CollisionResultLists.append = [](int32_t, const RValue&) {};
    EXPECT_EQ(Number("instance_position_list", {Num(0), Num(0), Num(1), Num(3)}), 0);
    EXPECT_EQ(Number("instance_position_list", {Num(0), Num(0), Num(1), Num(3), Num(1)}), 0);
    // The message counts arguments from one: the undefined value at index 2 is argument 3.
    EXPECT_EQ(Error("collision_line", {Num(0), Num(0), Undefined(), Num(0), Num(1), Num(0), Num(0)}),
              "collision_line argument 3 incorrect type (undefined) expecting a Number (QZGF)");
    // The services are global and were replaced by this test itself. A failed EXPECT does not
    // leave the function, so this line still runs; an ASSERT above it could skip it.
    g_CollisionResultLists = saved;
}

}  // namespace
}  // namespace builtins_test

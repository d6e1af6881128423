// The collision queries through the index and through the list walks, the place tests, and the
// contact, outside and bounce moves against solid walls.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/instance/collision_fixture.h"

namespace collision_queries_test {
namespace {

using collision_test::CollisionWorld;

// Object types shared by the tests: one plain, one solid, and a parent with its child. A query for
// object 2 can therefore find instances of both 2 and 3, while a query for 3 finds only its own.
class QueryWorld : public CollisionWorld {
protected:
    // oSelf (0), oWall (1, solid), oCrate (2), oSmallCrate (3, a child of oCrate).
    void SetUp() override {
        CollisionWorld::SetUp();
        Object(0, "oSelf", {});
        CObjectType* wall = Object(1, "oWall", {});
        // Only oWall is solid, so the tests can tell a query that looks at solid instances alone
        // from one that counts every instance.
        wall->flags |= OBJECT_SOLID;
        Object(2, "oCrate", {});
        Object(3, "oSmallCrate", {}, 2);
        LinkObjects();
    }
};

// Runs each target through four shapes that must all agree. Instances here are 16 pixels wide, so
// the crate covers x 40 to 56 and the small one 80 to 96; the windows 30 to 50 and 70 to 90 each
// reach exactly one of them.
TEST_F(QueryWorld, ShapeQueriesFindByObjectIdAndAll) {
    CInstance* self = Put(0, 0, 0, 0);
    CInstance* crate = Put(2, 0, 40, 0);
    CInstance* small = Put(3, 0, 80, 0);
    struct Case {
        int32_t target;
        float x1, x2;
        CInstance* expected;
        const char* what;
    };
    const Case cases[] = {
        {2, 30, 50, crate, "an object"},
        {2, 70, 90, small, "an object finds its descendants"},
        {3, 30, 50, nullptr, "a child does not find its parent"},
        {-3, 30, 50, crate, "every instance"},
        {small->id, 70, 90, small, "an instance id"},
        {small->id, 30, 50, nullptr, "an instance id elsewhere"},
        {7, 30, 50, nullptr, "no such object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Command_CollisionRectangle(self, c.x1, 0, c.x2, 10, c.target, false, false, nullptr), c.expected)
            << "rectangle: " << c.what;
        EXPECT_EQ(Command_CollisionLine(self, c.x1, 5, c.x2, 5, c.target, false, false, nullptr), c.expected)
            << "line: " << c.what;
        EXPECT_EQ(Command_CollisionEllipse(self, c.x1, 0, c.x2, 10, c.target, false, false, nullptr), c.expected)
            << "ellipse: " << c.what;
        // The point is the middle of the window, (30 + 50) / 2 = 40 or (70 + 90) / 2 = 80, which
        // is the left edge of the box. The left edge thus counts as inside.
        EXPECT_EQ(Command_CollisionPoint(self, (c.x1 + c.x2) / 2, 5, c.target, false, false, nullptr), c.expected)
            << "point: " << c.what;
    }
    // notme leaves self out; without it self is found.
    EXPECT_EQ(Command_CollisionPoint(self, 5, 5, -3, false, true, nullptr), nullptr);
    EXPECT_EQ(Command_CollisionPoint(self, 5, 5, -3, false, false, nullptr), self);
    // Leaving self out holds even when the target is self's own id.
    EXPECT_EQ(Command_CollisionRectangle(self, 0, 0, 5, 5, self->id, false, true, nullptr), nullptr);
    // A list gathers every hit and the query answers null.
    CollisionHitList hits;
    EXPECT_EQ(Command_CollisionRectangle(self, 0, 0, 100, 10, -3, false, false, &hits), nullptr);
    // Compared as a set because the query is not asked for an order.
    EXPECT_EQ(std::set<CInstance*>(hits.begin(), hits.end()), (std::set<CInstance*>{self, crate, small}));
}

// Follows the lazy filing of instances: a non-solid one enters the index only once a query needs
// its object. CollisionIndex_PrepareFor answers 1 for an object or for every instance, 2 for an
// instance id and -1 for a number that names nothing.
TEST_F(QueryWorld, AFirstQueryIndexesTheObjectsInstances) {
    CInstance* self = Put(0, 0, 0, 0);
    CInstance* crate = Put(2, 0, 40, 0);
    EXPECT_FALSE(crate->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    CObjectType* type;
    EXPECT_EQ(CollisionIndex_PrepareFor(2, &type), 1);
    EXPECT_TRUE(type->flags & OBJECT_INDEXED);
    EXPECT_TRUE(crate->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    // Preparing object 2 must not pull in instances of unrelated objects.
    EXPECT_FALSE(self->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    EXPECT_EQ(CollisionIndex_PrepareFor(crate->id, &type), 2);
    EXPECT_EQ(CollisionIndex_PrepareFor(9, &type), -1);
    // Target -3 also sets the global flag checked next, and self, left out until now, gets filed.
    EXPECT_EQ(CollisionIndex_PrepareFor(-3, &type), 1);
    EXPECT_TRUE(g_CollisionAllInstances);
    EXPECT_TRUE(self->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    // Moved since: the index follows before the next query.
    Move(crate, 200, 0);
    EXPECT_EQ(Command_CollisionRectangle(self, 190, 0, 210, 10, 2, false, false, nullptr), crate);
    // The old place must miss as well; a stale box left at 40 to 56 would still be hit here.
    EXPECT_EQ(Command_CollisionRectangle(self, 30, 0, 50, 10, 2, false, false, nullptr), nullptr);
    ExpectAudit();
}

// Each place test puts self at the asked position, tests, and puts it back. At x 30 self covers 30
// to 46 and overlaps the wall at 40 to 56; at x 24 it ends at 40, and a shared edge is no overlap.
TEST_F(QueryWorld, PlaceTestsMoveSelfAndBack) {
    CInstance* self = Put(0, 0, 0, 0);
    CInstance* wall = Put(1, 0, 40, 0);
    CInstance* crate = Put(2, 0, 0, 40);
    struct Case {
        float x, y;
        bool free, empty;
        CInstance* crateMet;
    };
    const Case cases[] = {
        {0, 0, true, true, nullptr},
        {30, 0, false, false, nullptr},  // into the wall
        {24, 0, true, true, nullptr},    // touching the wall
        {0, 30, true, false, crate},     // into the crate, which is not solid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollisionQuery_PlaceFree(self, c.x, c.y), c.free) << c.x << "," << c.y;
        // With -3 any instance counts, solid or not, so (0, 30) is free of solids but not empty:
        // self covers y 30 to 46 there and the crate starts at y 40.
        EXPECT_EQ(CollisionQuery_PlaceEmpty(self, c.x, c.y, -3), c.empty) << c.x << "," << c.y;
        EXPECT_EQ(Command_InstancePlace(self, c.x, c.y, 2, nullptr), c.crateMet) << c.x << "," << c.y;
        EXPECT_EQ(Command_InstancePlace(self, c.x, c.y, crate->id, nullptr), c.crateMet) << c.x << "," << c.y;
        // Checked after every case, since a position left behind by one test would show up as a
        // moved self.
        EXPECT_EQ(self->x, 0);
        EXPECT_EQ(self->y, 0);
    }
    EXPECT_EQ(Command_InstancePlace(self, 30, 0, wall->id, nullptr), wall);
    EXPECT_TRUE(Command_PlaceMeetingObject(self, 1, 30, 0));
    EXPECT_TRUE(Command_PositionOccupied(45, 5, 1));
    EXPECT_FALSE(Command_PositionOccupied(60, 5, 1));
    // The box has to be restored along with x and y; later queries would otherwise search with the
    // box of the last place tried.
    EXPECT_EQ(Box(self), (std::vector<float>{0, 0, 16, 16}));
    ExpectAudit();
}

// Moves self along a direction until it touches the wall, or until it is clear of it. A
// maxDistance of 0 stands for 1000 pixels. Going right, self stops at 24 because 24 + 16 = 40, the
// wall's left edge; leaving the wall forwards it stops at 56, the right edge.
TEST_F(QueryWorld, ContactAndOutsideMovesStopAtTheWall) {
    Put(1, 0, 40, 0);  // solid, covers x 40..56
    struct Case {
        bool outside;
        float startX, direction, maxDistance, endX;
        const char* what;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 24, "to contact: touching is free"},
        {false, 0, 0, 2.5f, 2, "at most 2 pixels (ties to even)"},
        {false, 0, 0, 3.5f, 4, "at most 4 pixels"},
        {false, 0, 180, 0, -1000, "away from the wall: the whole 1000"},
        {false, 30, 0, 0, 30, "already in the wall: no move"},
        {true, 30, 180, 0, 24, "out of the wall, backwards"},
        {true, 30, 0, 0, 56, "out of the wall, forwards"},
        {true, 0, 0, 0, 0, "already free: no move"},
    };
    for (const Case& c : cases) {
        // A new self per case, because the move changes x and the next case needs its own start.
        CInstance* self = Put(0, 0, c.startX, 0);
        if (c.outside) CollisionQuery_MoveOutside(self, c.direction, c.maxDistance, false);
        else CollisionQuery_MoveContact(self, c.direction, c.maxDistance, false);
        // A small tolerance absorbs rounding in the movement along the direction.
        EXPECT_NEAR(self->x, c.endX, 1e-3) << c.what;
        self->instanceFlags |= INSTANCE_DESTROYED;
    }
}

// The plain bounce tries the horizontal and the vertical step separately and reverses the speed
// whose step is blocked. For the corner case, x 30 + 4 keeps y 20 to 36, below the wall, so hspeed
// stays; y 20 - 8 = 12 reaches into the wall's y 0 to 16, so vspeed turns from -8 to 8.
TEST_F(QueryWorld, PlainBounceAgainstAWall) {
    Put(1, 0, 40, 0);  // a wall to the right, covering y 0..16
    struct Case {
        float x, y, hspeed, vspeed;
        float expectedH, expectedV;
        const char* what;
    };
    const Case cases[] = {
        {22, 0, 4, 2, -4, 2, "into a vertical wall, free to move vertically: hspeed only"},
        {22, 0, 4, 0, -4, 0, "straight into it"},
        {0, 0, 4, 2, 4, 2, "nothing in the way"},
        {40, 20, 0, -8, 0, 8, "into it from below"},
        {30, 20, 4, -8, 4, 8, "under its corner: free horizontally, not vertically"},
    };
    for (const Case& c : cases) {
        CInstance* self = Put(0, 0, c.x, c.y);
        self->SetHSpeed(c.hspeed);
        self->SetVSpeed(c.vspeed);
        CollisionQuery_MoveBounce(self, false, false);
        EXPECT_NEAR(self->hspeed, c.expectedH, 1e-4) << c.what;
        EXPECT_NEAR(self->vspeed, c.expectedV, 1e-4) << c.what;
        self->instanceFlags |= INSTANCE_DESTROYED;
    }
}

// The advanced bounce looks for free directions to either side of the current one and derives the
// new direction from the two angles. Self starts at x 22 with speed 4: straight on it would cover
// 26 to 42 and hit the wall, while at 60 degrees it advances only 4 * 0.5 = 2 and ends exactly at
// 40, touching but free.
TEST_F(QueryWorld, AdvancedBounceTurnsAwayFromAWall) {
    CInstance* wall = Put(1, 0, 40, -40);  // a tall wall to the right
    // Stretched to cover y -40 to 120, so that no tried direction can slip past the wall's top or
    // bottom.
    wall->SetImageYScale(10);
    CInstance* self = Put(0, 0, 22, 0);
    self->SetSpeed(4);
    self->SetDirection(0);
    CollisionQuery_MoveBounce(self, true, false);
    // Free at 60 degrees either way: the new direction is -60 + 60 + 180 - 0, straight back.
    EXPECT_NEAR(self->direction, 180, 1e-4);
    // In open space the direction stays.
    CInstance* open = Put(0, 0, 200, 200);
    open->SetSpeed(4);
    open->SetDirection(44);
    CollisionQuery_MoveBounce(open, true, false);
    EXPECT_NEAR(open->direction, 44, 1e-4);
}

// Many instances moving about at random: every query through the index finds what a walk over
// all of them finds.
TEST_F(QueryWorld, IndexQueriesAgreeWithAWalkWhileInstancesMove) {
    // A fixed seed keeps the engine's sequence the same on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0, 600);
    std::vector<CInstance*> crates;
    // Odd entries are oCrate and even ones its child; the query for object 2 below must find both
    // kinds.
    for (int32_t i = 0; i < 200; ++i) crates.push_back(Put(i % 2 ? 2 : 3, 0, place(random), place(random)));
    CInstance* self = Put(0, 0, 0, 0);
    for (int32_t step = 0; step < 300; ++step) {
        for (int32_t k = 0; k < 5; ++k) Move(crates[random() % crates.size()], place(random), place(random));
        // Happens at steps 10, 60, 110 and so on. A destroyed crate stays in the vector and may
        // still be moved, so the query and the walk have to agree on dead instances too.
        if (step % 50 == 10) crates[random() % crates.size()]->instanceFlags |= INSTANCE_DESTROYED;
        const float x = place(random), y = place(random), w = place(random) / 4;
        CollisionHitList hits;
        Command_CollisionRectangle(self, x, y, x + w, y + w, 2, false, false, &hits);
        std::set<CInstance*> expected;
        for (CInstance* c : crates)
            if (Collision_InstanceRectangle(c, x, y, x + w, y + w, false)) expected.insert(c);
        ASSERT_EQ(std::set<CInstance*>(hits.begin(), hits.end()), expected) << step;
        // The set comparison would hide an instance reported twice; equal sizes rule that out.
        ASSERT_EQ(hits.size(), expected.size()) << step;
    }
    ExpectAudit();
}

}  // namespace
}  // namespace collision_queries_test

namespace collision_queries_test {
namespace {

// The index's life: rebuilt once after a mass destruction, unmarked by a rebuild with clearing,
// and never holding deactivated instances after a rebuild.
TEST_F(QueryWorld, MassDestructionRebuildsTheIndexOnce) {
    // The two counts sit on either side of the limit: 250 destroyed instances are taken out of the
    // existing index, 251 cause a rebuild.
    for (int32_t destroyed : {250, 251}) {
        std::vector<CInstance*> crates;
        for (int32_t i = 0; i < 300; ++i) crates.push_back(Put(2, 0, float(i % 30) * 20, float(i / 30) * 20));
        CObjectType* type;
        ASSERT_EQ(CollisionIndex_PrepareFor(2, &type), 1);
        // Empties the queue of boxes waiting for a refresh. The check below reads a queued box as
        // proof of a rebuild, so nothing may be queued beforehand.
        CollisionIndex_UpdateDirty();
        ASSERT_EQ(crates.back()->boxRefreshLink.list, nullptr);
        // Destroys from the front, which keeps the last crate alive as the survivor to inspect.
        for (int32_t i = 0; i < destroyed; ++i) crates[size_t(i)]->instanceFlags |= INSTANCE_DESTROYED;
        room->RemoveDestroyedInstances(false);
        // A rebuilt index queues every survivor's box again (its tree may even take the freed
        // tree's address, so the pointer tells nothing).
        const bool rebuilt = crates.back()->boxRefreshLink.list != nullptr;
        EXPECT_EQ(rebuilt, destroyed > 250) << destroyed;
        // A search over practically the whole plane counts what is still filed: 300 - 250 = 50, or
        // 300 - 251 = 49.
        EXPECT_EQ(CollisionIndex_Get()->Search({-1e9f, -1e9f, 1e9f, 1e9f}, nullptr, nullptr), 300 - destroyed)
            << destroyed;
        ExpectAudit();
        // Clears the room so that the second round again starts from its own 300 crates.
        for (CInstance* c : room->active) c->instanceFlags |= INSTANCE_DESTROYED;
        room->RemoveDestroyedInstances(false);
    }
}

// A rebuild with clearing drops the marks that queries left on objects, so only instances indexed
// for another reason, such as being solid, return to the index.
TEST_F(QueryWorld, ARebuildWithClearingForgetsQueryMarks) {
    CInstance* crate = Put(2, 0, 40, 0);
    CInstance* wall = Put(1, 0, 80, 0);  // solid: always indexed
    CInstance* parked = Put(2, 0, 120, 0);
    CObjectType* type;
    CollisionIndex_PrepareFor(2, &type);
    ASSERT_TRUE(crate->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    // Deactivated after it was indexed, so the rebuild has to leave out an instance that had been
    // filed.
    parked->Deactivate();
    Flush();
    CollisionIndex_Rebuild(true);
    CollisionIndex_UpdateDirty();
    EXPECT_FALSE(type->flags & OBJECT_INDEXED);
    EXPECT_FALSE(crate->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    EXPECT_TRUE(wall->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    EXPECT_FALSE(parked->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    // The next query that names the object indexes it again.
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 30, 0, 50, 10, 2, false, false, nullptr), crate);
    EXPECT_TRUE(crate->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
}

}  // namespace
}  // namespace collision_queries_test

namespace collision_queries_test {
namespace {

// A reset discards the tree while instances live on, so their in-index flags must be cleared too;
// an instance still marked as filed would never be added to the new tree.
TEST_F(QueryWorld, AResetIndexFilesTheInstancesThatLiveOn) {
    CInstance* wall = Put(1, 0, 40, 0);
    // No query has named the wall: being solid is enough for the update to file it.
    CollisionIndex_UpdateDirty();
    ASSERT_TRUE(wall->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    CollisionIndex_Reset();
    EXPECT_FALSE(wall->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    CInstance* self = Put(0, 0, 0, 0);
    EXPECT_FALSE(CollisionQuery_PlaceFree(self, 30, 0));  // the wall is found in the new tree
    EXPECT_TRUE(wall->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    ExpectAudit();
}

}  // namespace
}  // namespace collision_queries_test

// The world's step: sub-steps, write-back, pause, removal of destroyed instances' bodies, the
// category slots, contacts as collision events, and a falling body against the closed form.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Semi-implicit Euler from rest under gravity g: after steps of lengths h[0..n), the drop.
double EulerDrop(double g, std::initializer_list<double> steps) {
    double v = 0, y = 0;
    for (double h : steps) {
        v += g * h;
        y += v * h;
    }
    return y;
}

class WorldStep : public PhysicsWorldTest {};

TEST_F(WorldStep, SubStepsFollowTheUpdateSpeedOverTheFrameRate) {
    struct Case {
        int32_t updateSpeed;
        int32_t frameRate;
        std::initializer_list<double> steps;
    };
    const double h = 1.0 / 60;
    const Case cases[] = {
        {60, 30, {h, h}},                       // two whole steps
        {60, 45, {h, (60.0 / 45 - 1) * h}},     // one whole step and the remainder
        {60, 60, {h}},                          // one
        {30, 60, {0.5 / 30}},                   // half a step of 1/30
        {0, 60, {}},                            // none
    };
    PhysicsObject(0, "oBox", 1, 1);
    Object_Link();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updateSpeed << " at " << c.frameRate);
        CPhysicsWorld* w = MakeWorld(1.0f, 0, 10);
        CInstance* box = Body(0, 0, 0);
        w->updateSpeed = c.updateSpeed;
        w->Update(float(c.frameRate), false);
        EXPECT_NEAR(box->physicsObject->body->GetPosition().y, EulerDrop(10, c.steps), 1e-6);
        delete room->physics;
        room->physics = nullptr;
    }
}

// With one step per frame the body falls as the sum of the steps' speeds: y(n) = g h^2 n(n+1)/2,
// within a step of the continuous 1/2 g t^2.
TEST_F(WorldStep, AFallingBodyFollowsTheClosedForm) {
    MakeWorld(0.1f, 0, 10);
    PhysicsObject(0, "oBall", 4, 1, true);
    Object_Link();
    CInstance* ball = Body(0, 100, 0);
    const double h = 1.0 / 60, g = 10;
    for (int32_t n = 1; n <= 60; ++n) {
        Step();
        const double metres = g * h * h * n * (n + 1) / 2;
        ASSERT_NEAR(ball->y, metres / 0.1, 1e-3 * (1 + metres / 0.1)) << "frame " << n;
        const double t = n * h;
        ASSERT_NEAR(metres, 0.5 * g * t * t, g * h * t);
    }
    EXPECT_FLOAT_EQ(ball->x, 100);
    // The previous position is where the body was before the last step.
    EXPECT_NEAR(ReadReal(ball, "phy_position_yprevious"), g * h * h * 59 * 60 / 2 / 0.1, 1e-2);
}

TEST_F(WorldStep, APausedWorldNeitherStepsNorWritesBack) {
    CPhysicsWorld* w = MakeWorld();
    PhysicsObject(0, "oBox", 8, 1);
    Object_Link();
    CInstance* box = Body(0, 50, 50);
    Call("physics_pause_enable", {Num(1)});
    EXPECT_TRUE(w->paused);
    Step(5);
    EXPECT_FLOAT_EQ(box->y, 50);
    EXPECT_FLOAT_EQ(box->physicsObject->body->GetPosition().y, 5.0f);
    Call("physics_pause_enable", {Num(0)});
    Step();
    EXPECT_GT(box->y, 50);
}

TEST_F(WorldStep, AnInstanceAtRestKeepsItsPositionExactly) {
    MakeWorld(0.1f, 0, 0);
    PhysicsObject(0, "oBox", 8, 0);
    Object_Link();
    CInstance* box = Body(0, 37, 91);
    Step(3);
    EXPECT_EQ(box->x, box->physicsObject->body->GetPosition().x / 0.1f);
    EXPECT_EQ(box->y, box->physicsObject->body->GetPosition().y / 0.1f);
}

TEST_F(WorldStep, ADestroyedInstanceLosesItsBodyBeforeTheNextStep) {
    CPhysicsWorld* w = MakeWorld();
    PhysicsObject(0, "oBox", 8, 1);
    Object_Link();
    CInstance* box = Body(0, 50, 50);
    EXPECT_EQ(w->world->GetBodyCount(), 1);
    box->instanceFlags |= INSTANCE_DESTROYED;
    Step();
    EXPECT_EQ(box->physicsObject, nullptr);
    EXPECT_EQ(w->world->GetBodyCount(), 0);
    box->instanceFlags &= ~uint32_t(INSTANCE_DESTROYED);
}

// A persistent instance carried out of its room keeps its body in that room's world; when the
// world goes with its room, the instance loses the body instead of keeping a dangling one.
TEST_F(WorldStep, AWorldThatGoesTakesTheBodiesOfInstancesCarriedOutOfItsRoom) {
    MakeWorld();
    PhysicsObject(0, "oBox", 8, 1);
    Object_Link();
    CInstance* box = Body(0, 50, 50);
    room->TakeOutInstance(box);
    delete room->physics;
    room->physics = nullptr;
    EXPECT_EQ(box->physicsObject, nullptr);
    room->AddInstance(box);
}

// The category slots: partners from the collision pairs, parents sharing a slot when they have
// as many partners, and the table's end.
TEST_F(WorldStep, CategorySlotsFollowTheCollisionPairs) {
    CPhysicsWorld* w = MakeWorld();
    // 0 collides with 1; 2 (a child of 0) collides with 1 too: it shares 0's slot; 3 has none.
    Object(0, "oWall", {{EVENT_COLLISION, 1}});
    Object(1, "oBall", {});
    Object(2, "oBrick", {{EVENT_COLLISION, 1}}, 0);
    Object(3, "oLone", {});
    LinkObjects();
    const int32_t wall = w->AssignCollisionCategory(0);
    const int32_t ball = w->AssignCollisionCategory(1);
    EXPECT_EQ(w->AssignCollisionCategory(2), wall);
    EXPECT_EQ(w->AssignCollisionCategory(3), -1);
    ASSERT_GE(wall, 0);
    ASSERT_GE(ball, 0);
    EXPECT_NE(w->slots[wall].mask & w->slots[ball].category, 0u);
    EXPECT_NE(w->slots[ball].mask & w->slots[wall].category, 0u);
}

TEST_F(WorldStep, TheThirtyThirdCategoryIsRefused) {
    CPhysicsWorld* w = MakeWorld();
    // 33 objects, each colliding with object 0 only through its own event, none sharing a parent.
    for (int32_t i = 0; i < 34; ++i) Object(i, ("o" + std::to_string(i)).c_str(), {{EVENT_COLLISION, 0}});
    LinkObjects();
    for (int32_t i = 0; i < 32; ++i) ASSERT_GE(w->AssignCollisionCategory(i), 0) << i;
    EXPECT_EQ(ErrorOf([&] { w->AssignCollisionCategory(32); }),
              "Unable to assign a collision category for object o32.\nConsider using parenting to reduce collision "
              "overheads where possible.");
}

// Two boxes resting on a floor, each with a collision event with the floor: every frame each
// pair sends A's event then B's, and the contact's points are readable while they run.
TEST_F(WorldStep, RestingContactsSendCollisionEventsBothWays) {
    MakeWorld(0.1f, 0, 10);
    PhysicsObject(0, "oFloor", 16, 0, false, {{EVENT_COLLISION, 1}});
    PhysicsObject(1, "oCrate", 8, 1, false, {{EVENT_COLLISION, 0}});
    LinkObjects();
    CInstance* floor = Body(0, 100, 100);
    CInstance* crate = Body(1, 100, 80);
    std::vector<double> points, contactY;
    EventActions()[{1, EVENT_COLLISION, 0}] = [&](CInstance* self) {
        points.push_back(ReadReal(self, "phy_collision_points"));
        contactY.push_back(ReadReal(self, "phy_collision_y", 0));
    };
    Step(30);
    Log().clear();
    points.clear(), contactY.clear();
    Step();
    const std::string a = "event4.1 oFloor " + std::to_string(floor->id);
    const std::string b = "event4.0 oCrate " + std::to_string(crate->id);
    std::vector<std::string> expected;
    if (Events().size() == 2 && Events()[0] == b) expected = {b, a};  // Box2D's own order of the pair
    else expected = {a, b};
    EXPECT_EQ(Events(), expected);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], 2);
    // The crate rests on the floor's top edge (y 84 in pixels, within the skin).
    EXPECT_NEAR(contactY[0], 84, 0.5);
    // Outside an event there is no contact.
    EXPECT_EQ(ReadReal(crate, "phy_collision_points"), 0);
}

// One record stands for one fixture pair: a body with two fixtures on the floor sends two pairs
// of events a frame.
TEST_F(WorldStep, EachTouchingFixturePairSendsItsOwnEvents) {
    MakeWorld(0.1f, 0, 10);
    PhysicsObject(0, "oFloor", 64, 0, false, {{EVENT_COLLISION, 1}});
    Object(1, "oSled", {{EVENT_COLLISION, 0}});
    LinkObjects();
    Body(0, 100, 100);
    CInstance* sled = Make(1, 100, 27);
    const double f = Number("physics_fixture_create", {});
    Call("physics_fixture_set_box_shape", {Num(f), Num(8), Num(8)});
    Call("physics_fixture_set_density", {Num(f), Num(1)});
    EXPECT_EQ(Number("physics_fixture_bind_ext", {Num(f), Num(-1), Num(-20), Num(0)}, sled), 0);
    EXPECT_EQ(Number("physics_fixture_bind_ext", {Num(f), Num(-1), Num(20), Num(0)}, sled), 1);
    Step(15);
    int32_t floorEvents = 0, sledEvents = 0;
    EventActions()[{0, EVENT_COLLISION, 1}] = [&](CInstance*) { ++floorEvents; };
    EventActions()[{1, EVENT_COLLISION, 0}] = [&](CInstance*) { ++sledEvents; };
    Step();
    EXPECT_EQ(floorEvents, 2);
    EXPECT_EQ(sledEvents, 2);
}

// A sensor records its contact when the overlap begins and not while it lasts.
TEST_F(WorldStep, ASensorRecordsOnlyTheBeginningOfAnOverlap) {
    MakeWorld(0.1f, 0, 0);
    CObjectType* zone = PhysicsObject(0, "oZone", 16, 0, false, {{EVENT_COLLISION, 1}});
    zone->sensor = true;
    PhysicsObject(1, "oBall", 4, 1, true, {{EVENT_COLLISION, 0}});
    LinkObjects();
    Body(0, 100, 100);
    CInstance* ball = Body(1, 60, 100);
    Write(ball, "phy_linear_velocity_x", 600);  // pixels per second: into the zone in a few frames
    int32_t events = 0;
    EventActions()[{1, EVENT_COLLISION, 0}] = [&](CInstance*) { ++events; };
    for (int32_t i = 0; i < 10; ++i) Step();
    EXPECT_EQ(events, 1);
}

// Removing a fixture inside a collision event drops the events of the contacts not yet sent.
TEST_F(WorldStep, AFixtureRemovedInAnEventDropsItsPendingContacts) {
    MakeWorld(0.1f, 0, 10);
    PhysicsObject(0, "oFloor", 64, 0, false, {{EVENT_COLLISION, 1}});
    PhysicsObject(1, "oCrate", 8, 1, false, {{EVENT_COLLISION, 0}});
    LinkObjects();
    CInstance* floor = Body(0, 100, 100);
    // Just above the floor's top (y 36); settled within a few frames, well before they sleep.
    Body(1, 70, 27);
    Body(1, 130, 27);
    Step(15);
    int32_t crateEvents = 0;
    EventActions()[{1, EVENT_COLLISION, 0}] = [&](CInstance*) {
        ++crateEvents;
        Call("physics_remove_fixture", {Num(floor->id), Num(0)});
    };
    Step();
    EXPECT_EQ(crateEvents, 1);
}

}  // namespace
}  // namespace physics_test

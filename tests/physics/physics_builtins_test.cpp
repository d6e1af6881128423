// The physics_* built-ins: their messages, fixtures and binding, bodies, joints and the body an
// instance of a physics object gets.
#include <gtest/gtest.h>

#include "runner/instance/instance_commands.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class Builtins : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        Object(0, "oThing", {});
        Object(1, "oOther", {});
        LinkObjects();
        self = Make(0, 100, 100);
    }
    // A fixture record: a box of half size h pixels with the density.
    int32_t BoxFixture(double h, double density) {
        const double f = Number("physics_fixture_create", {});
        Call("physics_fixture_set_box_shape", {Num(f), Num(h), Num(h)});
        Call("physics_fixture_set_density", {Num(f), Num(density)});
        return int32_t(f);
    }
    CInstance* self = nullptr;
};

constexpr char kNoWorld[] = "The current room does not have a physics world representation";

TEST_F(Builtins, WithoutAWorldEachRefusesWithItsMessage) {
    struct Case {
        const char* name;
        std::vector<double> args;
        std::string message;
    };
    const double f = Number("physics_fixture_create", {});
    const Case cases[] = {
        {"physics_world_gravity", {0, 10}, kNoWorld},
        {"physics_pause_enable", {1}, std::string("physics_pause_enable() ") + kNoWorld},
        {"physics_particle_count", {}, std::string("physics_particle_count() ") + kNoWorld},
        {"physics_particle_draw", {1, 0, 0, 0}, std::string("physics_particles_draw() ") + kNoWorld},
        {"physics_particle_get_max_count", {}, std::string("physics_particle_max_count() ") + kNoWorld},
        {"physics_fixture_set_circle_shape", {f, 8}, kNoWorld},  // the record needs none, the scale does
        {"physics_fixture_bind", {f, -1}, "Cannot bind a fixture if no physics world exists for the current room"},
        {"physics_remove_fixture", {-1, 0}, "Cannot bind a fixture if no physics world exists for the current room"},
        {"physics_fixture_set_density", {9999, 1}, "The physics fixture does not exist"},
        {"physics_apply_force", {0, 0, 1, 1}, "The instance does not have an associated physics representation"},
        {"physics_joint_get_value", {9999, 0}, "A joint does not exist"},
        {"physics_joint_revolute_create", {-3, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Unable to find instance: -3"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double v : c.args) args.push_back(Num(v));
        EXPECT_EQ(Error(c.name, args, self), c.message) << c.name;
    }
    // With no room at all the world cannot be made.
    Room_SetCurrent(-1, nullptr);
    EXPECT_EQ(Error("physics_world_create", {Num(0.1)}), "No room is available to create a physics world for");
    Room_SetCurrent(0, room);
}

TEST_F(Builtins, WorldCreateMakesOneWorldAndThenOnlyRescalesIt) {
    Call("physics_world_create", {Num(0.1)});
    CPhysicsWorld* w = room->physics;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->updateSpeed, 60);  // the room's speed
    EXPECT_FLOAT_EQ(w->scale, 0.1f);
    Call("physics_world_create", {Num(0.05)});
    EXPECT_EQ(room->physics, w);
    EXPECT_FLOAT_EQ(w->scale, 0.05f);
    Call("physics_world_update_iterations", {Num(4)});
    Call("physics_world_update_speed", {Num(120)});
    EXPECT_EQ(w->iterations, 4);
    EXPECT_EQ(w->updateSpeed, 120);
}

TEST_F(Builtins, BindingGivesEachInstanceItsBodyAndAddsFixturesToIt) {
    MakeWorld();
    CInstance* b = Make(0, 200, 100);
    CInstance* c = Make(1, 300, 100);
    const int32_t still = BoxFixture(8, 0);
    // All three instances of every object: each gets its own static body; the id is the last's.
    EXPECT_EQ(Number("physics_fixture_bind", {Num(still), Num(-3)}, self), 0);
    for (CInstance* i : {self, b, c}) {
        ASSERT_NE(i->physicsObject, nullptr);
        EXPECT_EQ(i->physicsObject->body->GetType(), b2_staticBody);
    }
    EXPECT_NE(self->physicsObject->body, b->physicsObject->body);
    // A second record with density: fixture 1 on the same body, which becomes dynamic.
    const int32_t heavy = BoxFixture(4, 1);
    EXPECT_EQ(Number("physics_fixture_bind", {Num(heavy), Num(-1)}, self), 1);
    EXPECT_EQ(self->physicsObject->body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(float(Number("physics_get_density", {Num(1)}, self)), 1.0f);
    EXPECT_EQ(Number("physics_get_density", {Num(7)}, self), 0);
    // Deleting the record leaves the bound fixtures.
    Call("physics_fixture_delete", {Num(heavy)});
    EXPECT_EQ(self->physicsObject->fixtures.size(), 2u);
    // Target other binds to the event's other instance.
    MakeWorld();
    CInstance* d = Make(1, 400, 100);
    EXPECT_EQ(Number("physics_fixture_bind", {Num(still), Num(-2)}, self, d), 0);
    EXPECT_NE(d->physicsObject, nullptr);
    // Removing a fixture by id.
    EXPECT_EQ(Number("physics_remove_fixture", {Num(self->id), Num(0)}), 1);
    EXPECT_EQ(Number("physics_remove_fixture", {Num(self->id), Num(0)}), 0);
}

TEST_F(Builtins, PolygonPointsAreCheckedAsTheyCome) {
    MakeWorld(1.0f);
    const double f = Number("physics_fixture_create", {});
    EXPECT_EQ(Error("physics_fixture_add_point", {Num(f), Num(0), Num(0)}),
              "physics_fixture_add_point called without shape having been set");
    Call("physics_fixture_set_polygon_shape", {Num(f)});
    // Anticlockwise on screen: refused at the third point.
    Call("physics_fixture_add_point", {Num(f), Num(0), Num(0)});
    Call("physics_fixture_add_point", {Num(f), Num(0), Num(10)});
    EXPECT_EQ(Error("physics_fixture_add_point", {Num(f), Num(10), Num(10)}),
              "ERROR: The polygon shape for fixture " + std::to_string(int(f)) + " is concave or ordered anti-clockwise");
    // A new polygon starts with no points; eight clockwise points are taken and a ninth refused.
    Call("physics_fixture_set_polygon_shape", {Num(f)});
    for (int i = 0; i < 8; ++i) {
        const double a = i * 2 * 3.14159265 / 8;
        EXPECT_EQ(Error("physics_fixture_add_point", {Num(f), Num(10 * std::cos(a)), Num(10 * std::sin(a))}), "") << i;
    }
    EXPECT_EQ(Error("physics_fixture_add_point", {Num(f), Num(1), Num(1)}),
              "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
    // Too few points at bind.
    Call("physics_fixture_set_polygon_shape", {Num(f)});
    Call("physics_fixture_add_point", {Num(f), Num(0), Num(0)});
    EXPECT_EQ(Error("physics_fixture_bind", {Num(f), Num(-1)}, self), "Too few vertices in polygon shape fixture for oThing");
    const double empty = Number("physics_fixture_create", {});
    EXPECT_EQ(Error("physics_fixture_bind", {Num(empty), Num(-1)}, self), "No fixture shape data present for oThing\n");
}

TEST_F(Builtins, ForcesImpulsesAndOverlap) {
    MakeWorld(0.1f, 0, 0);
    Call("physics_fixture_bind", {Num(BoxFixture(8, 1)), Num(-1)}, self);
    const b2Body* body = self->physicsObject->body;
    // An impulse through the centre changes only the velocity: impulse / mass.
    const float mass = body->GetMass();
    Call("physics_apply_impulse", {Num(100), Num(100), Num(2), Num(0)}, self);
    EXPECT_NEAR(body->GetLinearVelocity().x, 2 / mass, 1e-4);
    EXPECT_NEAR(body->GetAngularVelocity(), 0, 1e-6);
    // Overlap of self placed at a point against another body.
    CInstance* b = Make(1, 200, 100);
    Call("physics_fixture_bind", {Num(BoxFixture(8, 0)), Num(-1)}, b);
    EXPECT_EQ(Number("physics_test_overlap", {Num(195), Num(100), Num(0), Num(b->id)}, self), 1);
    EXPECT_EQ(Number("physics_test_overlap", {Num(150), Num(100), Num(0), Num(b->id)}, self), 0);
    EXPECT_EQ(Number("physics_test_overlap", {Num(100), Num(100), Num(0), Num(-1)}, self), 1);  // self against itself
}

// --- joints ---

TEST_F(Builtins, JointsKeepTheirIdsAndValues) {
    MakeWorld(0.1f);
    CInstance* b = Make(1, 200, 100);
    const int32_t f = BoxFixture(8, 1);
    Call("physics_fixture_bind", {Num(f), Num(-3)});
    // An object index names its first instance.
    const double distance =
        Number("physics_joint_distance_create", {Num(0), Num(b->id), Num(100), Num(100), Num(200), Num(100), Num(0)});
    EXPECT_GE(distance, 1);
    EXPECT_NEAR(Number("physics_joint_get_value", {Num(distance), Num(15)}), 100, 1e-3);
    Call("physics_joint_set_value", {Num(distance), Num(15), Num(2)});
    EXPECT_NEAR(Number("physics_joint_get_value", {Num(distance), Num(15)}), 2 / 0.1, 1e-3);
    const double revolute = Number("physics_joint_revolute_create", {Num(-1), Num(b->id), Num(150), Num(100), Num(-45),
                                                                       Num(45), Num(1), Num(0), Num(0), Num(0), Num(0)},
                                   self);
    EXPECT_EQ(revolute, distance + 1);
    EXPECT_NEAR(Number("physics_joint_get_value", {Num(revolute), Num(20)}), 45, 1e-3);
    EXPECT_EQ(Number("physics_joint_get_value", {Num(revolute), Num(21)}), 1);
    // A gear needs revolute or prismatic joints.
    EXPECT_EQ(Number("physics_joint_gear_create", {Num(-1), Num(b->id), Num(revolute), Num(distance), Num(1)}, self), -1);
    EXPECT_EQ(Error("physics_joint_gear_create", {Num(-1), Num(b->id), Num(revolute), Num(9999), Num(1)}, self),
              "A joint does not exist");
    // The rope keeps its maximum length.
    const double rope = Number("physics_joint_rope_create",
                               {Num(-1), Num(b->id), Num(100), Num(100), Num(200), Num(100), Num(150), Num(0)}, self);
    EXPECT_NEAR(Number("physics_joint_get_value", {Num(rope), Num(22)}), 150, 1e-3);
    // An instance without a body names the creator.
    CInstance* bare = Make(1, 0, 0);
    EXPECT_EQ(Error("physics_joint_rope_create", {Num(-1), Num(bare->id), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)}, self),
              "physics_rope_distance_create: An instance does not have an associated physics representation");
    // Losing the body deletes its joints.
    Physics_RemoveInstanceBody(b);
    EXPECT_EQ(PhysicsJoint_FindById(int32_t(distance)), nullptr);
    EXPECT_EQ(PhysicsJoint_FindById(int32_t(rope)), nullptr);
    EXPECT_EQ(Error("physics_joint_get_value", {Num(revolute), Num(0)}), "A joint does not exist");
}

// --- the body of an instance of a physics object ---

TEST_F(Builtins, AnInstanceTakesItsBodyFromItsObject) {
    CPhysicsWorld* w = MakeWorld(1.0f);
    // A triangle: mirrored instances add the points in reverse, so the winding stays right.
    CObjectType* tri = PhysicsObject(2, "oTri", 0, 1);
    tri->shape = 2;
    tri->shapePoints = {0, -10, 10, 10, -10, 10};
    CInstance* mirrored = Make(2, 100, 100);
    mirrored->spriteIndex = sprite;
    mirrored->SetImageXScale(-1);
    EXPECT_EQ(ErrorOf([&] { Physics_CreateInstanceBody(mirrored, room); }), "");
    ASSERT_NE(mirrored->physicsObject, nullptr);
    const auto* shape = static_cast<const b2PolygonShape*>(mirrored->physicsObject->body->GetFixtureList()->GetShape());
    EXPECT_EQ(shape->m_count, 3);
    // Circles need equal scales, within 0.0001.
    PhysicsObject(3, "oBall", 5, 1, true);
    CInstance* near = Make(3, 0, 0);
    near->spriteIndex = sprite;
    near->SetImageXScale(2), near->SetImageYScale(2.00005f);
    Physics_CreateInstanceBody(near, room);
    ASSERT_NE(near->physicsObject, nullptr);
    EXPECT_FLOAT_EQ(near->physicsObject->body->GetFixtureList()->GetShape()->m_radius, 10);
    CInstance* far = Make(3, 0, 0);
    far->spriteIndex = sprite;
    far->SetImageXScale(2), far->SetImageYScale(2.001f);
    EXPECT_EQ(ErrorOf([&] { Physics_CreateInstanceBody(far, room); }),
              "Image scale for physics object using circle collision should not vary across axes: oBall\n");
    EXPECT_EQ(far->physicsObject, nullptr);
    // No vertices: a console line and no body.
    CObjectType* empty = PhysicsObject(4, "oEmpty", 0, 1);
    empty->shapePoints.clear();
    CInstance* none = Make(4, 0, 0);
    none->spriteIndex = sprite;
    ConsoleText().clear();
    Physics_CreateInstanceBody(none, room);
    EXPECT_EQ(none->physicsObject, nullptr);
    EXPECT_NE(ConsoleText().find("Physics data with no vertices found, ignoring\n"), std::string::npos);
    // Every record made on the way is gone.
    EXPECT_EQ(PhysicsFixture_FindById(1), nullptr);
    (void)w;
}

TEST_F(Builtins, WithoutAWorldAPhysicsObjectGetsNoBodyAndNoMessage) {
    PhysicsObject(2, "oCrate", 8, 1);
    ConsoleText().clear();
    CInstance* crate = Make(2, 0, 0);
    crate->spriteIndex = sprite;
    EXPECT_EQ(ErrorOf([&] { Physics_CreateInstanceBody(crate, room); }), "");
    EXPECT_EQ(crate->physicsObject, nullptr);
    EXPECT_EQ(ConsoleText(), "");
}

// instance_create in a room with a world runs the same path.
TEST_F(Builtins, InstanceCreateGivesThePhysicsObjectItsBody) {
    MakeWorld(0.1f);
    PhysicsObject(2, "oCrate", 8, 1);
    CInstance* crate = Command_InstanceCreateDepth(2, 50, 60, 0, nullptr, nullptr);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->physicsObject, nullptr);
    EXPECT_NEAR(crate->physicsObject->body->GetPosition().x, 5.0f, 1e-6);
    EXPECT_NEAR(crate->physicsObject->body->GetPosition().y, 6.0f, 1e-6);
}

}  // namespace
}  // namespace physics_test

// The phy_* variables on a body: units, flags, the static body that a speed makes kinematic.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Checks the phy_* variables in both directions against the Box2D body behind one instance: a
// value is set on one side and read on the other, so the unit conversion shows. SetUp leaves self
// with neither a world nor a body. Each test makes its own world, and calls Bind after that if it
// needs a body.
class Variables : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        Object(0, "oThing", {});
        LinkObjects();
        self = Make(0, 0, 0);
    }
    // Gives self a body from a circle of radius 4 pixels, so a world must exist first. The density
    // picks the body type: 0 makes it static, 1 makes it dynamic.
    b2Body* Bind(double density) {
        const double f = Number("physics_fixture_create", {});
        Call("physics_fixture_set_circle_shape", {Num(f), Num(4)});
        Call("physics_fixture_set_density", {Num(f), Num(density)});
        Call("physics_fixture_bind", {Num(f), Num(-1)}, self);
        return self->physicsObject->body;
    }
    CInstance* self = nullptr;
};

TEST_F(Variables, PositionsVelocitiesAndAnglesAreInPixelsStepsAndDegrees) {
    MakeWorld(0.1f, 0, 0);
    b2Body* body = Bind(1);
    // Box2D holds metres and radians: 5 m / 0.1 m per pixel reads as 50 pixels, and pi / 2 as 90
    // degrees with the sign kept.
    body->SetTransform(b2Vec2(5, 2), kPhysicsPi / 2);
    EXPECT_NEAR(ReadReal(self, "phy_position_x"), 50, 1e-4);
    EXPECT_NEAR(ReadReal(self, "phy_rotation"), 90, 1e-4);
    // Asleep first, so that IsAwake below proves the write woke the body.
    body->SetAwake(false);
    Write(self, "phy_position_x", 100);
    EXPECT_NEAR(body->GetPosition().x, 10, 1e-5);
    EXPECT_TRUE(body->IsAwake());
    Write(self, "phy_rotation", 180);
    EXPECT_FLOAT_EQ(body->GetAngle(), kPhysicsPi);
    // 6 m/s at 0.1 m per pixel and 60 steps a second: 60 pixels a second, one pixel a step.
    body->SetLinearVelocity(b2Vec2(6, 0));
    EXPECT_NEAR(ReadReal(self, "phy_speed_x"), 1, 1e-5);
    EXPECT_NEAR(ReadReal(self, "phy_linear_velocity_x"), 60, 1e-4);
    EXPECT_NEAR(ReadReal(self, "phy_speed"), 1, 1e-5);
    // Pixels per step back to metres per second: 2 * 0.1 * 60 = 12.
    Write(self, "phy_speed_y", 2);
    EXPECT_NEAR(body->GetLinearVelocity().y, 12, 1e-4);
    Write(self, "phy_angular_velocity", 90);
    EXPECT_NEAR(ReadReal(self, "phy_angular_velocity"), 90, 1e-3);
    EXPECT_NEAR(ReadReal(self, "phy_mass"), body->GetMass(), 1e-6);
    EXPECT_EQ(ReadReal(self, "phy_dynamic"), 1);
}

TEST_F(Variables, FlagsAreSetAboveOneHalf) {
    MakeWorld();
    b2Body* body = Bind(1);
    Write(self, "phy_bullet", 0.51);
    EXPECT_TRUE(body->IsBullet());
    EXPECT_EQ(ReadReal(self, "phy_bullet"), 1);
    // The threshold is strict: exactly 0.5 turns the flag off.
    Write(self, "phy_bullet", 0.5);
    EXPECT_FALSE(body->IsBullet());
    Write(self, "phy_fixed_rotation", 1);
    EXPECT_TRUE(body->IsFixedRotation());
    Write(self, "phy_active", 0);
    EXPECT_FALSE(body->IsEnabled());
    body->SetAwake(false);
    EXPECT_EQ(ReadReal(self, "phy_sleeping"), 1);
}

TEST_F(Variables, ASpeedOnAStaticBodyMakesItKinematic) {
    MakeWorld();
    b2Body* body = Bind(0);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    // Box2D ignores a velocity set on a static body, so the type has to change before the speed of
    // 12 m/s can hold.
    Write(self, "phy_speed_x", 2);
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    EXPECT_EQ(ReadReal(self, "phy_kinematic"), 1);
    EXPECT_NEAR(body->GetLinearVelocity().x, 2 * 0.1 * 60, 1e-4);
}

TEST_F(Variables, WithoutAWorldOrABody) {
    EXPECT_EQ(Read(self, "phy_mass").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(ErrorOf([&] { Write(self, "phy_position_x", 10); }),
              "Can not set any physics properties as physics has not been in this room.");
    // Now there is a world but still no body: reads stay quiet, while a write raises a different
    // error, naming the object.
    MakeWorld();
    EXPECT_EQ(ReadReal(self, "phy_collision_points"), 0);
    EXPECT_EQ(Read(self, "phy_position_x").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(ErrorOf([&] { Write(self, "phy_active", 1); }),
              "Can not set the physics property for object \"oThing\", as physics have not been enabled for this "
              "object.");
    // A negative index is an error even with no contact to read.
    EXPECT_EQ(ErrorOf([&] { Read(self, "phy_col_normal_y", -1); }), "Invalid index passed to phy_col_normal_y -1");
}

}  // namespace
}  // namespace physics_test

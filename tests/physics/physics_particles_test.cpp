// Soft-body particles through their built-ins: creation, regions, groups and their handles,
// readers into buffers, and a group poured into a box staying in it.
#include <gtest/gtest.h>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_list.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class Particles : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        Object(0, "oThing", {});
        LinkObjects();
        world = MakeWorld(0.1f, 0, 10);
    }
    double Particle(double x, double y, double category = 0) {
        return Number("physics_particle_create",
                      {Num(0), Num(x), Num(y), Num(0), Num(0), Num(0x0000FF), Num(1), Num(category)});
    }
    // A group of the pending definition's flags at (x, y), turned by angle degrees.
    void Begin(double x, double y, double angle = 0, double groupFlags = 0) {
        Call("physics_particle_group_begin", {Num(0), Num(groupFlags), Num(x), Num(y), Num(angle), Num(0), Num(0), Num(0),
                                              Num(0x00FF00), Num(1), Num(1), Num(0)});
    }
    CPhysicsWorld* world = nullptr;
};

TEST_F(Particles, SingleParticlesAndRegions) {
    EXPECT_EQ(Particle(10, 10), 0);
    EXPECT_EQ(Particle(20, 10, 7), 1);
    EXPECT_EQ(Particle(100, 100, 7), 2);
    EXPECT_EQ(Number("physics_particle_count", {}), 3);
    // Category 0 changes every particle's flags; another only its own.
    Call("physics_particle_set_category_flags", {Num(0), Num(4)});
    for (uint32_t f : world->Particles().Flags()) EXPECT_EQ(f, 4u);
    Call("physics_particle_set_category_flags", {Num(7), Num(0)});
    EXPECT_EQ(world->Particles().Flags(), (std::vector<uint32_t>{4, 0, 0}));
    Call("physics_particle_delete_region_circle", {Num(15), Num(10), Num(6)});
    EXPECT_EQ(Number("physics_particle_count", {}), 1);
    // A single deletion waits for the next step.
    Call("physics_particle_delete", {Num(0)});
    EXPECT_EQ(Number("physics_particle_count", {}), 1);
    Step();
    EXPECT_EQ(Number("physics_particle_count", {}), 0);
    // A region polygon from a list of coordinates; an unknown list is an error.
    EXPECT_EQ(Error("physics_particle_delete_region_poly", {Num(9999)}), "Data structure with index does not exist.");
}

TEST_F(Particles, ReadersWriteTheSelectedFieldsAndLeaveThePosition) {
    Particle(10, 20);
    Particle(30, 40);
    Particle(50, 60);
    const int32_t buffer = Buffer_Create(64, 0, 1);
    ByteBuffer* b = Buffer_Get(buffer);
    b->position = 4;
    Call("physics_particle_get_data", {Num(buffer), Num(2)});
    EXPECT_EQ(b->position, 4);
    float xy[6];
    std::memcpy(xy, b->data + 4, sizeof xy);
    EXPECT_EQ(std::vector<float>(xy, xy + 6), (std::vector<float>{10, 20, 30, 40, 50, 60}));
    // One particle's colour is alpha, red, green, blue from the top byte down.
    Call("physics_particle_get_data_particle", {Num(1), Num(buffer), Num(8)});
    uint32_t colour;
    std::memcpy(&colour, b->data + 4, 4);
    EXPECT_EQ(colour, 0xFFFF0000u);
    EXPECT_EQ(Error("physics_particle_get_data", {Num(9999), Num(2)}), "Illegal Buffer Index");
    Buffer_Free(buffer);
}

TEST_F(Particles, GroupsTakeTheFirstFreeHandle) {
    Call("physics_particle_set_radius", {Num(2)});
    Call("physics_particle_group_box", {Num(20), Num(20)});
    Begin(100, 100, 30);
    EXPECT_EQ(Number("physics_particle_group_end", {}), 0);
    // The pending shape stays for the next group.
    EXPECT_EQ(Number("physics_particle_group_end", {}), 1);
    EXPECT_EQ(Number("physics_particle_group_end", {}), 2);
    Call("physics_particle_group_delete", {Num(1)});
    EXPECT_EQ(Number("physics_particle_group_end", {}), 1);
    EXPECT_NEAR(Number("physics_particle_group_get_angle", {Num(0)}), -30, 1e-4);
    EXPECT_NEAR(Number("physics_particle_group_get_x", {Num(0)}), 100, 1e-4);
    const double count = Number("physics_particle_group_count", {Num(0)});
    EXPECT_GT(count, 10);
    EXPECT_EQ(Number("physics_particle_group_count", {Num(77)}), 0);
    // Joining moves the second's particles into the first.
    Call("physics_particle_group_join", {Num(0), Num(2)});
    EXPECT_EQ(Number("physics_particle_group_count", {Num(0)}), 2 * count);
    EXPECT_EQ(Number("physics_particle_group_count", {Num(2)}), 0);
}

TEST_F(Particles, ABoxOfHalfWidthZeroIsOnePixelWide) {
    Call("physics_particle_set_radius", {Num(1)});
    Call("physics_particle_group_box", {Num(0), Num(20)});
    Begin(100, 100);
    const double group = Number("physics_particle_group_end", {});
    // Half width 1 pixel with particles 1.5 pixels apart: a single column.
    EXPECT_EQ(Number("physics_particle_group_count", {Num(group)}), 27);
    EXPECT_NEAR(Number("physics_particle_get_radius", {}), 1, 1e-5);
}

// A block of liquid poured into an open box: after two seconds every particle is inside.
TEST_F(Particles, APouredGroupStaysInItsBox) {
    const double f = Number("physics_fixture_create", {});
    Call("physics_fixture_set_chain_shape", {Num(f), Num(0)});
    for (auto [x, y] : {std::pair{-60, -80}, {-60, 60}, {60, 60}, {60, -80}})
        Call("physics_fixture_add_point", {Num(f), Num(x), Num(y)});
    CInstance* box = Make(0, 200, 200);
    Call("physics_fixture_bind", {Num(f), Num(-1)}, box);
    Call("physics_particle_set_radius", {Num(3)});
    Call("physics_particle_group_box", {Num(30), Num(30)});
    Begin(200, 160);
    Call("physics_particle_group_end", {});
    const int32_t n = world->Particles().Count();
    ASSERT_GT(n, 50);
    Step(120);
    ASSERT_EQ(world->Particles().Count(), n);
    for (const b2Vec2& p : world->Particles().Positions()) {
        EXPECT_GT(p.x / 0.1f, 140 - 1);
        EXPECT_LT(p.x / 0.1f, 260 + 1);
        EXPECT_LT(p.y / 0.1f, 260 + 1);
    }
}

}  // namespace
}  // namespace physics_test

// Soft-body particles through their built-ins: creation, regions, groups and their handles,
// readers into buffers, and a group poured into a box staying in it.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_list.h"
#include "runner/physics/physics_particles.h"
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


// The kinds, each against plain liquid in the same scene, without gravity, particles 20 pixels
// across: two single particles, or a group set spinning.
class ParticleKinds : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        Object(0, "oThing", {});
        LinkObjects();
        world = MakeWorld(0.1f, 0, 0);
        Call("physics_particle_set_radius", {Num(10)});
    }
    double Particle(uint32_t flags, double x, double vx, double vy = 0, uint32_t colour = 0xFFFFFF) {
        return Number("physics_particle_create",
                      {Num(flags), Num(x), Num(100), Num(vx), Num(vy), Num(colour), Num(1), Num(0)});
    }
    b2Vec2 Position(int32_t i) { return (1 / 0.1f) * world->Particles().Positions()[size_t(i)]; }
    b2Vec2 Velocity(int32_t i) { return (1 / 0.1f) * world->Particles().Velocities()[size_t(i)]; }
    // A 6 x 6 group of the flags at (200, 200) turning at 360 degrees a second; after a second,
    // the farthest particle's distance from the centre over what it was.
    double SpreadOfASpinningGroup(uint32_t flags, uint32_t groupFlags = 0) {
        Call("physics_particle_set_radius", {Num(5)});
        Call("physics_particle_group_box", {Num(20), Num(20)});
        Call("physics_particle_group_begin", {Num(flags), Num(groupFlags), Num(200), Num(200), Num(0), Num(0), Num(0),
                                              Num(360), Num(0xFFFFFF), Num(1), Num(1), Num(0)});
        const double group = Number("physics_particle_group_end", {});
        auto farthest = [&] {
            const b2Vec2 c(float(Number("physics_particle_group_get_centre_x", {Num(group)})),
                           float(Number("physics_particle_group_get_centre_y", {Num(group)})));
            float most = 0;
            for (int32_t i = 0; i < world->Particles().Count(); ++i) most = std::max(most, b2Distance(Position(i), c));
            return double(most);
        };
        const double before = farthest();
        Step(60);
        return farthest() / before;
    }
    // Every particle and group gone, for the next scene.
    void Clear() {
        for (int32_t g = 0; g < 4; ++g) Call("physics_particle_group_delete", {Num(g)});
        Call("physics_particle_delete_region_box", {Num(0), Num(0), Num(1e6), Num(1e6)});
        ASSERT_EQ(world->Particles().Count(), 0);
    }
    CPhysicsWorld* world = nullptr;
};

TEST_F(ParticleKinds, EachPairKindAgainstPlainLiquid) {
    enum Measure { kGap, kRelativeSpeed };
    struct Case {
        const char* kind;
        uint32_t a, b;
        double gap;            // pixels between the two at the start
        double va, vb, vy;     // their speeds along the line, and a sideways speed a has and b has against it
        Measure measure;
        int more;              // +1 the measure ends above plain liquid's, -1 below
    };
    const Case cases[] = {
        {"viscous: shares its neighbour's motion", kParticleViscous, 0, 10, 0, 0, 100, kRelativeSpeed, -1},
        {"powder: pushed apart", kParticlePowder, kParticlePowder, 6, 0, 0, 0, kGap, +1},
        {"tensile: pulled together", kParticleTensile, kParticleTensile, 15, 0, 0, 0, kGap, -1},
        {"static pressure: pushed apart at rest", kParticleStaticPressure, kParticleStaticPressure, 10, 0, 0, 0, kGap, +1},
        {"repulsive: pushes another group's particle", kParticleRepulsive, 0, 10, 0, 0, 0, kGap, +1},
        {"barrier: not passed", kParticleWall | kParticleBarrier, 0, 15, 0, -120, 0, kGap, +1},
        {"reactive: sticks once touching", kParticleReactive, kParticleReactive, 12, -40, 40, 0, kGap, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto run = [&](bool kinds) {
            Clear();
            const double a = Particle(kinds ? c.a : 0, 100, c.va, c.vy);
            const double b = Particle(kinds ? c.b : 0, 100 + c.gap, c.vb, -c.vy);
            Step(30);
            if (c.measure == kRelativeSpeed) return double((Velocity(int32_t(b)) - Velocity(int32_t(a))).Length());
            return double(Position(int32_t(b)).x - Position(int32_t(a)).x);
        };
        const double liquid = run(false), kind = run(true);
        if (c.more > 0)
            EXPECT_GT(kind, liquid + 1);
        else
            EXPECT_LT(kind, liquid - 1);
    }
}

TEST_F(ParticleKinds, ColourMixingBlendsOnlyMixersThatTouch) {
    Particle(kParticleColourMixing, 100, 0, 0, 0x0000FF);
    Particle(kParticleColourMixing, 110, 0, 0, 0xFF0000);
    Particle(0, 300, 0, 0, 0x0000FF);
    Particle(kParticleColourMixing, 310, 0, 0, 0xFF0000);
    Step(20);
    const std::vector<uint32_t>& colours = world->Particles().Colours();
    auto red = [](uint32_t c) { return int32_t(c & 0xFF); };
    EXPECT_NEAR(red(colours[0]), red(colours[1]), 8) << "two mixers meet in the middle";
    EXPECT_EQ(colours[2] & 0xFFFFFF, 0x0000FFu) << "a particle that does not mix keeps its colour";
    EXPECT_EQ(colours[3] & 0xFFFFFF, 0xFF0000u);
}

// Spinning liquid flies apart; springs and an elastic shape hold the group together, as a rigid
// group does.
TEST_F(ParticleKinds, SpringsAndElasticGroupsKeepTheirShapeWhileSpinning) {
    const double liquid = SpreadOfASpinningGroup(0);
    EXPECT_GT(liquid, 1.5);
    const std::pair<const char*, uint32_t> kinds[] = {{"spring", kParticleSpring}, {"elastic", kParticleElastic}};
    for (const auto& [kind, flags] : kinds) {
        SCOPED_TRACE(kind);
        Clear();
        EXPECT_LT(SpreadOfASpinningGroup(flags), 1.2);
    }
}

// A solid group keeps a particle thrown at it out; a plain group lets it in.
TEST_F(ParticleKinds, ASolidGroupKeepsOtherParticlesOut) {
    for (const uint32_t groupFlags : {0u, kParticleGroupSolid}) {
        SCOPED_TRACE(groupFlags);
        Clear();
        Call("physics_particle_set_radius", {Num(5)});
        Call("physics_particle_group_box", {Num(15), Num(15)});
        Call("physics_particle_group_begin", {Num(0), Num(groupFlags), Num(200), Num(100), Num(0), Num(0),
                                              Num(0), Num(0), Num(0xFFFFFF), Num(1), Num(1), Num(0)});
        Call("physics_particle_group_end", {});
        const int32_t thrown = int32_t(Particle(0, 150, 240));
        Step(60);
        // Where it ends from the group's centre (the group gives way as it is hit).
        const double from = Position(thrown).x - Number("physics_particle_group_get_centre_x", {Num(0)});
        if (groupFlags)
            EXPECT_LT(from, -15);
        else
            EXPECT_GT(from, -15);
    }
}

}  // namespace
}  // namespace physics_test

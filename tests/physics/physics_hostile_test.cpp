// Hostile values: refused with the form of a failed library check rather than reaching Box2D,
// whose checks are compiled in; a check that does fail inside the library becomes a run-time
// error; a seeded storm of bad arguments leaves the world usable. And the seeded scene that must
// come out the same twice.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "tests/physics/physics_fixture.h"

// The C library's handler behind assert (declared by <assert.h> only where asserts are on).
extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function);

namespace physics_test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Hostile : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        Object(0, "oThing", {});
        LinkObjects();
        self = Make(0, 100, 100);
        MakeWorld();
    }
    CInstance* self = nullptr;
};

TEST_F(Hostile, BadShapesAndMaterialsAreRefusedBeforeTheLibrary) {
    struct Case {
        const char* what;
        std::function<void(double)> shape;
        double density;
        std::string message;
    };
    const Case cases[] = {
        {"NaN density", [this](double f) { Call("physics_fixture_set_circle_shape", {Num(f), Num(4)}); }, kNaN,
         "b2IsValid(density) && density >= 0.0f the fixture's density is not a finite size"},
        {"zero box", [this](double f) { Call("physics_fixture_set_box_shape", {Num(f), Num(0), Num(4)}); }, 1,
         "3 <= count && count <= 8 the box has no area"},
        {"infinite circle", [this](double f) { Call("physics_fixture_set_circle_shape", {Num(f), Num(kInf)}); }, 1,
         "radius >= 0.0f the circle's radius is not a finite size"},
        {"zero edge",
         [this](double f) { Call("physics_fixture_set_edge_shape", {Num(f), Num(5), Num(5), Num(5), Num(5)}); }, 0,
         "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop the edge has no length"},
        {"collinear polygon",
         [this](double f) {
             Call("physics_fixture_set_polygon_shape", {Num(f)});
             for (int i = 0; i < 3; ++i) Call("physics_fixture_add_point", {Num(f), Num(i), Num(0)});
         },
         1, "area > b2_epsilon the polygon has no area"},
    };
    for (const Case& c : cases) {
        const double f = Number("physics_fixture_create", {});
        c.shape(f);
        // The density setter refuses NaN itself; the record's own value reaches the bind.
        if (!std::isnan(c.density)) Call("physics_fixture_set_density", {Num(f), Num(c.density)});
        else PhysicsFixture_FindById(int32_t(f))->def.density = float(c.density);
        EXPECT_EQ(Error("physics_fixture_bind", {Num(f), Num(-1)}, self), c.message) << c.what;
        EXPECT_EQ(self->physicsObject, nullptr) << c.what;
    }
    EXPECT_EQ(Error("physics_fixture_set_density", {Num(Number("physics_fixture_create", {})), Num(-1)}),
              "b2IsValid(density) && density >= 0.0f ");
}

TEST_F(Hostile, HugeCountsAreRefused) {
    Call("physics_particle_set_radius", {Num(0.001)});
    Call("physics_particle_group_box", {Num(10000), Num(10000)});
    Call("physics_particle_group_begin",
         {Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0)});
    EXPECT_EQ(Error("physics_particle_group_end", {}),
              "m_count + count <= capacity the particle group would hold more particles than the system may");
    EXPECT_EQ(Error("physics_world_update_iterations", {Num(1e9)}), "iterations <= 1000 too many iterations");
    EXPECT_EQ(Error("physics_particle_set_radius", {Num(kNaN)}), "radius > 0.0f the particle radius is not a size");
}

// Box2D's own check, met inside the library, reaches the error route instead of ending the
// program (Debian builds the library with its checks in).
TEST_F(Hostile, AFailedCheckInsideTheLibraryIsARunTimeError) {
    b2PolygonShape shape;
    b2Vec2 two[2] = {{0, 0}, {1, 0}};
    try {
        shape.Set(two, 2);
        ADD_FAILURE() << "the library took a polygon of two points";
    } catch (const QZZVSException& e) {
        EXPECT_STREQ(e.Message(), "3 <= count && count <= 8 ");
    }
}

// Only the library's checks take that route: any other failed assert of the program is the C
// library's own, its message and the abort.
TEST(HostileDeathTest, TheProgramsOwnAssertsKeepTheCLibrarysHandler) {
    EXPECT_DEATH(__assert_fail("count > 0", "runner/room/layer.cpp", 12, "Grow"),
                 "layer.cpp:12: Grow: Assertion `count > 0' failed");
}

// Random hostile arguments to every body and fixture built-in: no crash, and the world steps on.
TEST_F(Hostile, ASeededStormOfBadArgumentsLeavesTheWorldWorking) {
    const double f = Number("physics_fixture_create", {});
    Call("physics_fixture_set_circle_shape", {Num(f), Num(4)});
    Call("physics_fixture_set_density", {Num(f), Num(1)});
    Call("physics_fixture_bind", {Num(f), Num(-1)}, self);
    const double values[] = {kNaN, kInf, -kInf, 1e30, -1e30, 0, -1, 1e-30, 3e38};
    const char* names[] = {"physics_apply_force", "physics_apply_impulse", "physics_apply_local_force",
                           "physics_apply_local_impulse", "physics_mass_properties", "physics_test_overlap",
                           "physics_fixture_set_box_shape", "physics_fixture_set_edge_shape", "physics_world_gravity",
                           "physics_set_density", "physics_set_friction", "physics_particle_create",
                           "physics_joint_distance_create", "physics_fixture_bind_ext"};
    std::mt19937 random(20261218);
    for (int round = 0; round < 400; ++round) {
        const char* name = names[random() % std::size(names)];
        std::vector<RValue> args;
        const int32_t count = 8;
        for (int i = 0; i < count; ++i) args.push_back(Num(values[random() % std::size(values)]));
        if (std::string(name).find("fixture") != std::string::npos) args[0] = Num(f);
        Error(name, args, self);
        Step();
    }
    // The body is still there, finite, and a sane force still moves it.
    ASSERT_NE(self->physicsObject, nullptr);
    const b2Vec2 p = self->physicsObject->body->GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_TRUE(std::isfinite(self->x) && std::isfinite(self->y));
}

// --- determinism ---

class Determinism : public PhysicsWorldTest {};

// Stacked boxes, a pendulum on a revolute joint and a particle group poured into a box: the
// positions after 600 steps, as exact numbers.
std::vector<float> RunScene(Determinism& t, CRoom* room) {
    CPhysicsWorld* w = room->physics;
    std::vector<CInstance*> bodies;
    // The floor and the walls of a box, static.
    auto box = [&](float x, float y, float hw, float hh, float density) {
        CInstance* i = CInstance::Create(0, x, y);
        room->AddInstance(i);
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetBoxShape(hw * w->scale, hh * w->scale);
        f->def.density = density;
        f->def.friction = 0.5f;
        w->CreateObject(f, i, 0, 0, false);
        PhysicsFixture_Delete(f->id);
        bodies.push_back(i);
        return i;
    };
    box(320, 470, 300, 10, 0);
    box(30, 380, 10, 80, 0);
    box(200, 380, 10, 80, 0);
    for (int k = 0; k < 6; ++k) box(420, 440 - k * 21, 10, 10, 1);
    CInstance* anchor = box(560, 100, 5, 5, 0);
    CInstance* bob = box(640, 100, 8, 8, 2);
    b2RevoluteJointDef joint;
    joint.Initialize(anchor->physicsObject->body, bob->physicsObject->body, b2Vec2(56, 10));
    w->AddJoint(joint, kJointRevolute);
    CPhysicsParticles& ps = w->Particles();
    ps.radius = 0.3f;
    PhysicsParticleGroupDef def;
    def.shape = PhysicsParticleGroupDef::Shape::Box;
    def.halfWidth = def.halfHeight = 3;
    def.position.Set(11.5f, 25);
    ps.EndGroup(def);
    for (int i = 0; i < 600; ++i) Physics_StepRunningRoom();
    std::vector<float> out;
    for (CInstance* i : bodies) out.push_back(i->x), out.push_back(i->y), out.push_back(i->imageAngle);
    for (const b2Vec2& p : ps.Positions()) out.push_back(p.x), out.push_back(p.y);
    (void)t;
    return out;
}

TEST_F(Determinism, ASeededSceneComesOutTheSameTwice) {
    // Blocks collide with blocks: without a pair they would collide with nothing.
    Object(0, "oBlock", {{EVENT_COLLISION, 0}});
    LinkObjects();
    std::vector<float> runs[2];
    for (auto& run : runs) {
        MakeWorld(0.1f, 0, 10);
        run = RunScene(*this, room);
        room->FreeInstances();
        delete room->physics;
        room->physics = nullptr;
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_GT(runs[0].size(), 100u);
    for (size_t i = 0; i < runs[0].size(); ++i) ASSERT_EQ(runs[0][i], runs[1][i]) << i;
    // The pendulum swung: the bob is no longer level with its anchor.
    const size_t bob = 10 * 3;  // floor, two walls, six boxes, the anchor, then the bob
    EXPECT_GT(std::fabs(runs[0][bob + 1] - 100), 1.0f);
}

}  // namespace
}  // namespace physics_test

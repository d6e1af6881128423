// The particle simulation step by step from seeded cases: motion, growth, fading and colour over
// a particle's life, deaths and spawns (with the bound on spawn cycles), and emitter timers,
// regions and counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "runner/particle/particle.h"
#include "runner/platform/random.h"
#include "tests/support/script_error.h"

namespace particle_sim_test {

// Drives a particle system through its public functions from a fixed random seed, then reads the
// raw particle records to see what each step did. A test sets up a particle type, creates
// particles directly or through an emitter, runs updates and compares positions, ages, colours or
// counts. SetUp builds one system and one type on freshly initialised global state. That state,
// the service hooks and the random generator are shared by the whole process, so the set-up order
// matters and the tests read records only after the calls that fill them.
class ParticleSim : public ::testing::Test {
protected:
    // Initialisation comes first because the system and type ids made below live in the global
    // tables. The hooks are replaced on each set-up, so a frame time installed by one test does
    // not reach the next. The fixed seed makes the tests with tolerances give the same result on
    // each run.
    void SetUp() override {
        Particle_Init();
        g_ParticleServices = ParticleServices();
        g_ParticleServices.layersInUse = [] { return false; };
        Random_SetSeed(1234);
        system = ParticleSystem_Alloc(true);
        type = ParticleType_Create();
    }
    void TearDown() override { Particle_Init(); }

    ParticleSystem* S() { return ParticleSystem_Get(system); }
    // The particles of the system's first emitter.
    ParticleList& List() { return S()->emitters.at(0)->particles; }
    // This is the first record of the first emitter, whatever its type. Count() should be known to
    // be above zero before the call, since the loops in these tests take the list's count, not the
    // size of records, as the number of live particles.
    Particle& First() { return List().records.at(0); }
    void Update(int n = 1) {
        for (int i = 0; i < n; ++i) ParticleSystem_Update(system);
    }
    int32_t Count() { return ParticleSystem_CountParticles(system); }
    // Sums over the emitters of the system, because particles can be spread over more than one. A
    // comparison adds 1 or 0 to the total.
    int32_t CountOfType(int32_t t) {
        int32_t n = 0;
        for (auto& e : S()->emitters)
            for (int32_t i = 0; i < e->particles.count; ++i) n += e->particles.records[i].type == t;
        return n;
    }

    int32_t system = -1, type = -1;
};

// One row of the life table: setup changes a cleared type, one particle is created at (100, 100),
// and check sees it after the given number of updates. With 0 updates check sees the values as
// they were at creation.
struct LifeCase {
    const char* name;
    std::function<void(int32_t type)> setup;
    int updates;
    std::function<void(const Particle&)> check;
};

TEST_F(ParticleSim, OneParticleOverItsLife) {
    // The cases that set no life rely on a cleared type living 100 updates, so 50 is half life.
    // Colours hold red in the low byte: RGB 10, 20, 30 is 0x1E140A. At age 99 the blend is 49/50
    // of the way from the second colour to the third, giving blue 249.9 and green 5.1, stored as
    // 0xFA and 0x05. At age 25 red is 63.75, stored as 0x40.
    const LifeCase cases[] = {
        {"speed moves it along its direction (90 is up)",
         [](int32_t t) { ParticleType_SetSpeed(t, 2, 2, 0, 0), ParticleType_SetDirection(t, 90, 90, 0, 0); }, 3,
         [](const Particle& p) {
             EXPECT_NEAR(p.x, 100, 1e-4);
             // Screen y grows downwards, so direction 90 lowers it: three steps of 2 take 100 to
             // 94, and the previous position is the 96 of the second step.
             EXPECT_NEAR(p.y, 94, 1e-4);
             EXPECT_NEAR(p.yprevious, 96, 1e-4);
         }},
        {"a falling speed stops at zero",
         [](int32_t t) { ParticleType_SetSpeed(t, 1, 1, -0.6f, 0); }, 3,
         [](const Particle& p) {
             // The speed changes before the move. The first update makes it 0.4 and moves x to
             // 100.4; the second would make it -0.2, so it is held at 0 and x stays. Moving first
             // would have given 101.
             EXPECT_EQ(p.speed, 0);
             EXPECT_NEAR(p.x, 100.4, 1e-4);
         }},
        {"gravity turns a resting particle downwards",
         [](int32_t t) { ParticleType_SetGravity(t, 0.5f, 270); }, 1,
         [](const Particle& p) {
             EXPECT_NEAR(p.direction, 270, 1e-3);
             EXPECT_NEAR(p.speed, 0.5, 1e-6);
             // Gravity is added before the move in the same update, so a resting particle has
             // already moved by 0.5 after one step.
             EXPECT_NEAR(p.y, 100.5, 1e-4);
             EXPECT_NEAR(p.x, 100, 1e-4);
         }},
        {"gravity adds to the motion it meets",
         [](int32_t t) { ParticleType_SetSpeed(t, 1, 1, 0, 0), ParticleType_SetGravity(t, 1, 90); }, 1,
         [](const Particle& p) {
             // (1, 0) + (0, -1) on screen: 45 degrees at sqrt(2).
             EXPECT_NEAR(p.direction, 45, 1e-3);
             EXPECT_NEAR(p.speed, std::sqrt(2.0), 1e-5);
         }},
        {"sizes shrink to zero and no further",
         [](int32_t t) { ParticleType_SetSize(t, 1, 1, -0.4f, 0); }, 3,
         [](const Particle& p) {
             // Three steps of -0.4 from 1 would give -0.2; a negative size is held at 0 on both
             // axes.
             EXPECT_EQ(p.xsize, 0);
             EXPECT_EQ(p.ysize, 0);
         }},
        {"the angle turns by its increase",
         [](int32_t t) { ParticleType_SetOrientation(t, 10, 10, 5, 0, false); }, 4,
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.angle, 30); }},
        {"three alphas: half way at half life",
         [](int32_t t) { ParticleType_SetAlpha3(t, 1, 0.5f, 0); }, 50,
         [](const Particle& p) { EXPECT_NEAR(p.alpha, 0.5, 1e-6); }},
        {"three alphas: a quarter from the end",
         [](int32_t t) { ParticleType_SetAlpha3(t, 1, 0.5f, 0); }, 75,
         [](const Particle& p) { EXPECT_NEAR(p.alpha, 0.25, 1e-6); }},
        {"three colours: the second at half life",
         [](int32_t t) { ParticleType_SetColour3(t, 0x0000FF, 0x00FF00, 0xFF0000); }, 50,
         [](const Particle& p) { EXPECT_EQ(p.colour, 0x00FF00u); }},
        {"three colours: near the third at the end",
         [](int32_t t) { ParticleType_SetColour3(t, 0x0000FF, 0x00FF00, 0xFF0000); }, 99,
         [](const Particle& p) { EXPECT_EQ(p.colour, 0xFA0500u); }},
        {"two colours blend by age",
         [](int32_t t) { ParticleType_SetColour2(t, 0x000000, 0x0000FF); }, 25,
         [](const Particle& p) { EXPECT_EQ(p.colour, 0x000040u); }},
        {"RGB ranges of one value give that colour",
         [](int32_t t) { ParticleType_SetColourRGB(t, 10, 10, 20, 20, 30, 30); }, 0,
         [](const Particle& p) { EXPECT_EQ(p.colour, 0x1E140Au); }},
        {"HSV: pure hue 0 at full saturation and value is red",
         [](int32_t t) { ParticleType_SetColourHSV(t, 0, 0, 255, 255, 255, 255); }, 0,
         [](const Particle& p) { EXPECT_EQ(p.colour, 0x0000FFu); }},
        {"HSV: a third of the way round is green",
         [](int32_t t) { ParticleType_SetColourHSV(t, 85, 85, 255, 255, 255, 255); }, 0,
         [](const Particle& p) { EXPECT_EQ(p.colour, 0x00FF00u); }},
        {"life ranges stay below their maximum",
         [](int32_t t) { ParticleType_SetLife(t, 10, 12); }, 0,
         [](const Particle& p) {
             // The lower bound can be drawn and the upper cannot, so 10 to 12 gives 10 or 11.
             // Equal bounds give that one value, which other tests use for a fixed life.
             EXPECT_GE(p.life, 10);
             EXPECT_LE(p.life, 11);
         }},
    };
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both resets are needed between rows: a particle left over would break the count of one,
        // and settings left on the type would carry into the next case.
        ParticleSystem_ClearParticles(system);
        ParticleType_Clear(type);
        c.setup(type);
        ParticleSystem_CreateTypeParticles(system, 100, 100, type, 1);
        Update(c.updates);
        // Stops here if the particle has died or multiplied, since First() would then not be the
        // particle the case is about.
        ASSERT_EQ(Count(), 1);
        c.check(First());
    }
}

TEST_F(ParticleSim, WigglesLeaveTheStoredSpeedAndDirection) {
    ParticleType_SetSpeed(type, 2, 2, 0, 3);
    ParticleType_SetDirection(type, 0, 0, 0, 40);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    Update(5);
    EXPECT_EQ(First().speed, 2);
    EXPECT_EQ(First().direction, 0);
    // Without the wiggles five steps of 2 along direction 0 would end at exactly (10, 0). Missing
    // that point shows the wiggles reach the motion although the stored values stay as set.
    EXPECT_NE(First().x, 10);
    EXPECT_NE(First().y, 0);
}

TEST_F(ParticleSim, DeathsAndSpawns) {
    // Life 1: born, then gone at its first update.
    ParticleType_SetLife(type, 1, 1);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    EXPECT_EQ(Count(), 1);
    Update();
    EXPECT_EQ(Count(), 0);

    // A death spawn of 3 at the dying particle's place; they are aged in the same pass.
    const int32_t spark = ParticleType_Create();
    ParticleType_SetDeath(type, 3, spark);
    ParticleSystem_CreateTypeParticles(system, 7, 8, type, 1);
    Update();
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(CountOfType(spark), 3);
    EXPECT_EQ(First().x, 7);
    // The sparks have the default life, so being aged at once does not kill them.
    EXPECT_EQ(First().age, 1);

    // A step spawn every update while alive.
    ParticleSystem_ClearParticles(system);
    // Turns the death spawn off, so the sparks counted below can only come from steps. The life of
    // 10 keeps the parent alive through the three updates, which give 3 times 2 sparks.
    ParticleType_SetDeath(type, 0, 0);
    ParticleType_SetLife(type, 10, 10);
    ParticleType_SetStep(type, 2, spark);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    Update(3);
    EXPECT_EQ(CountOfType(spark), 6);
}

TEST_F(ParticleSim, DeathChanceOfMinusTwoIsAboutHalf) {
    const int32_t spark = ParticleType_Create();
    ParticleType_SetLife(type, 1, 1);
    ParticleType_SetDeath(type, -2, spark);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 2000);
    Update();
    // A negative number -n means a chance of one in n, here 2000 / 2 = 1000 expected. The standard
    // deviation is about 22, so the tolerance of 120 is wide.
    EXPECT_NEAR(CountOfType(spark), 1000, 120);
}

TEST_F(ParticleSim, SpawningItsOwnTypeRaisesAndSpawnsNothing) {
    // Setting the type as its own step spawn is accepted here; the error is raised only when an
    // update tries the spawn.
    ParticleType_SetStep(type, 1, type);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    EXPECT_EQ(ErrorOf([&] { Update(); }), "Error: a particle cannot spawn another of the same type");
    EXPECT_EQ(Count(), 1);
}

TEST_F(ParticleSim, SpawnCyclesAndDeathChainsEndEachUpdate) {
    // A and B step-spawn each other: what a particle born in a pass spawns waits for the next.
    const int32_t b = ParticleType_Create();
    ParticleType_SetStep(type, 1, b);
    ParticleType_SetStep(b, 1, type);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    Update();
    // A particle held at the start makes one of the other type, which makes one more within the
    // same pass, and that third one waits. The total therefore triples: 1, 3, 9.
    EXPECT_EQ(Count(), 3);
    Update();
    EXPECT_EQ(Count(), 9);

    // Life-1 types whose deaths make each other: one generation per update, never a loop.
    ParticleSystem_ClearParticles(system);
    ParticleType_Clear(type), ParticleType_Clear(b);
    ParticleType_SetLife(type, 1, 1), ParticleType_SetLife(b, 1, 1);
    ParticleType_SetDeath(type, 1, b), ParticleType_SetDeath(b, 1, type);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    // The type is the same after each update because two deaths fit into one pass: the first type
    // dies into the second, which is aged to 1 and dies too. The particle that this leaves is not
    // aged until the next update, hence age 0.
    for (int i = 0; i < 5; ++i) {
        Update();
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(First().type, type);
        EXPECT_EQ(First().age, 0);
    }
}

TEST_F(ParticleSim, EmitterRegionsAndCounts) {
    const int32_t e = ParticleEmitter_Create(system);
    ParticleType_SetLife(type, 1000, 1000);

    // Relative: 100 x 100 pixels at number 10 is exactly 3 a burst.
    ParticleEmitter_SetRegion(system, e, 0, 100, 0, 100, 0, 0);
    ParticleEmitter_SetRelative(system, e, true);
    ParticleEmitter_Burst(system, e, type, 10);
    EXPECT_EQ(Count(), 3);
    // Back to plain numbers, so that the bursts of 200 below make exactly 200 particles whatever
    // the region's area.
    ParticleEmitter_SetRelative(system, e, false);

    struct Region {
        const char* name;
        int32_t shape, distribution;
        std::function<bool(double u, double v)> inside;  // u, v in 0..1 across the region
    };
    // The shape tests work on the unit square, so one formula serves a region of unequal sides.
    // The small slack on the curved and slanted edges allows for float rounding.
    const Region regions[] = {
        {"rectangle", 0, 0, [](double u, double v) { return u >= 0 && u <= 1 && v >= 0 && v <= 1; }},
        {"ellipse", 1, 0, [](double u, double v) { return (u - .5) * (u - .5) + (v - .5) * (v - .5) <= .25 + 1e-6; }},
        {"diamond", 2, 1, [](double u, double v) { return std::fabs(u - .5) + std::fabs(v - .5) <= .5 + 1e-6; }},
        {"line", 3, 2, [](double u, double v) { return std::fabs(u - v) < 1e-5; }},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(r.name);
        ParticleSystem_ClearParticles(system);
        ParticleEmitter_SetRegion(system, e, 10, 210, 20, 70, r.shape, r.distribution);
        ParticleEmitter_Burst(system, e, type, 200);
        ASSERT_EQ(Count(), 200);
        const ParticleList& list = S()->emitters[e]->particles;
        for (int32_t i = 0; i < list.count; ++i) {
            const Particle& p = list.records[i];
            // Undoes the region's offset and size: it spans 200 from x 10 and 50 from y 20, so the
            // point (110, 45) becomes (0.5, 0.5), the centre.
            ASSERT_TRUE(r.inside((p.x - 10) / 200.0, (p.y - 20) / 50.0)) << p.x << ", " << p.y;
        }
    }
}

TEST_F(ParticleSim, GlobalSpaceRegionsGoThroughTheTransform) {
    ParticleType_SetLife(type, 1000, 1000);
    const int32_t e = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, e, 0, 10, 0, 10, 0, 0);
    // Scaled by (2, 3), then moved by (100, 50); the system's own position goes in first.
    const float m[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 100, 50, 0, 1};
    ParticleSystem_SetMatrix(system, m);
    ParticleSystem_SetGlobalSpace(system, true);
    ParticleSystem_SetPosition(system, 5, 0);
    ParticleEmitter_Burst(system, e, type, 100);
    const ParticleList& list = S()->emitters[e]->particles;
    ASSERT_EQ(list.count, 100);
    for (int32_t i = 0; i < list.count; ++i) {
        // The position is added before scaling: x runs from 2 * (0 + 5) + 100 = 110 to 2 * (10 +
        // 5) + 100 = 130. Adding it last would give 105 to 125. In y it is 3 * 0 + 50 to 3 * 10 +
        // 50.
        ASSERT_GE(list.records[i].x, 110);
        ASSERT_LE(list.records[i].x, 130);
        ASSERT_GE(list.records[i].y, 50);
        ASSERT_LE(list.records[i].y, 80);
    }
    // Points made directly are not transformed.
    ParticleSystem_CreateTypeParticles(system, 1, 2, type, 1);
    // The new point is appended to the same emitter after the hundred of the burst, so it is
    // record 100. The transform would have put it at 2 * (1 + 5) + 100 = 112.
    EXPECT_EQ(list.records[100].x, 1);
}

TEST_F(ParticleSim, FractionalAndNegativeNumbersAreChances) {
    ParticleType_SetLife(type, 1000, 1000);
    const int32_t e = ParticleEmitter_Create(system);
    for (int i = 0; i < 2000; ++i) ParticleEmitter_Burst(system, e, type, -4);
    // A burst of -4 makes one particle with a chance of one in four: 2000 / 4 = 500.
    EXPECT_NEAR(Count(), 500, 70);
    ParticleSystem_ClearParticles(system);
    for (int i = 0; i < 1000; ++i) ParticleEmitter_Burst(system, e, type, 2.5f);
    // The whole part is certain and the fraction is a chance of one more: 2.5 makes 2 or 3, on
    // average 2500 over 1000 bursts.
    EXPECT_NEAR(Count(), 2500, 70);

    // Between -1 and 0 the chance is certain, and no draw below 0 is made: exactly the draws
    // of a plain 1.
    RandomState before, afterOne, afterFraction;
    ParticleSystem_ClearParticles(system);
    Random_GetState(&before);
    ParticleEmitter_Burst(system, e, type, 1);
    Random_GetState(&afterOne);
    // Rewinds the generator so both bursts start from the same state; equal states afterwards mean
    // equal draws. The particles are not cleared between them, so the count of 2 is one from each.
    Random_SetState(before);
    ParticleEmitter_Burst(system, e, type, -0.5f);
    Random_GetState(&afterFraction);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(std::memcmp(&afterOne, &afterFraction, sizeof afterOne), 0);

    // Numbers past any int: not a number emits nothing, a huge negative one is a tiny chance.
    ParticleSystem_ClearParticles(system);
    ParticleEmitter_Burst(system, e, type, std::nanf(""));
    ParticleEmitter_Burst(system, e, type, -1e30f);
    EXPECT_EQ(Count(), 0);
}

TEST_F(ParticleSim, DelaysAndIntervals) {
    ParticleType_SetLife(type, 1000, 1000);
    const int32_t e = ParticleEmitter_Create(system);
    ParticleEmitter_SetStream(system, e, type, 1);

    // A new emitter's interval countdown is 0: it emits at the first update.
    Update();
    EXPECT_EQ(Count(), 1);
    ParticleSystem_ClearParticles(system);

    // Interval 2 frames, drawn at once.
    ParticleEmitter_SetInterval(system, e, 2, 2, 1);
    // Kept to read the countdown directly further down; the emitter stays in its slot for the
    // whole test.
    ParticleEmitter* em = S()->emitters[e].get();
    std::string births;
    for (int i = 0; i < 6; ++i) {
        const int32_t before = Count();
        Update();
        // A rise in the count marks an emission. This only works because the life of 1000 rules
        // out deaths that could hide a birth.
        births += Count() > before ? 'x' : '.';
    }
    EXPECT_EQ(births, ".x.x.x");

    // A delay runs once, then the interval takes over.
    ParticleSystem_ClearParticles(system);
    // An interval this long cannot run out within the test, so the single particle below comes
    // from the end of the delay itself, at the third update.
    ParticleEmitter_SetInterval(system, e, 100, 100, 1);
    ParticleEmitter_SetDelay(system, e, 3, 3, 1);
    Update(2);
    EXPECT_EQ(Count(), 0);
    Update();
    EXPECT_EQ(Count(), 1);
    Update(5);
    EXPECT_EQ(Count(), 1);

    // Bounds less than a frame apart draw nothing: the countdown is the lower bound.
    RandomState before, after;
    Random_GetState(&before);
    ParticleEmitter_SetDelay(system, e, 2.5f, 2, 1);
    Random_GetState(&after);
    EXPECT_EQ(em->delayCountdown, 2);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    ParticleEmitter_SetDelay(system, e, 2, 5, 1);
    EXPECT_GE(em->delayCountdown, 2);
    EXPECT_LT(em->delayCountdown, 5);
    ParticleEmitter_SetDelay(system, e, 0, 1e30f, 1);
    EXPECT_GE(em->delayCountdown, 0);
    // The bound is 2 to the power 31: even with an upper limit of 1e30 the countdown stays below
    // it.
    EXPECT_LT(em->delayCountdown, 2147483648.0);
}

TEST_F(ParticleSim, SecondsCountFrameTime) {
    // Static so that the lambda can read it without a capture and sees each later change.
    static double delta = 0;
    g_ParticleServices.deltaMicroseconds = [] { return delta; };
    ParticleType_SetLife(type, 1000, 1000);
    const int32_t e = ParticleEmitter_Create(system);
    ParticleEmitter_SetStream(system, e, type, 1);
    ParticleEmitter_SetInterval(system, e, 0.5f, 0.5f, 0);
    delta = 200000;  // 0.2 s a frame: a burst every third frame
    std::string births;
    for (int i = 0; i < 6; ++i) {
        const int32_t before = Count();
        Update();
        births += Count() > before ? 'x' : '.';
    }
    // The time left goes 0.3, 0.1, then below zero, which emits at the third update. The overshoot
    // of 0.1 is not carried over: if it were, the second burst would come at the fifth update
    // instead of the sixth.
    EXPECT_EQ(births, "..x..x");
}

TEST_F(ParticleSim, DisabledAndDestroyedEmitters) {
    ParticleType_SetLife(type, 3, 3);
    ParticleType_SetSpeed(type, 1, 1, 0, 0);
    const int32_t e = ParticleEmitter_Create(system);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    Update();
    ParticleEmitter_Enable(system, e, false);
    Update(10);
    // Ten updates would have outlasted the life of 3. A disabled emitter freezes its particles
    // entirely, in age as well as motion, and they resume where they stopped.
    EXPECT_EQ(First().age, 1);
    EXPECT_EQ(First().x, 1);
    ParticleEmitter_Enable(system, e, true);
    Update();
    EXPECT_EQ(First().age, 2);

    // Points go to a new emitter when every emitter is disabled.
    ParticleEmitter_Enable(system, e, false);
    ParticleSystem_CreateTypeParticles(system, 0, 0, type, 1);
    EXPECT_EQ(S()->emitters.size(), 2u);
    ParticleEmitter_Enable(system, e, true);

    // A destroyed emitter keeps its particles moving until the last dies; then its slot is free.
    ParticleEmitter_Destroy(system, e);
    EXPECT_FALSE(ParticleEmitter_Exists(system, e));
    // The one counted is the emitter made for the second point; the destroyed one no longer counts
    // although it still holds a particle.
    EXPECT_EQ(Particle_EmitterCount(), 1);
    Update();
    // The particle had age 2 of 3, so this update is its last and empties the destroyed emitter.
    // Creating an emitter then takes over the old index instead of adding a slot.
    EXPECT_EQ(S()->emitters[e]->particles.count, 0);
    EXPECT_EQ(ParticleEmitter_Create(system), e);
}

TEST_F(ParticleSim, TypeTable) {
    ParticleType_SetBlend(type, true);
    ParticleType_SetSprite(type, 4, false, true, true);
    ParticleType_Clear(type);
    // Clearing a type resets its sprite but keeps the blend mode.
    EXPECT_TRUE(ParticleType_Get(type)->additive);
    EXPECT_EQ(ParticleType_Get(type)->sprite, -1);

    ParticleType_SetAlpha2(type, 0, 1);
    const ParticleType* t = ParticleType_Get(type);
    EXPECT_EQ(t->alpha1, 0);
    // Two alphas are stored as three, the middle one being their mean, so the fade stays a
    // straight line through half life.
    EXPECT_EQ(t->alpha2, 0.5f);
    EXPECT_EQ(t->alpha3, 1);

    ParticleType_SetShape(type, 5);
    ParticleType_SetSprite(type, 3, true, false, false);
    EXPECT_EQ(t->shape, 5);
    ParticleType_SetShape(type, 6);
    // The two setters are not symmetrical: setting a sprite leaves the shape alone, while setting
    // a shape removes the sprite.
    EXPECT_EQ(t->sprite, -1);

    // Made before the destroy so that the freed slot is not the last one. The next create fills
    // that gap and the table does not grow.
    const int32_t second = ParticleType_Create();
    ParticleType_Destroy(type);
    EXPECT_FALSE(ParticleType_Exists(type));
    EXPECT_EQ(ParticleType_Create(), type);
    // A type created in a reused slot starts afresh, blend mode included, unlike one that was only
    // cleared. It is looked up again by id, as the earlier pointer belongs to the destroyed type.
    EXPECT_FALSE(ParticleType_Get(type)->additive);
    EXPECT_EQ(ParticleType_TableSize(), second + 1);
}

}  // namespace particle_sim_test

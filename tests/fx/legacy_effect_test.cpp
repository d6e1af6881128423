// The one-call particle effects against a particle engine that records what it is asked: the
// systems and internal types made on first use, the speed scale, each kind's settings and
// particle counts, and the systems the built-ins pick.
#include <gtest/gtest.h>

#include <cstdio>

#include "runner/fx/legacy_effect.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_builtins.h"
#include "runner/host/main_loop.h"
#include "runner/instance/host_services.h"
#include "runner/platform/random.h"
#include "tests/fx/fx_fixture.h"

namespace fx_test {
namespace legacy_effect_test {

// Swaps the particle engine for one that only takes notes, then fires effects through the
// effect_create_* built-ins and checks the notes. Every recorder callback writes into one shared
// Engine: ids are handed out by counting up from 0, type settings and depths become text lines,
// and particles are summed per system. Setup empties those notes and the effects' own state, so
// each test starts with no systems or types made. The last test puts the real engine back before
// its first effect.
struct Engine {
    int32_t systems = 0, types = 0;
    std::vector<std::string> log;       // type settings and depths, in call order
    std::map<int32_t, int32_t> counts;  // particles created per system
    std::map<int32_t, int32_t> layerOf; // system -> layer id
    std::vector<int32_t> cleared;
};
// The recorder's lambdas capture nothing, so they reach the notes through this one static object.
Engine& E() {
    static Engine engine;
    return engine;
}

// Integers arrive as doubles too, so a format may use only %g. Its six significant digits hide
// float noise: -0.05f is written as "-0.05", which lets the tests compare whole lines.
std::string Format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, fmt, a, b, c, d);
    return text;
}

LegacyEffectParticles Recorder() {
    LegacyEffectParticles p;
    p.systemExists = [](int32_t s) { return s >= 0 && s < E().systems; };
    // The id is the count before the increment, so the first system is 0. The layer has to be
    // noted before the return, while the count still equals the new id.
    p.systemCreate = [](int32_t layer, bool) {
        E().layerOf[E().systems] = layer;
        return E().systems++;
    };
    p.systemSetDepth = [](int32_t s, float depth) { E().log.push_back(Format("depth %g %g", s, depth)); };
    p.systemClearParticles = [](int32_t s) { E().cleared.push_back(s); };
    p.typeCreate = [] { return E().types++; };
    p.typeShape = [](int32_t t, int32_t s) { E().log.push_back(Format("%g shape %g", t, s)); };
    // The last argument is left out of the line; the same goes for speed.
    p.typeSize = [](int32_t t, float a, float b, float c, float) {
        E().log.push_back(Format("%g size %g %g %g", t, a, b, c));
    };
    p.typeSpeed = [](int32_t t, float a, float b, float c, float) {
        E().log.push_back(Format("%g speed %g %g %g", t, a, b, c));
    };
    p.typeGravity = [](int32_t t, float a, float d) { E().log.push_back(Format("%g gravity %g %g", t, a, d)); };
    p.typeLife = [](int32_t t, int32_t a, int32_t b) { E().log.push_back(Format("%g life %g %g", t, a, b)); };
    // Adds up over calls, so an effect that creates several types in one system shows as a single
    // total.
    p.createParticles = [](int32_t s, float, float, int32_t, int32_t n, uint32_t) { E().counts[s] += n; };
    return p;
}

class LegacyEffects : public FxWorld {
protected:
    // The engine in place is saved before the recorder replaces it. The notes are emptied after
    // the reset and the registration, so nothing those steps recorded can count in a test.
    void SetUp() override {
        FxWorld::SetUp();
        saved_ = g_LegacyEffectParticles;
        g_LegacyEffectParticles = Recorder();
        LegacyEffect_Reset();
        LegacyEffect_RegisterFunctions();
        E() = Engine{};
        Speed(30, 30);
    }
    void TearDown() override {
        // Runs while the recorder is still installed; only then does the saved engine come back.
        LegacyEffect_Reset();
        g_LegacyEffectParticles = saved_;
        FxWorld::TearDown();
    }
    // The game speed and the measured frame rate (version-2 data).
    static void Speed(double game, int32_t measured) {
        // Static because the lambdas below capture nothing and are called long after this function
        // has returned.
        static double g;
        static int32_t m;
        g = game;
        m = measured;
        g_HostServices.version2 = [] { return true; };
        g_HostServices.clockFPS = [] { return g; };
        g_HostServices.framesPerSecond = [] { return m; };
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : E().log)
            if (l == line) return true;
        return false;
    }
    void Above(int32_t kind, int32_t size) { Call("effect_create_above", {Num(kind), Num(100), Num(50), Num(size), Num(0xFF)}); }

    LegacyEffectParticles saved_;
};

TEST_F(LegacyEffects, TheSpeedScaleFollowsGameSpeedAndMeasuredRate) {
    struct Case {
        double game;
        int32_t fps;
        float scale;
    };
    // Read with 30 as the base rate: 60 at 60 gives 30/60 = 0.5, and 60 at 40 gives 30/40 = 0.75.
    // A measured 55 is close enough to 60 to keep 0.5. The scale does not go above 1, so a
    // measured 25, or a game speed of 25, gives 1.
    const Case cases[] = {{30, 30, 1}, {60, 60, 0.5f}, {60, 40, 0.75f}, {60, 55, 0.5f}, {60, 25, 1}, {25, 60, 1}};
    for (const Case& c : cases) {
        Speed(c.game, c.fps);
        EXPECT_FLOAT_EQ(LegacyEffect_SpeedScale(), c.scale) << c.game << " at " << c.fps;
    }
}

TEST_F(LegacyEffects, AHalvedScaleSlowsAndLengthensASmallExplosion) {
    Speed(60, 60);
    Above(0, 0);
    // Small burst: type 0; small smoke: type 1.
    EXPECT_TRUE(Logged("0 speed 1 1 -0.05")) << testing::PrintToString(E().log);
    EXPECT_TRUE(Logged("0 size 0.1 0.1 0.025"));
    EXPECT_TRUE(Logged("0 life 20 30"));
    EXPECT_TRUE(Logged("1 life 30 30"));
    // The total over the burst and the smoke, both in the above system.
    EXPECT_EQ(E().counts[g_LegacyEffects.above], 21);
}

TEST_F(LegacyEffects, KindsAndSizesPickTheirTypesAndCounts) {
    struct Case {
        int32_t kind, size, particles;
        const char* line;  // "" when none to look for
    };
    // Setup leaves the speed at 30 and 30, so the scale is 1 and these settings are unscaled. The
    // first number in a line is the type id, which equals the order in which the type was made.
    // The last two kinds, 12 and -1, are unknown and create nothing.
    const Case cases[] = {
            {3, 0, 75, "13 gravity 0.1 270"},
            {3, 5, 150, "13 gravity 0.15 270"},  // any size but 0 and 2 is medium, on the middle type
            {3, 2, 250, "13 life 30 40"},
            {1, 2, 1, "8 size 0 0 0.4"},
            {4, 1, 11, "16 life 30 30"},
            {5, 2, 16, "20 speed 6 7 0"},
            {6, 0, 1, "21 size 0.4 0.3 -0.02"},
            {9, 1, 1, "31 life 100 100"},
            {10, 2, 9, "33 life 96 96"},  // room height 480 x 0.2
            {11, 0, 1, "34 life 240 240"},
            {12, 1, 0, ""},
            {-1, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
        // Without clearing, a line or a count from an earlier case could satisfy this one. Types
        // and systems are kept, as their totals are checked after the loop.
        E().log.clear();
        E().counts.clear();
        Above(c.kind, c.size);
        EXPECT_EQ(E().counts[g_LegacyEffects.above], c.particles);
        if (*c.line) {
            EXPECT_TRUE(Logged(c.line)) << testing::PrintToString(E().log);
        }
    }
    EXPECT_EQ(E().types, 35) << "the internal types are made once";
    EXPECT_EQ(E().systems, 2);
}

TEST_F(LegacyEffects, TheSystemsAreMadeOnFirstUseEvenForUnknownKinds) {
    Call("effect_create_below", {Num(12), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(E().systems, 2);
    EXPECT_EQ(E().types, 35);
    EXPECT_TRUE(Logged("depth 0 50"));
    EXPECT_TRUE(Logged("depth 1 -15000"));
    // The below system is made first and gets id 0, at depth 50; the above system gets id 1, at
    // depth -15000.
    EXPECT_EQ(g_LegacyEffects.below, 0);
    EXPECT_EQ(g_LegacyEffects.above, 1);
    EXPECT_EQ(E().layerOf[0], -1);

    LegacyEffect_ForgetTypes();  // every particle type was freed
    Call("effect_create_below", {Num(7), Num(0), Num(0), Num(0), Num(0)});
    // Another full set of 35 types on top of the first 35. The systems are kept, since the
    // recorder still reports ids 0 and 1 as existing.
    EXPECT_EQ(E().types, 70);
    EXPECT_EQ(E().systems, 2);
}

TEST_F(LegacyEffects, DepthAndLayerEffectsUseTheLayersOwnSystem) {
    // The first call makes a layer at depth 300 and the second finds it again, so both particles
    // land in one system.
    Call("effect_create_depth", {Num(300), Num(7), Num(0), Num(0), Num(1), Num(0)});
    Call("effect_create_depth", {Num(300), Num(8), Num(0), Num(0), Num(1), Num(0)});
    CLayer* automatic = Layer_FindAtDepth(room, 300, true);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(E().systems, 3) << "one layer system beside the two shared ones";
    EXPECT_EQ(E().counts[automatic->effectSystem], 2);
    EXPECT_EQ(E().layerOf[automatic->effectSystem], automatic->id);

    CLayer* named = Layer_CreateNamed(room, 5, "Sparks");
    Call("effect_create_layer", {Str("sparks"), Num(7), Num(0), Num(0), Num(1), Num(0)});
    EXPECT_EQ(E().counts[named->effectSystem], 1);
    // A missing layer is an error here, not a silent return.
    EXPECT_EQ(Error("effect_create_layer", {Str("Nowhere"), Num(7), Num(0), Num(0), Num(1), Num(0)}),
              "Specified layer does not exist");

    Call("effect_clear", {});
    EXPECT_EQ(E().cleared, (std::vector<int32_t>{g_LegacyEffects.below, g_LegacyEffects.above}))
            << "layer systems keep their particles";
}

TEST_F(LegacyEffects, RainAndSnowNeedARunningRoom) {
    // Both kinds create particles in the table above while a room is current; without one they
    // must create none.
    Room_SetCurrent(-1, nullptr);
    Above(10, 1);
    Above(11, 1);
    EXPECT_EQ(E().counts[g_LegacyEffects.above], 0);
    Room_SetCurrent(0, room);
}

// The host's wiring over the real particle engine: the burst lands in the above system, and
// effect_clear empties it.
TEST_F(LegacyEffects, TheParticleEngineTakesTheBurst) {
    // Has to come before the first effect, because systems and types are made through whichever
    // engine is installed at that moment.
    g_LegacyEffectParticles = saved_;
    ASSERT_NE(g_LegacyEffectParticles.systemCreate, nullptr) << "the host fills the particle seam";
    g_FramePacing.version2Override = 1;  // systems live on layers
    Particle_Init();
    Particle_RegisterFunctions();
    Above(3, 0);
    ASSERT_NE(g_LegacyEffects.above, -1);
    // The same 75 particles the recorder counted for kind 3, size 0.
    EXPECT_EQ(Number("part_particles_count", {Num(g_LegacyEffects.above)}), 75);
    Call("effect_clear", {});
    EXPECT_EQ(Number("part_particles_count", {Num(g_LegacyEffects.above)}), 0);
    Particle_ReleaseAll();
}

}  // namespace legacy_effect_test
}  // namespace fx_test

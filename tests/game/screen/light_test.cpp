// The light system and the light backdrops in the screen world: the look chosen by the level,
// the glitch's decay, snap and floors, the passes of the composite in their order, the
// vignette's absence in the new-cards state, nothing at all with shaders off, the surfaces going
// with the instance; the backdrop's tiles as the background scrolls and the slow-motion darkening.
#include "tests/game/screen/screen_world.h"

namespace game_test {
namespace light_test {

using namespace zvs;

constexpr int32_t kLight = objects::oLightSystem.Index();
constexpr int32_t kControl = objects::oControl.Index();
constexpr int32_t kBackStart = objects::oLightBackStart.Index();
constexpr int32_t kBackEnd = objects::oLightBackEnd.Index();
constexpr int32_t kBackground = objects::oDrawBackground.Index();

ZVS_FUNCTION_OF(LightTestLevel, Name) { return Global()[v<"LightTestLevelName">]; }
ZVS_EVENT(LightTestControl, Create, 0) {
    self[v<"State">] = Struct({{v<"Idle">, Struct({})}, {v<"Lose">, Struct({})}, {v<"GetNewCards">, Struct({})}});
    self[v<"State">][v<"Current">] = self[v<"State">][v<"Idle">];
    Value frames;
    for (int32_t i = 0; i < 10; ++i) frames[i] = 9 - i;
    Global()[v<"ThisLevel">] = Struct({{v<"toString">, Method(m::LightTestLevel::Name)}, {v<"cur_spr_light">, 600},
                                       {v<"random_index">, frames}, {v<"Draw">, Method(m::LightTestLevel::Name)}});
}
ZVS_EVENT(LightTestBackground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}
const WrittenElsewhere kSetByTheTest{"LightTestLevelName"};

class LightTest : public ScreenWorld {
protected:
    void StartLight(int32_t room) {
        Object(kControl, "oControl", {{EVENT_CREATE, 0, "zvs_Object_LightTestControl_Create_0"}});
        Object(kLight, "oLightSystem",
               {{EVENT_CREATE, 0, "zvs_Object_oLightSystem_Create_0"},
                {EVENT_DRAW, 0, "zvs_Object_oLightSystem_Draw_0"},
                {EVENT_DRAW, 64, "zvs_Object_oLightSystem_Draw_64"},
                {EVENT_CLEANUP, 0, "zvs_Object_oLightSystem_CleanUp_0"}});
        Object(kBackground, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_LightTestBackground_Create_0"}});
        Object(kBackStart, "oLightBackStart",
               {{EVENT_CREATE, 0, "zvs_Object_oLightBackStart_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oLightBackStart_Draw_0"}});
        Object(kBackEnd, "oLightBackEnd",
               {{EVENT_CREATE, 0, "zvs_Object_oLightBackEnd_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oLightBackEnd_Draw_0"}});
        SetGlobal(v<"LightTestLevelName">, "Jungle");
        Fake().spriteWidth = 40;
        StartWith({kControl, kLight, kBackground, kBackStart, kBackEnd}, room);
        Meta()[v<"LevelChosen">] = 0;
        Meta()[v<"PlusMode">] = false;
    }
    Value Meta() { return Value(Obj{First(kMeta)}); }
    Value Light() { return Value(Obj{First(kLight)}); }
    double Glitch() { return Value(Light()[v<"glitch">]).AsReal(); }
};

TEST_F(LightTest, TheLookFollowsTheLevel) {
    StartLight(2);
    struct Case {
        int32_t level;
        const char* name;
        int32_t light, chill, overlay, soft;
    };
    // The normal look keeps the overlay and soft light the late look left.
    const Case cases[] = {
        {7, "Jungle", 1011, 1012, 1019, 1017}, {8, "Jungle", 1013, 1013, 1020, 1017}, {12, "Jungle", 1013, 1013, 1020, 1017},
        {13, "Jungle", 1014, 1016, 1021, 1018}, {0, "Jungle", 1011, 1012, 1021, 1018}, {7, "DarkTown", 1013, 1013, 1020, 1017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Meta()[v<"LevelChosen">] = c.level;
        SetGlobal(v<"LightTestLevelName">, c.name);
        Take();
        RunFrames(1);
        EXPECT_EQ(Value(Light()[v<"spr_light">]).AsInt32(), c.light);
        EXPECT_EQ(Value(Light()[v<"spr_light_chill">]).AsInt32(), c.chill);
        EXPECT_EQ(Value(Light()[v<"spr_light_dark">]).AsInt32(), c.overlay);
        EXPECT_EQ(Value(Light()[v<"spr_soft_light">]).AsInt32(), c.soft);
        // The dark pass and the final surface agree: apl_surface_2 (21) after it, else 20.
        const bool darkened = c.light != 1011;
        const std::vector<std::string> surfaces = Take("draw_surface");
        ASSERT_FALSE(surfaces.empty());
        EXPECT_EQ(surfaces.back(), darkened ? "draw_surface 21 0 0" : "draw_surface 20 0 0");
    }
}

TEST_F(LightTest, TheGlitchDecaysSnapsAndHasFloors) {
    StartLight(0);
    Light().Call(v<"SetGlitch">, 1);
    Light().Call(v<"SetGlitch">, 0.5);  // smaller: nothing
    int32_t frames = 0;
    while (Glitch() > 0 && frames < 100) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 66);
    EXPECT_FALSE(Value(Light()[v<"Glitch">]).AsBool());
    // While glitching the kit runs its preset and setters before the final surface is drawn.
    Light().Call(v<"SetGlitch">, 0.5);
    Take();
    RunFrames(1);
    const std::vector<std::string> shaders = Take("shader_set ");
    ASSERT_FALSE(shaders.empty());
    EXPECT_EQ(shaders.back(), "shader_set 14");

}

TEST_F(LightTest, TheMenuRoomsFloorAndShadersOff) {
    // The menu room's floor: 0.02, 0.03 in New Game Plus.
    StartLight(1);
    RunFrames(3);
    EXPECT_NEAR(Glitch(), 0.02, 1e-12);
    Meta()[v<"PlusMode">] = true;
    RunFrames(1);
    EXPECT_NEAR(Glitch(), 0.03, 1e-12);
    // Shaders off: nothing drawn and the amount stands still.
    Meta()[v<"ShaderOn">] = false;
    Take();
    RunFrames(5);
    EXPECT_NEAR(Glitch(), 0.03, 1e-12);
    EXPECT_TRUE(Take("draw_surface").empty());
}

TEST_F(LightTest, TheVignetteIsLeftOutInTheNewCardsStateAndTheSamplersAreBound) {
    StartLight(2);
    Take();
    RunFrames(1);
    std::vector<std::string> calls = Take();
    auto count = [&](const std::string& prefix) {
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("draw_sprite_ext 1022 0 0 0"), 1);
    EXPECT_EQ(count("shader_get_sampler_index 10 front"), 1);
    EXPECT_EQ(count("shader_get_sampler_index 10 lighting"), 1);
    EXPECT_EQ(count("shader_set_uniform_f 5 2.5"), 1) << "the composite's intensity through the backdrop's handle";
    Value control(Obj{First(kControl)});
    control[v<"State">][v<"Current">] = Value(control[v<"State">][v<"GetNewCards">]);
    RunFrames(1);
    calls = Take();
    EXPECT_EQ(count("draw_sprite_ext 1022"), 0);
}

TEST_F(LightTest, BackdropTilesFollowTheBackgroundAndSlowMotionDarkens) {
    StartLight(2);
    // Unscrolled: tiles 1 to 4, frames from random_index (9 - i).
    Take();
    RunFrames(1);
    EXPECT_EQ(Take("draw_sprite 600"), (std::vector<std::string>{"draw_sprite 600 8 40 0", "draw_sprite 600 7 80 0",
                                                                  "draw_sprite 600 6 120 0", "draw_sprite 600 5 160 0"}));
    // Scrolled 2.5 tiles left: tiles 1 to 6, the first at BX + W; tile 10 would repeat tile 0.
    Obj{First(kBackground)}[v<"x">] = -100;
    RunFrames(1);
    const std::vector<std::string> tiles = Take("draw_sprite 600");
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[0], "draw_sprite 600 8 -60 0");
    EXPECT_EQ(tiles[5], "draw_sprite 600 3 140 0");
    // The backdrop's pulse: cos(0.02 n) + 3 through the backdrop shader.
    const Value end(Obj{First(kBackEnd)});
    EXPECT_NEAR(Value(end[v<"intensity_x">]).AsReal(), 0.04, 1e-12);
    // Slow motion: 0.05 a frame up to 0.6, drawn whatever the shader setting.
    Meta()[v<"ShaderOn">] = false;
    Obj{First(kTime)}[v<"Slowdown">] = true;
    RunFrames(12);
    EXPECT_NEAR(Value(end[v<"black_alpha">]).AsReal(), 0.6, 1e-9);
    EXPECT_NEAR(Value(end[v<"intensity_x">]).AsReal(), 0.04, 1e-12) << "no pulse while shaders are off";
}

// The light system's five surfaces go with the instance, each by the handle it holds then: a light
// source lost and made again is freed as made again.
TEST_F(LightTest, TheFiveSurfacesGoWithTheInstance) {
    StartLight(2);
    RunFrames(1);
    const Value lost = Light()[v<"lighting">];
    Fake().lostSurface = lost.AsReal();
    RunFrames(1);
    ASSERT_NE(Value(Light()[v<"lighting">]), lost) << "made again";
    std::vector<std::string> expected;
    const VarName* const surfaces[] = {&v<"lighting">, &v<"lighting2">, &v<"soft_light">, &v<"apl_surface_1">, &v<"apl_surface_2">};
    for (const VarName* surface : surfaces)
        expected.push_back("surface_free " + std::to_string(Value(Light()[*surface]).AsInt32()));
    Take();
    EXPECT_EQ(ErrorOf([&] { top->Call(fn<"instance_destroy">, Light()); }), "");
    EXPECT_EQ(Take("surface_free"), expected);
}

}  // namespace light_test
}  // namespace game_test

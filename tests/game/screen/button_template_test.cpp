// The button template in the screen world, with the gamepad layer and the click test faked: its
// looks by type and active state, the hover sound once per hover, click and refusal, the
// gamepad's triangle button, the lean away from the pointer and the scale after a hover.
#include <cstdio>

#include "tests/game/screen/screen_world.h"

namespace game_test {
namespace button_template_test {

using namespace zvs;

constexpr int32_t kButton = objects::oBtnTemplate.Index();
constexpr int32_t kGamepad = objects::oGamepad.Index();
constexpr int32_t kPlate = 41;  // 96 x 24 in the data file; the test's sprites are 16 x 16

// The test's switches, set from the test's own code.
const WrittenElsewhere kSetByTheTest{"ClickReleased", "Lit", "PadFocus", "TriangleHeld", "TriangleReleased"};

// The click test answers the test's globals: ClickReleased (the left button, or Cross with a
// gamepad, let go of a press begun on the button) and TriangleReleased
// (MsClick.Released(oGamepad.Triangle)).
ZVS_FUNCTION_OF(ButtonTestClick, ReleasedCross) { return Global()[v<"ClickReleased">]; }
ZVS_FUNCTION_OF(ButtonTestClick, Released) { return Global()[v<"TriangleReleased">]; }
ZVS_FUNCTION_OF(ButtonTestPad, TriangleHeld) { return Global()[v<"TriangleHeld">]; }
ZVS_FUNCTION_OF(ButtonTestPad, TriangleReleased) { return Global()[v<"TriangleReleased">]; }
ZVS_FUNCTION_OF(ButtonTestPad, IsIntegrate) { return Global()[v<"PadFocus">]; }
ZVS_FUNCTION_OF(ButtonTestPad, Is) { return Global()[v<"PadFocus">]; }
ZVS_EVENT(ButtonTestPad, Create, 0) {
    self[v<"Triangle">] = Struct({{v<"Button">, Method(m::ButtonTestPad::TriangleHeld)},
                                  {v<"Released">, Method(m::ButtonTestPad::TriangleReleased)},
                                  {v<"Sprite">, 934},
                                  {v<"Index">, 3}});
    self[v<"IsIntegrate">] = Method(m::ButtonTestPad::IsIntegrate);
    self[v<"State">] = Struct({{v<"Is">, Method(m::ButtonTestPad::Is)}});
}
// The creator's callbacks: light follows the global Lit; click and block note themselves.
ZVS_FUNCTION_OF(ButtonTestCreator, Light) { return Global()[v<"Lit">]; }
ZVS_FUNCTION_OF(ButtonTestCreator, Click) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("click;"); }
ZVS_FUNCTION_OF(ButtonTestCreator, Block) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("block;"); }

class ButtonTemplateTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kGamepad, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_ButtonTestPad_Create_0"}});
        Object(kButton, "oBtnTemplate",
               {{EVENT_CREATE, 0, "zvs_Object_oBtnTemplate_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oBtnTemplate_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oBtnTemplate_Draw_0"}});
        SetGlobal(v<"ClickReleased">, false);
        SetGlobal(v<"TriangleReleased">, false);
        SetGlobal(v<"TriangleHeld">, false);
        SetGlobal(v<"PadFocus">, false);
        SetGlobal(v<"Lit">, false);
        SetGlobal(v<"MsClick">, top->Struct({{v<"ReleasedCross">, top->Method(m::ButtonTestClick::ReleasedCross)},
                                        {v<"ClickOn">, top->Method(m::ButtonTestClick::ReleasedCross)},
                                        {v<"Released">, top->Method(m::ButtonTestClick::Released)}}));
        StartWith({kGamepad, kButton});
        Button()[v<"x">] = 200;
        Button()[v<"y">] = 100;
        Button()[v<"draw_x">] = 200;
        Button()[v<"draw_y">] = 100;
        Button()[v<"sprite_index">] = kPlate;
        Fake().mouseX = 0;
        Fake().mouseY = 0;
    }
    Value Button() { return Value(Obj{First(kButton)}); }
    // The creator's callbacks in place of the defaults (the type 2 look of the reward screen).
    void Configure(int32_t type) {
        Button()[v<"Type">] = type;
        Button()[v<"Text">] = "Next";
        Button()[v<"_func_light">] = Value(top->Method(m::ButtonTestCreator::Light));
        Button()[v<"_func_click">] = Value(top->Method(m::ButtonTestCreator::Click));
        Button()[v<"_func_block">] = Value(top->Method(m::ButtonTestCreator::Block));
    }
    void Hover(bool on) {
        Fake().mouseX = on ? 200 : 0;
        Fake().mouseY = on ? 100 : 0;
    }
    // One frame: the sprite's frame and alpha as drawn.
    struct Look {
        double frame, alpha;
    };
    Look Frame() {
        Take();
        RunFrames(1);
        Look look{-1, -1};
        for (const std::string& call : Take()) {
            double a[9];
            if (std::sscanf(call.c_str(), "draw_sprite_ext %lf %lf %lf %lf %lf %lf %lf %lf %lf", &a[0], &a[1], &a[2], &a[3],
                            &a[4], &a[5], &a[6], &a[7], &a[8]) == 9) {
                look.frame = a[1];
                look.alpha = a[8];
            }
        }
        return look;
    }
};

TEST_F(ButtonTemplateTest, LooksByTypeAndActiveState) {
    // The defaults: type 1, never lit: drawn at a quarter alpha.
    EXPECT_EQ(Frame().alpha, 0.25);
    struct Case {
        int32_t type;
        bool lit, hover;
        double frame, alpha;
    };
    const Case cases[] = {
        {1, true, false, 0, 1},   {1, false, true, 0, 0.25}, {2, false, false, 0, 1}, {2, false, true, 0, 1},
        {2, true, false, 1, 1},   {2, true, true, 2, 1},
    };
    Configure(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " lit " << c.lit << " hover " << c.hover);
        Button()[v<"Type">] = c.type;
        SetGlobal(v<"Lit">, c.lit);
        Hover(c.hover);
        const Look look = Frame();
        EXPECT_EQ(look.frame, c.frame);
        EXPECT_EQ(look.alpha, c.alpha);
        if (c.type == 2) {
            EXPECT_EQ(Value(Button()[v<"c_txt">]).AsReal(), c.lit ? 5709877 : 4279384);
        }
    }
    // Frozen while the game is held: the last look stays, and it is still drawn.
    SetGlobal(v<"GameState">, 2);
    SetGlobal(v<"Lit">, false);
    Hover(false);
    EXPECT_EQ(Frame().frame, 2);
}

TEST_F(ButtonTemplateTest, HoverSoundOncePerHoverClickOrRefusalAndTheScaleAfter) {
    Configure(2);
    Hover(true);
    RunFrames(3);
    EXPECT_EQ(Sounds(), "3;");
    EXPECT_EQ(Value(Button()[v<"scale">]).AsReal(), 1.15) << "drawn at 1.2, lowered after drawing";
    SetGlobal(v<"ClickReleased">, true);
    RunFrames(1);
    SetGlobal(v<"ClickReleased">, false);
    EXPECT_EQ(Sounds(), "block;201;");
    SetGlobal(v<"Lit">, true);
    SetGlobal(v<"ClickReleased">, true);
    RunFrames(1);
    SetGlobal(v<"ClickReleased">, false);
    EXPECT_EQ(Sounds(), "click;148;");
    // Away: re-armed; the scale shrinks by 0.05 a frame as drawn.
    Hover(false);
    std::vector<double> scales;
    for (int32_t i = 0; i < 4; ++i) {
        RunFrames(1);
        scales.push_back(Value(Button()[v<"scale">]).AsReal());
    }
    EXPECT_NEAR(scales[0], 1.1, 1e-9);
    EXPECT_NEAR(scales[2], 1, 1e-9);
    Hover(true);
    RunFrames(1);
    EXPECT_EQ(Sounds(), "3;");
    // A release away from the button clicks nothing.
    Hover(false);
    SetGlobal(v<"ClickReleased">, true);
    RunFrames(1);
    EXPECT_EQ(Sounds(), "");
}

TEST_F(ButtonTemplateTest, TheTrianglePromptAndButtonAndTheGamepadsFocus) {
    Configure(2);
    SetGlobal(v<"Lit">, true);
    // Holding the triangle hovers the button, releasing it clicks; no click while only held.
    SetGlobal(v<"TriangleHeld">, true);
    RunFrames(1);
    EXPECT_EQ(Sounds(), "3;");
    SetGlobal(v<"TriangleHeld">, false);
    SetGlobal(v<"TriangleReleased">, true);
    RunFrames(1);
    SetGlobal(v<"TriangleReleased">, false);
    EXPECT_EQ(Sounds(), "click;148;");
    // The gamepad's focus on the reward screen's button counts as a hover: frame 2.
    SetGlobal(v<"PadFocus">, true);
    EXPECT_EQ(Frame().frame, 2);
    // With a gamepad in use the prompt stands 10 units left of the sprite's left edge.
    SetGlobal(v<"Gamepad">, true);
    Take();
    RunFrames(1);
    const std::vector<std::string> prompt = Take("draw_sprite ");
    ASSERT_EQ(prompt.size(), 1u);
    EXPECT_EQ(prompt[0].substr(0, 19), "draw_sprite 934 3 1");
}

TEST_F(ButtonTemplateTest, ItLeansAwayFromThePointerByTenthsOfTheDistance) {
    // The pointer 100 units left of x: the goal is 5 units right of x (sqrt(100) / 2).
    Fake().mouseX = 100;
    Fake().mouseY = 100;
    RunFrames(1);
    EXPECT_NEAR(Value(Button()[v<"draw_x">]).AsReal(), 200.5, 1e-9);
    RunFrames(200);
    EXPECT_NEAR(Value(Button()[v<"draw_x">]).AsReal(), 205, 1e-6);
    EXPECT_NEAR(Value(Button()[v<"draw_y">]).AsReal(), 100, 1e-9);
}

}  // namespace button_template_test
}  // namespace game_test

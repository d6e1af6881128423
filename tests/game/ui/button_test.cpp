// StructButton over the real mouse state: its size measured from the localised label (one step
// late), the hover growth and colour, the pressed shrink and the easing back, the action or the
// cancel of a completed click (a tap within one step too), and the drawing of label and icon.
#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace button_test {

using namespace zvs;

int32_t g_actions = 0;
int32_t g_cancels = 0;
bool g_enabled = true;
ZVS_SCRIPT(ui_button_action) { ++g_actions; }
ZVS_SCRIPT(ui_button_cancel) { ++g_cancels; }
ZVS_SCRIPT(ui_button_enable) { return Value(g_enabled); }

constexpr double kYellow = 3067380;
constexpr double kWhite = 16777215;

class Button : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        g_actions = g_cancels = 0;
        g_enabled = true;
    }
    // "Back" (shown "Go back": 7 characters, 42 x 10 at scale 1) at scale 0.5 centred on (100, 50),
    // kept in the caller's member Button.
    Value MakeButton(const char* key = "Back") {
        Value button = New(script<"StructButton">, key, 0.5, top->Method(script<"ui_button_action">));
        button.Call(v<"SetPose">, 100, 50);
        button[v<"CancelFunc">] = top->Method(script<"ui_button_cancel">);
        button[v<"Enable">] = top->Method(script<"ui_button_enable">);
        Obj{caller}[v<"Button">] = button;
        return button;
    }
};

TEST_F(Button, StartsFromTheBlockWithItsOwnMembers) {
    const Value button = New(script<"StructButton">, "Next", 0.4);
    EXPECT_EQ(Text(button[v<"Text">]), "Next");
    EXPECT_EQ(button[v<"text_scale">].AsReal(), 0.4);
    EXPECT_EQ(button[v<"ColorHover">].AsReal(), kYellow);
    EXPECT_EQ(button[v<"text_color">].AsReal(), kWhite);
    EXPECT_EQ(button[v<"GamepadKey">].AsInt32(), kCross);  // from the block
    EXPECT_TRUE(button.Call(v<"Enable">).AsBool());
    button.Call(v<"ClickFunc">);  // the default action does nothing
    button.Call(v<"SetIcon">, 5);
    EXPECT_EQ(button[v<"IconIndex">].AsReal(), 0);
}

TEST_F(Button, MeasuresItsLabelOneStepLateAndAnIconWidensItOnly) {
    Value button = MakeButton();
    MoveTo(110, 50);  // inside the measured box, off the centre
    EXPECT_FALSE(button.Call(v<"GetPoint">).AsBool());  // a new button is one point
    button.Call(v<"Update">);
    EXPECT_FALSE(button[v<"hover">].AsBool());
    EXPECT_EQ(button[v<"Width">].AsReal(), 21);  // "Go back": 42 x 0.5
    EXPECT_EQ(button[v<"Height">].AsReal(), 5);
    button.Call(v<"Update">);
    EXPECT_TRUE(button[v<"hover">].AsBool());
    button.Call(v<"SetIcon">, 9, 2);
    button.Call(v<"Update">);
    EXPECT_EQ(button[v<"IconSize">].AsReal(), 16);
    EXPECT_EQ(button[v<"Width">].AsReal(), 37);
    EXPECT_EQ(button[v<"Height">].AsReal(), 5);
    // A new key changes the size from the next update; a key with no text reads as itself.
    button[v<"Text">] = "Retry";
    button[v<"Icon">] = noone;
    button.Call(v<"Update">);
    EXPECT_EQ(button[v<"Width">].AsReal(), 15);
}

TEST_F(Button, HoverPressAndLeaveAnimateScaleAndColour) {
    Value button = MakeButton();
    MoveTo(100, 50);
    button.Call(v<"Update">);
    struct Step {
        const char* what;
        double scale, colour;
        const char* flags;  // hover pressed
    };
    const Step steps[] = {
        {"hover", 1.2, kYellow, "10"},  {"press", 0.95, kYellow, "11"}, {"hold", 0.95, kYellow, "11"},
        {"release", 0.95, kYellow, "11"}, {"rest over it", 1.2, kYellow, "10"}, {"leave", 1.1, kWhite, "00"}, {"away", 1.05, kWhite, "00"},
        {"away", 1.025, kWhite, "00"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::string what = s.what;
        if (what == "press") Press();
        if (what == "hold") RunFrames(1);
        if (what == "release") Release();
        if (what == "leave") MoveTo(300, 200);
        button.Call(v<"Update">);
        EXPECT_DOUBLE_EQ(button[v<"Scale">].AsReal(), s.scale);
        EXPECT_EQ(button[v<"text_color">].AsReal(), s.colour);
        std::string flags;
        flags += button[v<"hover">].AsBool() ? '1' : '0';
        flags += button[v<"pressed">].AsBool() ? '1' : '0';
        EXPECT_EQ(flags, s.flags);
    }
    EXPECT_EQ(g_actions, 1);
    // A new resting colour shows from the next update; the hover colour still wins.
    button[v<"Color">] = 255;
    button.Call(v<"Update">);
    EXPECT_EQ(button[v<"text_color">].AsReal(), 255);
    MoveTo(100, 50);
    button.Call(v<"Update">);
    EXPECT_EQ(button[v<"text_color">].AsReal(), kYellow);
}

TEST_F(Button, ACompletedClickRunsTheActionOrWhenDisabledTheCancel) {
    struct Case {
        const char* name;
        bool enabled;
        bool dragOff;
        int32_t actions, cancels;
    };
    const Case cases[] = {
        {"enabled", true, false, 1, 0},
        {"disabled", false, false, 0, 1},
        {"dragged off", true, true, 0, 0},
        {"disabled and dragged off", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_actions = g_cancels = 0;
        g_enabled = c.enabled;
        Value button = MakeButton();
        MoveTo(100, 50);
        button.Call(v<"Update">);
        Press();
        button.Call(v<"Update">);
        if (c.dragOff) {
            MoveTo(300, 200);
            button.Call(v<"Update">);
        }
        Release();
        button.Call(v<"Update">);
        EXPECT_EQ(g_actions, c.actions);
        EXPECT_EQ(g_cancels, c.cancels);
        EXPECT_FALSE(button[v<"Clicked">].AsBool());
    }
}

// A press held near the button's edge, where its dip to 0.95 leaves the pointer outside what it
// draws, keeps it pressed each step (it flipped on and off), and its release runs the action.
TEST_F(Button, APressHeldNearItsEdgeStaysOnItAndItsReleaseActs) {
    Value button = MakeButton();
    button.Call(v<"SetPose">, 99.7, 50);  // 21 wide: its right edge at 110.2, held at 109.675
    MoveTo(110, 50);
    button.Call(v<"Update">);
    button.Call(v<"Update">);
    ASSERT_TRUE(button[v<"hover">].AsBool());
    Press();
    button.Call(v<"Update">);
    for (int32_t step = 0; step < 4; ++step) {
        RunFrames(1);
        button.Call(v<"Update">);
        EXPECT_TRUE(button[v<"pressed">].AsBool()) << "held, step " << step;
    }
    Release();
    button.Call(v<"Update">);
    EXPECT_EQ(g_actions, 1);
}

// A frame with the release alone (a quick click in a recording made before the input trickled):
// over the button it runs the action as a held click does, beside it nothing.
TEST_F(Button, ATapWithinOneStepRunsTheActionOverTheButtonOnly) {
    const Value click = Value(top->Global()[v<"MsClick">]);
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "over the button" : "beside it");
        g_actions = g_cancels = 0;
        Value button = MakeButton();
        MoveTo(over ? 100 : 300, over ? 50 : 200);
        click.Call(v<"Track">);
        button.Call(v<"Update">);
        ReleaseAloneNextFrame();
        RunFrames(1);
        click.Call(v<"Track">);
        button.Call(v<"Update">);
        EXPECT_EQ(g_actions, over ? 1 : 0);
        EXPECT_EQ(g_cancels, 0);
        EXPECT_FALSE(button[v<"Clicked">].AsBool());
        RunFrames(1);  // the next step sees no tap
        click.Call(v<"Track">);
        button.Call(v<"Update">);
        EXPECT_EQ(g_actions, over ? 1 : 0);
    }
}

TEST_F(Button, TheGamepadPathUsesTheButtonsHoverAndRunsTheActionNeverTheCancel) {
    Value button = MakeButton();
    SetGamepadMode(true);
    g_enabled = false;
    PadFrame({kCross}, {});
    button.Call(v<"UpdateClickGamepad">);
    PadFrame({}, {kCross});
    button.Call(v<"UpdateClickGamepad">);
    EXPECT_EQ(g_cancels, 0);
    EXPECT_EQ(g_actions, 0);
    g_enabled = true;
    PadFrame({kCross}, {});
    button.Call(v<"UpdateClickGamepad">);
    EXPECT_EQ(button[v<"Scale">].AsReal(), 0.95);
    EXPECT_EQ(button[v<"text_color">].AsReal(), kYellow);
    PadFrame({}, {kCross});
    button.Call(v<"UpdateClickGamepad">);
    EXPECT_EQ(g_actions, 1);
}

TEST_F(Button, DrawsTheLabelCentredOrTheIconAndLabelAcrossTheBoxAndPutsTheAlignmentsBack) {
    Value button = MakeButton();
    top->Call(fn<"draw_set_halign">, 2);
    top->Call(fn<"draw_set_valign">, 0);
    MoveTo(300, 200);
    button.Call(v<"Update">);
    Draws().clear();
    button.Call(v<"Draw">);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].what, "draw_set_font");
    EXPECT_EQ(Draws()[0].args, (std::vector<double>{3}));
    EXPECT_EQ(Draws()[1].text, "Go back");
    // x, y less font_y_offset(0.5), scales, angle, four colours, alpha
    EXPECT_EQ(Draws()[1].args, (std::vector<double>{100, 45, 0.5, 0.5, 0, kWhite, kWhite, kWhite, kWhite, 1}));
    EXPECT_EQ(top->Call(fn<"draw_get_halign">).AsInt32(), 2);
    EXPECT_EQ(top->Call(fn<"draw_get_valign">).AsInt32(), 0);

    // Hovered with an icon: box 37 x 1.2 wide; the icon at its left end, the label against its right.
    button.Call(v<"SetIcon">, 9, 2);
    button.Call(v<"Update">);
    MoveTo(100, 50);
    button.Call(v<"Update">);
    ASSERT_DOUBLE_EQ(button[v<"Scale">].AsReal(), 1.2);
    Draws().clear();
    button.Call(v<"Draw">);
    ASSERT_EQ(Draws().size(), 3u);
    EXPECT_EQ(Draws()[1].what, "draw_sprite_ext");
    const std::vector<double> icon{9, 2, 100 - 37 * 1.2 / 2 + 8, 50, 1.2, 1.2, 0, kYellow, 1};
    const std::vector<double> label{100 + 37 * 1.2 / 2 - 21 * 1.2 / 2, 50 - 6, 0.6, 0.6, 0, kYellow, kYellow, kYellow, kYellow, 1};
    for (size_t i = 0; i < icon.size(); ++i) EXPECT_DOUBLE_EQ(Draws()[1].args[i], icon[i]) << "icon " << i;
    for (size_t i = 0; i < label.size(); ++i) EXPECT_DOUBLE_EQ(Draws()[2].args[i], label[i]) << "label " << i;
}

}  // namespace button_test
}  // namespace game_test

// StructIconBtn and StructBuild over the real mouse state: sized from the sprite (again after a
// sprite change), scale and state frames through hover, hold and leave, the click through the
// block (icon button) or the left button alone (build block, which ignores the gamepad).
#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace icon_button_test {

using namespace zvs;

int32_t g_actions = 0;
ZVS_SCRIPT(ui_icon_action) { ++g_actions; }

class IconButton : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        g_actions = 0;
    }
    Value Keep(Value button) {
        button[v<"X">] = 100;
        button[v<"Y">] = 100;
        Obj{caller}[v<"Button">] = button;
        return button;
    }
};

// A press held on the box's edge, which the held button's dip to 0.95 leaves outside what it
// draws, keeps it held each step (through the block's click), and its release acts.
TEST_F(IconButton, APressHeldOnItsEdgeStaysOnItAndItsReleaseActs) {
    Value button = Keep(New(script<"StructIconBtn">, kWideSprite, 0));
    button[v<"Indexed">] = true;
    button[v<"ClickFunc">] = top->Method(script<"ui_icon_action">);
    MoveTo(120, 100);  // the 40-wide box's right edge
    button.Call(v<"Update">);
    Press();
    button.Call(v<"Update">);
    for (int32_t step = 0; step < 4; ++step) {
        RunFrames(1);
        button.Call(v<"Update">);
        EXPECT_EQ(button[v<"Index">].AsInt32(), 2) << "held, step " << step;
    }
    Release();
    button.Call(v<"Update">);
    EXPECT_EQ(g_actions, 1);
}

TEST_F(IconButton, FramesAndScaleFollowHoverHoldAndLeaveOnlyWhenIndexed) {
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        g_actions = 0;
        Value button = Keep(New(script<"StructIconBtn">, kWideSprite, 4));
        button[v<"Indexed">] = indexed;
        button[v<"ClickFunc">] = top->Method(script<"ui_icon_action">);
        EXPECT_EQ(button[v<"Width">].AsReal(), 40);
        EXPECT_EQ(button[v<"Height">].AsReal(), 24);
        struct Step {
            const char* what;
            double scale;
            int32_t frame;  // when indexed; else the given frame stays
        };
        const Step steps[] = {{"over", 1.1, 1}, {"press", 0.95, 2}, {"release", 0.95, 2}, {"leave", 0.975, 0}, {"away", 0.9875, 0}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            const std::string what = s.what;
            if (what == "over") MoveTo(119, 100);  // inside the 40-wide box
            if (what == "press") Press();
            if (what == "release") Release();
            if (what == "leave") MoveTo(300, 100);
            if (what == "away") RunFrames(1);
            button.Call(v<"Update">);
            EXPECT_DOUBLE_EQ(button[v<"Scale">].AsReal(), s.scale);
            EXPECT_EQ(button[v<"Index">].AsInt32(), indexed ? s.frame : 4);
            EXPECT_FALSE(button[v<"hover">].AsBool());  // the block's flags stay clear
            EXPECT_FALSE(button[v<"pressed">].AsBool());
        }
        EXPECT_EQ(g_actions, 1);
    }
}

TEST_F(IconButton, ANewSpriteResizesTheHoverBoxFromTheNextUpdate) {
    Value button = Keep(New(script<"StructIconBtn">, 9));
    EXPECT_EQ(button[v<"Index">].AsReal(), 0);
    MoveTo(115, 100);  // inside 40 wide, outside 16 wide
    button.Call(v<"Update">);
    EXPECT_EQ(button[v<"Scale">].AsReal(), 1);
    button[v<"Sprite">] = kWideSprite;
    button.Call(v<"Update">);  // still tested with the old size, then resized
    EXPECT_EQ(button[v<"Scale">].AsReal(), 1);
    EXPECT_EQ(button[v<"Width">].AsReal(), 40);
    button.Call(v<"Update">);
    EXPECT_EQ(button[v<"Scale">].AsReal(), 1.1);
}

TEST_F(IconButton, TheBuildBlockAnswersTheLeftButtonAloneThroughItsFrames) {
    struct Case {
        const char* name;
        bool pressOver, releaseOver, gamepadMode;
        int32_t runs;
        int32_t releaseFrame;
    };
    const Case cases[] = {
        {"press and release over it", true, true, false, 1, 2},
        {"press off, release over it", false, true, false, 0, 1},
        {"press over, release off", true, false, false, 0, 0},
        {"in gamepad mode the mouse still counts", true, true, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_actions = 0;
        SetGamepadMode(c.gamepadMode);
        Value build = Keep(New(script<"StructBuild">, kWideSprite, top->Method(script<"ui_icon_action">)));
        MoveTo(c.pressOver ? 100 : 300, 100);
        build.Call(v<"Update">);
        EXPECT_EQ(build[v<"Index">].AsInt32(), c.pressOver ? 1 : 0);
        Press();
        build.Call(v<"Update">);
        EXPECT_EQ(build[v<"Index">].AsInt32(), c.pressOver ? 2 : 0);
        MoveTo(c.releaseOver ? 100 : 300, 100);
        Release();
        build.Call(v<"Update">);
        EXPECT_EQ(build[v<"Index">].AsInt32(), c.releaseFrame);
        EXPECT_EQ(g_actions, c.runs);
        EXPECT_FALSE(build[v<"Clicked">].AsBool());
        EXPECT_EQ(build[v<"Scale">].AsReal(), 1);
    }
    // The pad's confirm button does nothing to it.
    SetGamepadMode(true);
    Value build = Keep(New(script<"StructBuild">, kWideSprite, top->Method(script<"ui_icon_action">)));
    MoveTo(100, 100);
    PadFrame({kCross}, {});
    build.Call(v<"Update">);
    PadFrame({}, {kCross});
    build.Call(v<"Update">);
    EXPECT_FALSE(build[v<"Clicked">].AsBool());
    EXPECT_TRUE(Gamepad().calls.empty());
}

}  // namespace icon_button_test
}  // namespace game_test

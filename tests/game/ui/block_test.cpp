// StructBlock: its box and hit test, the click cycle over the real mouse state (press, drag off
// and back, release outside, disabled), the gamepad cycle of a selected block, replaced members
// reaching every method that uses them, and its sprite drawing.
#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace block_test {

using namespace zvs;

int32_t g_actions = 0;
bool g_enabled = true;
ZVS_SCRIPT(ui_test_action) { ++g_actions; }
ZVS_SCRIPT(ui_test_enable) { return Value(g_enabled); }
ZVS_SCRIPT(ui_test_width) { return Value(50); }

class Block : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        g_actions = 0;
        g_enabled = true;
    }
    // A 100 x 40 block (the caller's member Block) centred on (200, 100) whose action counts and whose Enable is the test's.
    Value MakeBlock() {
        Value block = New(script<"StructBlock">);
        block[v<"X">] = 200;
        block[v<"Y">] = 100;
        block.Call(v<"SetSize">, 100, 40);
        block[v<"ClickFunc">] = top->Method(script<"ui_test_action">);
        block[v<"Enable">] = top->Method(script<"ui_test_enable">);
        Obj{caller}[v<"Block">] = block;  // kept past the collector that runs with each frame
        return block;
    }
    // One frame of input then the owner's update: "hover pressed Clicked" as digits.
    static std::string Flags(const Value& block) {
        std::string out;
        out += block[v<"hover">].AsBool() ? '1' : '0';
        out += block[v<"pressed">].AsBool() ? '1' : '0';
        out += block[v<"Clicked">].AsBool() ? '1' : '0';
        return out;
    }
};

TEST_F(Block, BoxEdgesScaleAndTheHitTestIncludesTheEdges) {
    Value block = MakeBlock();
    struct Case {
        double scale, setScale;
        int32_t mouseX, mouseY;
        bool inside;
    };
    const Case cases[] = {
        {1, 1, 200, 100, true},   {1, 1, 150, 80, true},     {1, 1, 250, 120, true},  // corners count
        {1, 1, 149, 100, false},  {1, 1, 200, 121, false},   {1.2, 1, 140, 100, true},  // 60 either side
        {1.2, 1, 139, 100, false}, {1, 2, 100, 60, true},    {1, 2, 99, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " set " << c.setScale << " at " << c.mouseX << "," << c.mouseY);
        block[v<"Scale">] = c.scale;
        block[v<"SetScale">] = c.setScale;
        MoveTo(c.mouseX, c.mouseY);
        EXPECT_EQ(block.Call(v<"GetPoint">).AsBool(), c.inside);
        EXPECT_EQ(block.Call(v<"GetBoxWidth">).AsReal(), 100 * c.setScale);  // the animated scale stays out
        EXPECT_EQ(block.Call(v<"GetBoxHeight">).AsReal(), 40 * c.setScale);
        EXPECT_DOUBLE_EQ(block.Call(v<"GetWidth">).AsReal(), 100 * c.scale * c.setScale);
    }
    // A new block is one point.
    Value point = New(script<"StructBlock">);
    Obj{caller}[v<"Block">] = point;
    MoveTo(0, 0);
    EXPECT_TRUE(point.Call(v<"GetPoint">).AsBool());
    MoveTo(1, 0);
    EXPECT_FALSE(point.Call(v<"GetPoint">).AsBool());
}

TEST_F(Block, TheActionRunsOnlyForAPressBegunOverItAndReleasedOverIt) {
    enum Step { kMove, kPress, kRelease };
    struct Action {
        Step step;
        int32_t x, y;
        const char* flags;  // hover pressed Clicked after the owner's update
    };
    struct Case {
        const char* name;
        std::vector<Action> actions;
        int32_t runs;
    };
    const Case cases[] = {
        {"press and release over it", {{kMove, 200, 100, "100"}, {kPress, 0, 0, "111"}, {kRelease, 0, 0, "110"}}, 1},
        {"drag off then release", {{kMove, 200, 100, "100"}, {kPress, 0, 0, "111"}, {kMove, 10, 10, "001"}, {kRelease, 0, 0, "000"}}, 0},
        {"press off then onto it", {{kMove, 10, 10, "000"}, {kPress, 0, 0, "000"}, {kMove, 200, 100, "100"}, {kRelease, 0, 0, "100"}}, 0},
        {"off and back before the release",
         {{kMove, 200, 100, "100"}, {kPress, 0, 0, "111"}, {kMove, 10, 10, "001"}, {kMove, 210, 110, "111"}, {kRelease, 0, 0, "110"}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value block = MakeBlock();
        g_actions = 0;
        for (const Action& a : c.actions) {
            if (a.step == kMove) MoveTo(a.x, a.y);
            if (a.step == kPress) Press();
            if (a.step == kRelease) Release();
            block.Call(v<"UpdateClick">);
            EXPECT_EQ(Flags(block), a.flags) << "after step " << &a - c.actions.data();
        }
        EXPECT_EQ(g_actions, c.runs);
        EXPECT_FALSE(block[v<"Clicked">].AsBool());
    }
}

TEST_F(Block, DisabledMidPressTheMouseStillHoversAndPressesButNothingRuns) {
    Value block = MakeBlock();
    MoveTo(200, 100);
    Press();
    block.Call(v<"UpdateClick">);
    g_enabled = false;
    Release();
    block.Call(v<"UpdateClick">);
    EXPECT_EQ(Flags(block), "110");
    EXPECT_EQ(g_actions, 0);
}

TEST_F(Block, TheGamepadPathHighlightsTheSelectedBlockWithoutLookingAtTheMouse) {
    Value block = MakeBlock();
    MoveTo(10, 10);  // far off the block
    // Out of gamepad mode nothing changes, whatever the pad does.
    block[v<"hover">] = true;
    PadFrame({kCross}, {});
    block.Call(v<"UpdateClickGamepad">);
    EXPECT_EQ(Flags(block), "100");
    EXPECT_TRUE(Gamepad().calls.empty());
    block[v<"hover">] = false;

    SetGamepadMode(true);
    struct Case {
        std::initializer_list<int32_t> down, up;
        bool enabled;
        const char* flags;
        int32_t runs;
    };
    const Case cases[] = {
        {{}, {}, true, "100", 0},         {{kCross}, {}, true, "111", 0}, {{}, {}, true, "111", 0},
        {{}, {kCross}, true, "110", 1},
        // Disabled mid-press: no highlight and no action, but the release still ends the press.
        {{kCross}, {}, true, "111", 1},   {{}, {}, false, "001", 1},  {{}, {kCross}, false, "000", 1},
        {{kRightShoulder}, {}, true, "100", 1},
    };
    int32_t step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(step++);
        PadFrame(c.down, c.up);
        g_enabled = c.enabled;
        block.Call(v<"UpdateClickGamepad">);
        EXPECT_EQ(Flags(block), c.flags);
        EXPECT_EQ(g_actions, c.runs);
    }
    // A block bound to its own button answers that one.
    block[v<"GamepadKey">] = kRightShoulder;
    PadFrame({kRightShoulder}, {});
    block.Call(v<"UpdateClickGamepad">);
    PadFrame({}, {kRightShoulder});
    block.Call(v<"UpdateClickGamepad">);
    EXPECT_EQ(g_actions, 2);
}

// The pad's press arms the selected block; the navigation moves on while it is held and the
// release is not the block's to see. A later press made on another block, held while the
// navigation comes back, is not the one that armed it: its release runs nothing. A press of its
// own then does.
TEST_F(Block, ThePadPathTakesOnlyTheReleaseOfThePressThatArmedIt) {
    Value block = MakeBlock();
    SetGamepadMode(true);
    const Value click = Value(top->Global()[v<"MsClick">]);
    const auto step = [&](std::initializer_list<int32_t> down, std::initializer_list<int32_t> up, bool selected) {
        PadFrame(down, up);
        RunFrames(1);
        click.Call(v<"Track">);
        if (selected) block.Call(v<"UpdateClickGamepad">);
    };
    step({kCross}, {}, true);
    EXPECT_EQ(Flags(block), "111");
    step({}, {kCross}, false);  // let go with the navigation elsewhere
    step({kCross}, {}, false);  // pressed on another block
    step({}, {}, true);         // the navigation back, the button still held
    step({}, {kCross}, true);
    EXPECT_EQ(g_actions, 0) << "a release of another press ran the action";
    EXPECT_FALSE(block[v<"Clicked">].AsBool());
    step({kCross}, {}, true);
    step({}, {kCross}, true);
    EXPECT_EQ(g_actions, 1);
}

TEST_F(Block, AReplacedMemberReachesEveryMethodThatUsesIt) {
    Value block = MakeBlock();
    block[v<"GetWidth">] = top->Method(script<"ui_test_width">);
    EXPECT_EQ(block.Call(v<"GetLeft">).AsReal(), 175);
    EXPECT_EQ(block.Call(v<"GetRight">).AsReal(), 225);
    MoveTo(230, 100);  // inside the 100-wide box, outside the replaced 50-wide one
    block.Call(v<"UpdateClick">);
    EXPECT_EQ(Flags(block), "000");
}

TEST_F(Block, DrawsItsFrameAtTheCentreScaledBothWaysWithItsColourAndAlpha) {
    Value block = MakeBlock();
    block[v<"Sprite">] = 12;
    block[v<"Index">] = 2;
    block[v<"Scale">] = 1.2;
    block[v<"SetScale">] = 0.5;
    block[v<"Color">] = 0x2ECDF4;
    block[v<"Alpha">] = 0.25;
    Draws().clear();
    block.Call(v<"Draw">);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].what, "draw_sprite_ext");
    const std::vector<double> expected{12, 2, 200, 100, 0.6, 0.6, 0, 0x2ECDF4, 0.25};
    ASSERT_EQ(Draws()[0].args.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(Draws()[0].args[i], expected[i]) << i;
}

TEST_F(Block, TheOwnerIsWhoeverConstructedIt) {
    const Value block = New(script<"StructBlock">);
    EXPECT_TRUE(block[v<"Owner">] == Value(Obj{caller}));
    EXPECT_TRUE(block[v<"Content">] == Value(noone));
    EXPECT_EQ(block[v<"GamepadKey">].AsInt32(), kCross);
    EXPECT_EQ(block[v<"Color">].AsInt32(), 0xFFFFFF);
}

}  // namespace block_test
}  // namespace game_test

// The keyword panel, the hub transition, the card bloom and the progress bar in the screen world:
// the panel's mailbox, placement and fade; the transition's timing from a run start to the room
// change and the return to the main menu; the bloom's pulse and subscribers with shaders on and
// off; the stage bar's cells, icons, cross-out and marker, the stage panel's strip, blink and
// flight from the pointer, and the gold counter's easing, place and hiding.
#include <cstdio>

#include "runner/input/input_state.h"
#include "tests/game/screen/screen_world.h"

namespace game_test {
namespace panels_transition_bloom_test {

using namespace zvs;

constexpr int32_t kPanel = objects::oKeyWords.Index();
constexpr int32_t kControl = objects::oControl.Index();
constexpr int32_t kBreak = objects::oCardBreak.Index();
constexpr int32_t kGiver = objects::oArtifactGiver.Index();
constexpr int32_t kVeil = objects::oBlackScreen.Index();
constexpr int32_t kTransition = objects::oHubTransition.Index();
constexpr int32_t kMap = objects::oMap.Index();
constexpr int32_t kMenu = objects::oMenu.Index();
constexpr int32_t kBloom = objects::oBloom.Index();
constexpr int32_t kBar = objects::oProgressBar.Index();
constexpr int32_t kLevelControl = objects::LevelControl.Index();

// The run state machine (its states, Current at Idle, the gold shown), the break and reward
// screens (inactive), the veil at 0.5, the map's zoom point, the level of one floor of four
// stages (fight, event, fight, boss) with one stage done, and the scaled clock.
ZVS_EVENT(PanelTestControl, Create, 0) {
    self[v<"State">] = Struct({{v<"Idle">, Struct({})}, {v<"Neutral">, Struct({})}, {v<"Progress">, Struct({})},
                               {v<"Started">, Struct({})}});
    self[v<"State">][v<"Current">] = self[v<"State">][v<"Idle">];
    self[v<"VisualGold">] = 0;
}
ZVS_EVENT(PanelTestScreen, Create, 0) { self[v<"Active">] = false; }
ZVS_EVENT(PanelTestVeil, Create, 0) { self[v<"alpha">] = 0.5; }
ZVS_EVENT(PanelTestMap, Create, 0) {
    self[v<"zooming_x">] = 300;
    self[v<"zooming_y">] = 100;
}
ZVS_EVENT(PanelTestLevel, Create, 0) {
    Value floor;
    floor[0] = 0;
    floor[1] = 1;
    floor[2] = 0;
    floor[3] = 2;
    Value floors;
    floors[0] = floor;
    self[v<"Level">] = Struct({{v<"Floor">, 0}, {v<"Stage">, 1}, {v<"StageTypes">, floors}});
}
// A bloom subscriber that notes each glow it draws.
ZVS_FUNCTION_OF(PanelTestItem, DrawBloom) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("glow;"); }

class PanelTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kControl, "oControl", {{EVENT_CREATE, 0, "zvs_Object_PanelTestControl_Create_0"}});
        Object(kBreak, "oCardBreak", {{EVENT_CREATE, 0, "zvs_Object_PanelTestScreen_Create_0"}});
        Object(kGiver, "oArtifactGiver", {{EVENT_CREATE, 0, "zvs_Object_PanelTestScreen_Create_0"}});
        Object(kVeil, "oBlackScreen", {{EVENT_CREATE, 0, "zvs_Object_PanelTestVeil_Create_0"}});
        Object(kPanel, "oKeyWords", {{EVENT_CREATE, 0, "zvs_Object_oKeyWords_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oKeyWords_Draw_0"}});
        StartWith({kControl, kBreak, kGiver, kVeil, kPanel});
        IO_Init();
    }
    void TearDown() override {
        IO_Shutdown();
        ScreenWorld::TearDown();
    }
    // The pointer, through the runner's input state, taken at the next frame.
    static void PointAt(int32_t x, int32_t y) { Input_HandleMouseMove(x, y); }
    Value Panel() { return Value(Obj{First(kPanel)}); }
    // The band drawn this frame ("" when none) and the panel's alpha after it.
    std::string Band() {
        Take();
        RunFrames(1);
        const std::vector<std::string> band = Take("draw_rectangle_colour");
        return band.empty() ? "" : band[0];
    }
};

TEST_F(PanelTest, AMailboxShownOnlyWhileAScreenBetweenFightsIsUp) {
    Panel()[v<"BottomText">] = "Poison";
    EXPECT_EQ(Band(), "") << "no screen up: nothing drawn, the text kept";
    EXPECT_EQ(Text(Value(Panel()[v<"BottomText">])), "Poison");
    Obj{First(kBreak)}[v<"Active">] = true;
    // Band: the text's height (10) x 0.15 either side of 95 % of 256; drawn at last frame's alpha.
    EXPECT_EQ(Band(), "draw_rectangle_colour 0 241.7 455 244.7 0 0 0 0 0");
    EXPECT_EQ(Text(Value(Panel()[v<"BottomText">])), "") << "emptied once shown";
    EXPECT_NEAR(Value(Panel()[v<"alpha">]).AsReal(), 0.02, 1e-12);
    // Without a text the band keeps the letter M's height and fades out towards 0.
    EXPECT_EQ(Band(), "draw_rectangle_colour 0 241.7 455 244.7 0 0 0 0 0");
    EXPECT_EQ(Value(Panel()[v<"alpha">]).AsReal(), 0);
    // The pointer at 80 % of the height or below it puts the band at the top.
    PointAt(0, 204);
    EXPECT_EQ(Band(), "draw_rectangle_colour 0 241.7 455 244.7 0 0 0 0 0") << "204 is below 80 % of 256 (204.8)";
    PointAt(0, 205);
    EXPECT_EQ(Band(), "draw_rectangle_colour 0 11.3 455 14.3 0 0 0 0 0");
    // Written every frame, it fades towards the veil's alpha by 0.02 a frame.
    for (int32_t i = 0; i < 40; ++i) {
        Panel()[v<"BottomText">] = "Armour";
        RunFrames(1);
    }
    EXPECT_NEAR(Value(Panel()[v<"alpha">]).AsReal(), 0.5, 1e-9);
    // The artifact reward screen or the neutral event state show it too.
    Obj{First(kBreak)}[v<"Active">] = false;
    Obj{First(kGiver)}[v<"Active">] = true;
    EXPECT_NE(Band(), "");
    Obj{First(kGiver)}[v<"Active">] = false;
    Value control(Obj{First(kControl)});
    control[v<"State">][v<"Current">] = Value(control[v<"State">][v<"Neutral">]);
    EXPECT_NE(Band(), "");
}

class TransitionTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kMap, "oMap", {{EVENT_CREATE, 0, "zvs_Object_PanelTestMap_Create_0"}});
        Object(kMenu, "oMenu", {});
        Object(kTransition, "oHubTransition",
               {{EVENT_CREATE, 0, "zvs_Object_oHubTransition_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oHubTransition_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oHubTransition_Draw_0"}});
        Fake().windowWidth = 455;
        Fake().windowHeight = 300;
        StartWith({kMap, kMenu, kTransition});
        Meta()[v<"Trained">] = true;
    }
    Value Meta() { return Value(Obj{First(kMeta)}); }
    Value Transition() { return Value(Obj{First(kTransition)}); }
    int32_t MenuState() { return Value(top->Global()[v<"MenuState">]).AsInt32(); }
};

TEST_F(TransitionTest, ARunStartFadesZoomsHoldsAndGoesToTheRunRoom) {
    SetGlobal(v<"MenuState">, 6);
    RunFrames(49);
    EXPECT_NEAR(Value(Transition()[v<"a">]).AsReal(), 0.98, 1e-9);
    EXPECT_LT(ScreenReal(v<"Zooming">), 1) << "zoomed towards the map's point";
    EXPECT_EQ(ScreenReal(v<"ZoomGoalX">), 300);
    RunFrames(1);  // the 50th step completes the fade and starts the hold
    EXPECT_EQ(Value(Transition()[v<"a">]).AsReal(), 1);
    EXPECT_EQ(Value(Transition()[v<"time">]).AsReal(), 1);
    Take();
    RunFrames(58);
    EXPECT_TRUE(Take("room_goto").empty());
    RunFrames(1);  // the 109th: 7, and the room change in the same step
    EXPECT_EQ(Take("room_goto"), std::vector<std::string>{"room_goto 2"});
    EXPECT_EQ(MenuState(), 7);
    EXPECT_EQ(Value(Transition()[v<"a">]).AsReal(), 0);
}

TEST_F(TransitionTest, TheOverlayItsStatesAndTheReturnToTheMenu) {
    // Not trained: the fade and hold without the zoom.
    Meta()[v<"Trained">] = false;
    SetGlobal(v<"MenuState">, 6);
    Take();
    RunFrames(1);
    EXPECT_EQ(ScreenReal(v<"Zooming">), 1);
    const std::vector<std::string> overlay = Take("draw_");
    ASSERT_EQ(overlay.size(), 3u);
    EXPECT_EQ(overlay[0], "draw_set_alpha 0.02");
    EXPECT_EQ(overlay[1], "draw_rectangle_colour -1 -1 456 257 0 0 0 0 0");
    EXPECT_EQ(overlay[2], "draw_set_alpha 1");
    // Already black when a run starts: the hold starts at once, no zoom.
    Transition()[v<"a">] = 1;
    Transition()[v<"time">] = 0;
    Meta()[v<"Trained">] = true;
    RunFrames(1);
    EXPECT_EQ(Value(Transition()[v<"time">]).AsReal(), 1);
    // Back to the menu: lifted menu, state 1 in the same step, nothing drawn, then a slow fade.
    SetGlobal(v<"MenuState">, 3);
    Take();
    RunFrames(1);
    EXPECT_EQ(MenuState(), 1);
    EXPECT_EQ(Value(Obj{First(kMenu)}[v<"y">]).AsReal(), -256);
    EXPECT_NEAR(Value(Transition()[v<"a">]).AsReal(), 0.99, 1e-9);
    EXPECT_TRUE(Take("draw_rectangle_colour").empty());
    // A retry sends the game straight on to the run room.
    SetGlobal(v<"MenuState">, 7);
    RunFrames(1);
    EXPECT_EQ(Take("room_goto"), std::vector<std::string>{"room_goto 2"});
}

class BloomTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kBloom, "oBloom",
               {{EVENT_CREATE, 0, "zvs_Object_oBloom_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oBloom_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oBloom_Draw_0"},
                {EVENT_OTHER, OTHER_ROOM_END, "zvs_Object_oBloom_Other_5"}});
        StartWith({kBloom});
    }
    Value Bloom() { return Value(Obj{First(kBloom)}); }
};

TEST_F(BloomTest, SubscribersGlowThroughTheBlurAndAPulseEasesBack) {
    Take();
    RunFrames(1);
    EXPECT_TRUE(Take("surface_set_target").empty()) << "no subscriber: no surface work";
    const Value item = top->Struct({{v<"DrawBloom">, top->Method(m::PanelTestItem::DrawBloom)}});
    Bloom()[v<"BloomList">].Call(v<"Add">, item);
    RunFrames(1);
    std::vector<std::string> calls = Take();
    std::vector<std::string> order;
    for (const std::string& call : calls)
        if ((call.rfind("surface_", 0) == 0 && call.rfind("surface_resize", 0) != 0) || call.rfind("shader_", 0) == 0 || call.rfind("draw_surface", 0) == 0 ||
            call.rfind("draw_clear", 0) == 0)
            order.push_back(call.substr(0, call.find(' ')));
    EXPECT_EQ(order, (std::vector<std::string>{"surface_set_target", "draw_clear_alpha", "surface_reset_target", "shader_set",
                                               "shader_set_uniform_f", "shader_set_uniform_f", "draw_surface", "shader_reset"}));
    EXPECT_EQ(Sounds(), "glow;");
    // The pulse: 48 eases by a twentieth of the difference a step; the blur follows it.
    Bloom().Call(v<"BloomScaleSet">, 48);
    RunFrames(1);
    EXPECT_NEAR(Value(Bloom()[v<"BloomScale">]).AsReal(), 48 - 45.0 / 20, 1e-9);
    const std::vector<std::string> blur = Take("shader_set_uniform_f");
    ASSERT_EQ(blur.size(), 2u);
    EXPECT_NE(blur[1].find(" 0.04575"), std::string::npos) << blur[1];
    RunFrames(162);  // 163 steps from 48: not yet within 0.01 of 3; the 164th is
    EXPECT_GT(Value(Bloom()[v<"BloomScale">]).AsReal() - 3, 0.01);
    RunFrames(1);
    EXPECT_LT(Value(Bloom()[v<"BloomScale">]).AsReal() - 3, 0.01);
    // Shaders off: the glow goes straight into the scene.
    Obj{First(kMeta)}[v<"ShaderOn">] = false;
    Take();
    Sounds();
    RunFrames(1);
    EXPECT_TRUE(Take("shader_set").empty());
    EXPECT_EQ(Sounds(), "glow;");
}

class ProgressBarTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Object(kControl, "oControl", {{EVENT_CREATE, 0, "zvs_Object_PanelTestControl_Create_0"}});
        Object(kLevelControl, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_PanelTestLevel_Create_0"}});
        Object(kBar, "oProgressBar",
               {{EVENT_CREATE, 0, "zvs_Object_oProgressBar_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oProgressBar_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oProgressBar_Draw_0"}});
        Fake().spriteFrames = 8;
        Fake().spriteSpeed = 12;
        StartWith({kControl, kLevelControl, kBar});
        Obj{First(kMeta)}[v<"Communism">] = false;
        SetGlobal(v<"Gold">, 90);
        IO_Init();
    }
    void TearDown() override {
        IO_Shutdown();
        ScreenWorld::TearDown();
    }
    Value Bar() { return Value(Obj{First(kBar)}); }
    Value Level() { return Value(Obj{First(kLevelControl)})[v<"Level">]; }
    Value Control() { return Value(Obj{First(kControl)}); }
    void EnterState(const VarName& state) { Control()[v<"State">][v<"Current">] = Value(Control()[v<"State">][state]); }
    // A number as the recorded calls write it.
    static std::string Num(double d) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", d);
        return text;
    }
    // The frames (second argument) of recorded sprite calls.
    static std::vector<int32_t> Frames(const std::vector<std::string>& calls) {
        std::vector<int32_t> frames;
        for (const std::string& call : calls) {
            const size_t first = call.find(' ', call.find(' ') + 1);
            frames.push_back(std::stoi(call.substr(first + 1)));
        }
        return frames;
    }
};

TEST_F(ProgressBarTest, TheStageBarSlidesInStrikesTheStageAndWalksTheMarker) {
    // Hidden: the bar stays above the view; cells 32 apart centred on the screen.
    Take();
    RunFrames(1);
    const std::vector<std::string> track = Take("draw_sprite 1005");
    ASSERT_EQ(track.size(), 4u);
    // One stage done: completed, current and ahead cells; the last cell is the end piece.
    EXPECT_EQ(track[0], "draw_sprite 1005 0 163.5 -32");
    EXPECT_EQ(track[1], "draw_sprite 1005 3 195.5 -32");
    EXPECT_EQ(track[3], "draw_sprite 1005 5 259.5 -32");
    Bar()[v<"Stage">] = "Show";
    RunFrames(14);
    EXPECT_GT(Value(Bar()[v<"y">]).AsReal(), 16);
    EXPECT_EQ(Value(Bar()[v<"cross_index">]).AsReal(), 0.2) << "the cross-out starts once past halfway";
    // At frame 1 the cross sound; at the last frame the jitter and the zoom towards the bar.
    RunFrames(4);
    EXPECT_NE(Sounds().find("13;"), std::string::npos);
    RunFrames(36);
    EXPECT_EQ(ScreenReal(v<"ZoomGoalY">), Value(Bar()[v<"y">]).AsReal());
    EXPECT_GT(Value(Bar()[v<"cross_shake">]).AsReal(), 2);
    // The marker walks to the next stage's cell: x0 + 32 x 1.
    RunFrames(400);
    EXPECT_NEAR(Value(Bar()[v<"XPlayer">]).AsReal(), 195.5, 0.01);
    // The gold counter eases by a 45th only in the Progress, Neutral and Started states.
    EXPECT_EQ(Value(Obj{First(kControl)}[v<"VisualGold">]).AsReal(), 0);
    Value control(Obj{First(kControl)});
    control[v<"State">][v<"Current">] = Value(control[v<"State">][v<"Progress">]);
    RunFrames(1);
    EXPECT_NEAR(Value(Obj{First(kControl)}[v<"VisualGold">]).AsReal(), 2, 1e-9);
}

// The level's floor is fight, event, fight, boss; cells 32 apart from x0 = 227.5 - 64.
TEST_F(ProgressBarTest, CellsAndIconsShowDoneCurrentAndAheadStagesAndTheCrossStandsOnTheLastDone) {
    struct Case {
        const char* name;
        int32_t done;
        bool emptyRow;
        std::vector<int32_t> track, icons;
        size_t marks;
        double crossX;
    };
    const Case cases[] = {
        {"nothing done: the first fight is current", 0, false, {3, 3, 3, 5}, {1, 4, 0, 2}, 0, 131.5},
        {"one done: the event is current", 1, false, {0, 3, 3, 5}, {6, 5, 0, 2}, 0, 163.5},
        {"up to the boss: it is current", 3, false, {0, 0, 0, 5}, {6, 6, 6, 3}, 2, 227.5},
        {"all done: marks on all but the last", 4, false, {0, 0, 0, 0}, {6, 6, 6, 6}, 3, 259.5},
        {"an empty floor: only the cross and the marker", 1, true, {}, {}, 0, 227.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level()[v<"Stage">] = c.done;
        if (c.emptyRow) Level()[v<"StageTypes">] = top->Call(fn<"array_create">, 1, top->Call(fn<"array_create">, 0));
        Take();
        RunFrames(1);
        const std::vector<std::string> calls = Take();
        std::vector<std::string> track, icons, marks, cross, marker;
        for (const std::string& call : calls) {
            if (call.rfind("draw_sprite 1005 ", 0) == 0) track.push_back(call);
            if (call.rfind("draw_sprite 1006 ", 0) == 0) icons.push_back(call);
            if (call.rfind("draw_sprite 1027 5 ", 0) == 0) marks.push_back(call);
            if (call.rfind("draw_sprite_ext 1008 ", 0) == 0) cross.push_back(call);
            if (call.rfind("draw_sprite_ext 1006 7 ", 0) == 0) marker.push_back(call);
        }
        EXPECT_EQ(Frames(track), c.track);
        EXPECT_EQ(Frames(icons), c.icons);
        EXPECT_EQ(marks.size(), c.marks);
        ASSERT_EQ(cross.size(), 1u);
        EXPECT_EQ(cross[0].substr(0, cross[0].find(" -32")), "draw_sprite_ext 1008 0 " + Num(c.crossX));
        EXPECT_EQ(marker.size(), 1u);
    }
}

TEST_F(ProgressBarTest, ThePanelBlinksTheCurrentStageAndGetsOutOfThePointersWay) {
    RunFrames(3);
    EXPECT_EQ(Value(Bar()[v<"ProgressY">]).AsReal(), -96) << "off: the panel neither moves nor draws";
    EXPECT_TRUE(Take("draw_rectangle_color").empty());
    Bar().Call(v<"ProgressBloomActivate">);
    // The pointer at the top: the panel eases towards a tenth of the view's height.
    Take();
    RunFrames(1);
    const double y = -96 + (25.6 + 96) / 10;
    EXPECT_NEAR(Value(Bar()[v<"ProgressY">]).AsReal(), y, 1e-9);
    std::vector<std::string> calls = Take();
    std::vector<std::string> band, pairs;
    bool whitened = false;
    std::vector<size_t> pairsPerPass{0};
    for (const std::string& call : calls) {
        if (call.rfind("draw_rectangle_color", 0) == 0) band.push_back(call);
        if (call == "shader_set 2") {
            whitened = true;
            pairsPerPass.push_back(0);
        }
        if (call.rfind("draw_sprite 1028 3 ", 0) == 0) ++pairsPerPass.back();
        if (!whitened && call.rfind("draw_sprite 1028 ", 0) == 0) pairs.push_back(call);
    }
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0], "draw_rectangle_color 0 -4 455 " + Num(y + 16) + " 0 0 0 0 0");
    // Joint and icon pairs 2w (32) apart, centred: the icon's frame is the stage's type.
    const std::string at = Num(y);
    EXPECT_EQ(pairs, (std::vector<std::string>{"draw_sprite 1028 3 163.5 " + at, "draw_sprite 1028 0 179.5 " + at,
                                               "draw_sprite 1028 3 195.5 " + at, "draw_sprite 1028 1 211.5 " + at,
                                               "draw_sprite 1028 3 227.5 " + at, "draw_sprite 1028 0 243.5 " + at,
                                               "draw_sprite 1028 3 259.5 " + at, "draw_sprite 1028 2 275.5 " + at}));
    // Whitened again: the done stage and, in the first 30 units of the clock, the current one.
    EXPECT_EQ(pairsPerPass, (std::vector<size_t>{4, 2}));
    Obj{First(kTime)}[v<"Time">] = 30;
    pairsPerPass = {0};
    RunFrames(1);
    for (const std::string& call : Take()) {
        if (call == "shader_set 2") pairsPerPass.push_back(0);
        if (call.rfind("draw_sprite 1028 3 ", 0) == 0) ++pairsPerPass.back();
    }
    EXPECT_EQ(pairsPerPass, (std::vector<size_t>{4, 1}));
    // Pointing lower raises it twice as fast; past 70 % of the width it leaves the view.
    struct Case {
        int32_t x, y;
        double target;
    };
    for (const Case& c : {Case{100, 30, 25.6 - (30 - 12.8) * 2}, Case{319, 0, -25.6}}) {
        Input_HandleMouseMove(c.x, c.y);
        RunFrames(200);
        EXPECT_NEAR(Value(Bar()[v<"ProgressY">]).AsReal(), c.target, 1e-6) << c.x << ", " << c.y;
    }
    Bar().Call(v<"ProgressBloomEnd">);
    Input_HandleMouseMove(0, 0);
    Take();
    RunFrames(5);
    EXPECT_NEAR(Value(Bar()[v<"ProgressY">]).AsReal(), -25.6, 1e-6) << "off, it stays where it was";
    EXPECT_TRUE(Take("draw_rectangle_color").empty());
}

TEST_F(ProgressBarTest, TheGoldCounterStandsTopRightBetweenFightsAndAPauseFreezesButStillDraws) {
    auto gold = [&] {
        Take();
        RunFrames(1);
        return Take("draw_sprite_ext 150 ");
    };
    EXPECT_TRUE(gold().empty()) << "not in the idle state";
    EnterState(v<"Progress">);
    const std::vector<std::string> drawn = gold();
    ASSERT_EQ(drawn.size(), 1u);
    // The icon (16 wide) and the text ("2", 6 x 0.25 wide) end 8 from the right edge, 8 down.
    EXPECT_EQ(drawn[0], "draw_sprite_ext 150 0 433.5 16 1 1 0 16777215 1");
    EXPECT_FALSE(gold().empty());
    Obj{First(kMeta)}[v<"Communism">] = true;
    EXPECT_TRUE(gold().empty()) << "hidden in every state";
    Obj{First(kMeta)}[v<"Communism">] = false;
    // Paused: the bar, the marker and the gold hold still, and are drawn.
    Bar()[v<"Stage">] = "Show";
    RunFrames(20);
    SetGlobal(v<"GameState">, 1);
    const double y = Value(Bar()[v<"y">]).AsReal(), marker = Value(Bar()[v<"XPlayer">]).AsReal();
    const double shown = Value(Control()[v<"VisualGold">]).AsReal();
    Take();
    RunFrames(10);
    EXPECT_EQ(Value(Bar()[v<"y">]).AsReal(), y);
    EXPECT_EQ(Value(Bar()[v<"XPlayer">]).AsReal(), marker);
    EXPECT_EQ(Value(Control()[v<"VisualGold">]).AsReal(), shown);
    EXPECT_EQ(Take("draw_sprite_ext 150 ").size(), 10u);
}

}  // namespace panels_transition_bloom_test
}  // namespace game_test

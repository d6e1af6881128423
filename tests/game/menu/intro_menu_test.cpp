// The menu room's first screens in the menus' world: the room creation code moving on and the
// link buttons' own creation code, the intro slide's timing and its skip, and the main menu's
// buttons (the tutorial's road into a run, the hub, settings and credits), its hover sound,
// its silence on other screens and the pad's selection along the row.
#include "tests/game/menu/menu_world.h"

#include "runner/input/input_state.h"
#include "runner/instance/instance.h"
#include "runner/script/code/code.h"

namespace game_test {
namespace intro_menu_test {

using namespace zvs;

constexpr int32_t kIntro = objects::oIntro.Index();
constexpr int32_t kMenu = objects::oMenu.Index();
constexpr int32_t kHub = objects::oHub.Index();
constexpr int32_t kSocial = objects::oSocialBtn.Index();

// The hub's Init, noted.
ZVS_FUNCTION_OF(MenuTestHub, Init) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("hub;"); }
ZVS_EVENT(MenuTestHub, Create, 0) { self[v<"Init">] = Method(m::MenuTestHub::Init); }
// The meta object's hero and level choice, noted.
ZVS_FUNCTION_OF(MenuTestMeta, SetHero) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("hero ") + Arg(0).String() + Value(";"); }
ZVS_FUNCTION_OF(MenuTestMeta, SetLevel) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("level ") + Value(Arg(0)).String() + Value(";"); }

// The pad layer as the main menu asks it: in control while PadOn, its horizontal push Hor, its
// menu focus on the main menu while Focus is 0.
constexpr int32_t kGamepad = objects::oGamepad.Index();
ZVS_FUNCTION_OF(MenuTestPad, IsIntegrate) { return Value(Global()[v<"PadOn">]).AsBool(); }
ZVS_FUNCTION_OF(MenuTestPad, CheckHor) { return Value(Global()[v<"Hor">]); }
ZVS_FUNCTION_OF(MenuTestPad, Is) { return Value(Global()[v<"Focus">] == Arg(0)); }
ZVS_EVENT(MenuTestPad, Create, 0) {
    Global()[v<"PadOn">] = false;
    Global()[v<"Hor">] = 0;
    Global()[v<"Focus">] = 0;
    self[v<"IsIntegrate">] = Method(m::MenuTestPad::IsIntegrate);
    self[v<"CheckHor">] = Method(m::MenuTestPad::CheckHor);
    self[v<"GpMenuState">] = Struct({{v<"Is">, Method(m::MenuTestPad::Is)}});
}

class IntroMenuTest : public MenuWorld {
protected:
    void StartMenu(bool trained) {
        Object(kIntro, "oIntro", {{EVENT_CREATE, 0, "zvs_Object_oIntro_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oIntro_Draw_0"}});
        Object(kMenu, "oMenu",
               {{EVENT_CREATE, 0, "zvs_Object_oMenu_Create_0"},
                {EVENT_STEP, 0, "zvs_Object_oMenu_Step_0"},
                {EVENT_DRAW, 0, "zvs_Object_oMenu_Draw_0"},
                {EVENT_DRAW, 64, "zvs_Object_oMenu_Draw_64"}});
        Object(kHub, "oHub", {{EVENT_CREATE, 0, "zvs_Object_MenuTestHub_Create_0"}});
        StartWith({kIntro, kMenu, kHub});
        Value meta = MetaObject();
        meta[v<"Trained">] = trained;
        meta[v<"Version">] = 1;
        meta[v<"Levels">] = top->Struct({{v<"Tutorial">, "tutorial"}});
        meta[v<"SetHero">] = top->Method(m::MenuTestMeta::SetHero, Obj{First(kMeta)});
        meta[v<"SetLevel">] = top->Method(m::MenuTestMeta::SetLevel, Obj{First(kMeta)});
        Sounds();
    }
    // Where the main menu's button i is, once the menu rests.
    std::pair<double, double> Button(int32_t i) {
        const Value menu = Of(kMenu);
        const Value xs = menu[v<"btn_x">], widths = menu[v<"btn_widths">], ys = menu[v<"btn_y">];
        return {xs[i].AsReal() + widths[i].AsReal() / 2, ys[i].AsReal()};
    }
    void ToMainMenu() {
        SetGlobal(v<"MenuState">, 1);
        RunFrames(60);
        Sounds();
    }
};

TEST_F(IntroMenuTest, TheIntroHandsOverInItsHundredAndThirtySecondFrameOrAfterAPressInRest) {
    StartMenu(false);
    EXPECT_EQ(Sounds(), "");  // its Create's click was queued before the test looked
    RunFrames(100);
    EXPECT_EQ(Value(Of(kIntro)[v<"state">]).AsReal(), 0);
    RunFrames(1);
    EXPECT_EQ(Value(Of(kIntro)[v<"state">]).AsReal(), 1);
    EXPECT_EQ(Sounds(), std::to_string(Asset("snd_screen_change")) + ";");
    RunFrames(30);
    EXPECT_EQ(GlobalReal(v<"MenuState">), 0);
    RunFrames(1);
    EXPECT_EQ(GlobalReal(v<"MenuState">), 1);
    // Top and lower pictures a little over 400 apart from rest, in opposite directions.
    EXPECT_LT(Value(Of(kIntro)[v<"y_offset">]).AsReal(), -400);
    EXPECT_GT(Value(Of(kIntro)[v<"y_offset">]).AsReal(), -420);
    // Once the main menu shows, the intro draws nothing.
    Take();
    RunFrames(1);
    for (const std::string& call : Take("draw_sprite "))
        EXPECT_EQ(call.find(" " + std::to_string(Asset("sIntroTop")) + " "), std::string::npos) << call;
}

TEST_F(IntroMenuTest, APressInTheFirstFrameStartsTheSlideAndPressesWhileSlidingChangeNothing) {
    StartMenu(false);
    Press();
    EXPECT_EQ(Value(Of(kIntro)[v<"state">]).AsReal(), 1);
    const double offset = Value(Of(kIntro)[v<"y_offset">]).AsReal();
    EXPECT_DOUBLE_EQ(offset, -25);  // a twentieth of the way to -500
    // Let go and pressed again before the next frame.
    Input_HandleMouseUp(1, 0, 0);
    Input_HandleMouseDown(1, 0, 0);
    RunFrames(1);
    EXPECT_EQ(Value(Of(kIntro)[v<"time">]).AsReal(), 0);
    EXPECT_DOUBLE_EQ(Value(Of(kIntro)[v<"y_offset">]).AsReal(), -25 - 475.0 / 20);
}

TEST_F(IntroMenuTest, PlayBeforeTheTutorialStartsItsRunAndAfterItOpensTheHub) {
    struct Case {
        bool trained;
        double menuState;
        const char* log;
    };
    for (const Case& c : {Case{false, 6, "hero 0;level tutorial;"}, Case{true, 4, "hub;"}}) {
        TearDown();
        SetUp();
        StartMenu(c.trained);
        ToMainMenu();
        const auto [x, y] = Button(0);
        PointAt(x, y);
        RunFrames(1);
        EXPECT_EQ(Sounds(), "3;") << "the hover sound, once";
        RunFrames(3);
        EXPECT_EQ(Sounds(), "");
        ClickAt(x, y);
        EXPECT_EQ(GlobalReal(v<"MenuState">), c.menuState);
        // The action first, then the click sound; the menu then takes no input.
        EXPECT_EQ(Sounds(), std::string(c.log) + "148;");
        ClickAt(x, y);
        EXPECT_EQ(Sounds(), "");
    }
}

TEST_F(IntroMenuTest, SettingsCreditsAndExitAndTheVersionOnlyOnTheMainMenu) {
    StartMenu(true);
    ToMainMenu();
    const std::pair<int32_t, double> buttons[] = {{1, 8}, {2, 10}};
    for (const auto& [i, state] : buttons) {
        const auto [x, y] = Button(i);
        ClickAt(x, y);
        EXPECT_EQ(GlobalReal(v<"MenuState">), state);
        ToMainMenu();
    }
    Take();
    const auto [x, y] = Button(3);
    ClickAt(x, y);
    EXPECT_EQ(Take("game_end").size(), 1u);
    // Draw GUI: the version at 0.25 alpha on the main menu only.
    RunFrames(1);
    bool version = false;
    for (const std::string& call : Take("draw_text_transformed_color 4 ")) version |= call.find(" 1 0.5 0.5 0 ") != std::string::npos;
    EXPECT_TRUE(version);
    SetGlobal(v<"MenuState">, 4);
    RunFrames(1);
    EXPECT_TRUE(Take("draw_text_transformed_color 4 ").empty());
}

// A click anywhere on a button's word takes it: just inside its top and its bottom as drawn (the
// word, valign middle, spans its text's height about the row's centre line), the button pointed
// and grown to its pointed scale.
TEST_F(IntroMenuTest, AClickOnTheTopOrTheBottomOfAButtonsWordTakesIt) {
    for (const double side : {-1.0, 1.0}) {
        SCOPED_TRACE(side < 0 ? "the top" : "the bottom");
        TearDown();
        SetUp();
        StartMenu(true);
        ToMainMenu();
        const Value menu = Of(kMenu);
        const auto [x, y] = Button(0);
        PointAt(x, y);
        RunFrames(60);
        // The drawn word's half height: the height unit is "M" at the idle scale, times the scale.
        const double scale = Value(menu[v<"btn_scale">][0]).AsReal();
        const double half = Value(menu[v<"btn_heights">][0]).AsReal() / Value(menu[v<"idle_scale">]).AsReal() / 2;
        ASSERT_NEAR(scale, 0.45, 0.01);
        ClickAt(x, y + side * (half - 0.5));
        EXPECT_EQ(GlobalReal(v<"MenuState">), 4);
    }
}

// Back from a run the row slides down into place from above the view: a press just inside the top
// of a button's word as the last frame drew it, and its release in the next frame with the
// pointer where it pressed, take the button, though the row has carried it from under the pointer.
TEST_F(IntroMenuTest, AClickAsTheMenuSettlesFromAboveTakesTheButtonPressedWithThePointerStill) {
    StartMenu(true);
    ToMainMenu();
    SetGlobal(v<"MenuState">, 3);
    const Value menu = Of(kMenu);
    menu[v<"y">] = -256;  // as the hub transition lifts it
    SetGlobal(v<"MenuState">, 1);
    while (Value(menu[v<"y">]).AsReal() < -40) RunFrames(1);
    const auto [x, rest] = Button(0);
    const double half = Value(menu[v<"btn_heights">][0]).AsReal() / Value(menu[v<"idle_scale">]).AsReal() / 2;
    const double drawn = Value(menu[v<"y">]).AsReal() + rest;
    PointAt(x, drawn - half + 0.5);
    Press();
    ASSERT_GT(Value(menu[v<"y">]).AsReal() + rest - drawn, 1) << "the row moves down by more than a pixel a frame";
    Release();
    EXPECT_EQ(GlobalReal(v<"MenuState">), 4);
}

// As the menu rises into view, a press and its release on a button where the last frame drew it
// (the panel's offset above its resting row) take that button; the row's resting place, where
// nothing is drawn yet, takes nothing.
TEST_F(IntroMenuTest, AClickAsTheMenuRisesTakesTheButtonWhereItWasDrawn) {
    struct Case {
        const char* name;
        bool atDrawn;
        double menuState;
    };
    for (const Case& c : {Case{"where it was drawn", true, 8}, Case{"at the resting row", false, 1}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartMenu(true);
        RunFrames(1);
        SetGlobal(v<"MenuState">, 1);
        const Value menu = Of(kMenu);
        // Rising until the row is on the view, still well above its box's height a frame off.
        while (Value(menu[v<"y">]).AsReal() > 12) RunFrames(1);
        const double height = Value(menu[v<"btn_heights">][1]).AsReal();
        const double offset = Value(menu[v<"y">]).AsReal();
        ASSERT_GT(offset * 0.9, height * 2) << "the row rises past its box in a frame";
        const double x = Value(menu[v<"btn_x">][1]).AsReal() + Value(menu[v<"btn_widths">][1]).AsReal() / 2;
        const double rest = Value(menu[v<"btn_y">][1]).AsReal();
        const auto aim = [&] { PointAt(x, c.atDrawn ? Value(menu[v<"y">]).AsReal() + rest : rest); };
        aim();
        Press();
        aim();
        Release();
        EXPECT_EQ(GlobalReal(v<"MenuState">), c.menuState);
    }
}

// With the pad in control the pointer points at nothing; the first step after the mouse's nothing
// selects the first button, pushed or not; each push then moves the selection one button, sounding
// once a move, and stops at either end without a sound; with the pad's focus on the language list
// it does not move.
TEST_F(IntroMenuTest, ThePadMovesTheSelectionAlongTheRowAndStopsAtItsEnds) {
    Object(kGamepad, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_MenuTestPad_Create_0"}});
    StartMenu(true);
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kGamepad);
    ToMainMenu();
    const auto [x, y] = Button(2);
    PointAt(x, y);
    RunFrames(1);
    ASSERT_EQ(GlobalReal(v<"MenuState">), 1);
    EXPECT_EQ(Value(Of(kMenu)[v<"pointed">]).AsReal(), 2) << "the mouse points while the pad is not in control";
    PointAt(0, 0);
    RunFrames(1);
    Sounds();
    // The pointer back on the third button, which the pad's selection ignores.
    PointAt(x, y);
    SetGlobal(v<"PadOn">, true);
    struct Step {
        double hor, focus, pointed;
        const char* sounds;
    };
    const Step steps[] = {{0, 0, 0, "3;"}, {-1, 0, 0, ""}, {1, 0, 1, "3;"}, {1, 0, 2, "3;"},
                          {1, 0, 3, "3;"}, {1, 0, 3, ""},  {-1, 1, 3, ""}, {0, 0, 3, ""}};
    int32_t i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        SetGlobal(v<"Hor">, step.hor);
        SetGlobal(v<"Focus">, step.focus);
        RunFrames(1);
        EXPECT_EQ(Value(Of(kMenu)[v<"pointed">]).AsReal(), step.pointed);
        EXPECT_EQ(Sounds(), step.sounds);
    }
}

// The first room's code asks for the next room; the link buttons' creation code overrides the
// defaults of their Create; a link button without creation code keeps them.
TEST_F(IntroMenuTest, TheRoomCodeMovesOnAndTheLinkButtonsTakeTheirCreationCode) {
    Object(kSocial, "oSocialBtn", {{EVENT_CREATE, 0, "zvs_Object_oSocialBtn_Create_0"}});
    StartWith({});
    const char* codes[] = {"zvs_RoomCC_RoomMenu_0_Create", "zvs_RoomCC_RoomMenu_3_Create", nullptr};
    std::vector<std::string> seen;
    for (const char* code : codes) {
        const Value button = top->Call(fn<"instance_create_depth">, 100, 50, 0, kSocial);
        if (code) {
            CCode entry(CompiledCode_FindFunction(code), 0);
            CInstance* instance = CInstance::FindById(button.AsInt32());
            ASSERT_NE(instance, nullptr);
            Code_Execute(instance, instance, &entry, nullptr, 0);
        }
        seen.push_back(Text(button[v<"link">]) + " " + Text(button[v<"sprite">]) + " " + Text(button[v<"text">]));
    }
    const std::string chat = std::to_string(Asset("sSocialChat"));
    EXPECT_EQ(seen, (std::vector<std::string>{"https://example.org/qazo/chat-invite " + chat + " ChatPopup",
                                              "https://example.org/qazo/wiki " + std::to_string(Asset("sSocialWiki")) + " WikiPopup",
                                              " " + chat + " "}));
    CCode init(CompiledCode_FindFunction("zvs_Room_RoomInit_Create"), 0);
    Take();
    Code_Execute(caller, caller, &init, nullptr, 0);
    EXPECT_EQ(Take("room_goto_next"), (std::vector<std::string>{"room_goto_next"}));
}

}  // namespace intro_menu_test
}  // namespace game_test

// The run room's pause menu and the settings screen over it or over the main menu: the pause's
// toggle from a running run or a dialogue (and its deafness while the settings are open), its four
// buttons acting on the release, the pad's help lines; the settings screen's opening and closing
// in either room, its rows (the frame-rate row only in a run of the Lab), each switch, arrow,
// volume and the clear-data hold, and the window's full screen and size through the runner's own
// window built-ins, written by the meta object and applied by the next start.
#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

#include "runner/buffer/buffer_services.h"
#include "runner/builtin/ini_file.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/file/file_areas.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/host/buffer_host.h"
#include "runner/host/file_host.h"
#include "runner/host/host_state.h"
#include "runner/input/input_state.h"
#include "runner/window/window.h"
#include "runner/window/window_geometry.h"
#include "runner/window/null/null_window.h"
#include "tests/game/files_world.h"
#include "tests/game/menu/menu_world.h"
#include "tests/support/platform_test_support.h"

namespace meta {
ZVS_DECLARE_METHOD(Meta, SaveSettings);
ZVS_DECLARE_METHOD(Meta, LoadSettings);
}  // namespace meta

namespace game_test {
namespace pause_settings_test {

using namespace zvs;

constexpr int32_t kPause = objects::oPause.Index();
constexpr int32_t kSetting = objects::oSetting.Index();
constexpr int32_t kControl = objects::oControl.Index();
constexpr int32_t kGamepad = objects::oGamepad.Index();
constexpr int32_t kLight = objects::oLightSystem.Index();
constexpr int32_t kEscape = 27;
constexpr int32_t kClick = 148, kRefusal = 201;

// What the stand-ins were asked, in order ("EndPlusRun;SetStuff;").
ZVS_SCRIPT(menu_test_note) { Global()[v<"Log">] = Global()[v<"Log">] + Arg(0) + Value(";"); }

// The run controller: the New Game Plus upload, noted with the level count it reads.
ZVS_FUNCTION_OF(MenuTestControl, EndPlusRun) {
    Global()[v<"Log">] = Global()[v<"Log">] + Value("EndPlusRun ") + Value(objects::Meta[v<"PlusLevelCompleted">]).String() + Value(";");
}
ZVS_EVENT(MenuTestControl, Create, 0) { self[v<"EndPlusRun">] = Method(m::MenuTestControl::EndPlusRun); }
// The pad layer's prompts: each a sprite and a frame; a release only the test's "StartReleased".
ZVS_FUNCTION_OF(MenuTestPrompt, Released) { return Value(Global()[v<"StartReleased">]).AsBool(); }
ZVS_EVENT(MenuTestGamepad, Create, 0) {
    Global()[v<"StartReleased">] = false;
    const char* names[] = {"Cross", "Square", "Triangle", "L1", "R1", "LeftArrow", "RightArrow", "Joystick", "DownArrow", "UpArrow",
                           "StartButton", "Circle"};
    int32_t i = 0;
    for (const char* name : names) {
        const Value prompt = Struct({{v<"Sprite">, 700 + i}, {v<"Index">, i}});
        prompt[v<"Released">] = Method(m::MenuTestPrompt::Released);
        Call(fn<"variable_instance_set">, self, name, prompt);
        ++i;
    }
}
// The light system's glitch, raised to the amount asked.
ZVS_FUNCTION_OF(MenuTestLight, SetGlitch) { self[v<"glitch">] = Call(fn<"max">, self[v<"glitch">], Arg(0)); }
ZVS_EVENT(MenuTestLight, Create, 0) {
    self[v<"glitch">] = 0;
    self[v<"SetGlitch">] = Method(m::MenuTestLight::SetGlitch);
}
// The meta object's catalogues rebuilt and its save written, noted.
ZVS_FUNCTION_OF(MenuTestMeta, SetStuff) { Call(script<"menu_test_note">, "SetStuff"); }
ZVS_FUNCTION_OF(MenuTestMeta, SaveData) { Call(script<"menu_test_note">, "SaveData"); }
ZVS_FUNCTION_OF(MenuTestMeta, TellSaveHeld) { Call(script<"menu_test_note">, Value("TellSaveHeld ") + Arg(0).String()); }
ZVS_FUNCTION_OF(MenuTestMeta, InitLanguage) { Global()[v<"TargetLanguage">] = Arg(0); }

class PauseSettingsTest : public MenuWorld {
protected:
    // The run room (2) or the menu room (1) with the pause, the settings screen, the run
    // controller, the light system and, with pad, the pad layer's prompts.
    void StartRoom(int32_t room, bool pad = false) {
        Object(kPause, "oPause", {{EVENT_CREATE, 0, "zvs_Object_oPause_Create_0"}, {EVENT_STEP, 0, "zvs_Object_oPause_Step_0"},
                                  {EVENT_DRAW, 0, "zvs_Object_oPause_Draw_0"}});
        Object(kSetting, "oSetting", {{EVENT_CREATE, 0, "zvs_Object_oSetting_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oSetting_Draw_0"}});
        Object(kControl, "oControl", {{EVENT_CREATE, 0, "zvs_Object_MenuTestControl_Create_0"}});
        Object(kLight, "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_MenuTestLight_Create_0"}});
        if (pad) Object(kGamepad, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_MenuTestGamepad_Create_0"}});
        SetGlobal(v<"GameState">, 0);
        SetGlobal(v<"MenuState">, room == 1 ? 1 : 7);
        SetGlobal(v<"Log">, "");
        SetGlobal(v<"StartReleased">, false);
        // The meta object makes the pad layer at start-up, before any room's screens.
        if (pad)
            StartWith({kGamepad, kPause, kSetting, kControl, kLight}, room);
        else
            StartWith({kPause, kSetting, kControl, kLight}, room);
        Value meta = MetaObject();
        meta[v<"PlusMode">] = false;
        meta[v<"PlusLevelCompleted">] = 3;
        meta[v<"Autosort">] = 1;
        meta[v<"MasterValume">] = 1;
        meta[v<"MusicValume">] = 1;
        meta[v<"SfxValume">] = 1;
        meta[v<"Levels">] = top->Struct({{v<"Lab">, "lab"}, {v<"Tutorial">, "tutorial"}});
        meta[v<"LevelStructChosen">] = "tutorial";
        meta[v<"SetStuff">] = top->Method(m::MenuTestMeta::SetStuff, Obj{First(kMeta)});
        meta[v<"SaveData">] = top->Method(m::MenuTestMeta::SaveData, Obj{First(kMeta)});
        meta[v<"SaveHeld">] = false;
        meta[v<"SaveAreaClosed">] = false;
        meta[v<"TellSaveHeld">] = top->Method(m::MenuTestMeta::TellSaveHeld, Obj{First(kMeta)});
        meta[v<"InitLanguage">] = top->Method(m::MenuTestMeta::InitLanguage, Obj{First(kMeta)});
        Sounds();
    }
    std::string Log() {
        const std::string log = Text(Value(top->Global()[v<"Log">]));
        SetGlobal(v<"Log">, "");
        return log;
    }
    void Escape() {
        Tap(kEscape);
        RunFrames(1);
    }
    // The pause opened by Escape and left to settle.
    void OpenPause() {
        Escape();
        RunFrames(60);
        Sounds();
    }
    // The centre of the pause's button i, as the last step laid it out.
    std::pair<double, double> PauseButton(int32_t i) {
        const Value pause = Of(kPause);
        return {Value(pause[v<"btn_x">][i]).AsReal() + Value(pause[v<"btn_widths">][i]).AsReal() / 2,
                Value(pause[v<"btn_y">][i]).AsReal()};
    }
    // The settings screen shown (menu room: MenuState 8; run room: GameState 3) and settled.
    // The settings screen over the main menu, in a world of its own.
    void FreshSettings() {
        TearDown();
        SetUp();
        StartRoom(1);
        OpenSettings();
    }
    void OpenSettings() {
        if (Value(g<"room">).AsReal() == 1)
            SetGlobal(v<"MenuState">, 8);
        else
            SetGlobal(v<"GameState">, 3);
        PointAt(0, 300);
        RunFrames(100);
        Sounds();
        Take();
    }
    // Where the label of key was drawn last ("" when not drawn): its y.
    static double LabelY(const std::string& key) {
        double y = -1;
        for (const std::string& call : Fake().calls) {
            if (call.rfind("draw_text_transformed_color ", 0) != 0) continue;
            double x = 0, at = 0;
            char text[64] = {};
            if (std::sscanf(call.c_str(), "draw_text_transformed_color %lf %lf %63s", &x, &at, text) == 3 && key == text) y = at;
        }
        return y;
    }
    // A point of the row whose label is key: its middle line, near its left end.
    std::pair<double, double> Row(const std::string& key) {
        Take();
        RunFrames(1);
        return {100, LabelY(key)};
    }
    double MetaReal(const VarName& name) { return Value(MetaObject()[name]).AsReal(); }
    // Hidden, nothing of the screen is drawn; shown, it slides in; Escape closes it back to the
    // state's screen with a shake and the click, and it slides away.
    void OpenAndClose(int32_t room, const VarName& state) {
        StartRoom(room);
        PointAt(0, 300);
        Take();
        RunFrames(40);
        EXPECT_EQ(LabelY("FullScreen"), -1);
        EXPECT_NEAR(Value(Of(kSetting)[v<"x">]).AsReal(), -455, 10);
        OpenSettings();
        EXPECT_NEAR(Value(Of(kSetting)[v<"x">]).AsReal(), 0, 0.1);
        EXPECT_NE(Row("FullScreen").second, -1);
        ShakeNow();
        Escape();
        EXPECT_EQ(GlobalReal(state), 1);
        EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
        EXPECT_EQ(ShakeNow(), 5);
        RunFrames(1);
        EXPECT_LT(Value(Of(kSetting)[v<"x">]).AsReal(), -40) << "it slides away";
    }
    // The frame-rate row, one row below full screen, only where shown; the window size after it.
    void RowsIn(int32_t room, const char* level, bool shown) {
        SCOPED_TRACE(std::to_string(room) + " " + level);
        StartRoom(room);
        MetaObject()[v<"LevelStructChosen">] = level;
        OpenSettings();
        const double full = Row("FullScreen").second;
        EXPECT_EQ(LabelY("FPS") != -1, shown);
        if (shown) {
            EXPECT_DOUBLE_EQ(LabelY("FPS"), full + 32);
        }
        EXPECT_DOUBLE_EQ(LabelY("Resolution"), full + (shown ? 64 : 32));
    }
    double ShakeNow() {
        const double shake = ScreenReal(v<"shake_magnitude">);
        ScreenObject()[v<"shake_magnitude">] = 0;
        return shake;
    }
};

TEST_F(PauseSettingsTest, EscapeOpensThePauseFromARunOrADialogueAndGivesTheOldStateBack) {
    // A dialogue comes back as a dialogue.
    for (const int32_t before : {0, 2}) {
        SCOPED_TRACE(before);
        TearDown();
        SetUp();
        StartRoom(2);
        SetGlobal(v<"GameState">, before);
        Tap(kEscape);
        const double from = Value(Of(kPause)[v<"x">]).AsReal();
        RunFrames(1);  // the key's release: the pause opens
        EXPECT_EQ(GlobalReal(v<"GameState">), 1);
        const double x = Value(Of(kPause)[v<"x">]).AsReal();
        EXPECT_NEAR(x, from - from / 10, 1e-3) << "the panel moves in the frame it opens";
        EXPECT_NE(Value(Of(kPause)[v<"btn_y">][0]).AsReal(), 0) << "and its buttons are laid out";
        RunFrames(10);
        Escape();
        EXPECT_EQ(GlobalReal(v<"GameState">), before);
    }
}

TEST_F(PauseSettingsTest, TheSettingsScreenOverThePauseKeepsEscapeToItself) {
    StartRoom(2);
    SetGlobal(v<"GameState">, 3);
    RunFrames(30);
    Escape();
    // The settings close themselves back to the pause; the pause does not close on the same key.
    EXPECT_EQ(GlobalReal(v<"GameState">), 1);
    EXPECT_EQ(Value(Of(kPause)[v<"pre_state">]).AsReal(), 0);
    const double before = Value(Of(kPause)[v<"x">]).AsReal();
    RunFrames(1);
    EXPECT_GT(Value(Of(kPause)[v<"x">]).AsReal(), before) << "the panel slides back in";
}

TEST_F(PauseSettingsTest, ThePausesButtonsActOnTheRelease) {
    struct Case {
        int32_t button;
        bool plus;
        double gameState, menuState;
        const char* log;
        bool leaves;
        double plusLevels;
    };
    const Case cases[] = {
        {0, false, 2, 7, "", false, 3},
        {1, false, 1, 7, "EndPlusRun 3;", true, 3},
        {1, true, 1, 7, "EndPlusRun 3;", true, 1},  // the abandoned run's count uploaded, then reset
        {2, false, 3, 7, "", false, 3},
        {3, true, 0, 3, "EndPlusRun 3;", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        StartRoom(2);
        MetaObject()[v<"PlusMode">] = c.plus;
        SetGlobal(v<"GameState">, 2);  // opened over a dialogue
        OpenPause();
        const auto [x, y] = PauseButton(c.button);
        PointAt(x, y);
        Press();
        EXPECT_EQ(GlobalReal(v<"GameState">), 1) << "nothing on the press";
        EXPECT_EQ(Value(Of(kPause)[v<"pointed">]).AsReal(), c.button);
        Take();
        Release();
        EXPECT_EQ(GlobalReal(v<"GameState">), c.gameState);
        EXPECT_EQ(GlobalReal(v<"MenuState">), c.menuState);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Take("room_goto").size(), c.leaves ? 1u : 0u);
        EXPECT_EQ(MetaReal(v<"PlusLevelCompleted">), c.plusLevels);
    }
}

// A click as the panel slides in takes the button where the last frame drew it: the pointer half a
// pixel inside the drawn left end of "Continue" presses, and lets go half a pixel inside where the
// next frame drew it, while each step lays the column out more than a pixel further right.
TEST_F(PauseSettingsTest, AClickAsThePanelSlidesInTakesTheButtonWhereItWasDrawn) {
    StartRoom(2);
    Escape();
    RunFrames(24);
    const Value pause = Of(kPause);
    const auto drawnLeft = [&] {
        PointAt(Value(pause[v<"btn_x">][0]).AsReal() + 0.5, Value(pause[v<"btn_y">][0]).AsReal());
    };
    const double before = Value(pause[v<"x">]).AsReal();
    ASSERT_GT(Value(pause[v<"btn_x">][0]).AsReal(), 0) << "on the view";
    drawnLeft();
    Press();
    ASSERT_GT(Value(pause[v<"x">]).AsReal() - before, 1) << "the panel still slides";
    EXPECT_EQ(Value(pause[v<"pointed">]).AsReal(), 0);
    drawnLeft();
    Release();
    EXPECT_EQ(GlobalReal(v<"GameState">), 0) << "continued";
}

TEST_F(PauseSettingsTest, ThePointedButtonGrowsItsUnderlineAndLeavingItDropsItAtOnce) {
    StartRoom(2);
    OpenPause();
    const auto [x, y] = PauseButton(1);
    PointAt(x, y);
    RunFrames(30);
    EXPECT_DOUBLE_EQ(Value(Of(kPause)[v<"bnt_scale_targets">][1]).AsReal(), 0.5);
    EXPECT_GT(Value(Of(kPause)[v<"btn_scale">][1]).AsReal(), 0.49);
    Take();
    RunFrames(1);
    EXPECT_EQ(Take("draw_rectangle_color").size(), 1u) << "the underline";
    PointAt(400, 250);
    Take();
    RunFrames(1);
    EXPECT_TRUE(Take("draw_rectangle_color").empty());
    EXPECT_EQ(Value(Of(kPause)[v<"pointed">]).AsReal(), -1);
    EXPECT_DOUBLE_EQ(Value(Of(kPause)[v<"bnt_scale_targets">][1]).AsReal(), 0.4);
    EXPECT_GT(Value(Of(kPause)[v<"btn_scale">][1]).AsReal(), 0.45) << "the text shrinks over the next frames";
}

// The pad's Start toggles the pause as Escape does; its help lines show in pad mode while the
// pause is open, one prompt sprite after each line's text.
TEST_F(PauseSettingsTest, ThePadsStartTogglesAndItsHelpShowsOnlyInPadModeWhileOpen) {
    StartRoom(2, true);
    PointAt(400, 250);
    SetGlobal(v<"StartReleased">, true);
    RunFrames(1);
    SetGlobal(v<"StartReleased">, false);
    EXPECT_EQ(GlobalReal(v<"GameState">), 1);
    const auto prompts = [&] {
        Take();
        RunFrames(1);
        int32_t n = 0;
        for (const std::string& call : Take("draw_sprite ")) n += call.rfind("draw_sprite 7", 0) == 0;
        return n;
    };
    EXPECT_EQ(prompts(), 0) << "not in pad mode";
    SetGlobal(v<"Gamepad">, true);
    EXPECT_EQ(prompts(), 10) << "the seven lines' ten prompts";
    SetGlobal(v<"GameState">, 0);
    EXPECT_EQ(prompts(), 0) << "closed";
}

TEST_F(PauseSettingsTest, TheSettingsOpenOverTheMainMenuAndCloseBackToIt) { OpenAndClose(1, v<"MenuState">); }
TEST_F(PauseSettingsTest, TheSettingsOpenOverThePauseAndCloseBackToIt) { OpenAndClose(2, v<"GameState">); }

TEST_F(PauseSettingsTest, TheBackArrowClosesTheSettingsOnTheRelease) {
    StartRoom(1);
    OpenSettings();
    PointAt(24, 24);
    Press();
    EXPECT_EQ(GlobalReal(v<"MenuState">), 8);
    Release();
    EXPECT_EQ(GlobalReal(v<"MenuState">), 1);
}

// The frame-rate row only in a run of the Lab, one row below full screen; the window size one
// row further down then.
TEST_F(PauseSettingsTest, TheMenuRoomHasNoFrameRateRow) { RowsIn(1, "lab", false); }
TEST_F(PauseSettingsTest, TheFrameRateRowStandsOnlyInARunOfTheLab) {
    RowsIn(2, "tutorial", false);
    TearDown();
    SetUp();
    RowsIn(2, "lab", true);
}

TEST_F(PauseSettingsTest, TheSwitchesTurnOnTheReleaseAndTheShakeShowsOnlyWhenTurnedOn) {
    StartRoom(1);
    UseRealWindow(1280, 720);
    OpenSettings();
    // Full screen: through the window itself.
    auto [x, y] = Row("FullScreen");
    ClickAt(x, y);
    EXPECT_TRUE(Window_GetFullscreen());
    EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
    EXPECT_EQ(ShakeNow(), 5);
    ClickAt(x, y);
    EXPECT_FALSE(Window_GetFullscreen());
    // Shaders: the achievement asked once unlocked, never again once it is.
    Sounds();
    Take();
    std::tie(x, y) = Row("Shaders");
    ClickAt(x, y);
    EXPECT_EQ(MetaReal(v<"ShaderOn">), 0);
    EXPECT_EQ(Take("steam_set_achievement"), std::vector<std::string>{"steam_set_achievement TURN_ON"});
    In().achieved = true;
    ClickAt(x, y);
    EXPECT_EQ(MetaReal(v<"ShaderOn">), 1);
    EXPECT_TRUE(Take("steam_set_achievement").empty());
    // Shake: turning it off shakes nothing, turning it on shakes at once.
    ShakeNow();
    std::tie(x, y) = Row("ScreenShake");
    ClickAt(x, y);
    EXPECT_EQ(MetaReal(v<"ShakeOn">), 0);
    EXPECT_EQ(ShakeNow(), 0);
    ClickAt(x, y);
    EXPECT_EQ(MetaReal(v<"ShakeOn">), 1);
    EXPECT_EQ(ShakeNow(), 5);
    // A press that leaves the row before its release changes nothing.
    PointAt(x, y);
    Press();
    PointAt(x, y + 40);
    Release();
    EXPECT_EQ(MetaReal(v<"ShakeOn">), 1);
}

// The arrows act on a release inside both their circle and the row: the frame rate and the
// auto-sort clamp and click anyway, the window size steps through the offered sizes or refuses.
TEST_F(PauseSettingsTest, TheArrowsClampStepOrRefuse) {
    StartRoom(2);
    UseRealWindow(1280, 720);
    MetaObject()[v<"LevelStructChosen">] = "lab";
    OpenSettings();
    // The arrows' centres: the decrease arrow left of the value text, the increase one at the end.
    const auto arrows = [&](const std::string& key, const std::string& value) {
        const double y = Row(key).second;
        const double w = 6.0 * double(value.size()) * 0.25;
        return std::make_pair(std::make_pair(364 - w - 16 - 8, y), std::make_pair(364.0 - 8, y));
    };
    struct Case {
        const char* key;
        const char* shown;  // the value text before the click
        bool increase;
        std::string sounds;
        std::function<double()> after;
        double expected;
    };
    const std::string click = std::to_string(kClick) + ";", refusal = std::to_string(kRefusal) + ";";
    const auto speed = [] { return In().speed; };
    const auto autosort = [this] { return MetaReal(v<"Autosort">); };
    const auto width = [] { return double(Window_GetClientWidth()); };
    const Case cases[] = {
        {"FPS", "60", true, click, speed, 60},           // kept at 60, clicked all the same
        {"FPS", "60", false, click, speed, 50},
        {"Autosort", "AutoSoSo", true, click, autosort, 2},
        {"Autosort", "AutoYes", true, click, autosort, 2},  // "AutoYes" goes no further
        {"Resolution", "1280 x 720", false, refusal, width, 1280},
        {"Resolution", "1280 x 720", true, click, width, 1368},
        {"Resolution", "1368 x 768", true, click, width, 1600},
        {"Resolution", "1600 x 900", false, click, width, 1368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.increase ? " up from " : " down from ") + c.shown);
        const auto [down, up] = arrows(c.key, c.shown);
        const auto [x, y] = c.increase ? up : down;
        Sounds();
        ShakeNow();
        ClickAt(x, y);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(ShakeNow(), 5);
        EXPECT_EQ(c.after(), c.expected);
    }
    EXPECT_EQ(Window_GetClientHeight(), 768);
    // In full screen both window-size arrows only refuse, and the row stays dim under the pointer.
    Window_RequestFullscreen(true);
    for (bool increase : {false, true}) {
        const auto [down, up] = arrows("Resolution", "1368 x 768");
        const auto [x, y] = increase ? up : down;
        Sounds();
        ClickAt(x, y);
        EXPECT_EQ(Sounds(), refusal);
        EXPECT_EQ(Window_GetClientWidth(), 1368);
    }
    bool dim = false;
    for (const std::string& call : Take("draw_text_transformed_color "))
        if (call.find(" Resolution ") != std::string::npos) dim = call.substr(call.size() - 5) == " 0.25";
    EXPECT_TRUE(dim);
}

TEST_F(PauseSettingsTest, TheVolumesFollowTheHeldPointerAndTheLabelMutes) {
    StartRoom(1);
    OpenSettings();
    const double master = Row("MasterVolume").second;
    // Step i's hit box runs from right - 12 (10 - i), 8 below the row's top, 12 wide and 16 high.
    const auto step = [&](int32_t i) { return std::make_pair(364.0 - 12 * (10 - i) + 6, master); };
    PointAt(step(4).first, step(4).second);
    Press();
    EXPECT_DOUBLE_EQ(MetaReal(v<"MasterValume">), 0.5);
    // Five steps filled: frame 1 of the step sprite.
    Take();
    RunFrames(1);
    int32_t filled = 0;
    const std::string stepSprite = "draw_sprite_ext " + std::to_string(Asset("sVolumeStep")) + " 1 ";
    for (const std::string& call : Take("draw_sprite_ext ")) filled += call.rfind(stepSprite, 0) == 0;
    EXPECT_EQ(filled, 5 + 10 + 10) << "and the two other rows full";
    // Dragging along the bar sets each step passed; the master row hands the mixer its volume
    // while held, as it stood before the frame's steps.
    for (int32_t i : {5, 6, 7}) {
        PointAt(step(i).first, step(i).second);
        RunFrames(1);
        EXPECT_DOUBLE_EQ(MetaReal(v<"MasterValume">), (i + 1) / 10.0);
        EXPECT_EQ(Take("audio_master_gain"), std::vector<std::string>{"audio_master_gain 0." + std::to_string(i)});
    }
    Release();
    EXPECT_EQ(Sounds(), std::to_string(kClick) + ";");
    // The label mutes; the music row makes no mixer call.
    const double music = Row("MusicVolume").second;
    PointAt(100, music);
    Take();
    Press();
    Release();
    EXPECT_DOUBLE_EQ(MetaReal(v<"MusicValume">), 0);
    EXPECT_TRUE(Take("audio_master_gain").empty());
    EXPECT_DOUBLE_EQ(MetaReal(v<"MasterValume">), 0.8);
}

// Quick input before one frame, as a slow frame takes it: each press and release comes in a frame
// of its own, in order. A volume step clicked, or pressed and let go in the next frame on another
// step the pointer went to, is set to the step let go on; the Shaders switch clicked twice turns twice; a click then Escape turns the
// switch (sets the volume) and then closes the screen.
TEST_F(PauseSettingsTest, QuickInputBeforeOneFrameActsInTheOrderItCame) {
    struct Case {
        const char* what;
        const char* row;
        int32_t pressStep, releaseStep;  // -1: the row's label, where a switch is pressed
        int32_t clicks;
        bool escape;
    };
    const Case cases[] = {
        {"a click on step 4", "MasterVolume", 3, 3, 1, false},
        {"pressed on step 2, moved to step 4 and let go there", "MasterVolume", 1, 3, 1, false},
        {"a double click on Shaders", "Shaders", -1, -1, 2, false},
        {"a click on Shaders, then Escape", "Shaders", -1, -1, 1, true},
        {"a click on step 4, then Escape", "MasterVolume", 3, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshSettings();
        const auto [x, y] = Row(c.row);
        // Step i's hit box runs from right - 12 (10 - i), 12 wide.
        const auto at = [&](int32_t step) { return step < 0 ? x : 364.0 - 12 * (10 - step) + 6; };
        const double shaders = MetaReal(v<"ShaderOn">);
        MetaObject()[v<"MasterValume">] = 1.0;
        PointAt(at(c.pressStep), y);
        RunFrames(1);
        for (int32_t i = 0; i < c.clicks; ++i) {
            Input_HandleMouseDown(1, 0, 0);
            // Carried to another step: the press seen first, the move and the release in the next frame.
            if (c.releaseStep != c.pressStep) RunFrames(1);
            PointAt(at(c.releaseStep), y);
            Input_HandleMouseUp(1, 0, 0);
        }
        if (c.escape) Input_HandleKeyDown(kEscape, false), Input_HandleKeyUp(kEscape);
        RunFrames(2 * c.clicks + (c.escape ? 2 : 0) + 1);
        if (std::string(c.row) == "Shaders") EXPECT_EQ(MetaReal(v<"ShaderOn">), c.clicks % 2 ? 1 - shaders : shaders);
        else EXPECT_DOUBLE_EQ(MetaReal(v<"MasterValume">), (c.releaseStep + 1) / 10.0);
        EXPECT_EQ(GlobalReal(v<"MenuState">), c.escape ? 1 : 8);
        // Each click's release and the close each their click sound.
        std::string sounds;
        for (int32_t i = 0; i < c.clicks + (c.escape ? 1 : 0); ++i) sounds += std::to_string(kClick) + ";";
        EXPECT_EQ(Sounds(), sounds);
    }
}

// The clear-data row counts pressed frames: let go before the hundredth (the release counting as
// one) and the bar empties; the hundredth clears the progress, saves and asks for a restart.
TEST_F(PauseSettingsTest, TheClearDataHoldClearsSavesAndRestartsOnlyOnItsHundredthFrame) {
    StartRoom(1);
    OpenSettings();
    const auto [x, y] = Row("ClearData");
    MetaObject()[v<"Trained">] = true;
    MetaObject()[v<"PlusMode">] = true;
    SetGlobal(v<"Gold">, 500);
    PointAt(x, y);
    Press();
    RunFrames(97);
    Release();  // the 99th pressed frame
    EXPECT_NEAR(Value(Obj{First(kLight)}[v<"glitch">]).AsReal(), 0.99 / 4, 1e-9);
    RunFrames(1);
    EXPECT_DOUBLE_EQ(Value(Of(kSetting)[v<"delete_data_progress">]).AsReal(), 0);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(Take("game_restart").empty());

    Press();
    RunFrames(98);
    EXPECT_EQ(Log(), "");
    Take();
    RunFrames(1);  // the 100th
    EXPECT_EQ(Log(), "SetStuff;SaveData;");
    EXPECT_EQ(Take("game_restart").size(), 1u);
    EXPECT_EQ(MetaReal(v<"Trained">), 0);
    EXPECT_EQ(MetaReal(v<"PlusMode">), 0);
    EXPECT_EQ(MetaReal(v<"CardsPick">), 4);
    EXPECT_EQ(GlobalReal(v<"Gold">), 0);
    const Value potions = MetaObject()[v<"PotionPull">];
    ASSERT_EQ(potions.Length(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Value(potions[i]).AsReal(), -4);
    EXPECT_EQ(Value(Of(kSetting)[v<"delete_data_progress">]).AsReal(), 0);
}

// A save the meta object holds (it could not be read nor set aside, so nothing writes over it),
// or one read from a folder that takes no file, cannot be cleared: the hundredth pressed frame
// plays the refusal and tells the player why, keeps the progress and asks for no restart, which
// would bring the old save back.
TEST_F(PauseSettingsTest, TheClearDataHoldOverAHeldSaveIsRefusedWithTheReason) {
    struct Case {
        const char* what;
        bool held, closed;  // the save held; its folder read but taking no file
        const char* log;
        size_t restarts;
        int32_t sound;
        double gold;
    };
    const Case cases[] = {{"a save read or set aside", false, false, "SetStuff;SaveData;", 1, kClick, 0},
                          {"a held save", true, false, "TellSaveHeld 1;", 0, kRefusal, 500},
                          {"a save read from a folder that takes no file", false, true, "TellSaveHeld 1;", 0, kRefusal, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshSettings();
        const auto [x, y] = Row("ClearData");
        MetaObject()[v<"SaveHeld">] = c.held;
        MetaObject()[v<"SaveAreaClosed">] = c.closed;
        SetGlobal(v<"Gold">, 500);
        PointAt(x, y);
        Press();
        RunFrames(98);
        Sounds();
        Take();
        RunFrames(1);  // the 100th
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Take("game_restart").size(), c.restarts);
        EXPECT_EQ(Sounds(), std::to_string(c.sound) + ";");
        EXPECT_EQ(GlobalReal(v<"Gold">), c.gold);
        EXPECT_EQ(Value(Of(kSetting)[v<"delete_data_progress">]).AsReal(), 0);
    }
}

// Ten rows overflow the 256-high view: the wheel scrolls down to the last row and no further, and
// springs back from past either end.
TEST_F(PauseSettingsTest, TheWheelScrollsWithinTheContentAndSpringsBackFromPastItsEnds) {
    StartRoom(1);
    OpenSettings();
    const double lowest = Value(Of(kSetting)[v<"available_scroll">]).AsReal();
    EXPECT_LT(lowest, -50);
    Wheel(true);
    RunFrames(1);
    EXPECT_GT(Value(Of(kSetting)[v<"y">]).AsReal(), 10);
    RunFrames(80);
    EXPECT_NEAR(Value(Of(kSetting)[v<"y">]).AsReal(), 0, 0.1);
    for (int32_t i = 0; i < 20; ++i) {
        Wheel(false);
        RunFrames(1);
    }
    RunFrames(100);
    EXPECT_NEAR(Value(Of(kSetting)[v<"y">]).AsReal(), lowest, 0.1);
}

// A release takes the row the last frame drew under the pointer: a press just inside the bottom
// of the Shaders row, let go in the frame the wheel scrolls the column up by 16, turns its switch
// (the row then lies 16 higher, the pointer below it).
TEST_F(PauseSettingsTest, AReleaseAsTheColumnScrollsTakesTheRowWhereItWasDrawn) {
    StartRoom(1);
    OpenSettings();
    const auto [x, y] = Row("Shaders");
    const Value setting = Of(kSetting);
    const double bottom = y - Value(setting[v<"medium_margin">]).AsReal() + Value(setting[v<"big_margin">]).AsReal();
    const double before = MetaReal(v<"ShaderOn">);
    PointAt(x, bottom - 1);
    Press();
    const double scrolled = Value(setting[v<"y">]).AsReal();
    Wheel(false);
    Release();
    EXPECT_EQ(Value(setting[v<"y">]).AsReal(), scrolled - 16);
    EXPECT_NE(MetaReal(v<"ShaderOn">), before);
}

// The game's save area in a folder of its own, as the host resolves it, for the meta object's
// settings file.
struct SaveArea {
    SaveArea() { LoadSave_InstallIniFileAccess(); }
    ~SaveArea() {
        Ini_Reset();
        g_IniFileAccess = IniFileAccess{};
    }
    platform_test::TempFolder temp;
    platform_test::ScopedEnv xdg{"XDG_DATA_HOME", temp.Dir() + "xdg"};
    GameFolderServices folder{temp.Dir() + "bundle/"};
};

// The window-size row steps through the offered sizes as the window gets them: one larger than
// the display is the largest of its 16:9 shape that fits, less a window manager's frame where
// there is one, sizes that come out alike (or a pixel apart, as shapes a hair off 16:9 round)
// count once, and a window of a size not offered steps to the next offered one in the arrow's
// direction; where no size is left that way the arrow only refuses.
TEST_F(PauseSettingsTest, TheWindowSizeRowStepsThroughTheOfferedSizesTheDisplayHolds) {
    StartRoom(1);
    struct Step {
        bool increase;
        const char* after;  // the window's size after the click ("refused": unchanged, the refusal sound)
    };
    struct Case {
        const char* what;
        int32_t displayW, displayH, windowW, windowH;
        bool frame;  // a window manager's: 20 above, 5 below, 1 at either side
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a display between the offered sizes", 1820, 1024, 1820, 1024, false,
         {{false, "1600 x 900"}, {false, "1368 x 768"}, {false, "1280 x 720"}, {false, "refused"},
          {true, "1368 x 768"}, {true, "1600 x 900"}, {true, "1820 x 1024"}, {true, "refused"}}},
        {"a display of the smallest size, a smaller window", 1280, 720, 641, 480, false,
         {{false, "refused"}, {true, "1280 x 720"}, {true, "refused"}, {false, "refused"}}},
        {"a display smaller than every offered size", 1000, 600, 640, 360, false,
         {{true, "1000 x 563"}, {true, "refused"}, {false, "refused"}}},
        {"a frame: the largest size is what the display leaves inside it", 1920, 1080, 1280, 720, true,
         {{true, "1368 x 768"}, {true, "1600 x 900"}, {true, "1875 x 1055"}, {true, "refused"}, {false, "1600 x 900"}}},
        {"a frame on a display of the smallest size: one size left", 1280, 720, 1235, 695, true,
         {{true, "refused"}, {false, "refused"}}},
        {"the same, the window a pixel narrower (back from full screen)", 1280, 720, 1234, 695, true,
         {{true, "refused"}, {false, "refused"}}},
        {"a frame on a display smaller than every size", 1000, 600, 998, 560, true, {{true, "refused"}, {false, "refused"}}},
        {"the same from a window of another shape", 1000, 600, 958, 575, true,
         {{true, "998 x 561"}, {true, "refused"}, {false, "refused"}}},
        // The display holds the offered size whole: a window a pixel off it (the start-up window's
        // shape fitted there, back from full screen) is not at it.
        {"no frame, the window a pixel narrower than the display of the smallest size", 1280, 720, 1279, 720, false,
         {{true, "1280 x 720"}, {true, "refused"}, {false, "refused"}}},
        {"no frame, the window a pixel wider than an offered size", 1920, 1080, 1601, 900, false,
         {{false, "1600 x 900"}, {true, "1920 x 1080"}}},
    };
    const std::string click = std::to_string(kClick) + ";", refusal = std::to_string(kRefusal) + ";";
    const auto shown = [] { return std::to_string(Window_GetClientWidth()) + " x " + std::to_string(Window_GetClientHeight()); };
    UseRealWindow(640, 480);
    OpenSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowMonitor display{0, 0, c.displayW, c.displayH};
        NullWindow_SetMonitors(&display, 1);
        NullWindow_SetFrame(c.frame ? 20 : 0, c.frame ? 1 : 0, c.frame ? 5 : 0, c.frame ? 1 : 0);
        Window_ResetState(c.windowW, c.windowH);
        for (const Step& step : c.steps) {
            const std::string before = shown();
            SCOPED_TRACE(std::string(step.increase ? "up from " : "down from ") + before);
            // The arrows' centres, placed from the value text the row shows.
            const double y = Row("Resolution").second, w = 6.0 * double(before.size()) * 0.25;
            Sounds();
            ClickAt(step.increase ? 364.0 - 8 : 364 - w - 16 - 8, y);
            const bool refused = std::string(step.after) == "refused";
            EXPECT_EQ(Sounds(), refused ? refusal : click);
            EXPECT_EQ(shown(), refused ? before : step.after);
        }
    }
    const WindowMonitor desktop{0, 0, 2560, 1440};
    NullWindow_SetMonitors(&desktop, 1);
    NullWindow_SetFrame(0, 0, 0, 0);
}

// The window's full screen and size as the settings leave them: the meta object writes them from
// the window at room end, and the next start (a new window) gets them back.
TEST_F(PauseSettingsTest, TheWindowTheSettingsLeaveIsKeptByTheNextStart) {
    SaveArea area;
    StartRoom(1);
    UseRealWindow(1280, 720);
    Value meta = MetaObject();
    meta[v<"Version">] = 1;
    meta[v<"Potions">] = top->Struct({{v<"LagPotion">, top->Struct({{v<"Available">, 0}})}});
    meta[v<"SaveSettings">] = top->Method(meta::m::Meta::SaveSettings, Obj{First(kMeta)});
    meta[v<"LoadSettings">] = top->Method(meta::m::Meta::LoadSettings, Obj{First(kMeta)});
    OpenSettings();
    const double y = Row("Resolution").second;
    ClickAt(364 - 8, y);
    ASSERT_EQ(Window_GetClientWidth(), 1368);
    meta.Call(v<"SaveSettings">);
    Window_ResetState(640, 480);
    meta.Call(v<"LoadSettings">);
    EXPECT_FALSE(Window_GetFullscreen());
    EXPECT_EQ(Window_GetClientWidth(), 1368);
    EXPECT_EQ(Window_GetClientHeight(), 768);
    // On a smaller display it comes back as the largest of its shape there, not squeezed to the
    // display's own shape (a 16:9 picture barred inside).
    const WindowMonitor small{0, 0, 1000, 600}, desktop{0, 0, 2560, 1440};
    NullWindow_SetMonitors(&small, 1);
    Window_ResetState(640, 480);
    meta.Call(v<"LoadSettings">);
    EXPECT_EQ(Window_GetClientWidth(), 1000);
    EXPECT_EQ(Window_GetClientHeight(), 561);
    NullWindow_SetMonitors(&desktop, 1);
    // Full screen the same way.
    ClickAt(100, Row("FullScreen").second);
    ASSERT_TRUE(Window_GetFullscreen());
    meta.Call(v<"SaveSettings">);
    Window_ResetState(640, 480);
    meta.Call(v<"LoadSettings">);
    EXPECT_TRUE(Window_GetFullscreen());
}

}  // namespace pause_settings_test
}  // namespace game_test

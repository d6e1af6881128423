// The additions of fight_screen_world.h to the fight scene.
#include "tests/game/fight/fight_screen_world.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/input/input_state.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/script/code/builtin_kit.h"

namespace fight_screen_world {

using namespace zvs;
using game_test::FightScreenWorld;

// The gamepad layer's stand-in (see fight_screen_world.h).
ZVS_FUNCTION_OF(ScreenPad, IsIntegrate) { return Value(Global()[v<"Gamepad">].AsBool()); }
// Answers 1 for a right press, -1 for a left one, and 0 when neither or both were pressed this
// frame, since the two checks are subtracted. The pad asked is the global Pad, set to slot 0 by
// the Create event below.
ZVS_FUNCTION_OF(ScreenPad, CheckHor) {
    const Value pad = Global()[v<"Pad">];
    return Call(fn<"gamepad_button_check_pressed">, pad, 32784).AsInt32() - Call(fn<"gamepad_button_check_pressed">, pad, 32783).AsInt32();
}
ZVS_FUNCTION_OF(ScreenPad, Is) { return Value(Value(self[v<"Focus">]) == Value(Arg(0))); }
ZVS_FUNCTION_OF(ScreenPad, Ignore) {}
// The run controller's state test, asked by the fight's target marker in gamepad mode: no tagged state.
ZVS_FUNCTION_OF(ScreenControl, Is) { return Value(false); }
ZVS_EVENT(ScreenPad, Create, 0) {
    // The same slot that SetUp connects and PadButton posts to; all three have to agree, or
    // CheckHor would ask a pad that no test presses.
    Global()[v<"Pad">] = 0;
    self[v<"GpButtonsList">] = New(script<"List">);
    self[v<"Focus">] = 1;
    self[v<"HiddenCards">] = false;
    self[v<"IsIntegrate">] = Method(m::ScreenPad::IsIntegrate);
    self[v<"CheckHor">] = Method(m::ScreenPad::CheckHor);
    self[v<"SetVibration">] = Method(m::ScreenPad::Ignore);
    // Is compares its argument with Focus read from its self. This struct holds no Focus, so the
    // method has to run on the pad instance, where the fixture's Focus() writes the tag.
    self[v<"State">] = Struct({{v<"Is">, Method(m::ScreenPad::Is)}});
    self[v<"Cross">] = New(script<"StructGamepadButton">, 32769);
    self[v<"Square">] = New(script<"StructGamepadButton">, 32771);
    self[v<"L2">] = New(script<"StructGamepadButton">, 32775);
    self[v<"R2">] = New(script<"StructGamepadButton">, 32776);
    self[v<"L1">] = New(script<"StructGamepadButton">, 32773);
    self[v<"R1">] = New(script<"StructGamepadButton">, 32774);
}

// The break screen, the tutorial dialogue, the keyword panel and the floating texts' list. The
// break screen's "Fight", which the hand's selector asks whether the pointer is on it, never is;
// its plate (sprite 41) stands left of the view unless a test places it.
ZVS_FUNCTION_OF(ScreenBreak, Away) { return Value(false); }
ZVS_EVENT(ScreenBreak, Create, 0) {
    self[v<"Active">] = true;
    self[v<"State">] = "Cards";
    self[v<"brief_y_bottom">] = 0;
    // Sprite 41 takes the default fake size, 16 wide with its origin at 8, so at scale 1 the plate
    // spans x from -1008 to -992.
    self[v<"btnGet">] = Struct({{v<"GetPoint">, Method(m::ScreenBreak::Away)}, {v<"SpriteBack">, 41}, {v<"X">, -1000}, {v<"Y">, 0}, {v<"Scale">, 1}});
}
ZVS_EVENT(ScreenDialogue, Create, 0) {
    self[v<"Type">] = "";
    self[v<"stage">] = 0;
}
ZVS_EVENT(ScreenKeyWords, Create, 0) { self[v<"BottomText">] = ""; }
ZVS_EVENT(ScreenDrawText, Create, 0) { self[v<"ArrayDrawGui">] = Call(fn<"array_create">, 0); }

namespace {
// One entry a call: the numbers, and the text when argument `textAt` is one.
void Record(const char* what, int32_t argc, RValue* args, int32_t textAt = -1) {
    // Numbers keep their argument order, but a text is taken out of the row and everything after
    // it moves down one place. For draw_text_transformed (x, y, text, xscale, ...) args[2] is
    // therefore xscale; for draw_text_ext_transformed (x, y, text, sep, width, xscale, ...)
    // args[3] is the width and args[4] xscale.
    ArgView a(argc, args);
    FightScreenWorld::Drawn d{what, {}, ""};
    for (int32_t i = 0; i < argc; ++i) {
        // A null character pointer must not reach std::string, so it is recorded as an empty text.
        // The characters are copied within this one statement, while the temporaries that own them
        // are still alive.
        if (i == textAt) d.text = Value(args[i]).String().Chars() ? Value(args[i]).String().Chars() : "";
        else d.args.push_back(a.Real(i));
    }
    FightScreenWorld::Draws().push_back(d);
}
BUILTIN(FakeDrawSprite) { Record("draw_sprite", argc, args); }
BUILTIN(FakeDrawSpriteExt) { Record("draw_sprite_ext", argc, args); }
BUILTIN(FakeDrawText) { Record("draw_text_transformed", argc, args, 2); }
BUILTIN(FakeDrawTextExt) { Record("draw_text_ext_transformed", argc, args, 2); }
BUILTIN(FakeDrawTextColour) { Record("draw_text_transformed_color", argc, args, 2); }
BUILTIN(FakeDrawTextExtColour) { Record("draw_text_ext_transformed_color", argc, args, 2); }
BUILTIN(FakeSetAlpha) { Record("draw_set_alpha", argc, args); }

struct Named {
    const char* name;
    int32_t index;
};
const Named kSprites[] = {{"sPanelArrows", FightScreenWorld::kArrows},
                          {"sPanelPortrait", FightScreenWorld::kPortrait},
                          {"sPanelStatIcons", FightScreenWorld::kStatIcons},
                          {"sRoulettePopInRest", FightScreenWorld::kPopInRest},
                          {"sRoulettePopInTop", FightScreenWorld::kPopInTop},
                          {"sRoulettePopOutRest", FightScreenWorld::kPopOutRest},
                          {"sRoulettePopOutTop", FightScreenWorld::kPopOutTop},
                          {"sRoulettePoint", FightScreenWorld::kPoint},
                          {"sRoulettePortraits", FightScreenWorld::kPortraits}};
BUILTIN(FakeAssetIndex) {
    const std::string name = ArgView(argc, args).String(0);
    // A name missing from kSprites keeps the -1 that asset_get_index gives for an unknown asset.
    result.SetReal(-1);
    for (const Named& n : kSprites)
        if (name == n.name) result.SetReal(n.index);
}
BUILTIN(FakeSpriteFrames) {
    const int32_t sprite = ArgView(argc, args).Int32(0);
    // Sprites other than the roulette's pop-in and pop-out have 6 frames. At the fixed speed of 30
    // a second the pop-in's 24 frames last 0.8 seconds and the pop-out's 14 about 0.47.
    result.SetReal(sprite == FightScreenWorld::kPopInRest || sprite == FightScreenWorld::kPopInTop ? 24
                   : sprite == FightScreenWorld::kPopOutRest || sprite == FightScreenWorld::kPopOutTop ? 14
                                                                                                   : 6);
}
BUILTIN(FakeSpriteSpeed) { result.SetReal(30); }
BUILTIN(FakeSpriteWidth) {
    const int32_t sprite = ArgView(argc, args).Int32(0);
    // The origin fakes below return half of these sizes as separate constants (12 and 6, 16 and 8
    // across), so a changed size needs its offset changed too.
    result.SetReal(sprite == FightScreenWorld::kArrows || sprite == FightScreenWorld::kStatIcons ? 12 : 16);
}
BUILTIN(FakeSpriteHeight) { result.SetReal(ArgView(argc, args).Int32(0) == FightScreenWorld::kArrows ? 16 : 32); }
// A text's lines wrapped at spaces to a width (negative: not wrapped), each a count of characters.
std::vector<size_t> WrappedLines(const std::string& text, double width) {
    // The result has at least one entry: an empty text gives a single line of length 0, and a
    // newline at the very end adds an empty last line.
    std::vector<size_t> lines;
    size_t from = 0;
    for (;;) {
        // With no further newline find returns npos, the largest size_t, so min falls back to the
        // end of the text.
        const size_t end = std::min(text.find('\n', from), text.size());
        size_t line = 0;
        for (size_t at = from; at < end;) {
            size_t word = text.find(' ', at);
            // A space found beyond this paragraph's end belongs to a later one, so the word is cut
            // off at the newline.
            word = word == std::string::npos || word > end ? end : word;
            const size_t length = word - at;
            // The 1 is the space before the word. A line that fits exactly is kept, and a word
            // alone on its line is never broken, however wide. "one two three" at width 42: "one
            // two" is 7 characters, 42 pixels, and stays; adding "three" would make 13, or 78
            // pixels, so the lines are 7 and 5.
            if (line > 0 && width >= 0 && 6.0 * double(line + 1 + length) > width) {
                lines.push_back(line);
                line = length;
            } else {
                line += (line > 0 ? 1 : 0) + length;
            }
            // Steps over the space; after the last word this lands past end and closes the loop.
            at = word + 1;
        }
        lines.push_back(line);
        if (end == text.size()) return lines;
        from = end + 1;
    }
}
BUILTIN(FakeStringHeight) {
    ArgView a(argc, args);
    // Serves both string_height and string_height_ext. Only the latter passes a third argument,
    // its wrap width; its line separation is ignored, so a line is 10 high whatever was asked.
    result.SetReal(10.0 * double(WrappedLines(a.String(0), argc > 2 ? a.Real(2) : -1).size()));
}
BUILTIN(FakeStringWidthExt) {
    ArgView a(argc, args);
    const std::vector<size_t> lines = WrappedLines(a.String(0), a.Real(2));
    // The widest line decides. Dereferencing the maximum needs a non-empty list, which
    // WrappedLines guarantees.
    result.SetReal(6.0 * double(*std::max_element(lines.begin(), lines.end())));
}
// Every sprite's origin is at its middle across.
BUILTIN(FakeSpriteXOffset) {
    ArgView a(argc, args);
    result.SetReal(a.Int32(0) == FightScreenWorld::kArrows || a.Int32(0) == FightScreenWorld::kStatIcons ? 6 : 8);
}
// Up and down, each origin in the middle too.
BUILTIN(FakeSpriteYOffset) { result.SetReal(ArgView(argc, args).Int32(0) == FightScreenWorld::kArrows ? 8 : 16); }
}  // namespace

}  // namespace fight_screen_world

namespace game_test {

using namespace zvs;

std::vector<FightScreenWorld::Drawn>& FightScreenWorld::Draws() {
    // One record for the whole process, because the replaced built-ins are free functions with no
    // fixture to write to. It outlives a test, so SetUp has to empty it.
    static std::vector<Drawn> draws;
    return draws;
}

void FightScreenWorld::SetUp() {
    IO_Init();
    FightSceneWorld::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // setup would go on over a half-made scene.
    if (HasFatalFailure()) return;
    Draws().clear();
    using namespace fight_screen_world;
    Function_Replace("draw_sprite", FakeDrawSprite);
    Function_Replace("draw_sprite_ext", FakeDrawSpriteExt);
    Function_Replace("draw_text_transformed", FakeDrawText);
    Function_Replace("draw_text_ext_transformed", FakeDrawTextExt);
    Function_Replace("draw_text_transformed_color", FakeDrawTextColour);
    Function_Replace("draw_text_ext_transformed_color", FakeDrawTextExtColour);
    Function_Replace("draw_set_alpha", FakeSetAlpha);
    Function_Replace("asset_get_index", FakeAssetIndex);
    Function_Replace("sprite_get_number", FakeSpriteFrames);
    Function_Replace("sprite_get_speed", FakeSpriteSpeed);
    Function_Replace("sprite_get_width", FakeSpriteWidth);
    Function_Replace("sprite_get_height", FakeSpriteHeight);
    Function_Replace("string_height", FakeStringHeight);
    Function_Replace("string_height_ext", FakeStringHeight);
    Function_Replace("string_width_ext", FakeStringWidthExt);
    Function_Replace("sprite_get_xoffset", FakeSpriteXOffset);
    Function_Replace("sprite_get_yoffset", FakeSpriteYOffset);

    // The pads: the runner's gamepad family over the null back end. It is registered after the
    // code was linked: each routine goes into the first row of its name, the one the code calls.
    const int32_t before = Function_Count();
    Gamepad_RegisterBuiltins();
    // Starting at the old count visits just the rows the registration added, leaving the fakes
    // installed above alone.
    for (int32_t i = before; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        Function_Replace(entry->name, entry->routine);
    }
    g_GamepadBuiltinServices.standardLoaded = [] { return true; };
    Gamepads_SetBackend(NullGamepads_Backend());
    Gamepads_Start(false);
    NullGamepads_Post({PadEventKind::kConnect, 0, 0, 0.0f, "test pad"});

    // These numbers are the ones the fixture's accessors return, such as 61 for Break() and 24 for
    // KillBy(), so the two must change together.
    Object(61, "oCardBreak", {{EVENT_CREATE, 0, "zvs_Object_ScreenBreak_Create_0"}});
    Object(37, "oDialogue", {{EVENT_CREATE, 0, "zvs_Object_ScreenDialogue_Create_0"}});
    Object(40, "oKeyWords", {{EVENT_CREATE, 0, "zvs_Object_ScreenKeyWords_Create_0"}});
    Object(46, "oLose", {});  // the death screen, not shown here: the fight's target marker asks for it
    Object(25, "oDrawText", {{EVENT_CREATE, 0, "zvs_Object_ScreenDrawText_Create_0"}});
    Object(24, "oKillBy",
           {{EVENT_CREATE, 0, "zvs_Object_oKillBy_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oKillBy_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_oKillBy_Draw_0"}});
    Object(23, "oMobRoulette",
           {{EVENT_CREATE, 0, "zvs_Object_oMobRoulette_Create_0"},
            {EVENT_DRAW, 0, "zvs_Object_oMobRoulette_Draw_0"},
            {EVENT_CLEANUP, 0, "zvs_Object_oMobRoulette_CleanUp_0"}});
    Object(10, "oDeck",
           {{EVENT_CREATE, 0, "zvs_Object_oDeck_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oDeck_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_oDeck_Draw_0"}});
    Object(13, "oShowExhausted",
           {{EVENT_CREATE, 0, "zvs_Object_oShowExhausted_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oShowExhausted_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_oShowExhausted_Draw_0"}});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    for (int32_t object : {61, 37, 40, 25, 23, 10, 13}) top->Call(fn<"instance_create_depth">, 0, 0, 0, object);
    // As the death screen makes it: a tenth of the view down.
    top->Call(fn<"instance_create_depth">, 0, 25.6, -1, 24);
    Control()[v<"State">][v<"Is">] = top->Method(m::ScreenControl::Is, Obj());
    // This frame takes in the pad's connect event posted above; slot 0 is configured only after
    // it. What the frame drew and called is then cleared, so each test starts with empty records.
    RunFrames(1);
    Gamepad_Get(0)->deadZone = 0.25f;
    Draws().clear();
    ClearCalls();
}

void FightScreenWorld::TearDown() {
    // The pads are stopped while their back end is still set. The back end, mappings and services
    // are global, so they are put back here to keep them from reaching the next test.
    Gamepads_Stop();
    Gamepads_SetBackend(nullptr);
    Gamepad_ClearMappings();
    g_GamepadBuiltinServices = GamepadBuiltinServices{};
    IO_Shutdown();
    FightSceneWorld::TearDown();
}

// Fractions are cut off: an arrow at x 406.125 is pointed at 406.
void FightScreenWorld::Point(double x, double y) { Input_HandleMouseMove(int32_t(x), int32_t(y)); }
void FightScreenWorld::Press() { Input_HandleMouseDown(1, 0, 0); }
void FightScreenWorld::Release() { Input_HandleMouseUp(1, 0, 0); }
void FightScreenWorld::Key(int32_t code, bool down) {
    if (down) Input_HandleKeyDown(code, false);
    else Input_HandleKeyUp(code);
}
void FightScreenWorld::Wheel(bool up) {
    if (up) Input_HandleWheelUp();
    else Input_HandleWheelDown();
}
void FightScreenWorld::PadButton(int32_t code, bool down) {
    // Tests speak the runner's button codes while the event carries the device's own, hence the
    // mapping for slot 0. Down is posted as a full value of 1, which also serves for the triggers.
    NullGamepads_Post({PadEventKind::kButton, 0, Gamepad_MapButtonConstant(0, code), down ? 1.0f : 0.0f});
}
// Unlike posted input, this and Focus write the variables directly, so they hold at once without a
// frame being run.
void FightScreenWorld::GamepadMode(bool on) { top->Global()[v<"Gamepad">] = on; }
void FightScreenWorld::Focus(int32_t tag) { FightSceneWorld::Pad()[v<"Focus">] = tag; }

// Names match whole, so "draw_sprite" leaves out draw_sprite_ext. The entries are copies and stay
// valid when later frames add to the record or ClearDraws empties it.
std::vector<FightScreenWorld::Drawn> FightScreenWorld::DrawnAs(const std::string& what) {
    std::vector<Drawn> out;
    for (const Drawn& d : Draws())
        if (d.what == what) out.push_back(d);
    return out;
}

}  // namespace game_test

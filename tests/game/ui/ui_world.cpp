#include "tests/game/ui/ui_world.h"

#include <algorithm>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/script/code/builtin_kit.h"

namespace game_test {

using namespace zvs;

// The gamepad layer as the kit needs it: the confirm button (the one button it keeps) and the two
// navigation machines, each in a state tagged 1.
ZVS_EVENT(UiTestGamepad, Create, 0) {
    self[v<"Cross">] = Struct({{v<"gp_button">, 32769}});
    self[v<"GpButtonsList">] = New(script<"List">);
    self[v<"GpButtonsList">].Call(v<"Add">, self[v<"Cross">]);
    self[v<"GpMenuState">] = New(script<"StructStateMachine">);
    self[v<"GpMenuState">].Call(v<"Set">, New(script<"StructState">, 1));
    self[v<"State">] = New(script<"StructStateMachine">);
    self[v<"State">].Call(v<"Set">, New(script<"StructState">, 1));
}

// The screen object: the 455 x 256 view, at the room's origin until a test moves it (ViewX).
ZVS_FUNCTION_OF(UiTestScreen, GetX) { return self[v<"ViewX">]; }
ZVS_FUNCTION_OF(UiTestScreen, GetWidth) { return self[v<"Width">]; }
// Shakes and zooms asked of it, as "shake 4", "zoom 0.8 0 128".
ZVS_FUNCTION_OF(UiTestScreen, ScreenShake) { Call(fn<"array_push">, self[v<"Effects">], Format("shake %g", Arg(0).AsReal())); }
ZVS_FUNCTION_OF(UiTestScreen, Zoom) {
    Call(fn<"array_push">, self[v<"Effects">], Format("zoom %g %g %g", Arg(0).AsReal(), Arg(1).AsReal(), Arg(2).AsReal()));
}
ZVS_EVENT(UiTestScreen, Create, 0) {
    self[v<"Width">] = 455;
    self[v<"Height">] = 256;
    self[v<"CenterY">] = 128;
    self[v<"ViewX">] = 0;
    self[v<"Effects">] = Call(fn<"array_create">, 0);
    self[v<"GetX">] = Method(m::UiTestScreen::GetX);
    self[v<"GetWidth">] = Method(m::UiTestScreen::GetWidth);
    self[v<"ScreenShake">] = Method(m::UiTestScreen::ScreenShake);
    self[v<"Zoom">] = Method(m::UiTestScreen::Zoom);
}

// The meta object: the highlight colour; a language that writes spaces.
ZVS_EVENT(UiTestMeta, Create, 0) {
    self[v<"Yellow">] = 3067380;
    self[v<"CharSpace">] = true;
}
// The game clock the text effects read, the keyword panel and the fight's hero (run room).
ZVS_EVENT(UiTestTime, Create, 0) { self[v<"Time">] = 0; }
ZVS_EVENT(UiTestKeyWords, Create, 0) { self[v<"BottomText">] = "untouched"; }
// The fight: its hero (who counts the damage it takes), its state machine in its fighting state
// and the hero's break-in sprite (kBreakInSprite).
ZVS_FUNCTION_OF(UiTestFight, GetDamage) { self[v<"Damage">] += Arg(0); }
ZVS_EVENT(UiTestFight, Create, 0) {
    Value hero = Struct({{v<"Name">, "the hero"}, {v<"Damage">, 0}});
    hero[v<"GetDamage">] = Method(m::UiTestFight::GetDamage, hero.Object());
    self[v<"Hero">] = hero;
    const Value fighting = Struct({{v<"Name">, "Fighting"}});
    self[v<"State">] = Struct({{v<"Current">, fighting}, {v<"Fighting">, fighting}, {v<"NextFloor">, Struct({{v<"Name">, "NextFloor"}})}});
    self[v<"SpriteHeroBreakIn">] = UiWorld::kBreakInSprite;
}
// The background and foreground drawers' lists, and the sound queue, which keeps what it is asked to play.
ZVS_EVENT(UiTestBackground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}
ZVS_EVENT(UiTestForeground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}
ZVS_FUNCTION_OF(UiTestSound, Play) { Call(fn<"array_push">, self[v<"Played">], Arg(0)); }
ZVS_EVENT(UiTestSound, Create, 0) {
    self[v<"Played">] = Call(fn<"array_create">, 0);
    self[v<"Play">] = Method(m::UiTestSound::Play);
}

UiWorld::Pad& UiWorld::Gamepad() {
    static Pad pad;
    return pad;
}
std::vector<UiWorld::Drawn>& UiWorld::Draws() {
    static std::vector<Drawn> draws;
    return draws;
}

namespace ui_world {

void PadTest(RValue& result, int32_t argc, RValue* args, const char* kind, std::map<int32_t, bool> UiWorld::Pad::*table) {
    ArgView a(argc, args);
    const int32_t slot = a.Int32(0), code = a.Int32(1);
    UiWorld::Pad& pad = UiWorld::Gamepad();
    pad.calls.push_back(std::string(kind) + " " + std::to_string(slot) + " " + std::to_string(code));
    result.SetBool(slot == pad.slot && (pad.*table)[code]);
}
BUILTIN(FakePadCheck) { PadTest(result, argc, args, "check", &UiWorld::Pad::held); }
BUILTIN(FakePadPressed) { PadTest(result, argc, args, "pressed", &UiWorld::Pad::pressed); }
BUILTIN(FakePadReleased) { PadTest(result, argc, args, "released", &UiWorld::Pad::released); }
// The test's pad is always there.
BUILTIN(FakePadConnected) { result.SetReal(1); }

void Record(const char* what, int32_t argc, RValue* args) {
    ArgView a(argc, args);
    UiWorld::Drawn d{what, {}};
    for (int32_t i = 0; i < argc; ++i) d.args.push_back(a.Real(i));
    UiWorld::Draws().push_back(d);
}
BUILTIN(FakeDrawSpriteExt) { Record("draw_sprite_ext", argc, args); }
BUILTIN(FakeDrawSpriteStretched) { Record("draw_sprite_stretched", argc, args); }
BUILTIN(FakeDrawRoundrect) { Record("draw_roundrect_colour", argc, args); }
BUILTIN(FakeShaderReset) { Record("shader_reset", argc, args); }
BUILTIN(FakeShaderSet) { Record("shader_set", argc, args); }
BUILTIN(FakeSetUniform) { Record("shader_set_uniform_f", argc, args); }
// The test font: 6 pixels a character (the widest line), 10 a line; icons are 16 wide.
BUILTIN(FakeStringWidth) {
    const std::string text = ArgView(argc, args).String(0);
    size_t widest = 0;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        widest = std::max(widest, (end == std::string::npos ? text.size() : end) - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    result.SetReal(6.0 * double(widest));
}
// 10 pixels a line.
BUILTIN(FakeStringHeight) {
    const std::string text = ArgView(argc, args).String(0);
    result.SetReal(10.0 * double(1 + std::count(text.begin(), text.end(), '\n')));
}
BUILTIN(FakeSpriteWidth) { result.SetReal(ArgView(argc, args).Int32(0) == UiWorld::kWideSprite ? 40 : 16); }
BUILTIN(FakeSpriteHeight) { result.SetReal(ArgView(argc, args).Int32(0) == UiWorld::kWideSprite ? 24 : 16); }
BUILTIN(FakeSetFont) { Record("draw_set_font", argc, args); }
BUILTIN(FakeDrawText) {
    ArgView a(argc, args);
    UiWorld::Drawn d{"draw_text_transformed_color", {}, a.String(2)};
    for (int32_t i = 0; i < argc; ++i)
        if (i != 2) d.args.push_back(a.Real(i));
    UiWorld::Draws().push_back(d);
}
BUILTIN(FakeGetUniform) {
    ArgView a(argc, args);
    UiWorld::Draws().push_back({"shader_get_uniform", {a.Real(0)}, a.String(1)});
    result.SetReal(7);
}

}  // namespace ui_world

void UiWorld::SetUp() {
    TestWorld::SetUp();
    Gamepad() = Pad{};
    Draws().clear();
    IO_Init();
    Function_Replace("gamepad_button_check", ui_world::FakePadCheck);
    Function_Replace("gamepad_button_check_pressed", ui_world::FakePadPressed);
    Function_Replace("gamepad_button_check_released", ui_world::FakePadReleased);
    Function_Replace("gamepad_is_connected", ui_world::FakePadConnected);
    Function_Replace("shader_reset", ui_world::FakeShaderReset);
    Function_Replace("shader_set", ui_world::FakeShaderSet);
    Function_Replace("shader_get_uniform", ui_world::FakeGetUniform);
    Function_Replace("shader_set_uniform_f", ui_world::FakeSetUniform);
    Function_Replace("sprite_get_width", ui_world::FakeSpriteWidth);
    Function_Replace("sprite_get_height", ui_world::FakeSpriteHeight);
    if (RecordsDraws()) {
        Function_Replace("draw_sprite_ext", ui_world::FakeDrawSpriteExt);
        Function_Replace("draw_sprite_stretched", ui_world::FakeDrawSpriteStretched);
        Function_Replace("draw_roundrect_colour", ui_world::FakeDrawRoundrect);
        Function_Replace("string_width", ui_world::FakeStringWidth);
        Function_Replace("string_height", ui_world::FakeStringHeight);
        Function_Replace("draw_set_font", ui_world::FakeSetFont);
        Function_Replace("draw_text_transformed_color", ui_world::FakeDrawText);
    }
    Object(kGamepad, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_UiTestGamepad_Create_0"}});
    Object(kMeta, "Meta", {{EVENT_CREATE, 0, "zvs_Object_UiTestMeta_Create_0"}});
    Object(kScreen, "Screen", {{EVENT_CREATE, 0, "zvs_Object_UiTestScreen_Create_0"}});
    Object(kTime, "oTime", {{EVENT_CREATE, 0, "zvs_Object_UiTestTime_Create_0"}});
    Object(kDrawText, "oDrawText", {{EVENT_CREATE, 0, "zvs_Object_oDrawText_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oDrawText_Draw_0"}});
    Object(kKeyWords, "oKeyWords", {{EVENT_CREATE, 0, "zvs_Object_UiTestKeyWords_Create_0"}});
    Object(kFight, "Fight", {{EVENT_CREATE, 0, "zvs_Object_UiTestFight_Create_0"}});
    Room(1, "rUi", {kGamepad, kMeta, kScreen, kTime, kDrawText});
    Object(kBackground, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_UiTestBackground_Create_0"}});
    Object(kSound, "oSound", {{EVENT_CREATE, 0, "zvs_Object_UiTestSound_Create_0"}});
    Object(kForeground, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_UiTestForeground_Create_0"}});
    Room(2, "rRun", {kGamepad, kMeta, kScreen, kTime, kDrawText, kKeyWords, kFight, kBackground, kSound, kForeground});  // the run room
    Start();
    top->Global()[v<"MsClick">] = top->New(script<"StructClick">);
    top->Global()[v<"Gamepad">] = false;
    top->Global()[v<"Pad">] = 0;
    top->Global()[v<"FontGeneral">] = 3;
    // One game-sheet text in English; other keys read as themselves.
    const Value english = top->Call(fn<"ds_map_create">);
    top->Call(fn<"ds_map_add">, english, "Back", "Go back");
    const Value sheet = top->Call(fn<"ds_map_create">);
    top->Call(fn<"ds_map_add">, sheet, "EN", english);
    top->Global()[v<"GameText">] = top->Call(fn<"ds_map_create">);
    top->Call(fn<"ds_map_add">, top->Global()[v<"GameText">], "Game", sheet);
    top->Global()[v<"TargetLanguage">] = "EN";
}

void UiWorld::UseRealPads() {
    // The gamepad family is registered after the code was linked: each of its routines goes into
    // the first row of its name, the one the code calls.
    const int32_t before = Function_Count();
    Gamepad_RegisterBuiltins();
    for (int32_t i = before; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        Function_Replace(entry->name, entry->routine);
    }
    g_GamepadBuiltinServices.standardLoaded = [] { return true; };
    Gamepads_SetBackend(NullGamepads_Backend());
    Gamepads_Start(false);
    NullGamepads_Post({PadEventKind::kConnect, 0, 0, 0.0f, "test pad"});
    RunFrames(1);
    Gamepad_Get(0)->deadZone = 0.25f;
}

void UiWorld::PadButton(int32_t code, bool down) {
    NullGamepads_Post({PadEventKind::kButton, 0, Gamepad_MapButtonConstant(0, code), down ? 1.0f : 0.0f});
}
// A standard pad's axis constant names the device's axis, with the high bit for one read negated.
void UiWorld::PadAxis(int32_t code, float value) {
    const int32_t mapped = Gamepad_MapAxisConstant(0, code);
    NullGamepads_Post({PadEventKind::kAxis, 0, mapped & 0x7FFF, (mapped & 0x8000) ? -value : value});
}

void UiWorld::TearDown() {
    if (Gamepads_Backend()) {
        Gamepads_Stop();
        Gamepads_SetBackend(nullptr);
        Gamepad_ClearMappings();
        g_GamepadBuiltinServices = GamepadBuiltinServices{};
    }
    IO_Shutdown();
    TestWorld::TearDown();
}

}  // namespace game_test

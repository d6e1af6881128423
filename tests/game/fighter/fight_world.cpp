#include "tests/game/fighter/fight_world.h"

#include <cstdio>
#include <cstring>

#include "runner/script/game_api/data_file_codes.h"
#include "runner/script/registry/function_registry.h"

namespace fight_world {

using namespace zvs;

namespace {
// Appends "<what> <value>;" to the global call record.
void Record(const char* what, const Value& value) {
    // The record is only ever appended to, so test_calls must already hold a string, which SetUp
    // and ClearCalls see to. A shake of 5 followed by a zoom of 0.99 reads "shake 5;zoom 0.99;",
    // which lets one comparison check both the values and their order.
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value(what) + Value(" ") + value.String() + Value(";");
}

std::string& DrawnText() {
    // The string outlives a single test, so SetUp clears it; otherwise drawing left unread by one
    // test would show up in the next.
    static std::string drawn;
    return drawn;
}
// Writes one entry as the word, then each argument as a number, then a semicolon: sprite 324,
// frame 0 at 10, 20 gives "sprite 324 0 10 20;". Arguments are read as reals, so a text argument
// cannot go through here and FakeDrawText writes its words itself.
void DrawnAppend(const char* what, int32_t argc, RValue* args) {
    std::string& drawn = DrawnText();
    drawn += what;
    for (int32_t i = 0; i < argc; ++i) {
        char number[32];
        // Six significant digits hide floating-point noise: a scale computed as
        // 0.30000000000000004 is recorded as 0.3.
        std::snprintf(number, sizeof number, " %.6g", args[i].AsReal());
        drawn += number;
    }
    drawn += ";";
}
// draw_sprite_ext: all but the blend colour, which is always white here.
void FakeDrawSpriteExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // The arguments run sprite, frame, x, y, two scales, angle, colour, alpha. Copying the first
    // seven and then index 8 into slot 7 closes the gap left by the colour, so alpha is the eighth
    // number of the entry.
    RValue shown[8];
    for (int32_t i = 0; i < 7 && i < argc; ++i) shown[i] = args[i];
    if (argc > 8) shown[7] = args[8];
    DrawnAppend("ext", argc > 8 ? 8 : 7, shown);
    result.InitUndefined();
}
void FakeDrawSprite(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    DrawnAppend("sprite", argc, args);
    result.InitUndefined();
}
void FakeDrawSpritePart(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    DrawnAppend("part", argc, args);
    result.InitUndefined();
}
// Rectangles: corners and the first colour.
void FakeRectangle(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // Only x1, y1, x2, y2 and the first colour are kept, so a change in the other corner colours
    // or in the outline flag does not alter the record.
    DrawnAppend("rect", argc < 5 ? argc : 5, args);
    result.InitUndefined();
}
void FakeRoundRectangle(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    DrawnAppend("roundrect", argc < 5 ? argc : 5, args);
    result.InitUndefined();
}
// A text: its words, then position, scale and colour.
void FakeDrawText(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    std::string& drawn = DrawnText();
    // The converted text is held in a local because Chars points into it and is read on the lines
    // below.
    const Value shown = argc > 2 ? Value(args[2]).String() : Value("");
    drawn += "text '";
    drawn += shown.Chars() ? shown.Chars() : "";
    drawn += "'";
    RValue rest[4];
    // Takes x, y, the horizontal scale and the first colour; the vertical scale, angle, other
    // colours and alpha are left out. With an empty word, DrawnAppend adds just the numbers and
    // the semicolon, so "Hi" at 10, 20, scale 1, colour 255 becomes "text 'Hi' 10 20 1 255;".
    if (argc > 6) rest[0] = args[0], rest[1] = args[1], rest[2] = args[3], rest[3] = args[6];
    DrawnAppend("", argc > 6 ? 4 : 0, rest);
    result.InitUndefined();
}
// Surfaces and primitives (the buff timers' pies): a surface is always there; what reaches the
// room is the pie's fan, by its vertex count, and the surface drawn over the icon.
int32_t& FanVertices() {
    // Shared by the three primitive fakes: begin sets it to 0, each vertex adds one, and end
    // writes the total as a single entry such as "fan 12;". The vertex positions are not recorded.
    static int32_t count = 0;
    return count;
}
void FakeSurfaceCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(1); }
void FakeTrue(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitBool(true); }
void FakeNothing(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitUndefined(); }
void FakeFanBegin(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    FanVertices() = 0;
    result.InitUndefined();
}
void FakeVertex(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    ++FanVertices();
    result.InitUndefined();
}
void FakeFanEnd(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    RValue count;
    count.InitReal(FanVertices());
    DrawnAppend("fan", 1, &count);
    result.InitUndefined();
}
void FakeDrawSurface(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // A surface drawn at 0, 0 leaves no entry; one with either coordinate set is recorded by
    // position alone, without its id, as in "pie 40 12;".
    if (argc > 2 && (args[1].AsReal() != 0 || args[2].AsReal() != 0)) DrawnAppend("pie", 2, args + 1);
    result.InitUndefined();
}
void FakeShaderSet(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    DrawnAppend("shader", argc, args);
    result.InitUndefined();
}
void FakeShaderReset(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    DrawnText() += "reset;";
    result.InitUndefined();
}
// The channel's factor (see fight_world.h).
void FakeCurveChannel(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // The channel handed back is just a number that FakeCurveEvaluate multiplies by the position.
    // A named channel gets 3 for xscale, 4 for yscale, 5 for y and 6 for degree whatever the
    // curve, and an unknown name gets 0. A channel asked for by index gets its factor from the
    // curve instead: 1 for curve 0, 2 for the others. Distinct factors make a mixed-up channel
    // visible in the drawn numbers.
    double factor = 0;
    if (argc >= 2 && args[1].Kind() == VALUE_STRING) {
        const char* names[] = {"xscale", "yscale", "y", "degree"};
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(RValue_StringText(args[1]), names[i]) == 0) factor = 3 + i;
    } else if (argc >= 1) {
        factor = args[0].AsReal() == 0 ? 1 : 2;
    }
    result.InitReal(factor);
}
void FakeCurveEvaluate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // Every curve is a straight line through 0, so expected values can be worked out by hand:
    // channel y at position 0.5 gives 5 * 0.5 = 2.5.
    result.InitReal(argc >= 2 ? args[0].AsReal() * args[1].AsReal() : 0);
}
void FakeSpriteFrames(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // Index 950 is the one FakeAssetIndex gives for sGearShirt, so the two fakes must change
    // together.
    result.InitReal(argc > 0 && args[0].AsReal() == 950 ? 36 : game_test::kSpriteFrames);
}
// The status display's sprites as the game data sizes them (the bar 72, a digit 6, the buff slot
// 20); every other sprite is 16 wide.
void FakeSpriteWidth(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t sprite = argc > 0 ? args[0].AsInt32() : -1;
    result.InitReal(sprite == 324 ? 72 : sprite == 255 ? 6 : sprite == 984 ? 20 : 16);
}
// Text 6 pixels a character, 10 a line.
void FakeStringWidth(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const Value shown = argc > 0 ? Value(args[0]).String() : Value("");
    // The width depends on length alone: "1234" measures 24, and an empty text 0.
    result.InitReal(6.0 * double(std::strlen(shown.Chars() ? shown.Chars() : "")));
}
void FakeStringHeight(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(10); }
// The gear's sprites named by role: the shirt 950, the empty weapon, head and boots slots 951 to
// 953; any other name none.
void FakeAssetIndex(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const char* name = argc > 0 ? RValue_StringText(args[0]) : nullptr;
    const char* names[] = {"sGearShirt", "sGearSlotWeapon", "sGearSlotHead", "sGearSlotBoots"};
    // The answer for an absent or unlisted name is set first, and a match then overwrites it, so
    // the order of the names array fixes the indices 950 to 953.
    result.InitReal(-1);
    for (int i = 0; name && i < 4; ++i)
        if (std::strcmp(name, names[i]) == 0) result.InitReal(950 + i);
}
void FakeSpriteHeight(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(32); }
void FakeSpriteSpeed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitReal(game_test::kSpriteSpeed);
}
}  // namespace

ZVS_FUNCTION_OF(DoubleScreen, ScreenShake) { Record("shake", Arg(0)); }
ZVS_FUNCTION_OF(DoubleScreen, Zoom) { Record("zoom", Arg(0)); }
ZVS_EVENT(DoubleScreen, Create, 0) {
    // The width matches the 455 that MakeObjects gives the run room, and CenterY is half of
    // Height; change them together.
    self[v<"Width">] = 455;
    self[v<"XRight">] = 455;
    self[v<"Height">] = 256;
    self[v<"CenterY">] = 128;
    self[v<"ScreenShake">] = Method(m::DoubleScreen::ScreenShake);
    self[v<"Zoom">] = Method(m::DoubleScreen::Zoom);
}
ZVS_FUNCTION_OF(DoubleSound, Play) { Record("sound", Arg(0)); }
ZVS_EVENT(DoubleSound, Create, 0) { self[v<"Play">] = Method(m::DoubleSound::Play); }
ZVS_FUNCTION_OF(DoubleTime, Slow) { Record("slow", Arg(0)); }
ZVS_FUNCTION_OF(DoubleTime, Pause) { Record("pause", Arg(0)); }
// Used when RealTime is false. Slow and Pause are only noted and change nothing, so the game speed
// stays at whatever TimeCoefficient the test has set.
ZVS_EVENT(DoubleTime, Create, 0) {
    self[v<"Time">] = 0;
    self[v<"Slow">] = Method(m::DoubleTime::Slow);
    self[v<"Pause">] = Method(m::DoubleTime::Pause);
}
ZVS_FUNCTION_OF(DoubleLight, SetGlitch) { Record("glitch", Arg(0)); }
ZVS_EVENT(DoubleLight, Create, 0) {
    self[v<"glitch">] = 0;
    self[v<"SetGlitch">] = Method(m::DoubleLight::SetGlitch);
}
ZVS_FUNCTION_OF(DoubleGamepad, SetVibration) { Record("vibration", Arg(0)); }
ZVS_EVENT(DoubleGamepad, Create, 0) { self[v<"SetVibration">] = Method(m::DoubleGamepad::SetVibration); }
// Saving has no value to show, so a fixed 1 fills the entry and each save reads "save 1;".
ZVS_FUNCTION_OF(DoubleMeta, SaveData) { Record("save", Value(1)); }
ZVS_EVENT(DoubleMeta, Create, 0) {
    self[v<"SaveData">] = Method(m::DoubleMeta::SaveData);
    self[v<"CardsPick">] = 4;
    self[v<"PlusMode">] = false;
    self[v<"Dark">] = 4601661;
    self[v<"CharSpace">] = true;
    self[v<"Red">] = 255;
}
// The run controller, in its fighting state.
ZVS_EVENT(DoubleControl, Create, 0) { self[v<"State">] = Struct({{v<"Current">, 1}, {v<"Fighting">, 1}}); }
// The foreground object's two lists of floating numbers.
ZVS_EVENT(DoubleForeground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}

// A buff-like recorder: a bullet (Shot, End) or a fight-wide listener (TakeDamage, EventUpdate,
// DeadInBattle), each call appended to its own log.
ZVS_FUNCTION_OF(DoubleRecorder, Shot) { self[v<"log">] = Value(self[v<"log">]) + Value("shot;"); }
ZVS_FUNCTION_OF(DoubleRecorder, End) { self[v<"log">] = Value(self[v<"log">]) + Value("end;"); }
// The amount goes into the log and the third argument, the attacker, into heard_attacker. The log
// keeps every hit while heard_attacker holds only the latest one, so after hits of 5 and 2 the log
// is "take 5;take 2;" and the attacker is that of the second.
ZVS_FUNCTION_OF(DoubleRecorder, TakeDamage) {
    self[v<"log">] = Value(self[v<"log">]) + Value("take ") + Value(Arg(0)).String() + Value(";");
    self[v<"heard_attacker">] = Arg(2);
}
ZVS_FUNCTION_OF(DoubleRecorder, EventUpdate) { self[v<"log">] = Value(self[v<"log">]) + Value("update;"); }
// Logs the dead fighter by its Name, which FightWorld::Fighter sets, so distinct names are needed
// to tell deaths apart.
ZVS_FUNCTION_OF(DoubleRecorder, DeadInBattle) {
    self[v<"log">] = Value(self[v<"log">]) + Value("dead ") + Value(Value(Arg(0))[v<"Name">]) + Value(";");
}
ZVS_CONSTRUCTOR(DoubleRecorder) {
    // The log has to start as a string because each method appends to it.
    self[v<"log">] = "";
    self[v<"heard_attacker">] = noone;
    // The methods are stored as members of the instance, so one recorder can be loaded as a bullet
    // or added to one of the fight's listener lists.
    self[v<"Shot">] = Method(m::DoubleRecorder::Shot);
    self[v<"End">] = Method(m::DoubleRecorder::End);
    self[v<"TakeDamage">] = Method(m::DoubleRecorder::TakeDamage);
    self[v<"EventUpdate">] = Method(m::DoubleRecorder::EventUpdate);
    self[v<"DeadInBattle">] = Method(m::DoubleRecorder::DeadInBattle);
}

// The fight controller's lists as its creation makes them, and its dead dummy.
ZVS_EVENT(DoubleFight, Create, 0) {
    self[v<"Fighters">] = New(script<"List">);
    self[v<"Buddies">] = New(script<"List">);
    self[v<"Enemies">] = New(script<"List">);
    self[v<"BuddiesTaunt">] = New(script<"List">);
    self[v<"EnemiesTaunt">] = New(script<"List">);
    self[v<"Pets">] = New(script<"List">);
    self[v<"Deads">] = New(script<"List">);
    self[v<"ListProcDeathrattle">] = New(script<"List">);
    self[v<"ListBuffTakeDamage">] = New(script<"List">);
    self[v<"ListBuffUpdate">] = New(script<"List">);
    self[v<"ListBuffDeadInBattle">] = New(script<"List">);
    self[v<"ListBuffClear">] = New(script<"List">);
    self[v<"ListBuffCardPlay">] = New(script<"List">);
    self[v<"ListBuffFightEnd">] = New(script<"List">);
    self[v<"ListBuffTimelessUpdate">] = New(script<"List">);
    self[v<"SpriteHeroBreakIn">] = noone;
    self[v<"draw_fighters">] = Call(fn<"array_create">, 0);
    self[v<"Hero">] = noone;
    // Current equals Fighting, so the Step event below runs the fight from the first frame. A test
    // can halt it by giving Current another value.
    self[v<"State">] = Struct({{v<"Current">, 1}, {v<"Fighting">, 1}});
    // The dummy is a full fighter put through its own Died, and it is what ChooseTarget falls back
    // on when nobody is left to aim at. Building it here means the fight's creation already needs
    // everything a fighter's constructor reads.
    const Value dummy = New(script<"StructFighter">);
    dummy.Call(v<"Died">);
    self[v<"dead_dummy">] = dummy;
}

// The fight's step and draw as the fighting state runs them.
ZVS_EVENT(DoubleFight, Step, 0) {
    const Value state = self[v<"State">];
    if (!(Value(state[v<"Current">]) == Value(state[v<"Fighting">]))) return;
    // Fighters are updated before the battle, and neither runs outside the fighting state.
    Call(script<"UpdateFighters">);
    Call(script<"UpdateBattle">);
}
// Unlike the step, drawing does not look at the state, so fighters are still drawn while the fight
// is halted.
ZVS_EVENT(DoubleFight, Draw, 0) { Call(script<"DrawFighters">); }

}  // namespace fight_world

namespace game_test {

using namespace zvs;

// The order matters: the base world comes first, then the replaced functions and the globals, and
// only then the objects and Start, so scripts run from Start onwards meet the fakes and find their
// globals set. A test fixture that overrides this should call it before making fighters.
void FightWorld::SetUp() {
    TestWorld::SetUp();
    Function_Replace("draw_sprite_ext", fight_world::FakeDrawSpriteExt);
    Function_Replace("draw_sprite", fight_world::FakeDrawSprite);
    Function_Replace("shader_set", fight_world::FakeShaderSet);
    Function_Replace("draw_sprite_part", fight_world::FakeDrawSpritePart);
    Function_Replace("draw_rectangle_color", fight_world::FakeRectangle);
    Function_Replace("draw_roundrect_color", fight_world::FakeRoundRectangle);
    Function_Replace("draw_text_transformed_color", fight_world::FakeDrawText);
    Function_Replace("surface_create", fight_world::FakeSurfaceCreate);
    Function_Replace("surface_exists", fight_world::FakeTrue);
    // These calls are accepted without a trace. Plain draw_rectangle is among them, so only the
    // coloured rectangles appear in Drawn.
    for (const char* quiet : {"surface_set_target", "surface_reset_target", "draw_clear_alpha", "draw_rectangle",
                              "gpu_set_blendmode"})
        Function_Replace(quiet, fight_world::FakeNothing);
    Function_Replace("draw_primitive_begin", fight_world::FakeFanBegin);
    Function_Replace("draw_vertex", fight_world::FakeVertex);
    Function_Replace("draw_primitive_end", fight_world::FakeFanEnd);
    Function_Replace("draw_surface", fight_world::FakeDrawSurface);
    Function_Replace("shader_reset", fight_world::FakeShaderReset);
    Function_Replace("animcurve_get_channel", fight_world::FakeCurveChannel);
    Function_Replace("animcurve_channel_evaluate", fight_world::FakeCurveEvaluate);
    Function_Replace("sprite_get_number", fight_world::FakeSpriteFrames);
    Function_Replace("sprite_get_speed", fight_world::FakeSpriteSpeed);
    Function_Replace("sprite_get_height", fight_world::FakeSpriteHeight);
    Function_Replace("sprite_get_width", fight_world::FakeSpriteWidth);
    Function_Replace("asset_get_index", fight_world::FakeAssetIndex);
    Function_Replace("string_width", fight_world::FakeStringWidth);
    Function_Replace("string_height", fight_world::FakeStringHeight);
    fight_world::DrawnText().clear();
    Obj global(GlobalStruct_Get());
    // Normal speed; tests set it to 0.5 or 0 to slow or stop the attack timers.
    global[v<"TimeCoefficient">] = 1;
    global[v<"Gold">] = 0;
    global[v<"test_calls">] = "";
    global[v<"test_draws">] = "";
    // No text sheets: a text is its key.
    global[v<"GameText">] = top->Call(fn<"ds_map_create">);
    global[v<"TargetLanguage">] = "EN";
    global[v<"FontGeneral">] = 0;
    global[v<"FontDigital">] = 2;
    MakeObjects();
    Start();
}

// The object numbers are fixed because they are used directly as addresses: tests reach the light
// system as Instance(31) and the meta object as Instance(32). The handlers are tied by name
// strings, so renaming a ZVS_EVENT means changing its string here too, which the compiler will not
// point out.
void FightWorld::MakeObjects() {
    // Meta first: every fighter's stat block reads it, the fight's dead dummy included.
    Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_DoubleMeta_Create_0"}});
    Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_DoubleScreen_Create_0"}});
    Object(44, "oSound", {{EVENT_CREATE, 0, "zvs_Object_DoubleSound_Create_0"}});
    // A fixture whose RealTime returns true runs the oTime handlers, including the begin step and
    // room start. The recording double is then not installed, so no "slow" or "pause" entries come
    // from it.
    if (RealTime())
        Object(29, "oTime",
               {{EVENT_CREATE, 0, "zvs_Object_oTime_Create_0"},
                {EVENT_STEP, STEP_BEGIN, "zvs_Object_oTime_Step_1"},
                {EVENT_OTHER, OTHER_ROOM_START, "zvs_Object_oTime_Other_4"}});
    else
        Object(29, "oTime", {{EVENT_CREATE, 0, "zvs_Object_DoubleTime_Create_0"}});
    Object(31, "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_DoubleLight_Create_0"}});
    Object(1, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_DoubleGamepad_Create_0"}});
    Object(7, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_DoubleForeground_Create_0"}});
    Object(6, "oControl", {{EVENT_CREATE, 0, "zvs_Object_DoubleControl_Create_0"}});
    // The fight stands last, both here and in the room's list, since its Create event builds the
    // dead dummy and so needs the meta object to be there already.
    Object(2, "Fight",
           {{EVENT_CREATE, 0, "zvs_Object_DoubleFight_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_DoubleFight_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_DoubleFight_Draw_0"}});
    // The run room, as wide as the view.
    Room(2, "rRun", {32, 26, 44, 29, 31, 1, 7, 6, 2})->width = 455;
}

// Makes a fighter with the given numbers but adds it to none of the fight's lists itself; a test
// that wants it chosen as a target adds it, for instance to Enemies. The attack time is a period
// in seconds: 0.5 at normal speed strikes at frames 30, 60 and 90.
Value FightWorld::Fighter(const char* name, double hp, double attack, double attackTime, const char* side) {
    Value fighter = New(script<"StructFighter">);
    fighter[v<"Name">] = name;
    fighter[v<"Side">] = side;
    Value stat = fighter[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, hp);
    stat[v<"Attack">].Call(v<"Set">, attack);
    stat[v<"AttackTime">].Call(v<"Set">, attackTime);
    return fighter;
}

// Reading leaves the record as it is, so a test that checks a second action on its own calls
// ClearCalls in between.
std::string FightWorld::Calls() { return Text(Obj(GlobalStruct_Get())[v<"test_calls">]); }
void FightWorld::ClearCalls() { Obj{GlobalStruct_Get()}[v<"test_calls">] = ""; }

// Unlike Calls, this empties the record as it reads: each call returns what was drawn since the
// last one, and a second call straight after returns an empty string.
std::string FightWorld::Drawn() {
    std::string drawn;
    drawn.swap(fight_world::DrawnText());
    return drawn;
}

// Wraps the index as a typed sprite reference instead of a plain number, for scripts or
// comparisons that meet sprites in that form.
Value FightWorld::SpriteRef(int index) {
    RValue ref;
    ref.InitRef(REFTYPE_SPRITE, uint32_t(index));
    return Value(ref);
}

// Returns the fighter's own stat object, not its number, so calling Set or writing Extra on the
// result changes the fighter; the current value is read with Get.
Value FightWorld::StatOf(const Value& fighter, const VarName& name) { return Value(fighter[v<"Stat">])[name]; }

}  // namespace game_test

#include "tests/game/reward/reward_world.h"

#include <algorithm>
#include <cstdio>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/input/input_state.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/script/code/builtin_kit.h"

namespace reward_world {

using namespace zvs;

namespace {
// Closes the entry with a semicolon, which Sounds splits on, so a recorded text should hold none
// of its own.
void Record(Obj global, const Value& what) { global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";"); }
// The same log reached through the global struct, for callers that hand no global over.
void Record(const Value& what) { Record(Obj(GlobalStruct_Get()), what); }

// Sprite sizes by index (see reward_world.h).
struct Size {
    int32_t sprite, width, height, xoffset;
};
// Sprite 41, for example, is 96 wide with its origin at 48, the middle, while sprite 396 is
// measured from its left edge.
constexpr Size kSizes[] = {{41, 96, 24, 48}, {81, 32, 32, 16}, {396, 20, 16, 0}, {1155, 20, 16, 0}, {1263, 20, 16, 0}};
Size SizeOf(int32_t sprite) {
    for (const Size& s : kSizes)
        if (s.sprite == sprite) return s;
    // A sprite not in the table is 16 by 32 with its origin at 8, half its width.
    return {sprite, 16, 32, 8};
}
// Outlives a single test, so MakeObjects puts it back to 720 before the next world starts.
double g_windowHeight = 720;
// Answers the same height whichever surface is asked about.
BUILTIN(WindowSurfaceHeight) { result.SetReal(g_windowHeight); }
BUILTIN(FakeWidth) { result.SetReal(SizeOf(ArgView(argc, args).Int32(0)).width); }
BUILTIN(FakeHeight) { result.SetReal(SizeOf(ArgView(argc, args).Int32(0)).height); }
BUILTIN(FakeXOffset) { result.SetReal(SizeOf(ArgView(argc, args).Int32(0)).xoffset); }
// 10 pixels a line.
BUILTIN(FakeHeightExt) {
    // Only line breaks written in the text count; the wrapping width is ignored. An empty text is
    // one line, 10 high, and "a\nb" is 20.
    const std::string text = ArgView(argc, args).String(0);
    result.SetReal(10.0 * double(1 + std::count(text.begin(), text.end(), '\n')));
}
// The one draw log that the fakes below write to. It lives as long as the test program, so SetUp
// has to clear it.
std::string& Drawn() {
    static std::string drawn;
    return drawn;
}
// Puts the space in front, so numbers can be appended one after another. Six significant digits
// are kept: 0.468559 stays whole, while 204.756789 becomes 204.757. Tests that search the log for
// a position depend on this form.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, " %.6g", value);
    return text;
}
// "<what> a0 a1 ...;" of the arguments given by index.
void Append(const char* what, ArgView& a, std::initializer_list<int32_t> shown) {
    // Sprite 41, frame 0 at 10 and 20.5 is logged as "sprite 41 0 10 20.5;".
    std::string entry = what;
    for (int32_t i : shown) entry += Number(a.Real(i));
    Drawn() += entry + ";";
}
BUILTIN(FakeSprite) {
    ArgView a(argc, args);
    Append("sprite", a, {0, 1, 2, 3});
}
// All but the blend colour.
BUILTIN(FakeSpriteExt) {
    ArgView a(argc, args);
    Append("ext", a, {0, 1, 2, 3, 4, 5, 6, 8});
}
BUILTIN(FakeStretched) {
    ArgView a(argc, args);
    // Sprite, frame, left, top, width and height, in that order; the neutral tests scan the
    // numbers back by position.
    Append("stretched", a, {0, 1, 2, 3, 4, 5});
}
BUILTIN(FakeText) {
    ArgView a(argc, args);
    // The text goes in first and Append then adds the numbers under an empty name, so both make
    // one entry: "text 'Two' 10 20 1;".
    Drawn() += std::string("text '") + a.String(2) + "'";
    Append("", a, {0, 1, 3});
}
// The text, position, scale and first colour.
BUILTIN(FakeTextColour) {
    ArgView a(argc, args);
    Drawn() += std::string("text '") + a.String(2) + "'";
    Append("", a, {0, 1, 3, 6});
}
}  // namespace

// --- the test items: their faces drawn as plain sprites, their details recorded ---

ZVS_METHOD(RewardCard, DrawGuiPointed) { Record(Value("details ") + Value(self[v<"Name">])); }
// The base constructor does the work of setting up the card; this type only replaces how the card
// is drawn and how its details are shown.
ZVS_CONSTRUCTOR(RewardCard) { Inherit(script<"StructCard">); }
// One scale serves both axes and the rotation is 0, so a card shows in the draw log as an "ext"
// entry with its scale twice.
ZVS_METHOD(RewardCard, DrawGui) {
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"Index">], self[v<"X">], self[v<"Y">], self[v<"Scale">], self[v<"Scale">], 0,
         16777215, self[v<"Alpha">]);
}
ZVS_CONSTRUCTOR(RewardGear) { Inherit(script<"StructGear">); }
// The frame is a fixed 0, since GearEntry gives a gear no Index to read.
ZVS_METHOD(RewardGear, DrawGui) {
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], 0, self[v<"X">], self[v<"Y">], self[v<"Scale">], self[v<"Scale">], 0, 16777215,
         self[v<"Alpha">]);
}
ZVS_METHOD(RewardGear, DrawGuiPointed) { Record(Value("details ") + Value(self[v<"Name">])); }
// Replaces only the details; no drawing of its own is defined here, unlike the card and the gear.
ZVS_CONSTRUCTOR(RewardArtifact) { Inherit(script<"StructArtifact">); }
ZVS_METHOD(RewardArtifact, DrawGuiPointed) { Record(Value("details ") + Value(self[v<"Name">])); }
// A curse as the curse base makes one: level 0 of 3; equipping it replaces the same curse of a
// lower level.
ZVS_CONSTRUCTOR(RewardCurse) {
    Inherit(script<"RewardArtifact">);
    self[v<"MaxLvl">] = 3;
}
// The weaker copies are taken off before this one joins the list. With level 0 held, equipping
// level 1 takes the old one off, as 0 < 1; with level 1 held already, a second level 1 leaves it
// in place and both are then listed.
ZVS_METHOD(RewardCurse, Equip) {
    self.Call(v<"Play">);
    const Value held = Value(self[v<"Hero">][v<"ListArtifacts">]).Call(v<"GetArray">);
    for (Value item : held.Elements())
        if (Value(item[v<"Id">]) == Value(self[v<"Id">]) && Value(item[v<"Lvl">]) < Value(self[v<"Lvl">])) item.Call(v<"TakeOff">);
    Value(self[v<"Hero">][v<"ListArtifacts">]).Call(v<"Add">, self);
}

// --- the stand-ins ---

ZVS_FUNCTION_OF(RewardMeta, SaveData) { Record(Value("save")); }
// Sets the class number and the hero's struct together, so that the two agree. The lookup works
// because Save holds the heroes at the index of their class.
ZVS_FUNCTION_OF(RewardMeta, SetHero) {
    self[v<"HeroChosen">] = Arg(0);
    self[v<"HeroStructChosen">] = Value(self[v<"Heroes">][v<"Save">]).Call(v<"Find">, Arg(0));
}
// Runs as the room's objects are made, so it can only use globals set before then, such as
// test_meat_pit.
ZVS_EVENT(RewardMeta, Create, 0) {
    self[v<"SaveData">] = Method(m::RewardMeta::SaveData);
    self[v<"SetHero">] = Method(m::RewardMeta::SetHero);
    self[v<"CardsPick">] = 4;
    self[v<"PlusMode">] = false;
    self[v<"PlusRunStarted">] = false;
    self[v<"Dark">] = 4601661;
    self[v<"Yellow">] = 3067380;
    self[v<"Red">] = 6697726;
    self[v<"CharSpace">] = true;
    self[v<"Trained">] = true;
    self[v<"Potion">] = false;
    self[v<"PotionPull">] = Call(fn<"array_create">, 3, noone);
    self[v<"Communism">] = false;
    self[v<"Autosort">] = 0;
    self[v<"CardsSorting">] = false;
    self[v<"PlayCardsByNum">] = false;
    self[v<"Levels">] = Struct({{v<"MeatPit">, Struct({{v<"Name">, "MeatPit"}})}});
    // Either the very struct kept under Levels or noone, so a comparison with Levels.MeatPit holds
    // when the test asks for that level.
    self[v<"LevelStructChosen">] = Global()[v<"test_meat_pit">].AsBool() ? Value(self[v<"Levels">][v<"MeatPit">]) : Value(noone);
    // Heroes by class: All in catalogue order, Save indexed by class.
    const Value all = New(script<"List">);
    const Value save = New(script<"List">);
    // Classes 0 to 14 are added in order, which makes a hero's place in both lists equal to its
    // class.
    for (int32_t c = 0; c < 15; ++c) {
        const char* name = c == 0 ? "Knight" : c == 2 ? "Archer" : c == 11 ? "Bomber" : c == 14 ? "Spare" : "Other";
        // Only Knight, Bomber and Spare are available. Archer has a name of its own but an
        // Available of 0, like the heroes called Other.
        const int32_t owned = (c == 0 || c == 11 || c == 14) ? 3 : 0;
        const Value hero = Struct({{v<"Class">, c}, {v<"Index">, c}, {v<"Available">, owned}, {v<"Name">, name}});
        all.Call(v<"Add">, hero);
        save.Call(v<"Add">, hero);
    }
    self[v<"Heroes">] = Struct({{v<"All">, all}, {v<"Save">, save}});
    // Class 11 is the Bomber. Most of the entries SetUp adds to the catalogue carry the same
    // class, so they belong to the chosen hero.
    self[v<"HeroChosen">] = 11;
    self[v<"HeroStructChosen">] = save.Call(v<"Find">, 11);
    // The catalogue starts empty here and below; SetUp adds the test entries once the instances
    // exist.
    self[v<"Cards">] = Struct({{v<"All">, New(script<"List">)}, {v<"BarelyCards">, New(script<"List">)}, {v<"NeutralAttack">, noone}});
    self[v<"Gears">] = Struct({{v<"All">, New(script<"List">)}, {v<"BarelyGear">, New(script<"List">)}});
    self[v<"Artifacts">] =
        Struct({{v<"All">, New(script<"List">)}, {v<"BarelyArtifacts">, New(script<"List">)}, {v<"CurseAll">, New(script<"List">)}});
}

// Only the first argument is logged, giving entries such as "shake 5;".
ZVS_FUNCTION_OF(RewardScreen, ScreenShake) { Record(Value("shake ") + Arg(0).String()); }
ZVS_EVENT(RewardScreen, Create, 0) {
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"Width">] = 455;
    // In the default window of 720 pixels, one unit of this height is 720 / 256 = 2.8125 pixels.
    self[v<"Height">] = 256;
    self[v<"XRight">] = 455;
    self[v<"YBottom">] = 256;
    self[v<"CenterX">] = 227.5;
    self[v<"CenterY">] = 128;
    self[v<"ScreenShake">] = Method(m::RewardScreen::ScreenShake);
}

// The pad's reads, true only in gamepad mode.
namespace {
// With the gamepad mode off it answers false before any pad builtin is called, so tests without a
// pad need no pad set up.
Value PadRead(ScriptFrame& f, const char* builtin, int32_t code) {
    if (!f.Global()[v<"Gamepad">].AsBool()) return Value(false);
    const Value pad = f.Global()[v<"Pad">];
    // Made a string so that the comparisons below look at the characters and not at the pointers.
    // Any name other than "pressed" and "released" reads the button as held.
    const std::string name = builtin;
    if (name == "pressed") return f.Call(fn<"gamepad_button_check_pressed">, pad, code);
    if (name == "released") return f.Call(fn<"gamepad_button_check_released">, pad, code);
    return f.Call(fn<"gamepad_button_check">, pad, code);
}
// A number, so that opposite directions can be subtracted: both pressed in one step cancel to 0.
int32_t Pressed(ScriptFrame& f, int32_t code) { return PadRead(f, "pressed", code).AsBool() ? 1 : 0; }
}  // namespace
ZVS_FUNCTION_OF(RewardPad, IsIntegrate) {
    return Value(Global()[v<"Gamepad">].AsBool() && Value(self[v<"StateControl">]) == Value(1));
}
ZVS_FUNCTION_OF(RewardPad, No) { return Value(false); }
ZVS_FUNCTION_OF(RewardPad, Zero) { return Value(0); }
ZVS_FUNCTION_OF(RewardPad, ArrowHor) { return Value(Pressed(*this, 32784) - Pressed(*this, 32783)); }
ZVS_FUNCTION_OF(RewardPad, ArrowVer) { return Value(Pressed(*this, 32782) - Pressed(*this, 32781)); }
// Adds the button's step and the stick, then keeps only the sign: a press of 1 with the stick at
// -0.3 sums to 0.7 and gives 1. Any stick reading other than 0 is therefore a full step, and it
// repeats while the stick is held, whereas a button counts only in the step it is pressed.
ZVS_FUNCTION_OF(RewardPad, CheckVer) {
    double stick = 0;
    if (Global()[v<"Gamepad">].AsBool()) stick = Call(fn<"gamepad_axis_value">, Global()[v<"Pad">], 32786).AsReal();
    const double sum = Pressed(*this, 32782) - Pressed(*this, 32781) + stick;
    return Value(sum > 0 ? 1 : sum < 0 ? -1 : 0);
}
// Here self is the button's own struct, bound in Create below, so one function serves all five
// buttons through gp_button. The two reads after it work the same way.
ZVS_FUNCTION_OF(RewardPad, ButtonHeld) { return PadRead(*this, "held", Value(self[v<"gp_button">]).AsInt32()); }
ZVS_FUNCTION_OF(RewardPad, ButtonPressed) { return PadRead(*this, "pressed", Value(self[v<"gp_button">]).AsInt32()); }
ZVS_FUNCTION_OF(RewardPad, ButtonReleased) { return PadRead(*this, "released", Value(self[v<"gp_button">]).AsInt32()); }
// Logged when the run of a focus state's Event is asked for, so tests can see the pad's focus
// being handed on.
ZVS_FUNCTION_OF(RewardPad, FocusEvent) { Record(Value("pad.Event")); }
ZVS_EVENT(RewardPad, Create, 0) {
    self[v<"StateControl">] = 1;
    self[v<"IsIntegrate">] = Method(m::RewardPad::IsIntegrate);
    self[v<"SetVibration">] = Method(m::RewardPad::No);
    self[v<"CheckHor">] = Method(m::RewardPad::Zero);
    self[v<"ArrowHor">] = Method(m::RewardPad::ArrowHor);
    self[v<"ArrowVer">] = Method(m::RewardPad::ArrowVer);
    self[v<"CheckVer">] = Method(m::RewardPad::CheckVer);
    self[v<"HiddenCards">] = false;
    const Value machine = New(script<"StructStateMachine">);
    // The tags 2, 4 and 1 are the ones PadFocus takes, so a state added here needs a case there
    // too.
    for (const auto& [name, tag] : std::initializer_list<std::pair<const char*, int32_t>>{{"CardPicking", 2}, {"Neutral", 4}, {"Other", 1}}) {
        const Value state = New(script<"StructState">, tag);
        state[v<"Event">] = Method(m::RewardPad::FocusEvent);
        Call(fn<"variable_struct_set">, machine, name, state);
    }
    // The focus starts away from the reward screens; a test moves it with PadFocus.
    machine.Call(v<"Set">, Call(fn<"variable_struct_get">, machine, "Other"));
    self[v<"State">] = machine;
    for (const auto& [name, code] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"Cross", 32769}, {"Square", 32771}, {"Triangle", 32772}, {"L2", 32775}, {"R2", 32776}}) {
        // Index counts from the first code: Cross gets 0, Square 2, Triangle 3, L2 6 and R2 7.
        const Value button = Struct({{v<"gp_button">, code}, {v<"Sprite">, 934}, {v<"Index">, code - 32769}});
        // Binding to the button's struct rather than to the pad is what lets the three reads find
        // gp_button in self.
        const Obj bound = button.Object();
        button[v<"Button">] = Method(m::RewardPad::ButtonHeld, bound);
        button[v<"Pressed">] = Method(m::RewardPad::ButtonPressed, bound);
        button[v<"Released">] = Method(m::RewardPad::ButtonReleased, bound);
        // Stored on the instance under the button's name, so scripts reach it as a member such as
        // Cross.
        Call(fn<"variable_instance_set">, Value(self), name, button);
    }
}

// Begin step: the click tester notes the step's presses, as the game's gamepad layer has it do.
ZVS_EVENT(RewardPad, Step, 1) { Value(Global()[v<"MsClick">]).Call(v<"Track">); }

// Logs the state's own name, for example "Neutral.Event;", which shows which state was current
// when a screen handed the run on.
ZVS_FUNCTION_OF(RewardControl, StateEvent) { Record(Value(self[v<"Name">]) + Value(".Event")); }
// Runs the Event of whatever state is current and does not change Current itself. The run
// therefore stays in its state until a test calls RunState.
ZVS_FUNCTION_OF(RewardControl, NextState) { Value(self[v<"State">][v<"Current">]).Call(v<"Event">); }
ZVS_FUNCTION_OF(RewardControl, BloomScaleSet) { self[v<"BloomScale">] = Arg(0); }
// Makes the run's states under the names RunState looks up, and the global BloomCard the screens
// share.
ZVS_EVENT(RewardControl, Create, 0) {
    const Value machine = New(script<"StructStateMachine">);
    int32_t tag = 1;
    for (const char* name : {"StartGame", "Started", "Fighting", "Progress", "Banner", "GetNewCards", "GetNewArtifact", "ChangeHero",
                             "ChangePath", "Neutral", "NextFloor", "ChangeLevel", "Lose", "WinLevel"}) {
        // The tags follow the order of the names: StartGame gets 1, Neutral 10 and WinLevel 14. A
        // name put in the middle shifts those after it.
        const Value state = New(script<"StructState">, tag++);
        state[v<"Name">] = name;
        // Bound to the state itself, since StateEvent reads Name from self.
        state[v<"Event">] = Method(m::RewardControl::StateEvent, state.Object());
        Call(fn<"variable_struct_set">, machine, name, state);
    }
    // The run starts at the card choice; a test of another screen has to switch with RunState
    // first.
    machine.Call(v<"Set">, machine[v<"GetNewCards">]);
    self[v<"State">] = machine;
    self[v<"NextState">] = Method(m::RewardControl::NextState);
    self[v<"swapStage">] = "No";
    const Value bloom = Struct({{v<"BloomList">, New(script<"List">)}, {v<"BloomScale">, 1}, {v<"BloomScaleInit">, 1}});
    // Bound to the bloom struct, so that BloomScaleSet changes its BloomScale and not a member of
    // the control.
    bloom[v<"BloomScaleSet">] = Method(m::RewardControl::BloomScaleSet, bloom.Object());
    Global()[v<"BloomCard">] = bloom;
}
ZVS_FUNCTION_OF(RewardLevel, ChangePathFunc) { Record(Value("path ") + Arg(0).String()); }
ZVS_EVENT(RewardLevel, Create, 0) {
    self[v<"CurrentEvent">] = Struct({{v<"Type">, 0}});
    // Six equal chances in each table, so no rarity is favoured by its weight.
    self[v<"Level">] = Struct({{v<"CardChances">, Call(fn<"array_create">, 6, 1)}, {v<"GearChances">, Call(fn<"array_create">, 6, 1)}});
    Value pair = Call(fn<"array_create">, 0);
    pair.Push(Value("PathA"));
    pair.Push(Value("PathB"));
    Value texts = Call(fn<"array_create">, 0);
    // The pair is nested in an outer array: pathText[0][0] is PathA and pathText[0][1] is PathB.
    texts.Push(pair);
    const Value level = Struct({{v<"Floor">, 1}, {v<"pathText">, texts}, {v<"ChangeHero">, true}, {v<"ChangePath">, true}});
    // Bound to the level struct, and logs the path it is given instead of changing the run.
    level[v<"ChangePathFunc">] = Method(m::RewardLevel::ChangePathFunc, level.Object());
    Global()[v<"ThisLevel">] = level;
}
// The bloom is only logged. The order of "bloom on" and "bloom off" among the other calls is what
// tests compare.
ZVS_FUNCTION_OF(RewardBar, On) { Record(Value("bloom on")); }
ZVS_FUNCTION_OF(RewardBar, Off) { Record(Value("bloom off")); }
ZVS_EVENT(RewardBar, Create, 0) {
    self[v<"ProgressBloomActivate">] = Method(m::RewardBar::On);
    self[v<"ProgressBloomEnd">] = Method(m::RewardBar::Off);
}
ZVS_EVENT(RewardKeyWords, Create, 0) { self[v<"BottomText">] = ""; }
// Reads a member the test can change, so a test can make the brief refuse room by setting
// test_makes_room to false.
ZVS_FUNCTION_OF(RewardBrief, MakesRoom) { return self[v<"test_makes_room">]; }
ZVS_EVENT(RewardBrief, Create, 0) {
    self[v<"BriefX">] = 600;
    self[v<"BriefCenter">] = 300;
    self[v<"test_makes_room">] = true;
    self[v<"MakesRoom">] = Method(m::RewardBrief::MakesRoom);
}
// Logs that the deck was told to refresh; nothing is laid out. The exhausted pile below does the
// same under its own word.
ZVS_FUNCTION_OF(RewardDeck, UpdateCards) { Record(Value("deck")); }
ZVS_EVENT(RewardDeck, Create, 0) { self[v<"UpdateCards">] = Method(m::RewardDeck::UpdateCards); }
ZVS_FUNCTION_OF(RewardExhausted, UpdateCards) { Record(Value("exhausted")); }
ZVS_EVENT(RewardExhausted, Create, 0) { self[v<"UpdateCards">] = Method(m::RewardExhausted::UpdateCards); }
ZVS_EVENT(RewardBackground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}

}  // namespace reward_world

namespace game_test {

using namespace zvs;
using namespace objects;

void RewardWorld::SetUp() {
    // The base goes first, since the steps below need the instances, the global struct and Meta to
    // exist.
    FightWorld::SetUp();
    top->Call(fn<"layer_create">, -100, "ButtonsUI");
    // The break screen makes its four children on its own layer: it is placed on one.
    top->Call(fn<"layer_create">, 0, "Instances");
    top->Call(fn<"instance_create_layer">, 0, 0, "Instances", Of(oCardBreak));
    Obj global = top->Global();
    // The state of a run that is going on; the neutral tests set 3 to hold it.
    global[v<"GameState">] = 0;
    global[v<"Gamepad">] = false;
    global[v<"Pad">] = 0;
    global[v<"MsClick">] = top->New(script<"StructClick">);
    // The pool made again from the catalogue the test items fill (the stand-in's was empty).
    const Value meta = Of(Meta);
    const Value cards = meta[v<"Cards">][v<"All">];
    // Three cards for the chosen hero, class 11, against one for the Knight, class 0, so a choice
    // can be checked to respect the class.
    for (const char* name : {"Slash", "Guard", "Blast"}) cards.Call(v<"Add">, CardEntry(name, 11));
    cards.Call(v<"Add">, CardEntry("Lance", 0));
    // The -1 makes a card without a class, and its rarity is 0 where the others take the default.
    meta[v<"Cards">][v<"NeutralAttack">] = CardEntry("Punch", -1, 0);
    const Value gears = meta[v<"Gears">][v<"All">];
    gears.Call(v<"Add">, GearEntry("Helmet", 11, 1));
    gears.Call(v<"Add">, GearEntry("Sword", 0, 0));
    const Value artifacts = meta[v<"Artifacts">][v<"All">];
    for (const char* name : {"Charm", "Ring", "Amulet", "Totem"}) artifacts.Call(v<"Add">, ArtifactEntry(name, 11));
    artifacts.Call(v<"Add">, ArtifactEntry("Shield", 0));
    meta[v<"Artifacts">][v<"KnightHpRegen">] = ArtifactEntry("HpRegen", 0);  // the knight's starting artifact
    // Made after the entries above have been added, so that its constructor meets a filled
    // catalogue.
    global[v<"StaffControl">] = top->New(script<"StructStaffControl">);
    // Whatever creation recorded or drew is dropped here, so a test reads only what it caused
    // itself.
    ClearCalls();
    reward_world::Drawn().clear();
}

// Holds for the current test only, as the next MakeObjects sets 720 again.
void RewardWorld::SetWindowHeight(double pixels) { reward_world::g_windowHeight = pixels; }
double RewardWorld::WindowHeight() { return reward_world::g_windowHeight; }

// Hands the log over and leaves it empty. The text covers every frame since the last call, so a
// test that wants a single frame calls this once, runs one frame and calls it again.
std::string RewardWorld::Draws() {
    std::string drawn;
    drawn.swap(reward_world::Drawn());
    return drawn;
}

void RewardWorld::MakeObjects() {
    // Paired with IO_Shutdown in TearDown.
    IO_Init();
    // Before the room starts: the screens size their blocks from sprites in their creation.
    Function_Replace("sprite_get_width", reward_world::FakeWidth);
    Function_Replace("sprite_get_height", reward_world::FakeHeight);
    Function_Replace("sprite_get_xoffset", reward_world::FakeXOffset);
    Function_Replace("string_height_ext", reward_world::FakeHeightExt);
    Function_Replace("draw_sprite", reward_world::FakeSprite);
    Function_Replace("draw_sprite_ext", reward_world::FakeSpriteExt);
    Function_Replace("draw_sprite_stretched", reward_world::FakeStretched);
    Function_Replace("draw_text_transformed", reward_world::FakeText);
    Function_Replace("draw_text_transformed_color", reward_world::FakeTextColour);
    // Undoes the height an earlier test may have set.
    reward_world::g_windowHeight = 720;
    Function_Replace("surface_get_height", reward_world::WindowSurfaceHeight);
    // Has to be set before the room makes Meta, whose Create event reads it to choose the level.
    top->Global()[v<"test_meat_pit">] = MeatPit();
    Object(Meta.Index(), "Meta", {{EVENT_CREATE, 0, "zvs_Object_RewardMeta_Create_0"}});
    Object(Screen.Index(), "Screen", {{EVENT_CREATE, 0, "zvs_Object_RewardScreen_Create_0"}});
    Object(oSound.Index(), "oSound", {{EVENT_CREATE, 0, "zvs_Object_DoubleSound_Create_0"}});
    Object(oTime.Index(), "oTime", {{EVENT_CREATE, 0, "zvs_Object_DoubleTime_Create_0"}});
    Object(oLightSystem.Index(), "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_DoubleLight_Create_0"}});
    Object(oGamepad.Index(), "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_RewardPad_Create_0"}, {EVENT_STEP, 1, "zvs_Object_RewardPad_Step_1"}});
    Object(oDrawForeground.Index(), "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_DoubleForeground_Create_0"}});
    Object(oDrawBackground.Index(), "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_RewardBackground_Create_0"}});
    Object(oControl.Index(), "oControl", {{EVENT_CREATE, 0, "zvs_Object_RewardControl_Create_0"}});
    Object(LevelControl.Index(), "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_RewardLevel_Create_0"}});
    Object(oProgressBar.Index(), "oProgressBar", {{EVENT_CREATE, 0, "zvs_Object_RewardBar_Create_0"}});
    Object(oKeyWords.Index(), "oKeyWords", {{EVENT_CREATE, 0, "zvs_Object_RewardKeyWords_Create_0"}});
    Object(oBrief.Index(), "oBrief", {{EVENT_CREATE, 0, "zvs_Object_RewardBrief_Create_0"}});
    Object(oDeck.Index(), "oDeck", {{EVENT_CREATE, 0, "zvs_Object_RewardDeck_Create_0"}});
    Object(oShowExhausted.Index(), "oShowExhausted", {{EVENT_CREATE, 0, "zvs_Object_RewardExhausted_Create_0"}});
    // Fight, the hand, the buttons and the screens below use events under their own names, so it
    // is their behaviour the tests measure.
    Object(Fight.Index(), "Fight",
           {{EVENT_CREATE, 0, "zvs_Object_Fight_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_Fight_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_Fight_Draw_0"}});
    Object(oHand.Index(), "oHand",
           {{EVENT_CREATE, 0, "zvs_Object_oHand_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oHand_Step_0"},
            {EVENT_STEP, STEP_END, "zvs_Object_oHand_Step_2"}});
    Object(oBtnTemplate.Index(), "oBtnTemplate",
           {{EVENT_CREATE, 0, "zvs_Object_oBtnTemplate_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oBtnTemplate_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_oBtnTemplate_Draw_0"}});
    Object(oBtnGetArtifact.Index(), "oBtnGetArtifact", {{EVENT_DRAW, 0, "zvs_Object_oBtnGetArtifact_Draw_0"}});
    // Builds the three event names from the object's name: oNeutral gives
    // "zvs_Object_oNeutral_Create_0", then the same with Step_0 and Draw_0. A screen registered
    // this way needs all three events.
    auto screen = [&](const ObjectType& object, const char* name) {
        const std::string prefix = std::string("zvs_Object_") + name + "_";
        static std::string create, step, draw;
        create = prefix + "Create_0";
        step = prefix + "Step_0";
        draw = prefix + "Draw_0";
        Object(object.Index(), name,
               {{EVENT_CREATE, 0, create.c_str()}, {EVENT_STEP, STEP_NORMAL, step.c_str()}, {EVENT_DRAW, 0, draw.c_str()}});
    };
    screen(oCardGiver, "oCardGiver");
    screen(oCardBreak, "oCardBreak");
    screen(oArtifactGiver, "oArtifactGiver");
    screen(oChangeHero, "oChangeHero");
    screen(oChangePath, "oChangePath");
    screen(oNeutral, "oNeutral");
    Room(2, "rRun",
         {Meta.Index(), Screen.Index(), oSound.Index(), oTime.Index(), oLightSystem.Index(), oGamepad.Index(), oDrawForeground.Index(),
          oDrawBackground.Index(), oControl.Index(), LevelControl.Index(), oProgressBar.Index(), oKeyWords.Index(), Fight.Index(),
          oHand.Index(), oArtifactGiver.Index(), oChangeHero.Index(), oChangePath.Index(), oNeutral.Index()})
        ->width = 455;
}

// Some tests call this and SetUp again between cases, so it has to leave nothing behind that a
// second SetUp would trip over.
void RewardWorld::TearDown() {
    // A backend is present only if the test called UseRealPads. The pads are stopped while it is
    // still set, and then the backend, the mappings and the services are cleared so that the next
    // test starts without a pad.
    if (Gamepads_Backend()) {
        Gamepads_Stop();
        Gamepads_SetBackend(nullptr);
        Gamepad_ClearMappings();
        g_GamepadBuiltinServices = GamepadBuiltinServices{};
    }
    IO_Shutdown();
    FightWorld::TearDown();
}

Value RewardWorld::Pool() { return Value(Obj(GlobalStruct_Get())[v<"StaffControl">]); }

// Writes Current directly, so the state's Event does not run and nothing is logged by the switch.
// The name has to be one of those made in RewardControl's Create.
void RewardWorld::RunState(const char* name) {
    const Value machine = Of(oControl)[v<"State">];
    machine[v<"Current">] = top->Call(fn<"variable_struct_get">, machine, name);
}

// Tag 2 is the card choice and 4 the neutral event; any other tag, such as 1 for the hand, falls
// to Other.
void RewardWorld::PadFocus(int32_t tag) {
    const Value machine = Of(oGamepad)[v<"State">];
    machine[v<"Current">] = top->Call(fn<"variable_struct_get">, machine, tag == 2 ? "CardPicking" : tag == 4 ? "Neutral" : "Other");
}

void RewardWorld::SetStat(const VarName& stat, double value) { Value(Hero()[v<"Stat">][stat]).Call(v<"Set">, value); }

// The position is cut to whole numbers, so 318.9 becomes 318. The frame lets the screens see the
// pointer there before the next action.
void RewardWorld::MoveTo(double x, double y) {
    Input_HandleMouseMove(int32_t(x), int32_t(y));
    RunFrames(1);
}
// The button stays down until Release, so frames run in between count as holding it.
void RewardWorld::Press() {
    Input_HandleMouseDown(1, 0, 0);
    RunFrames(1);
}
void RewardWorld::Release() {
    Input_HandleMouseUp(1, 0, 0);
    RunFrames(1);
}
// Takes three frames: one for the move, one for the press and one for the release. A screen that
// is moving will have moved on by the time of the release.
void RewardWorld::ClickAt(double x, double y) {
    MoveTo(x, y);
    Press();
    Release();
}
// Unlike ClickAt, the move and the tap share a single frame, so a test can aim at one exact step
// of a moving page.
void RewardWorld::TapAt(double x, double y) {
    Input_HandleMouseMove(int32_t(x), int32_t(y));
    ReleaseAloneNextFrame();
    RunFrames(1);
}
// Presses on one item and lets go over another; noone for the first begins the press at 20, 20
// instead of on an item.
void RewardWorld::PressOnLetGoOver(const Value& pressed, const Value& released) {
    if (pressed == Value(noone)) MoveTo(20, 20);
    else MoveTo(Value(pressed[v<"X">]).AsReal(), Value(pressed[v<"Y">]).AsReal());
    Press();
    // The second item's place is read after the press has run its frame, so a shift made in that
    // frame is followed.
    MoveTo(Value(released[v<"X">]).AsReal(), Value(released[v<"Y">]).AsReal());
    Release();
}

void RewardWorld::UseRealPads() {
    // The gamepad family is registered after the code was linked: each of its routines goes into
    // the first row of its name, the one the code calls.
    const int32_t before = Function_Count();
    // Adds new rows at the end of the function table, which is why the count is taken beforehand:
    // the loop then goes through just the added ones.
    Gamepad_RegisterBuiltins();
    for (int32_t i = before; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        Function_Replace(entry->name, entry->routine);
    }
    g_GamepadBuiltinServices.standardLoaded = [] { return true; };
    // The backend has to be in place before the pads are started.
    Gamepads_SetBackend(NullGamepads_Backend());
    Gamepads_Start(false);
    NullGamepads_Post({PadEventKind::kConnect, 0, 0, 0.0f, "test pad"});
    // The connection is only posted above; this frame takes it in, so that pad 0 is there when its
    // dead zone is set on the next line.
    RunFrames(1);
    Gamepad_Get(0)->deadZone = 0.25f;
    top->Global()[v<"Gamepad">] = true;
}

// Only posts the event, with the script's code turned into the device's own button; nothing
// changes for the screens until a frame is run.
void RewardWorld::PadButton(int32_t code, bool down) {
    NullGamepads_Post({PadEventKind::kButton, 0, Gamepad_MapButtonConstant(0, code), down ? 1.0f : 0.0f});
}

// Two frames: the press is seen in the first and the release in the second.
void RewardWorld::PadTap(int32_t code) {
    PadButton(code, true);
    RunFrames(1);
    PadButton(code, false);
    RunFrames(1);
}

Value RewardWorld::CardEntry(const char* name, int32_t heroClass, int32_t rarity) {
    // Cards and artifacts carry their class inside a struct, with noone for a negative class; a
    // gear carries the bare number.
    const Value hero = heroClass < 0 ? Value(noone) : top->Struct({{v<"Class">, heroClass}});
    // Card holds the id of the RewardCard constructor, so a card made from this entry is the test
    // type above. Id repeats the name, so two entries of one name count as the same card.
    return top->Struct({{v<"Card">, Value(script<"RewardCard">.Id())},
                        {v<"Name">, name},
                        {v<"Class">, hero},
                        {v<"Rarity">, rarity},
                        {v<"Type">, 2},
                        {v<"Sprite">, 500},
                        {v<"Index">, 0},
                        {v<"Id">, name},
                        {v<"Available">, 2}});
}

Value RewardWorld::GearEntry(const char* name, int32_t heroClass, int32_t slot) {
    // A gear's Rarity is an array, here with the single value 1, where a card's is a plain number.
    Value rarities = top->Call(fn<"array_create">, 0);
    rarities.Push(1);
    return top->Struct({{v<"Gear">, Value(script<"RewardGear">.Id())},
                        {v<"Name">, name},
                        {v<"Class">, heroClass},
                        {v<"Rarity">, rarities},
                        {v<"Type">, slot},
                        {v<"Available">, 2},
                        {v<"TextType">, "Weapon"},
                        {v<"Sprite">, 600},
                        {v<"Id">, name}});
}

Value RewardWorld::ArtifactEntry(const char* name, int32_t heroClass) {
    const Value hero = heroClass < 0 ? Value(noone) : top->Struct({{v<"Class">, heroClass}});
    // Marked as able to drop and as no curse; CurseEntry below is the one that sets Curse.
    return top->Struct({{v<"Artifact">, Value(script<"RewardArtifact">.Id())},
                        {v<"Name">, name},
                        {v<"Class">, hero},
                        {v<"Level">, noone},
                        {v<"Available">, 2},
                        {v<"CanDrop">, true},
                        {v<"CurseEnemy">, false},
                        {v<"Curse">, false},
                        {v<"Sprite">, 700},
                        {v<"Index">, 0},
                        {v<"Id">, name}});
}

// Belongs to no class and points to RewardCurse, whose Equip compares Id and Lvl. Entries of one
// name at different levels therefore replace each other when equipped.
Value RewardWorld::CurseEntry(const char* name, bool enemy, int32_t level) {
    return top->Struct({{v<"Artifact">, Value(script<"RewardCurse">.Id())},
                        {v<"Name">, name},
                        {v<"Class">, noone},
                        {v<"Level">, noone},
                        {v<"Available">, 3},
                        {v<"CanDrop">, true},
                        {v<"CurseEnemy">, enemy},
                        {v<"Curse">, true},
                        {v<"Lvl">, level},
                        {v<"Sprite">, 800},
                        {v<"Index">, 0},
                        {v<"Id">, name}});
}

// Returns only the sound entries but empties the whole call log: from "click One;sound 8;shake 5;"
// it gives "sound 8;" and the other two are gone. A test that needs them has to read Calls first.
std::string RewardWorld::Sounds() {
    const std::string calls = Calls();
    ClearCalls();
    std::string sounds;
    for (size_t at = 0; at < calls.size();) {
        const size_t end = calls.find(';', at);
        // The length takes in the semicolon, so the entries kept can be joined as they are.
        const std::string call = calls.substr(at, end - at + 1);
        if (call.rfind("sound ", 0) == 0) sounds += call;
        at = end == std::string::npos ? calls.size() : end + 1;
    }
    return sounds;
}

// Joins the names in list order with one space between them, as in "Slash Guard"; an empty list
// gives an empty string.
std::string RewardWorld::Names(const Value& list) {
    std::string names;
    const int32_t n = list.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) {
        if (!names.empty()) names += " ";
        names += Text(list.Call(v<"Find">, i)[v<"Name">]);
    }
    return names;
}

}  // namespace game_test

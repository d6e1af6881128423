#include "tests/game/run/run_world.h"

#include <cstdio>
#include <utility>

namespace game_test {

// The record is built on the first call and then lives until the program ends, so its contents
// carry over between tests unless SetUp overwrites them. Callers get a reference to the same
// object each time.
RunFakes& Fakes() {
    static RunFakes fakes;
    return fakes;
}

}  // namespace game_test

namespace run_world {

using namespace zvs;
using game_test::Fakes;

namespace {
// The button or axis index is the second script argument; the first is the device, which these
// fakes ignore except in Connected.
int Button(RValue* args) { return int(args[1].AsReal()); }
void Bool(RValue& r, bool b) { r.InitBool(b); }
void Check(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) { Bool(r, Fakes().connected && Fakes().held[Button(a)]); }
// True only on the edge: held now but not in the was record. With held true and was true it gives
// false, while Check still gives true. Neither record is advanced here, so the edge lasts until
// something else updates was.
void Pressed(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Bool(r, Fakes().connected && Fakes().held[Button(a)] && !Fakes().was[Button(a)]);
}
void Released(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Bool(r, Fakes().connected && !Fakes().held[Button(a)] && Fakes().was[Button(a)]);
}
// Unlike the button fakes, this does not look at connected, so a stored axis value is returned
// even while the pad counts as unplugged.
void Axis(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) { r.InitReal(Fakes().axes[Button(a)]); }
// Only device 0 can be connected; any other slot reports false.
void Connected(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) { Bool(r, Fakes().connected && a[0].AsReal() == 0); }
void Vibration(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Fakes().vibration = a[1].AsReal();
    r.InitUndefined();
}
void Nothing(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitUndefined(); }
void MouseReleased(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { Bool(r, Fakes().mouseReleased); }
void MouseX(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(Fakes().mouseX); }
void MouseY(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(Fakes().mouseY); }
// Writes the same fields that MouseX and MouseY return, so a cursor move made by the game is
// visible to its next read.
void MouseSet(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Fakes().mouseX = a[0].AsReal();
    Fakes().mouseY = a[1].AsReal();
    r.InitUndefined();
}
// The 910 by 512 window is exactly twice the 455 by 256 set in RunScreen, so two window pixels
// match one screen unit on both axes.
void Width(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(910); }
void Height(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(512); }
// Appends one entry to the audio log in call order, so a test can compare the whole sequence as
// text. A negative b means there is no second number: ("group", 1, "+", 58) gives "group 1+58;"
// and ("stop", 1) gives "stop 1;".
void Note(const char* what, double a, const char* sep = "", double b = -1) {
    char text[64];
    if (b >= 0) std::snprintf(text, sizeof text, "%s %g %s%g;", what, a, sep, b);
    else std::snprintf(text, sizeof text, "%s %g;", what, a);
    Fakes().audio += text;
}
// Counts groups so that ids are predictable: the first one created after a reset is 1, the next 2.
int g_groups = 0;
void GroupCreate(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitReal(++g_groups); }
void GroupPlay(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Note("group", a[0].AsReal(), "+", a[1].AsReal());
    r.InitReal(0);
}
void GroupStart(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Note("start", a[0].AsReal());
    r.InitUndefined();
}
void GroupStop(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Note("stop", a[0].AsReal());
    r.InitUndefined();
}
void GroupDestroy(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Note("destroy", a[0].AsReal());
    r.InitUndefined();
}
void SoundStop(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Note("stopsound", a[0].AsReal());
    r.InitUndefined();
}
void SoundPlay(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Note("play", a[0].AsReal());
    r.InitReal(1);
}
// Gains go into a map keyed by sound and leave no entry in the audio log; only the latest value
// for each sound is kept.
void Gain(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    Fakes().gains[int(a[0].AsReal())] = a[1].AsReal();
    r.InitUndefined();
}
void GetGain(RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue* a) {
    // Uses find rather than indexing, so asking about a sound adds no entry. A sound with no gain
    // set reads as full volume, 1.0.
    auto found = Fakes().gains.find(int(a[0].AsReal()));
    r.InitReal(found == Fakes().gains.end() ? 1.0 : found->second);
}
}  // namespace

ZVS_EVENT(RunMeta, Create, 0) {
    self[v<"MusicValume">] = 1;
    self[v<"PlusMode">] = false;
    Global()[v<"GameState">] = 0;
    Global()[v<"MenuState">] = 0;
}
ZVS_EVENT(RunScreen, Create, 0) {
    self[v<"Width">] = 455;
    self[v<"Height">] = 256;
    self[v<"CenterX">] = 227.5;
}
// The run's fourteen states by name, each with its tag.
ZVS_EVENT(RunControl, Create, 0) {
    const Value machine = New(script<"StructStateMachine">);
    const char* names[] = {"StartGame", "Started", "Fighting", "Progress", "Banner", "GetNewCards", "GetNewArtifact",
                           "ChangeHero", "ChangePath", "Neutral", "NextFloor", "ChangeLevel", "Lose", "WinLevel"};
    // Tags are the list position plus one: StartGame is 1, Fighting 3, WinLevel 14. Reordering the
    // names changes the tags, and the bound of 14 must match the list length.
    for (int32_t i = 0; i < 14; ++i) Call(fn<"variable_struct_set">, machine, names[i], New(script<"StructState">, i + 1));
    self[v<"State">] = machine;
    machine.Call(v<"Change">, Value(machine[v<"StartGame">]));
}
ZVS_EVENT(RunLevel, Create, 0) {
    Value music = Call(fn<"array_create">, 0);
    music.Push(58);
    music.Push(195);
    // Music ends up as [58, 195, [16, 74], [31, 89]]: plain sounds at indexes 0 and 1, then
    // two-layer arrays at 2 and 3.
    for (const auto& [fight, boss] : {std::pair{16, 74}, std::pair{31, 89}}) {
        Value layers = Call(fn<"array_create">, 0);
        layers.Push(fight);
        layers.Push(boss);
        music.Push(layers);
    }
    self[v<"Level">] = Struct({{v<"Floor">, 0}, {v<"Music">, music}});
    self[v<"CurrentEvent">] = Struct({{v<"Type">, 0}});
}
ZVS_EVENT(RunFight, Create, 0) {
    const Value machine = New(script<"StructStateMachine">);
    machine[v<"Fighting">] = New(script<"StructState">, 4);
    machine[v<"PreFight">] = New(script<"StructState">, 3);
    // Both states have to be on the machine before this, since the starting one is read back from
    // it.
    machine.Call(v<"Change">, Value(machine[v<"PreFight">]));
    self[v<"State">] = machine;
}
ZVS_EVENT(RunHand, Create, 0) {
    const Value cards = New(script<"List">);
    cards.Call(v<"Add">, 1, 2, 3);
    self[v<"Cards">] = cards;
    self[v<"Selector">] = Struct({{v<"PointedI">, 0}});
}
ZVS_EVENT(RunCardGiver, Create, 0) {
    self[v<"GpDown">] = false;
    self[v<"GpRight">] = false;
}
ZVS_EVENT(RunNeutral, Create, 0) {
    self[v<"btnSel">] = 0;
    self[v<"btnNum">] = 3;
}

}  // namespace run_world

namespace game_test {

using namespace zvs;

void RunWorld::SetUp() {
    TestWorld::SetUp();
    // Clears held buttons, gains and the audio log left by the previous test, as the record is
    // static.
    Fakes() = RunFakes{};
    // Restarts group ids at 1, so expected log text does not depend on which tests ran earlier.
    run_world::g_groups = 0;
    using namespace run_world;
    Function_Replace("gamepad_button_check", Check);
    Function_Replace("gamepad_button_check_pressed", Pressed);
    Function_Replace("gamepad_button_check_released", Released);
    Function_Replace("gamepad_axis_value", Axis);
    Function_Replace("gamepad_is_connected", Connected);
    Function_Replace("gamepad_set_vibration", Vibration);
    Function_Replace("gamepad_set_axis_deadzone", Nothing);
    Function_Replace("gamepad_set_button_threshold", Nothing);
    Function_Replace("mouse_check_button_released", MouseReleased);
    Function_Replace("window_mouse_get_x", MouseX);
    Function_Replace("window_mouse_get_y", MouseY);
    Function_Replace("window_mouse_set", MouseSet);
    Function_Replace("window_get_width", Width);
    Function_Replace("window_get_height", Height);
    Sounds();
    Obj global(GlobalStruct_Get());
    global[v<"GameText">] = top->Call(fn<"ds_map_create">);
    global[v<"TargetLanguage">] = "EN";
    Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_RunMeta_Create_0"}});
    Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_RunScreen_Create_0"}});
    Object(6, "oControl", {{EVENT_CREATE, 0, "zvs_Object_RunControl_Create_0"}});
    Object(33, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_RunLevel_Create_0"}});
    Object(2, "Fight", {{EVENT_CREATE, 0, "zvs_Object_RunFight_Create_0"}});
    Object(4, "oHand", {{EVENT_CREATE, 0, "zvs_Object_RunHand_Create_0"}});
    Object(12, "oCardGiver", {{EVENT_CREATE, 0, "zvs_Object_RunCardGiver_Create_0"}});
    Object(35, "oNeutral", {{EVENT_CREATE, 0, "zvs_Object_RunNeutral_Create_0"}});
    Object(1, "oGamepad",
           {{EVENT_CREATE, 0, "zvs_Object_oGamepad_Create_0"},
            {EVENT_STEP, STEP_BEGIN, "zvs_Object_oGamepad_Step_1"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oGamepad_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_oGamepad_Draw_0"},
            {EVENT_OTHER, 4, "zvs_Object_oGamepad_Other_4"}});
    Object(3, "oMusic",
           {{EVENT_CREATE, 0, "zvs_Object_oMusic_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oMusic_Step_0"},
            {EVENT_OTHER, 4, "zvs_Object_oMusic_Other_4"},
            {EVENT_OTHER, 5, "zvs_Object_oMusic_Other_5"}});
    // Room 2 gets every object registered above; the other room gets only Meta, Screen, oGamepad
    // and oMusic, so nothing there has the run's control, level, fight or hand variables.
    if (FirstRoom() == 2) Room(2, "rRun", {32, 26, 6, 33, 2, 4, 12, 35, 1, 3});
    else Room(1, "RoomMenu", {32, 26, 1, 3});
    // Comes last so that create events already find the fakes, the globals and the room.
    Start();
}

void RunWorld::Sounds() {
    using namespace run_world;
    Function_Replace("audio_create_sync_group", GroupCreate);
    Function_Replace("audio_play_in_sync_group", GroupPlay);
    Function_Replace("audio_start_sync_group", GroupStart);
    Function_Replace("audio_stop_sync_group", GroupStop);
    Function_Replace("audio_destroy_sync_group", GroupDestroy);
    Function_Replace("audio_stop_sound", SoundStop);
    Function_Replace("audio_play_sound", SoundPlay);
    Function_Replace("audio_sound_gain", Gain);
    Function_Replace("audio_sound_get_gain", GetGain);
}

// Looks the state up on the machine by name and passes that state itself to Change, so the name
// must be one that RunControl added, such as Fighting.
void RunWorld::RunState(const VarName& name) {
    const Value machine = Control()[v<"State">];
    machine.Call(v<"Change">, Value(machine[name]));
}

// Finds the name by comparing Current with each listed member in turn: if it equals Hand, Noone
// fails first and "Hand" is returned. A state missing from the list comes back as "?", so a new
// pad state needs its name added here.
std::string RunWorld::Focus() {
    const Value focus = Pad()[v<"State">];
    const Value current = focus[v<"Current">];
    for (const char* name : {"Noone", "Hand", "PickCards", "Brief", "Neutral", "PickArtifact", "BtnGetArtifact", "ChangeHero",
                             "ChangePath", "Win", "Lose"})
        if (Value(top->Call(fn<"variable_struct_get">, focus, name)) == current) return name;
    return "?";
}

}  // namespace game_test

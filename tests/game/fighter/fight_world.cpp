#include "tests/game/fighter/fight_world.h"

#include "runner/script/game_api/data_file_codes.h"

namespace fight_world {

using namespace zvs;

namespace {
// Appends "<what> <value>;" to the global call record.
void Record(const char* what, const Value& value) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value(what) + Value(" ") + value.String() + Value(";");
}
}  // namespace

ZVS_FUNCTION_OF(DoubleScreen, ScreenShake) { Record("shake", Arg(0)); }
ZVS_FUNCTION_OF(DoubleScreen, Zoom) { Record("zoom", Arg(0)); }
ZVS_EVENT(DoubleScreen, Create, 0) {
    self[v<"Width">] = 455;
    self[v<"CenterY">] = 128;
    self[v<"ScreenShake">] = Method(m::DoubleScreen::ScreenShake);
    self[v<"Zoom">] = Method(m::DoubleScreen::Zoom);
}
ZVS_FUNCTION_OF(DoubleSound, Play) { Record("sound", Arg(0)); }
ZVS_EVENT(DoubleSound, Create, 0) { self[v<"Play">] = Method(m::DoubleSound::Play); }
ZVS_FUNCTION_OF(DoubleTime, Slow) { Record("slow", Arg(0)); }
ZVS_FUNCTION_OF(DoubleTime, Pause) { Record("pause", Arg(0)); }
ZVS_EVENT(DoubleTime, Create, 0) {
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
ZVS_EVENT(DoubleMeta, Create, 0) {
    self[v<"CardsPick">] = 4;
    self[v<"PlusMode">] = false;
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
    self[v<"draw_fighters">] = Call(fn<"array_create">, 0);
    self[v<"Hero">] = noone;
    self[v<"State">] = Struct({{v<"Current">, 1}, {v<"Fighting">, 1}});
    const Value dummy = New(script<"StructFighter">);
    dummy.Call(v<"Died">);
    self[v<"dead_dummy">] = dummy;
}

// The fight's step and draw as the fighting state runs them.
ZVS_EVENT(DoubleFight, Step, 0) {
    const Value state = self[v<"State">];
    if (!(Value(state[v<"Current">]) == Value(state[v<"Fighting">]))) return;
    Call(script<"UpdateFighters">);
    Call(script<"UpdateBattle">);
}
ZVS_EVENT(DoubleFight, Draw, 0) { Call(script<"DrawFighters">); }

}  // namespace fight_world

namespace game_test {

using namespace zvs;

void FightWorld::SetUp() {
    TestWorld::SetUp();
    Obj global(GlobalStruct_Get());
    global[v<"TimeCoefficient">] = 1;
    global[v<"Gold">] = 0;
    global[v<"test_calls">] = "";
    global[v<"test_draws">] = "";
    global[v<"test_last_effect">] = noone;
    global[v<"test_effect_count">] = 0;
    // Meta first: every fighter's stat block reads it, the fight's dead dummy included.
    Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_DoubleMeta_Create_0"}});
    Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_DoubleScreen_Create_0"}});
    Object(44, "oSound", {{EVENT_CREATE, 0, "zvs_Object_DoubleSound_Create_0"}});
    Object(29, "oTime", {{EVENT_CREATE, 0, "zvs_Object_DoubleTime_Create_0"}});
    Object(31, "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_DoubleLight_Create_0"}});
    Object(1, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_DoubleGamepad_Create_0"}});
    Object(2, "Fight",
           {{EVENT_CREATE, 0, "zvs_Object_DoubleFight_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_DoubleFight_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_DoubleFight_Draw_0"}});
    Room(0, "rFight", {32, 26, 44, 29, 31, 1, 2});
    Start();
}

Value FightWorld::Fighter(const char* name, double hp, double attack, double attackTime, const char* side) {
    Value fighter = New(script<"StructFighter">);
    fighter[v<"Name">] = name;
    fighter[v<"Side">] = side;
    Value stat = fighter[v<"Stat">];
    stat[v<"Hp">].Get().Call(v<"Init">, hp);
    stat[v<"Attack">].Get().Call(v<"Set">, attack);
    stat[v<"AttackTime">].Get().Call(v<"Set">, attackTime);
    return fighter;
}

std::string FightWorld::Calls() { return Text(Obj(GlobalStruct_Get())[v<"test_calls">]); }
void FightWorld::ClearCalls() { Obj{GlobalStruct_Get()}[v<"test_calls">] = ""; }

Value FightWorld::StatOf(const Value& fighter, const VarName& name) { return Value(fighter[v<"Stat">])[name]; }

}  // namespace game_test

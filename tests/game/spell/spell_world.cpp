// The additions of spell_world.h to FightWorld.
#include "tests/game/spell/spell_world.h"

#include "game/buff/fight_events.h"

namespace spell_world {

using namespace zvs;

namespace {
std::string TextOf(const Value& value) {
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}
// A struct is noted by its Name and anything else by its own text, so a parry cast reads
// "SpellParry(Parry,1);". A struct with an empty Name leaves nothing between the brackets:
// "GetBuff();".
std::string ArgText(const Value& arg) { return arg.IsStruct() ? TextOf(arg[v<"Name">]) : TextOf(arg); }
}  // namespace

// The events a spell, or a buff a spell makes, raises; the ear notes only these (not the frame's
// updates and blows around them).
bool RaisedBySpells(const std::string& handler) {
    // Compared with the handler's whole name. An event missing here is dropped without a sign, so
    // a new spell event has to be added before a test can expect it.
    static const char* const kRaised[] = {"GetBuff",     "Heal",        "SpellArmor",     "SpellBlock", "SpellBullet",
                                          "SpellCast",   "SpellMeteorite", "ComboProc",   "SpellParry", "Parry",
                                          "SpellMark",   "SpellStance", "SpellStanceEnd", "SpellStun",  "Bashed",
                                          "SpellRot",    "RotProc",     "SpellPoison",    "SpellMaim"};
    for (const char* raised : kRaised)
        if (handler == raised) return true;
    return false;
}

// The ear: one handler per event a trigger walks, each noting its name and arguments.
#define SPELL_EAR_HANDLER(Handler, arguments, Sub, List, Trigger, Kind)                         \
    ZVS_FUNCTION_OF(SpellTestEar, Handler) {                                                     \
        if (!RaisedBySpells(#Handler)) return;                                                   \
        std::string heard = #Handler;                                                            \
        if (ArgCount() > 0) {                                                                    \
            heard += "(";                                                                        \
            for (int32_t i = 0; i < ArgCount(); ++i) heard += (i ? "," : "") + ArgText(Arg(i));  \
            heard += ")";                                                                        \
        }                                                                                        \
        self[v<"log">] = Value(self[v<"log">]) + Value((heard + ";").c_str());                   \
    }
// Expands to one handler per entry of FIGHTER_EVENTS. Each appends its name to log, with a
// bracketed list only when it got arguments, so an event without any reads "Parry;".
FIGHTER_EVENTS(SPELL_EAR_HANDLER)
#undef SPELL_EAR_HANDLER

#define SPELL_EAR_JOIN_Plain(Handler, List)                                       \
    self[v<#Handler>] = Method(m::SpellTestEar::Handler);                         \
    Value(Value(Arg(0))[v<"Buffs">])[v<#List>].Call(v<"Add">, Value(self));
#define SPELL_EAR_JOIN_Ending SPELL_EAR_JOIN_Plain
#define SPELL_EAR_JOIN_Timed(Handler, List)
#define SPELL_EAR_JOIN_Rattle(Handler, List)
#define SPELL_EAR_JOIN_Walked(Handler, List)
#define SPELL_EAR_JOIN_Shown(Handler, List)
#define SPELL_EAR_JOIN(Handler, arguments, Sub, List, Trigger, Kind) SPELL_EAR_JOIN_##Kind(Handler, List)
// SpellTestEar(fighter): on every walked list of the fighter's buffs.
ZVS_CONSTRUCTOR(SpellTestEar) {
    self[v<"Name">] = "ear";
    self[v<"log">] = "";
    // Kind picks the join macro by token pasting. Plain and Ending give the ear a method named
    // after the event and add the ear to that event's list; Timed, Rattle, Walked and Shown expand
    // to nothing, so the ear does not join those lists. A new kind needs its own SPELL_EAR_JOIN_
    // macro before this compiles.
    FIGHTER_EVENTS(SPELL_EAR_JOIN)
}
#undef SPELL_EAR_JOIN
#undef SPELL_EAR_JOIN_Plain
#undef SPELL_EAR_JOIN_Ending
#undef SPELL_EAR_JOIN_Timed
#undef SPELL_EAR_JOIN_Rattle
#undef SPELL_EAR_JOIN_Walked
#undef SPELL_EAR_JOIN_Shown

// The controller's clear pass, at the end of every step.
ZVS_EVENT(SpellTestClearPass, Step, 2) {
    const Value queue = Value(2)[v<"ListBuffClear">];
    // The loop walks this array and not the queue, because it removes from the queue as it goes.
    const Value snapshot = queue.Call(v<"GetArray">);
    for (Value queued : snapshot.Elements()) {
        queued.Call(v<"Clear">);
        queue.Call(v<"Remove">, queued);
    }
}

}  // namespace spell_world

namespace game_test {

using namespace zvs;

namespace {
constexpr int32_t kRunControl = 6;
// Used both to register the clear pass's object type and to create its instance, so it must not be
// an index that another type here holds.
constexpr int32_t kClearPass = 200;
}  // namespace

void SpellWorld::SetUp() {
    FightWorld::SetUp();
    // An ASSERT that fails in FightWorld::SetUp only leaves that function, so without this check
    // the rest would run on a half-built world.
    if (HasFatalFailure()) return;
    Value fight = Fight();
// Gives the fight a new, empty list under the name each run event uses, so that a buff joining a
// run-wide list finds one there.
#define SPELL_WORLD_RUN_LIST(Handler, Sub, List, Kind) fight[v<#List>] = New(script<"List">);
    RUN_EVENTS(SPELL_WORLD_RUN_LIST)
#undef SPELL_WORLD_RUN_LIST
    fight[v<"ListBuffClear">] = New(script<"List">);
    fight[v<"ListActiveEvent">] = New(script<"List">);
    // The run controller's state machine, as far as buffs read it (its level-change state), on
    // the fight world's controller: replacing its object type would leave that instance on a
    // freed type. Then the clear pass after the fight's step.
    Value control = kRunControl;
    // Current equals Fighting, so the controller reads as fighting and not as changing level.
    control[v<"State">] = top->Struct(
        {{v<"ChangeLevel">, top->Struct({{v<"Name">, "ChangeLevel"}})}, {v<"Current">, 1}, {v<"Fighting">, 1}});
    // The step function is named by a string, which has to match the ZVS_EVENT above: object,
    // Step, 2. The type is registered, linked and put in the event lists before its instance is
    // created.
    Object(kClearPass, "SpellTestClearPass", {{EVENT_STEP, STEP_END, "zvs_Object_SpellTestClearPass_Step_2"}});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, kClearPass);
    Value(29)[v<"Time">] = 0;
}

Value SpellWorld::Join(const char* name, double hp, double attack, double attackTime, const char* side) {
    const Value fighter = Fighter(name, hp, attack, attackTime, side);
    // A fighter of the hero's side takes the hero's pose: the first one is the hero.
    if (std::string(side) == "Good" && Value(Fight()[v<"Hero">]) == Value(noone)) Fight()[v<"Hero">] = fighter;
    Call(script<"AddFighter">, fighter);
    return fighter;
}

Value SpellWorld::Hero(double hp, double attack, double attackTime) {
    // With Hero at noone, Join takes the newcomer as hero even when the fight already has one.
    // Nothing here takes the former hero off the fight's lists.
    Fight()[v<"Hero">] = noone;
    return Join("hero", hp, attack, attackTime);
}

void SpellWorld::Frames(int32_t n) { RunFrames(n); }

void SpellWorld::EndFight() {
    const Value listeners = Value(Fight()[v<"ListBuffFightEnd">]).Call(v<"GetArray">);
    for (Value buff : listeners.Elements()) buff.Call(v<"FightEnd">);
    // No step runs here, so the pass is called by hand for the buffs that were queued on hearing
    // FightEnd.
    ClearPass();
}

// Does the same work as the SpellTestClearPass step, for use between frames; on an empty queue it
// does nothing.
void SpellWorld::ClearPass() {
    const Value queue = Fight()[v<"ListBuffClear">];
    const Value snapshot = queue.Call(v<"GetArray">);
    for (Value queued : snapshot.Elements()) {
        queued.Call(v<"Clear">);
        queue.Call(v<"Remove">, queued);
    }
}

Value SpellWorld::Spell(const Value& fighter, const VarName& name) { return Value(Value(fighter[v<"Spell">])[name]); }

Value SpellWorld::BuffNamed(const Value& fighter, const char* name) {
    return Value(fighter[v<"Buffs">]).Call(v<"FindByName">, Value(name));
}

// Counts entries of ListActive, so a cast that adds to a held buff leaves 1 where a cast that
// makes a second buff gives 2.
int32_t SpellWorld::CountNamed(const Value& fighter, const char* name) {
    const Value active = Value(Value(fighter[v<"Buffs">])[v<"ListActive">]).Call(v<"GetArray">);
    int32_t count = 0;
    for (Value buff : active.Elements())
        if (Value(buff[v<"Name">]) == Value(name)) ++count;
    return count;
}

double SpellWorld::Stat(const Value& fighter, const VarName& name) { return StatOf(fighter, name).Call(v<"Get">).AsReal(); }

std::string SpellWorld::Shown(const Value& array) {
    std::string out = "[";
    for (int32_t i = 0; i < array.Length(); ++i) out += (i ? "," : "") + Text(array[i]);
    return out + "]";
}

std::string SpellWorld::Effects(const Value& fighter) {
    const Value effects = Value(Value(fighter[v<"Draw">])[v<"ListEffects">]).Call(v<"GetArray">);
    std::string out;
    for (int32_t i = 0; i < effects.Length(); ++i) out += (i ? "," : "") + Text(Value(effects[i])[v<"Sprite">]);
    return out;
}

std::string SpellWorld::Floating() {
    std::string out;
    const Value list = Instance(7)[v<"ListUpdate">];
    const Value shown = list.Call(v<"GetArray">);
    for (Value n : shown.Elements())
        out += Text(n[v<"Text">]) + " " + Text(n[v<"Color">]) + " " + Text(n[v<"ColorOutline">]) + ";";
    list.Call(v<"Clear">);
    return out;
}

Value SpellWorld::Ear(const Value& fighter) { return New(script<"SpellTestEar">, fighter); }

std::string SpellWorld::Heard(const Value& ear) {
    // Refers to the same struct as ear, so emptying log below empties the ear's own and the next
    // call gives only later events.
    Value held = ear;
    const std::string heard = Text(held[v<"log">]);
    held[v<"log">] = "";
    return heard;
}

Value SpellWorld::NamedBuff(const Value& fighter, const char* name) {
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = name;
    buff.Call(v<"Init">, fighter);
    return buff;
}

}  // namespace game_test

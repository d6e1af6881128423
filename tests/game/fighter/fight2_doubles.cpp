// Stand-ins for the fighter's components that other areas write (the buff lists, the spell book,
// the attack box, visual effects): the smallest forms the fighter's roads call. Tests replace a
// trigger on one fighter's Buffs to answer it, as items replace members on one instance. This file
// goes when those areas land.
#include "runner/script/game_api/game_api.h"

namespace fight2_doubles {

using namespace zvs;

ZVS_CONSTRUCTOR(FighterBuffs) {
    self[v<"Fighter">] = Value(other);
    self[v<"ListDeathrattle">] = New(script<"List">);
}
ZVS_METHOD(FighterBuffs, TriggerPreUpdate) {}
ZVS_METHOD(FighterBuffs, TriggerUpdate) {}
ZVS_METHOD(FighterBuffs, TriggerPostUpdate) {}
ZVS_METHOD(FighterBuffs, TriggerPreGetDamage) {}
ZVS_METHOD(FighterBuffs, TriggerDodgeProc) {}
ZVS_METHOD(FighterBuffs, TriggerBlockDamage) {}
ZVS_METHOD(FighterBuffs, TriggerGetDamage) {}
ZVS_METHOD(FighterBuffs, TriggerPostGetDamage) {}
ZVS_METHOD(FighterBuffs, TriggerAutoAttack) {}
ZVS_METHOD(FighterBuffs, TriggerTime) {}
ZVS_METHOD(FighterBuffs, TriggerPreAttack) {}
ZVS_METHOD(FighterBuffs, TriggerPostAttack) {}
ZVS_METHOD(FighterBuffs, TriggerDie) {}
ZVS_METHOD(FighterBuffs, TriggerDeathrattle) {}

// The heal spell heals through the hit points' own clamp; the earn spell pays gold scaled by the
// hero's gold-earning stat.
ZVS_CONSTRUCTOR(DoubleSpellHeal) { self[v<"Fighter">] = other[v<"Fighter">]; }
ZVS_METHOD(DoubleSpellHeal, Play) {
    Value(self[v<"Fighter">])[v<"Stat">].Get()[v<"Hp">].Get().Call(v<"Add">, Arg(0));
    self[v<"healed">] = Value(self[v<"healed">].IsUndefined() ? Value(0) : Value(self[v<"healed">])) + Value(Arg(0));
}
ZVS_CONSTRUCTOR(DoubleSpellEarn) { self[v<"Fighter">] = other[v<"Fighter">]; }
ZVS_METHOD(DoubleSpellEarn, Play) {
    const Value earn = Value(self[v<"Fighter">])[v<"Stat">].Get()[v<"GoldEarn">].Get().Call(v<"Get">);
    Global()[v<"Gold">] = Value(Global()[v<"Gold">]) + Value(Arg(0)) * earn;
}
// Play(target = Target, count = 1, useRange = true): count blows through the fighter's Attack.
ZVS_CONSTRUCTOR(DoubleSpellAttack) { self[v<"Fighter">] = other[v<"Fighter">]; }
ZVS_METHOD(DoubleSpellAttack, Play) {
    const Value fighter = self[v<"Fighter">];
    Value target = Arg(0);
    if (target.IsUndefined()) target = fighter[v<"Target">];
    const int32_t count = Arg(1).IsUndefined() ? 1 : Arg(1).AsInt32();
    const Value useRange = Arg(2).IsUndefined() ? Value(true) : Value(Arg(2));
    for (int32_t i = 0; i < count; ++i) fighter.Call(v<"Attack">, target, useRange);
}
ZVS_CONSTRUCTOR(FighterSpells) {
    self[v<"Fighter">] = Value(other);
    self[v<"Heal">] = New(script<"DoubleSpellHeal">);
    self[v<"Earn">] = New(script<"DoubleSpellEarn">);
    self[v<"Attack">] = New(script<"DoubleSpellAttack">);
}

ZVS_CONSTRUCTOR(StructAttackBox) { self[v<"Fighter">] = Value(other); }
ZVS_METHOD(StructAttackBox, Attack) {
    const Value fighter = self[v<"Fighter">];
    Value(fighter[v<"Spell">])[v<"Attack">].Get().Call(v<"Play">, fighter[v<"Target">]);
}
ZVS_METHOD(StructAttackBox, Update) {}

// An effect records its sprite and a count in globals the tests read.
ZVS_CONSTRUCTOR(StructEffect) {
    self[v<"Target">] = Arg(0);
    self[v<"Sprite">] = Arg(1);
    Global()[v<"test_last_effect">] = Arg(1);
    Global()[v<"test_effect_count">] = Value(Global()[v<"test_effect_count">]) + 1;
}

// A buff-like recorder: a bullet (Shot, End) or a fight-wide listener (TakeDamage, EventUpdate,
// DeadInBattle), each call appended to its own log.
ZVS_FUNCTION_OF(DoubleRecorder, Shot) { self[v<"log">] = Value(self[v<"log">]) + Value("shot;"); }
ZVS_FUNCTION_OF(DoubleRecorder, End) { self[v<"log">] = Value(self[v<"log">]) + Value("end;"); }
ZVS_FUNCTION_OF(DoubleRecorder, TakeDamage) {
    self[v<"log">] = Value(self[v<"log">]) + Value("take ") + Value(Arg(0)).String() + Value(";");
    self[v<"heard_attacker">] = Arg(2);
}
ZVS_FUNCTION_OF(DoubleRecorder, EventUpdate) { self[v<"log">] = Value(self[v<"log">]) + Value("update;"); }
ZVS_FUNCTION_OF(DoubleRecorder, DeadInBattle) {
    self[v<"log">] = Value(self[v<"log">]) + Value("dead ") + Value(Value(Arg(0))[v<"Name">]) + Value(";");
}
ZVS_CONSTRUCTOR(DoubleRecorder) {
    self[v<"log">] = "";
    self[v<"heard_attacker">] = noone;
    self[v<"Shot">] = Method(m::DoubleRecorder::Shot);
    self[v<"End">] = Method(m::DoubleRecorder::End);
    self[v<"TakeDamage">] = Method(m::DoubleRecorder::TakeDamage);
    self[v<"EventUpdate">] = Method(m::DoubleRecorder::EventUpdate);
    self[v<"DeadInBattle">] = Method(m::DoubleRecorder::DeadInBattle);
}

}  // namespace fight2_doubles

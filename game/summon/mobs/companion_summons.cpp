// The mobs that fight with their own attacks beside their summoner: the companions Misha, the
// wolf and the coffee (which speeds up the rest of its side while it lives), the attack wolf
// (each of its attacks gives its whole side a point of attack for the fight), the squirrel, the
// coffee slime (killed, it speeds up its side for the fight) and the card rat (a card for each
// filling of its timer, until its life runs out).
#include "game/summon/summon_kit.h"
#include "runner/script/game_api/game_api.h"

namespace summon {

using namespace zvs;

namespace companion_summons_cpp {
constexpr int32_t kSpeedFrame = 1;
constexpr int32_t kAttackUpFrame = 19;
}  // namespace companion_summons_cpp

// --- MobMisha, MobWolf: companions that fight and taunt ---

ZVS_CONSTRUCTOR(MobMisha) {
    Inherit(script<"SummonTemplate">);
    self[v<"Archetype">] = "Companion";
    kit::Look(self, "Misha", 890, 77);
    kit::Stats(self, 10, 3, 1);
}
ZVS_METHOD(MobMisha, FightStart) { Call(script<"AddTaunt">, self); }

ZVS_CONSTRUCTOR(MobWolf) {
    Inherit(script<"SummonTemplate">);
    self[v<"Archetype">] = "Companion";
    kit::Look(self, "Wolf", 339, 28);
    kit::Stats(self, 2, 1, 3);
}
ZVS_METHOD(MobWolf, FightStart) { Call(script<"AddTaunt">, self); }

// --- MobCoffee: the rest of its side attack SpdUp more often while it lives ---

ZVS_FUNCTION_OF(MobCoffeeSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(MobCoffeeSkill, SpdUp) { return Value(self[v<"Creator">][v<"SpdUp">]); }
// Given again at every update: the divisors are rebuilt each frame.
ZVS_FUNCTION_OF(MobCoffeeSkill, Update) {
    for (Value fighter : self[v<"Owner">].Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements())
        fighter[v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self.Call(v<"SpdUp">);
}
ZVS_FUNCTION_OF(MobCoffeeSkill, GetDrawVar) {
    return kit::Icon(*this, kit::kBuffIcons, companion_summons_cpp::kSpeedFrame, self.Call(v<"SpdUp">));
}

ZVS_CONSTRUCTOR(MobCoffee) {
    Inherit(script<"SummonTemplate">);
    self[v<"Archetype">] = "Companion";
    kit::Look(self, "Coffee", 487, 28);
    kit::Stats(self, 5, 3, 1);
    self[v<"SpdUp">] = 0.25;
}
ZVS_METHOD(MobCoffee, FightStart) {
    Call(script<"AddTaunt">, self);
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Activate">] = Method(m::MobCoffeeSkill::Activate, skill.Object());
    skill[v<"SpdUp">] = Method(m::MobCoffeeSkill::SpdUp, skill.Object());
    skill[v<"Update">] = Method(m::MobCoffeeSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::MobCoffeeSkill::GetDrawVar, skill.Object());
    skill.Call(v<"Init">, self);
}

// --- MobAttackWolf({hp, at_time, attack}): after each attack, +1 attack to its whole side ---

ZVS_FUNCTION_OF(MobAttackWolfSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(MobAttackWolfSkill, PostAttack) {
    for (Value fighter : self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, 1, kit::kUntilFightEnd, true);
}
ZVS_FUNCTION_OF(MobAttackWolfSkill, GetDrawVar) {
    return kit::Icon(*this, kit::kBuffIcons, companion_summons_cpp::kAttackUpFrame, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(MobAttackWolf) {
    Inherit(script<"SummonTemplate">);
    const Value params = Arg(0);
    kit::Look(self, "Wolf", 1002, 28);
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}
ZVS_METHOD(MobAttackWolf, FightStart) {
    kit::Guard(*this, self);
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Activate">] = Method(m::MobAttackWolfSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::MobAttackWolfSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::MobAttackWolfSkill::GetDrawVar, skill.Object());
    skill.Call(v<"Init">, self);
}

// --- MobSquirrel: a weak attacker that taunts ---

ZVS_CONSTRUCTOR(MobSquirrel) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "Squirrel", 848, 28);
    kit::Stats(self, 2, 1.5, 2);
}
ZVS_METHOD(MobSquirrel, FightStart) { Call(script<"AddTaunt">, self); }

// --- MobCoffeeSlime: killed by a blow, its side attacks faster for the rest of the fight ---

ZVS_FUNCTION_OF(MobCoffeeSlimeSkill, Activate) {
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// A death with no killer (the fight's end) hands out nothing.
ZVS_FUNCTION_OF(MobCoffeeSlimeSkill, Die) {
    const Value slime = self[v<"Owner">];
    if (Value(slime[v<"killedBy">]) == Value(noone)) return;
    for (Value fighter : slime.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"Creator">][v<"SpdUp">], kit::kUntilFightEnd, true);
}
ZVS_FUNCTION_OF(MobCoffeeSlimeSkill, GetDrawVar) {
    return kit::Icon(*this, kit::kAbilityIcons, kit::kRattleFrame, Call(script<"get_percent_string">, self[v<"Creator">][v<"SpdUp">]));
}

ZVS_CONSTRUCTOR(MobCoffeeSlime) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Look(self, "CoffeeSlime", 1292, 77);
    kit::Stats(self, 1, 3, 1);
    self[v<"SpdUp">] = 0.5;
}
ZVS_METHOD(MobCoffeeSlime, GetDrawSpells) {
    Value rows = Call(fn<"array_create">, 0);
    rows.Push(kit::Icon(*this, kit::kAbilityIcons, kit::kRattleFrame, Call(script<"GetTextAbility">, self[v<"Name">])));
    return rows;
}
ZVS_METHOD(MobCoffeeSlime, FightStart) {
    Call(script<"AddTaunt">, self);
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Type">] = kit::Int64(kit::kBenefit);
    skill[v<"Activate">] = Method(m::MobCoffeeSlimeSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::MobCoffeeSlimeSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::MobCoffeeSlimeSkill::GetDrawVar, skill.Object());
    skill.Call(v<"Init">, self);
}

// --- MobCardRat({hp, at_time, attack, time}): a card each filling of its timer; lives time s ---

ZVS_FUNCTION_OF(MobCardRatSkill, Activate) {
    self.Call(v<"SubAutoAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(MobCardRatSkill, AutoAttack) { self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">); }
ZVS_FUNCTION_OF(MobCardRatSkill, TimeEnd) { self[v<"Owner">].Call(v<"Died">); }
ZVS_FUNCTION_OF(MobCardRatSkill, GetDrawVar) {
    return kit::Icon(*this, kit::kBuffIcons, companion_summons_cpp::kAttackUpFrame, self[v<"Creator">][v<"CardCount">]);
}

ZVS_CONSTRUCTOR(MobCardRat) {
    Inherit(script<"SummonTemplate">);
    const Value params = Arg(0);
    kit::Look(self, "Rat", 730, 28);
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Time">] = params[v<"time">];
    self[v<"CardCount">] = 3;
}
ZVS_METHOD(MobCardRat, FightStart) {
    Call(script<"AddTaunt">, self);
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Type">] = kit::Int64(kit::kBenefit);
    skill[v<"Activate">] = Method(m::MobCardRatSkill::Activate, skill.Object());
    skill[v<"AutoAttack">] = Method(m::MobCardRatSkill::AutoAttack, skill.Object());
    skill[v<"TimeEnd">] = Method(m::MobCardRatSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::MobCardRatSkill::GetDrawVar, skill.Object());
    skill.Call(v<"Init">, self);
}

}  // namespace summon

// The meat pit's cursed enemies whose skills answer their own attacks or the player's cards: the
// cursed one, whose blows strip every defence and kill the hero's side's taunters; the cursed
// gobbo, stronger by one with every blow up to its limit; the double cursed deck, which exhausts
// every card played while it lives; and the cursed witch, which deals the player a card per blow.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace cursed_attackers_cpp {
constexpr int32_t kCursedIcon = 6;
constexpr int32_t kGrowIcon = 3;
constexpr int32_t kDeckIcon = 21;
constexpr int32_t kWitchIcon = 19;
}  // namespace cursed_attackers_cpp

// --- EnemyCursed({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyCursedSkill, Activate) { self.Call(v<"SubPostAttack">); }
// Whatever the blow did: armour, dodge, block and parry of the one hit are gone, and every taunter
// of the hero's side dies.
ZVS_FUNCTION_OF(EnemyCursedSkill, PostAttack) {
    const Value target = Arg(0);
    const Value stat = target[v<"Stat">];
    stat[v<"Armor">].Call(v<"Set">, 0);
    const Value dodge = target[v<"Buffs">].Call(v<"FindByName">, "Dodge");
    if (dodge != noone) dodge.Call(v<"End">);
    stat[v<"Block">].Call(v<"Set">, 0);
    const Value parry = target[v<"Buffs">].Call(v<"FindByName">, "Parry");
    if (parry != noone) parry.Call(v<"End">);
    for (Value taunter : Fight[v<"BuddiesTaunt">].Call(v<"GetArray">).Elements()) taunter.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(EnemyCursed) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Cursed";
    self[v<"Draw">][v<"Sprite">] = 911;
    self[v<"SoundAttack">] = 210;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemyCursed, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, cursed_attackers_cpp::kCursedIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyCursed, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyCursedSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyCursedSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyCursedGobbo({hp, at_time, attack, attack_up_max}) ---

ZVS_FUNCTION_OF(EnemyCursedGobboSkill, Activate) {
    self[v<"AttackUpMax">] = self[v<"Creator">][v<"AttackUpMax">];
    self[v<"AttackUp">] = 0;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
ZVS_FUNCTION_OF(EnemyCursedGobboSkill, PostAttack) {
    self[v<"AttackUp">] = Call(fn<"min">, self[v<"AttackUpMax">], self[v<"AttackUp">] + 1);
}
// Added every frame: the stat's extra starts again from 0 at each update.
ZVS_FUNCTION_OF(EnemyCursedGobboSkill, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"AttackUp">];
}
ZVS_FUNCTION_OF(EnemyCursedGobboSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, cursed_attackers_cpp::kGrowIcon, self[v<"AttackUp">]);
}

ZVS_CONSTRUCTOR(EnemyCursedGobbo) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CursedGobbo";
    self[v<"Archetype">] = "Gobbo";
    self[v<"Draw">][v<"Sprite">] = 249;
    self[v<"SoundAttack">] = 210;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"AttackUpMax">] = params[v<"attack_up_max">];
}
ZVS_METHOD(EnemyCursedGobbo, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, cursed_attackers_cpp::kGrowIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyCursedGobbo, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyCursedGobboSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyCursedGobboSkill::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::EnemyCursedGobboSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyCursedGobboSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyDoubleCursedDeck({hp, at_time, attack}) ---

// Its death ends the skill (the base Die): from then on cards exhaust only by their own rule.
ZVS_FUNCTION_OF(EnemyDoubleCursedDeckSkill, Activate) {
    self.Call(v<"SubPrePreCardPlay">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// Marked as it leaves the hand, before the play's own tests: a held-back play keeps the mark.
ZVS_FUNCTION_OF(EnemyDoubleCursedDeckSkill, PrePreCardPlay) { Arg(0).Call(v<"SubExhaust">); }
ZVS_FUNCTION_OF(EnemyDoubleCursedDeckSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, cursed_attackers_cpp::kDeckIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyDoubleCursedDeck) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "DoubleCursedDeck";
    self[v<"Draw">][v<"Sprite">] = 388;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}
ZVS_METHOD(EnemyDoubleCursedDeck, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, cursed_attackers_cpp::kDeckIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyDoubleCursedDeck, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyDoubleCursedDeckSkill::Activate, skill.Object());
    skill[v<"PrePreCardPlay">] = Method(m::EnemyDoubleCursedDeckSkill::PrePreCardPlay, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDoubleCursedDeckSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyCursedWitch({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyCursedWitchSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// Dodged or blocked, the blow still deals the player a card.
ZVS_FUNCTION_OF(EnemyCursedWitchSkill, PostAttack) { self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">); }
ZVS_FUNCTION_OF(EnemyCursedWitchSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, cursed_attackers_cpp::kWitchIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyCursedWitch) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CursedWitch";
    self[v<"Draw">][v<"Sprite">] = 716;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}
ZVS_METHOD(EnemyCursedWitch, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, cursed_attackers_cpp::kWitchIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyCursedWitch, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyCursedWitchSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyCursedWitchSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyCursedWitchSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

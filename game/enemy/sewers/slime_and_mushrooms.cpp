// The sewers' trash slime, which shakes off any poison at its next update, and the three
// mushrooms, each answering every hit that lands on it: the axe grows stronger, the hammer poisons
// its own target, the gun hits back at once.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace slime_and_mushrooms_cpp {
constexpr int32_t kSlimeIcon = 0;
constexpr int32_t kAxeIcon = 3;
constexpr int32_t kHammerIcon = 10;
constexpr int32_t kGunIcon = 7;
constexpr int32_t kUntilFightEnds = 9998;
constexpr double kCounterPause = 0.1;
}  // namespace slime_and_mushrooms_cpp

namespace slime_and_mushrooms {
// The skill of every one of the four: a benefit with its icon, set going on the enemy.
template <class F>
void Skill(F& f, const Value& name, const ScriptName& activate, const VarName& event, const ScriptName& handler,
           const ScriptName& icon) {
    const Value skill = kit::NewSkill(f, kit::kBenefit, name);
    skill[v<"Activate">] = f.Method(activate, skill.Object());
    skill[event] = f.Method(handler, skill.Object());
    skill[v<"GetDrawVar">] = f.Method(icon, skill.Object());
    f.self[v<"Skill">] = skill;
    skill.Call(v<"Init">, f.self);
}
}  // namespace slime_and_mushrooms

// --- EnemyTrashSlime({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyTrashSlimeSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyTrashSlimeSkill, Update) {
    const Value poison = self[v<"Owner">][v<"Buffs">].Call(v<"FindByName">, "Poison");
    if (poison != noone) poison.Call(v<"End">);
}
ZVS_FUNCTION_OF(EnemyTrashSlimeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, slime_and_mushrooms_cpp::kSlimeIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyTrashSlime) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "TrashSlime", 902, 77);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
}
ZVS_METHOD(EnemyTrashSlime, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, slime_and_mushrooms_cpp::kSlimeIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyTrashSlime, FightStart) {
    slime_and_mushrooms::Skill(*this, Value("PoisonImmune"), m::EnemyTrashSlimeSkill::Activate, v<"Update">,
                               m::EnemyTrashSlimeSkill::Update, m::EnemyTrashSlimeSkill::GetDrawVar);
}

// --- EnemyMushroomAxe({hp, at_time, attack, attack_up}) ---

ZVS_FUNCTION_OF(EnemyMushroomSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
// A separate bonus for every landed hit, each to the fight's end.
ZVS_FUNCTION_OF(EnemyMushroomAxeSkill, GetDamage) {
    self[v<"Owner">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"Creator">][v<"AttackUp">],
                                                       slime_and_mushrooms_cpp::kUntilFightEnds, true);
}
ZVS_FUNCTION_OF(EnemyMushroomAxeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, slime_and_mushrooms_cpp::kAxeIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyMushroomAxe) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "MushroomAxe", 933, 28);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"AttackUp">] = Arg(0)[v<"attack_up">];
}
ZVS_METHOD(EnemyMushroomAxe, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, slime_and_mushrooms_cpp::kAxeIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"AttackUp">])));
}
ZVS_METHOD(EnemyMushroomAxe, FightStart) {
    slime_and_mushrooms::Skill(*this, self[v<"Name">], m::EnemyMushroomSkill::Activate, v<"GetDamage">,
                               m::EnemyMushroomAxeSkill::GetDamage, m::EnemyMushroomAxeSkill::GetDrawVar);
}

// --- EnemyMushroomHammer({hp, at_time, attack, poison}) ---

// Its own target is poisoned, whoever struck; with no target, nobody.
ZVS_FUNCTION_OF(EnemyMushroomHammerSkill, GetDamage) {
    const Value owner = self[v<"Owner">];
    if (owner[v<"Target">] == noone) return;
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, owner[v<"Target">], self[v<"Creator">][v<"Poison">]);
}
ZVS_FUNCTION_OF(EnemyMushroomHammerSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, slime_and_mushrooms_cpp::kHammerIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyMushroomHammer) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "MushroomHammer", 1128, 77);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"Poison">] = Arg(0)[v<"poison">];
}
ZVS_METHOD(EnemyMushroomHammer, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, slime_and_mushrooms_cpp::kHammerIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Poison">])));
}
ZVS_METHOD(EnemyMushroomHammer, TextStats) { return self[v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(EnemyMushroomHammer, FightStart) {
    slime_and_mushrooms::Skill(*this, self[v<"Name">], m::EnemyMushroomSkill::Activate, v<"GetDamage">,
                               m::EnemyMushroomHammerSkill::GetDamage, m::EnemyMushroomHammerSkill::GetDrawVar);
}

// --- EnemyMushroomGun({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyMushroomGunSkill, Activate) {
    self.Call(v<"SubTime">, slime_and_mushrooms_cpp::kCounterPause);
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
// At most one counterattack a tenth of a second; its own timer goes on as it was.
ZVS_FUNCTION_OF(EnemyMushroomGunSkill, GetDamage) {
    if (self[v<"Time">] != 0) return;
    self[v<"Time">] = self[v<"SetTime">];
    self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
}
// The timer runs down and waits at 0 for the next hit.
ZVS_FUNCTION_OF(EnemyMushroomGunSkill, TimeEnd) {}
ZVS_FUNCTION_OF(EnemyMushroomGunSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, slime_and_mushrooms_cpp::kGunIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyMushroomGun) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "MushroomGun", 1254, 77);
}
ZVS_METHOD(EnemyMushroomGun, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, slime_and_mushrooms_cpp::kGunIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyMushroomGun, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttackWhenTakeDamage");
    skill[v<"Activate">] = Method(m::EnemyMushroomGunSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyMushroomGunSkill::GetDamage, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyMushroomGunSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMushroomGunSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

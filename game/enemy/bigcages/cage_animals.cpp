// The big cages' mutated animals: the snake dodges for a while once a hit gets through to it, the
// dog marks whatever it attacks, the parrot may gain a combo stack after each attack. The capsule
// and the claw machine make them with random numbers; they read only hp, at_time, attack and
// their own key.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace cage_animals_cpp {
constexpr int32_t kDodgeIcon = 17;
constexpr int32_t kMarkRow = 9;
constexpr int32_t kComboIcon = 26;
constexpr int32_t kBiteSound = 28;
}  // namespace cage_animals_cpp

// --- EnemyMutatedSnake({hp, at_time, attack, dodge}) ---

ZVS_FUNCTION_OF(EnemyMutatedSnakeSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"Dodge">] = false;
}
// Hits before the next update only raise the flag again: one dodge per burst.
ZVS_FUNCTION_OF(EnemyMutatedSnakeSkill, GetDamage) {
    if (Value(self[v<"Owner">][v<"Stat">][v<"Dodge">].Call(v<"Get">)) == Value(0)) self[v<"Dodge">] = true;
}
ZVS_FUNCTION_OF(EnemyMutatedSnakeSkill, Update) {
    if (!Value(self[v<"Dodge">]).AsBool()) return;
    self[v<"Dodge">] = false;
    self[v<"Owner">][v<"Spell">][v<"Dodge">].Call(v<"Play">, self[v<"Creator">][v<"DodgeTime">]);
}
ZVS_FUNCTION_OF(EnemyMutatedSnakeSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, cage_animals_cpp::kDodgeIcon); }

ZVS_CONSTRUCTOR(EnemyMutatedSnake) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "MutatedSnake", 796, cage_animals_cpp::kBiteSound);
    self[v<"DodgeTime">] = Arg(0)[v<"dodge">];
}
ZVS_METHOD(EnemyMutatedSnake, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, cage_animals_cpp::kDodgeIcon,
                                          Call(script<"GetTextAbility">, self[v<"Name">], self[v<"DodgeTime">])));
}
ZVS_METHOD(EnemyMutatedSnake, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMutatedSnakeSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyMutatedSnakeSkill::GetDamage, skill.Object());
    skill[v<"Update">] = Method(m::EnemyMutatedSnakeSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMutatedSnakeSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyMutatedSnake, TextStats) { return self[v<"Spell">][v<"Dodge">].Call(v<"Text">); }

// --- EnemyMutatedDog({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyMutatedDogSkill, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(EnemyMutatedDogSkill, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Mark">].Call(v<"Play">, owner[v<"Target">], 1);
}

// Its bite has no spread.
ZVS_CONSTRUCTOR(EnemyMutatedDog) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "MutatedDog", 558, cage_animals_cpp::kBiteSound, false);
}
ZVS_METHOD(EnemyMutatedDog, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, cage_animals_cpp::kMarkRow, Call(script<"GetTextAbility">, "Bulldog")));
}
ZVS_METHOD(EnemyMutatedDog, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyMutatedDogSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyMutatedDogSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyMutatedDog, TextStats) { return self[v<"Spell">][v<"Mark">].Call(v<"Text">); }

// --- EnemyMutatedParrot({hp, at_time, attack, chance}) ---

ZVS_FUNCTION_OF(EnemyMutatedParrotSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// One draw per attack, with the parrot's chance even when the skill was taken.
ZVS_FUNCTION_OF(EnemyMutatedParrotSkill, PostAttack) {
    if (Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool())
        self[v<"Owner">][v<"Spell">][v<"Combo">].Call(v<"Play">);
}
ZVS_FUNCTION_OF(EnemyMutatedParrotSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, cage_animals_cpp::kComboIcon); }

ZVS_CONSTRUCTOR(EnemyMutatedParrot) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "MutatedParrot", 1276, cage_animals_cpp::kBiteSound);
    self[v<"Chance">] = Arg(0)[v<"chance">];
}
ZVS_METHOD(EnemyMutatedParrot, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, cage_animals_cpp::kComboIcon,
                                          Call(script<"GetTextAbility">, self[v<"Name">], Call(script<"get_percent">, self[v<"Chance">]))));
}
ZVS_METHOD(EnemyMutatedParrot, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMutatedParrotSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyMutatedParrotSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMutatedParrotSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyMutatedParrot, TextStats) { return self[v<"Spell">][v<"Combo">].Call(v<"Text">); }

}  // namespace enemy

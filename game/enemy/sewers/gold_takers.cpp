// The sewers' bum, which takes gold after each of its attacks, and the trash, which hands gold out
// for every hit it takes.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace gold_takers_cpp {
constexpr int32_t kBumIcon = 13;
constexpr int32_t kTrashIcon = 14;
}  // namespace gold_takers_cpp

// --- EnemyBum({hp, at_time, attack, steal}) ---

ZVS_FUNCTION_OF(EnemyBumSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// No floor: the gold may fall below nothing.
ZVS_FUNCTION_OF(EnemyBumSkill, PostAttack) { Global()[v<"Gold">] -= self[v<"Creator">][v<"StealGold">]; }
ZVS_FUNCTION_OF(EnemyBumSkill, GetDrawVar) { return kit::Row(*this, kit::kAbilityIcons, gold_takers_cpp::kBumIcon, Value(noone)); }

ZVS_CONSTRUCTOR(EnemyBum) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Bum", 389, 77);
    self[v<"StealGold">] = Arg(0)[v<"steal">];
}
ZVS_METHOD(EnemyBum, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, gold_takers_cpp::kBumIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"StealGold">])));
}
ZVS_METHOD(EnemyBum, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyBumSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyBumSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBumSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyTrash({hp, at_time, attack, gold}) ---

ZVS_FUNCTION_OF(EnemyTrashSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
// Every hit that lands, the killing one and one armour swallows whole included.
ZVS_FUNCTION_OF(EnemyTrashSkill, GetDamage) { Global()[v<"Gold">] += self[v<"Creator">][v<"GoldGet">]; }
ZVS_FUNCTION_OF(EnemyTrashSkill, GetDrawVar) { return kit::Row(*this, kit::kAbilityIcons, gold_takers_cpp::kTrashIcon, Value(noone)); }

ZVS_CONSTRUCTOR(EnemyTrash) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Trash", 949, 77);
    self[v<"GoldGet">] = Arg(0)[v<"gold">];
}
ZVS_METHOD(EnemyTrash, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, gold_takers_cpp::kTrashIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"GoldGet">])));
}
ZVS_METHOD(EnemyTrash, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyTrashSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyTrashSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyTrashSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

// The cocoon, which gives off a poison slime whenever a hit gets through to it (the killing one
// too), and the slime, one hit point that poisons what it attacked when it dies.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace cocoon_and_slime_cpp {
constexpr int32_t kSummonIcon = 2;
constexpr int32_t kPoisonIcon = 10;
constexpr int32_t kPoisonRow = 7;
constexpr int32_t kSlimeAttack = 2;
constexpr int32_t kSlimeFastest = 1;
constexpr int32_t kSlimeSlowest = 3;
}  // namespace cocoon_and_slime_cpp

// --- EnemyKotleta({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyKotletaSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
// Before the hit points drop, so the killing hit summons as well.
ZVS_FUNCTION_OF(EnemyKotletaSkill, GetDamage) {
    using namespace cocoon_and_slime_cpp;
    const Value slime = New(script<"EnemyPoisonSlime">, Struct({{v<"at_time">, Call(fn<"random_range">, kSlimeFastest, kSlimeSlowest)},
                                                                 {v<"attack">, kSlimeAttack}}));
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, slime);
}
ZVS_FUNCTION_OF(EnemyKotletaSkill, GetDrawVar) { return cage::Icon(*this, kit::kAbilityIcons, cocoon_and_slime_cpp::kSummonIcon); }

ZVS_CONSTRUCTOR(EnemyKotleta) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "Cocoon", 705, 77);
}
ZVS_METHOD(EnemyKotleta, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, cocoon_and_slime_cpp::kSummonIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyKotleta, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyKotletaSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyKotletaSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyKotletaSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyPoisonSlime({at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyPoisonSlimeSkill, Activate) {
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// Its own attack at the moment it dies.
ZVS_FUNCTION_OF(EnemyPoisonSlimeSkill, Die) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, owner[v<"Target">], owner[v<"Stat">][v<"Attack">].Call(v<"Get">));
}
ZVS_FUNCTION_OF(EnemyPoisonSlimeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, cocoon_and_slime_cpp::kPoisonIcon, self[v<"Owner">][v<"Stat">][v<"Attack">].Call(v<"Get">));
}

// One hit point whatever its struct says; no spread.
ZVS_CONSTRUCTOR(EnemyPoisonSlime) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "PoisonSlime";
    self[v<"Draw">][v<"Sprite">] = 152;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 1, params[v<"at_time">], params[v<"attack">]);
}
ZVS_METHOD(EnemyPoisonSlime, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, cocoon_and_slime_cpp::kPoisonRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyPoisonSlime, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyPoisonSlimeSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyPoisonSlimeSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyPoisonSlimeSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

// Torvik, the rock level's first boss: every hit that gets through hardens it for a moment, each
// hardening halving the hits that follow while it lasts; hardenings stack, one per hit.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace torvik_cpp {
constexpr int32_t kTorvikIcon = 29;
constexpr int32_t kHardenedIcon = 5;
constexpr int32_t kSprite = 673;
}  // namespace torvik_cpp

// One hardening: later hits halved (rounded up) for DurationReduce seconds; both numbers read
// from the boss whenever they are used.
ZVS_FUNCTION_OF(TorvikHardening, Activate) {
    self.Call(v<"SubPreGetDamage">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"DurationReduce">]);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(TorvikHardening, PreGetDamage) {
    const Value owner = self[v<"Owner">];
    owner[v<"getDamage">] = Call(fn<"ceil">, owner[v<"getDamage">] * (Value(1) - self[v<"Creator">][v<"PercentReduce">]));
}
ZVS_FUNCTION_OF(TorvikHardening, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, torvik_cpp::kHardenedIcon,
                    Call(script<"get_percent_string">, self[v<"Creator">][v<"PercentReduce">]));
}

ZVS_FUNCTION_OF(TorvikSkill, Activate) { self.Call(v<"SubGetDamage">); }
// The hit that hardens it is not softened by its own hardening: that one joins the pre-damage
// list only now.
ZVS_FUNCTION_OF(TorvikSkill, GetDamage) {
    const Value boss = self[v<"Owner">];
    const Value hardening = kit::NewSkill(*this, kit::kBenefit, "DamageReduce");
    hardening[v<"Activate">] = Method(m::TorvikHardening::Activate, hardening.Object());
    hardening[v<"PreGetDamage">] = Method(m::TorvikHardening::PreGetDamage, hardening.Object());
    hardening[v<"GetDrawVar">] = Method(m::TorvikHardening::GetDrawVar, hardening.Object());
    hardening.Call(v<"Init">, boss);
    New(script<"StructEffect">, boss, Call(fn<"asset_get_index">, "sEffectTorvikHarden"),
        Call(fn<"asset_get_index">, "sndTorvikHarden"));
}

ZVS_CONSTRUCTOR(EnemyTorvik) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Torvik";
    self[v<"Draw">][v<"Sprite">] = torvik_cpp::kSprite;
    self[v<"SoundAttack">] = Call(fn<"asset_get_index">, "sndTorvikAttack");
    kit::Stats(self, 90, 1.5, 5);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    self[v<"PercentReduce">] = 0.5;
    self[v<"DurationReduce">] = 1.5;
}
ZVS_METHOD(EnemyTorvik, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, torvik_cpp::kTorvikIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">],
                                          Call(script<"get_percent">, self[v<"PercentReduce">]), self[v<"DurationReduce">])));
}
ZVS_METHOD(EnemyTorvik, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::TorvikSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::TorvikSkill::GetDamage, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

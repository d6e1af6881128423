// The church's bosses: the mega pope, whose target loses one more attack after each of the
// boss's attacks, and the giga weeping angel, a weeping angel in a boss's body.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace church_bosses_cpp {
constexpr int32_t kMegaPopeRow = 5;
constexpr int32_t kMegaPopeIcon = 4;
}  // namespace church_bosses_cpp

// --- EnemyMegaPope() ---

ZVS_FUNCTION_OF(EnemyMegaPopeSkill, Activate) {
    self[v<"XDecrease">] = 0;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// Whoever it aims at now, for this frame; nothing bounds the loss.
ZVS_FUNCTION_OF(EnemyMegaPopeSkill, Update) {
    const Value target = self[v<"Owner">][v<"Target">];
    if (target != noone) target[v<"Stat">][v<"Attack">][v<"Extra">] -= self[v<"XDecrease">];
}
ZVS_FUNCTION_OF(EnemyMegaPopeSkill, PostAttack) { self[v<"XDecrease">] += 1; }
ZVS_FUNCTION_OF(EnemyMegaPopeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, church_bosses_cpp::kMegaPopeIcon, self[v<"XDecrease">]);
}

ZVS_CONSTRUCTOR(EnemyMegaPope) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "MegaPope";
    self[v<"Draw">][v<"Sprite">] = 641;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 80, 3, 8);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 3);
}
ZVS_METHOD(EnemyMegaPope, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, church_bosses_cpp::kMegaPopeRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyMegaPope, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMegaPopeSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyMegaPopeSkill::Update, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyMegaPopeSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMegaPopeSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyGigaWeepingAngel({hp, at_time, attack}) ---

// The angel's name, texts, sound, spread and skill; only the type and the body are its own.
ZVS_CONSTRUCTOR(EnemyGigaWeepingAngel) {
    const Value params = Arg(0);
    Inherit(script<"EnemyWeepingAngel">, params);
    self[v<"Type">] = "Boss";
    self[v<"Draw">][v<"Sprite">] = 1224;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}

}  // namespace enemy

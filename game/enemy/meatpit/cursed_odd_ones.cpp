// The meat pit's cursed box, fire, mirror and bomb, each off the common pattern in its own way: the
// box has no skill and a spread as wide as its attack; the fire attacks faster the more health it
// has lost and burns on once it is hurt; the mirror is the church's mirror under its own name and
// body; the bomb has no skill and its every attack hits the whole of the hero's side, one full
// attack each.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace cursed_odd_ones_cpp {
constexpr int32_t kFireIcon = 1;
constexpr int32_t kBombIcon = 11;
// The fire's burning: its start (with its sound), its loop and its end.
constexpr int32_t kBurnStart = 957;
constexpr int32_t kBurnLoop = 627;
constexpr int32_t kBurnEnd = 900;
constexpr int32_t kBurnSound = 126;
}  // namespace cursed_odd_ones_cpp

// --- EnemyCursedBox({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemyCursedBox) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CursedBox";
    self[v<"Draw">][v<"Sprite">] = 671;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    const Value attack = self[v<"Stat">][v<"Attack">];
    attack.Call(v<"SetRange">, attack.Call(v<"Get">));
}

// --- EnemyCursedFire({hp, at_time, attack, multy}) ---

ZVS_FUNCTION_OF(EnemyCursedFireSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubGetDamage">);
    self[v<"Effect">] = noone;
}
// 1 at full health; k + (k - 1) * Multy where k is the maximum over the health left.
ZVS_FUNCTION_OF(EnemyCursedFireSkill, AttackCoeff) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    const Value k = stat[v<"MaxHp">].Call(v<"Get">) / stat[v<"Hp">].Call(v<"Get">);
    return k + (k - 1) * self[v<"Creator">][v<"Multy">];
}
ZVS_FUNCTION_OF(EnemyCursedFireSkill, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"Percent">] /= self.Call(v<"AttackCoeff">);
}
// Lit once per fight, at the first hit that lands; it burns on.
ZVS_FUNCTION_OF(EnemyCursedFireSkill, GetDamage) {
    using namespace cursed_odd_ones_cpp;
    if (self[v<"Effect">] != noone) return;
    self[v<"Effect">] = New(script<"StructEffect">, self[v<"Owner">], kBurnStart, kBurnSound);
    Value(self[v<"Effect">]).Call(v<"SetLoopEffect">, kBurnStart, kBurnLoop, kBurnEnd);
}
ZVS_FUNCTION_OF(EnemyCursedFireSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, cursed_odd_ones_cpp::kFireIcon,
                    Call(script<"get_percent">, self.Call(v<"AttackCoeff">)));
}

ZVS_CONSTRUCTOR(EnemyCursedFire) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CursedFire";
    self[v<"Draw">][v<"Sprite">] = 349;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Multy">] = params[v<"multy">];
}
ZVS_METHOD(EnemyCursedFire, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "SpdUp");
    skill[v<"Activate">] = Method(m::EnemyCursedFireSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyCursedFireSkill::Update, skill.Object());
    skill[v<"AttackCoeff">] = Method(m::EnemyCursedFireSkill::AttackCoeff, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyCursedFireSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyCursedFireSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyCursedFire, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, cursed_odd_ones_cpp::kFireIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}

// --- EnemyCursedMirror({hp, at_time, attack}) ---

// Its skill and texts take the name at fight start and when asked, so only these two differ.
ZVS_CONSTRUCTOR(EnemyCursedMirror) {
    Inherit(script<"EnemyMirror">, Arg(0));
    self[v<"Name">] = "CursedMirror";
    self[v<"Draw">][v<"Sprite">] = 1009;
}

// --- EnemyCursedBomb({hp, time, attack}) ---

// A full attack on each of the hero's side in list order: each its own roll, effect and triggers.
ZVS_FUNCTION_OF(EnemyCursedBombBox, Attack) {
    const Value bomb = self[v<"Fighter">];
    const Value foes = bomb.Call(v<"GetEnemies">);
    for (int32_t i = 0; i < foes.Call(v<"Length">).AsInt32(); ++i)
        bomb[v<"Spell">][v<"Attack">].Call(v<"Play">, foes.Call(v<"Find">, i));
}

// Its attack time is the struct's time.
ZVS_CONSTRUCTOR(EnemyCursedBomb) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CursedBomb";
    self[v<"Draw">][v<"Sprite">] = 568;
    self[v<"SoundAttack">] = 205;
    kit::Stats(self, params[v<"hp">], params[v<"time">], params[v<"attack">]);
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::EnemyCursedBombBox::Attack, box.Object());
}
ZVS_METHOD(EnemyCursedBomb, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, cursed_odd_ones_cpp::kBombIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}

}  // namespace enemy

// The dungeon's prison guard, which answers every card played with a blow of its own at once; its
// door, a taunting obstacle; and the baby fractal, whose armour bounces to a random fighter of the
// holder's other side at every card, the skill going with it.
#include "game/enemy/dungeon/dungeon_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace prison_and_fractal_cpp {
constexpr int32_t kGuardSprite = 597;
constexpr int32_t kScamSprite = 937;
constexpr int32_t kBounceSprite = 528;
constexpr int32_t kGuardRow = 3;
constexpr int32_t kDoorRow = 7;
constexpr int32_t kFractalRow = 1;
}  // namespace prison_and_fractal_cpp

// --- EnemyPrisonGuard({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyPrisonGuardSkill, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubPreAttack">);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDie">);
    self[v<"Scam">] = false;
}
// Its timer full at once: several cards before its next attack update still give one blow.
ZVS_FUNCTION_OF(EnemyPrisonGuardSkill, CardPlay) {
    self[v<"Scam">] = true;
    self[v<"Owner">][v<"Draw">][v<"Sprite">] = prison_and_fractal_cpp::kScamSprite;
    self[v<"Owner">][v<"attackTime">] = 1;
}
// The answering blow keeps the second look; the next ordinary one takes it off.
ZVS_FUNCTION_OF(EnemyPrisonGuardSkill, PreAttack) {
    if (!Value(self[v<"Scam">]).AsBool()) self[v<"Owner">][v<"Draw">][v<"Sprite">] = prison_and_fractal_cpp::kGuardSprite;
}
ZVS_FUNCTION_OF(EnemyPrisonGuardSkill, PostAttack) { self[v<"Scam">] = false; }

ZVS_CONSTRUCTOR(EnemyPrisonGuard) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, prison_and_fractal_cpp::kGuardSprite, "PrisonGuard", 77, Arg(0)[v<"at_time">], Arg(0)[v<"attack">], 1);
}
ZVS_METHOD(EnemyPrisonGuard, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, prison_and_fractal_cpp::kGuardRow); }
ZVS_METHOD(EnemyPrisonGuard, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyPrisonGuardSkill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::EnemyPrisonGuardSkill::CardPlay, skill.Object());
    skill[v<"PreAttack">] = Method(m::EnemyPrisonGuardSkill::PreAttack, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyPrisonGuardSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyPrisonDoor({hp}) ---

ZVS_CONSTRUCTOR(EnemyPrisonDoor) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, 203, "PrisonDoor", 77, Value(kit::kNeverAttacks), Value(0), 0);
}
ZVS_METHOD(EnemyPrisonDoor, GetDrawSpells) { return kit::OneRow(*this, kit::kAbilityIcons, prison_and_fractal_cpp::kDoorRow); }
ZVS_METHOD(EnemyPrisonDoor, FightStart) { Call(script<"AddTaunt">, self); }

// --- EnemyBabyFractal({hp, at_time, attack, armor}) ---

ZVS_FUNCTION_OF(EnemyBabyFractalSkill, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubFightEnd">);
}
// The holder's whole armour to a random fighter of its other side, whoever holds it and alive or
// not; the skill moves along.
ZVS_FUNCTION_OF(EnemyBabyFractalSkill, CardPlay) {
    const Value owner = self[v<"Owner">];
    const Value foes = owner.Call(v<"GetEnemies">);
    const Value length = foes.Call(v<"Length">);
    if (length == 0) return;
    const Value pick = foes.Call(v<"Find">, Call(fn<"irandom">, length - 1));
    pick[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, owner[v<"Stat">][v<"Armor">].Call(v<"Get">));
    owner[v<"Stat">][v<"Armor">].Call(v<"Set">, 0);
    New(script<"StructEffect">, owner, prison_and_fractal_cpp::kBounceSprite);
    self[v<"Owner">] = pick;
}

ZVS_CONSTRUCTOR(EnemyBabyFractal) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, 460, "BabyFractal", 77, Arg(0)[v<"at_time">], Arg(0)[v<"attack">], 2);
    self[v<"BouncingArmor">] = Arg(0)[v<"armor">];
}
ZVS_METHOD(EnemyBabyFractal, GetDrawSpells) {
    return kit::OneRow(*this, kit::kAbilityIcons, prison_and_fractal_cpp::kFractalRow);
}
ZVS_METHOD(EnemyBabyFractal, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff);
    skill[v<"Activate">] = Method(m::EnemyBabyFractalSkill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::EnemyBabyFractalSkill::CardPlay, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    self[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"BouncingArmor">]);
}

}  // namespace enemy

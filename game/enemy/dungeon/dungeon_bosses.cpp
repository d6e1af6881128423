// The dungeon's bosses: the corpse, which hits weakly but faster after every blow up to a cap; the
// SlimeX64, a one-hit slime that splits into two of the next phase when it dies, five generations
// deep; and the big fractal, which hits hard and slowly and shakes the screen with every blow.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace dungeon_bosses_cpp {
constexpr int32_t kCorpseRow = 7;
constexpr int32_t kCorpseIcon = 1;
constexpr int32_t kSlimeRow = 10;
constexpr int32_t kMaxSpeedBonus = 100;
constexpr double kSpeedPerBlow = 4;
constexpr int32_t kLastPhase = 5;
constexpr int32_t kChildren = 2;
constexpr int32_t kShake = 100;
// The slimes' looks by phase.
constexpr int32_t kPhase0[] = {413};
constexpr int32_t kPhase1[] = {553, 104};
constexpr int32_t kPhase2[] = {726, 689, 767};
constexpr int32_t kPhase3[] = {599, 953, 921, 1160};
constexpr int32_t kPhase4[] = {152, 466, 496, 828, 1039};
constexpr int32_t kPhase5[] = {328, 540, 905, 524, 77, 20, 1144};
}  // namespace dungeon_bosses_cpp

namespace dungeon_bosses {
template <class F>
void Frame(F& f, const char* name, int32_t sound, int32_t hp, const Value& atTime, int32_t attack) {
    f.self[v<"Type">] = "Boss";
    f.self[v<"Name">] = name;
    if (sound >= 0) f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, hp, atTime, attack);
}
template <class F, size_t N>
Value Looks(F& f, const int32_t (&sprites)[N]) {
    Value row = f.Call(fn<"array_create">, 0);
    for (int32_t sprite : sprites) row.Push(sprite);
    return row;
}
}  // namespace dungeon_bosses

// --- EnemyCorpse() ---

ZVS_FUNCTION_OF(EnemyCorpseSkill, Activate) {
    self[v<"AttackSpeedBonus">] = 0;
    self[v<"MaxAttackSpeedBonus">] = dungeon_bosses_cpp::kMaxSpeedBonus;
    self[v<"Activated">] = false;
    self.Call(v<"SubPostAttack">);
}
// The speed-up and its icon start with the first blow.
ZVS_FUNCTION_OF(EnemyCorpseSkill, PostAttack) {
    self[v<"AttackSpeedBonus">] = Call(fn<"min">, self[v<"MaxAttackSpeedBonus">], self[v<"AttackSpeedBonus">] + 1);
    if (Value(self[v<"Activated">]).AsBool()) return;
    self[v<"Activated">] = true;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyCorpseSkill, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"AttackSpeedBonus">] * dungeon_bosses_cpp::kSpeedPerBlow;
}
ZVS_FUNCTION_OF(EnemyCorpseSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, dungeon_bosses_cpp::kCorpseIcon, self[v<"AttackSpeedBonus">]);
}

// No attack sound of its own.
ZVS_CONSTRUCTOR(EnemyCorpse) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon_bosses::Frame(*this, "Corpse", -1, 120, Value(6), 1);
    self[v<"Draw">][v<"Sprite">] = 230;
}
ZVS_METHOD(EnemyCorpse, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, dungeon_bosses_cpp::kCorpseRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyCorpse, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "SpdUp");
    skill[v<"Activate">] = Method(m::EnemyCorpseSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyCorpseSkill::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::EnemyCorpseSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyCorpseSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemySlimeX64(phase = 0) ---

ZVS_FUNCTION_OF(EnemySlimeX64Skill, Activate) {
    self[v<"Phase">] = self[v<"Creator">][v<"Phase">];
    self.Call(v<"SubDie">);
}
// Two of the next phase join at the moment of its death, before it leaves the lists.
ZVS_FUNCTION_OF(EnemySlimeX64Skill, Die) {
    using namespace dungeon_bosses_cpp;
    if (!(self[v<"Phase">] < kLastPhase)) return;
    for (int32_t i = 0; i < kChildren; ++i) Call(script<"AddFighter">, New(script<"EnemySlimeX64">, self[v<"Phase">] + 1));
}

ZVS_CONSTRUCTOR(EnemySlimeX64) {
    using namespace dungeon_bosses_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    dungeon_bosses::Frame(*this, "SlimeX64", 28, 1, Call(fn<"irandom_range">, 3, 6), 1);
    self[v<"Phase">] = Arg(0).IsUndefined() ? Value(0) : Value(Arg(0));
    Value looks = Call(fn<"array_create">, 0);
    looks.Push(dungeon_bosses::Looks(*this, kPhase0));
    looks.Push(dungeon_bosses::Looks(*this, kPhase1));
    looks.Push(dungeon_bosses::Looks(*this, kPhase2));
    looks.Push(dungeon_bosses::Looks(*this, kPhase3));
    looks.Push(dungeon_bosses::Looks(*this, kPhase4));
    looks.Push(dungeon_bosses::Looks(*this, kPhase5));
    self[v<"SlimeSrpites">] = looks;
    const Value row = looks[Value(self[v<"Phase">]).AsInt32()];
    self[v<"Draw">][v<"Sprite">] = row[Call(fn<"irandom">, row.Length() - 1).AsInt32()];
}
ZVS_METHOD(EnemySlimeX64, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, dungeon_bosses_cpp::kSlimeRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemySlimeX64, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemySlimeX64Skill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemySlimeX64Skill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyBigFractal() ---

ZVS_FUNCTION_OF(EnemyBigFractalSkill, Activate) { self.Call(v<"SubPostAttack">); }
// Every blow, whatever made it; the screen's own setting decides whether it shakes.
ZVS_FUNCTION_OF(EnemyBigFractalSkill, PostAttack) { Screen.Call(v<"ScreenShake">, dungeon_bosses_cpp::kShake); }

ZVS_CONSTRUCTOR(EnemyBigFractal) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon_bosses::Frame(*this, "BigFractal", 77, 10000, Value(15), 100);
    self[v<"Draw">][v<"Sprite">] = 975;
}
ZVS_METHOD(EnemyBigFractal, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyBigFractalSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyBigFractalSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

// The jungle's flower, stronger with every card the player plays; its bulldog, which marks what
// it hits; the cell, a target that never attacks; and the big bomb, whose countdown runs faster
// while its attack time is shortened and which dies the moment it has blown up.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace flower_bulldog_bigbomb_cpp {
constexpr int32_t kFlowerIcon = 3;
constexpr int32_t kBulldogRow = 9;
constexpr int32_t kCountdownIcon = 11;
constexpr int32_t kGrowSprite = 1040;
constexpr int32_t kGrowSound = 126;
constexpr int32_t kCellHp = 25;
constexpr int32_t kBigBlast = 999;
constexpr int32_t kBigBombHp = 70;
constexpr int32_t kBigBombFuse = 10;
constexpr int32_t kMarkStacks = 1;
}  // namespace flower_bulldog_bigbomb_cpp

namespace flower_bulldog_bigbomb {
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, const Value& hp, const Value& atTime, const Value& attack) {
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, hp, atTime, attack);
}
}  // namespace flower_bulldog_bigbomb

// --- EnemyFlower({hp, at_time, attack, attack_up}) ---

ZVS_FUNCTION_OF(EnemyFlowerSkill, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"AttackUp">] = 0;
}
// Any card the player plays, wherever the flower stands.
ZVS_FUNCTION_OF(EnemyFlowerSkill, CardPlay) {
    using namespace flower_bulldog_bigbomb_cpp;
    self[v<"AttackUp">] += self[v<"Creator">][v<"AttackUp">];
    New(script<"StructEffect">, self[v<"Owner">], kGrowSprite, kGrowSound);
}
ZVS_FUNCTION_OF(EnemyFlowerSkill, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"AttackUp">]; }
ZVS_FUNCTION_OF(EnemyFlowerSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, flower_bulldog_bigbomb_cpp::kFlowerIcon, self[v<"AttackUp">]);
}

ZVS_CONSTRUCTOR(EnemyFlower) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    flower_bulldog_bigbomb::Frame(*this, "Flower", 822, 28, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"AttackUp">] = params[v<"attack_up">];
}
ZVS_METHOD(EnemyFlower, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttackUp");
    skill[v<"Activate">] = Method(m::EnemyFlowerSkill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::EnemyFlowerSkill::CardPlay, skill.Object());
    skill[v<"Update">] = Method(m::EnemyFlowerSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyFlowerSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyFlower, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, flower_bulldog_bigbomb_cpp::kFlowerIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"AttackUp">])));
}

// --- EnemyBulldog({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyBulldogSkill, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(EnemyBulldogSkill, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Mark">].Call(v<"Play">, owner[v<"Target">], flower_bulldog_bigbomb_cpp::kMarkStacks);
}

ZVS_CONSTRUCTOR(EnemyBulldog) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    flower_bulldog_bigbomb::Frame(*this, "Bulldog", 525, 28, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 3);
}
ZVS_METHOD(EnemyBulldog, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyBulldogSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyBulldogSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyBulldog, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, flower_bulldog_bigbomb_cpp::kBulldogRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyBulldog, TextStats) { return self[v<"Spell">][v<"Mark">].Call(v<"Text">); }

// --- EnemyCellBowGuy(): a target, no argument read ---

ZVS_CONSTRUCTOR(EnemyCellBowGuy) {
    Inherit(script<"EnemyTemplate">, Value());
    flower_bulldog_bigbomb::Frame(*this, "Cell", 1228, 77, Value(flower_bulldog_bigbomb_cpp::kCellHp), Value(kit::kNeverAttacks),
                                  Value(0));
}

// --- EnemyBigBomb({hp, time} = {hp 70, time 10}) ---

// The blast on the whole other side, one full attack each in list order, and dead at once.
ZVS_FUNCTION_OF(EnemyBigBombBox, Attack) {
    const Value bomb = self[v<"Fighter">];
    const Value foes = bomb.Call(v<"GetEnemies">);
    for (int32_t i = 0; i < foes.Call(v<"Length">).AsInt32(); ++i)
        bomb[v<"Spell">][v<"Attack">].Call(v<"Play">, foes.Call(v<"Find">, i));
    bomb.Call(v<"Died">);
}

ZVS_FUNCTION_OF(EnemyBigBombCountdown, Activate) {
    self[v<"Time">] = self[v<"Creator">][v<"Time">];
    self.Call(v<"SubPostUpdate">);
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// A shortened attack time (c below 1) takes a further (k / c - 1) / 60 off each frame, k the
// game speed: with k below c that is negative and the fuse runs slower, even backwards.
ZVS_FUNCTION_OF(EnemyBigBombCountdown, PostUpdate) {
    const Value c = self[v<"Owner">][v<"Stat">][v<"AttackTime">].Call(v<"CalculatedPercent">);
    if (!(c < 1)) return;
    const Value k = Global()[v<"TimeCoefficient">];
    self[v<"Time">] = Call(fn<"max">, 0, self[v<"Time">] - ((Value(1) / c) * k - 1) / 60);
}
ZVS_FUNCTION_OF(EnemyBigBombCountdown, TimeEnd) {
    self[v<"Time">] = -1;
    self[v<"Owner">][v<"attackTime">] = 1;
}
ZVS_FUNCTION_OF(EnemyBigBombCountdown, PostAttack) { self.Call(v<"SubUpdate">); }
// Dead already: once the animation is over it only keeps the damage flash off.
ZVS_FUNCTION_OF(EnemyBigBombCountdown, Update) {
    const Value owner = self[v<"Owner">];
    if (!(owner[v<"Draw">][v<"subimg_attacked">] <= 0)) return;
    owner.Call(v<"Died">);
    owner[v<"Draw">][v<"subimg_damaged">] = 0;
}
ZVS_FUNCTION_OF(EnemyBigBombCountdown, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, flower_bulldog_bigbomb_cpp::kCountdownIcon, Call(fn<"ceil">, self[v<"Time">]));
}

ZVS_CONSTRUCTOR(EnemyBigBomb) {
    using namespace flower_bulldog_bigbomb_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0).IsUndefined() ? Struct({{v<"hp">, kBigBombHp}, {v<"time">, kBigBombFuse}}) : Value(Arg(0));
    flower_bulldog_bigbomb::Frame(*this, "BigBomb", 990, 205, params[v<"hp">], Value(kit::kNeverAttacks), Value(kBigBlast));
    self[v<"Time">] = params[v<"time">];
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::EnemyBigBombBox::Attack, box.Object());
}
ZVS_METHOD(EnemyBigBomb, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyBigBombCountdown::Activate, skill.Object());
    skill[v<"PostUpdate">] = Method(m::EnemyBigBombCountdown::PostUpdate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyBigBombCountdown::TimeEnd, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyBigBombCountdown::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::EnemyBigBombCountdown::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBigBombCountdown::GetDrawVar, skill.Object());
    self[v<"SkillPassive">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyBigBomb, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, flower_bulldog_bigbomb_cpp::kCountdownIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}

}  // namespace enemy

// The jungle's fire, which attacks faster the more hit points it has lost and catches fire at its
// first wound; its bomb, the lab's fast bomb with a fixed blast and fuse; the banana monkey, which
// lends its target attack before each of its blows; and the big monkey, which leaves the hero two
// bananas when it dies.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

// The lab bombs' explosion, shared by the jungle's.
ZVS_DECLARE_METHOD(BombBox, Explode);

namespace fire_bomb_monkeys_cpp {
constexpr int32_t kFireIcon = 1;
constexpr int32_t kCountdownIcon = 11;
constexpr int32_t kMonkeyIcon = 3;
constexpr int32_t kBigMonkeyRow = 20;
constexpr int32_t kBigMonkeyIcon = 7;
constexpr int32_t kFireStart = 957;
constexpr int32_t kFireLoop = 627;
constexpr int32_t kFireEnd = 900;
constexpr int32_t kFireSound = 126;
constexpr double kHpPerStep = 10;
constexpr int32_t kBombBlast = 30;
constexpr int32_t kBombFuse = 10;
constexpr double kAttackUpTime = 4;
constexpr int32_t kBananas = 2;
}  // namespace fire_bomb_monkeys_cpp

namespace fire_bomb_monkeys {
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, const Value& atTime, const Value& attack) {
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    if (sound >= 0) f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, f.Arg(0)[v<"hp">], atTime, attack);
}
template <class F>
void Start(F& f, const Value& skill, const VarName& field = v<"Skill">) {
    f.self[field] = skill;
    skill.Call(v<"Init">, f.self);
}
}  // namespace fire_bomb_monkeys

// --- EnemyFire({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyFireSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubGetDamage">);
    self[v<"Effect">] = noone;
}
// A tenth of the hit points lost, fractions kept.
ZVS_FUNCTION_OF(EnemyFireSkill, AttackCoeff) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    return (stat[v<"MaxHp">].Call(v<"Get">) - stat[v<"Hp">].Call(v<"Get">)) / fire_bomb_monkeys_cpp::kHpPerStep;
}
ZVS_FUNCTION_OF(EnemyFireSkill, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self.Call(v<"AttackCoeff">);
}
// Lit once, at the first hit that gets through, and burning for the rest of the fight.
ZVS_FUNCTION_OF(EnemyFireSkill, GetDamage) {
    using namespace fire_bomb_monkeys_cpp;
    if (self[v<"Effect">] != noone) return;
    self[v<"Effect">] = New(script<"StructEffect">, self[v<"Owner">], kFireStart, kFireSound);
    Value(self[v<"Effect">]).Call(v<"SetLoopEffect">, kFireStart, kFireLoop, kFireEnd);
}
ZVS_FUNCTION_OF(EnemyFireSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, fire_bomb_monkeys_cpp::kFireIcon, Call(script<"get_percent">, self.Call(v<"AttackCoeff">)));
}

ZVS_CONSTRUCTOR(EnemyFire) {
    Inherit(script<"EnemyTemplate">, Value());
    fire_bomb_monkeys::Frame(*this, "Fire", 349, -1, Arg(0)[v<"at_time">], Arg(0)[v<"attack">]);
}
ZVS_METHOD(EnemyFire, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "SpdUp");
    skill[v<"Activate">] = Method(m::EnemyFireSkill::Activate, skill.Object());
    skill[v<"AttackCoeff">] = Method(m::EnemyFireSkill::AttackCoeff, skill.Object());
    skill[v<"Update">] = Method(m::EnemyFireSkill::Update, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyFireSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyFireSkill::GetDrawVar, skill.Object());
    fire_bomb_monkeys::Start(*this, skill);
}
ZVS_METHOD(EnemyFire, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, fire_bomb_monkeys_cpp::kFireIcon, Call(script<"GetTextAbility">, "Fire")));
}

// --- EnemyBomb({hp}) ---

// The fast bomb of the lab with its blast and fuse fixed.
ZVS_CONSTRUCTOR(EnemyBomb) {
    using namespace fire_bomb_monkeys_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    fire_bomb_monkeys::Frame(*this, "Bomb", 568, 205, Value(kit::kNeverAttacks), Value(kBombBlast));
    self[v<"Time">] = kBombFuse;
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::BombBox::Explode, box.Object());
}
ZVS_METHOD(EnemyBomb, FightStart) { Call(script<"BombStartCountdown">, self, "Boom"); }
ZVS_METHOD(EnemyBomb, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, fire_bomb_monkeys_cpp::kCountdownIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}

// --- EnemyBananaMonkey({hp, at_time, attack, attack_up}) ---

ZVS_FUNCTION_OF(EnemyBananaMonkeySkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPreAttack">);
}
// Whoever it aims at now gets a bonus of its own, stacking with the earlier ones.
ZVS_FUNCTION_OF(EnemyBananaMonkeySkill, PreAttack) {
    const Value creator = self[v<"Creator">];
    self[v<"Owner">][v<"Target">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, creator[v<"AttackUp">], creator[v<"TimeBuff">], true);
}
ZVS_FUNCTION_OF(EnemyBananaMonkeySkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, fire_bomb_monkeys_cpp::kMonkeyIcon, self[v<"Creator">][v<"AttackUp">]);
}

ZVS_CONSTRUCTOR(EnemyBananaMonkey) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    fire_bomb_monkeys::Frame(*this, "BananaMonkey", 1182, 77, params[v<"at_time">], params[v<"attack">]);
    self[v<"AttackUp">] = params[v<"attack_up">];
    self[v<"TimeBuff">] = fire_bomb_monkeys_cpp::kAttackUpTime;
}
ZVS_METHOD(EnemyBananaMonkey, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, fire_bomb_monkeys_cpp::kMonkeyIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyBananaMonkey, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyBananaMonkeySkill::Activate, skill.Object());
    skill[v<"PreAttack">] = Method(m::EnemyBananaMonkeySkill::PreAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBananaMonkeySkill::GetDrawVar, skill.Object());
    fire_bomb_monkeys::Start(*this, skill);
}

// --- EnemyBigMonkey({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyBigMonkeySkill, Activate) {
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// Two bananas, one after the other, through the hero's draw; the skill stays (no End).
ZVS_FUNCTION_OF(EnemyBigMonkeySkill, Die) {
    for (int32_t i = 0; i < fire_bomb_monkeys_cpp::kBananas; ++i) {
        const Value card = Call(script<"CreateCard">, Meta[v<"Cards">][v<"NeutralBanana">], Value());
        Fight[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, card);
    }
}
ZVS_FUNCTION_OF(EnemyBigMonkeySkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, fire_bomb_monkeys_cpp::kBigMonkeyIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyBigMonkey) {
    Inherit(script<"EnemyTemplate">, Value());
    fire_bomb_monkeys::Frame(*this, "BigMonkey", 789, 77, Arg(0)[v<"at_time">], Arg(0)[v<"attack">]);
}
ZVS_METHOD(EnemyBigMonkey, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, fire_bomb_monkeys_cpp::kBigMonkeyRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyBigMonkey, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyBigMonkeySkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyBigMonkeySkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBigMonkeySkill::GetDrawVar, skill.Object());
    fire_bomb_monkeys::Start(*this, skill);
}

}  // namespace enemy

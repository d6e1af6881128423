// The town's barricade, which hits back when it is hurt; its sheep, which raises the attack of
// every fighter in the fight while it lives; its bandit, which leaves its attack to its side when
// it dies; the doggo, which calls one bandit eight seconds in; and the shepherd, whose attacks
// bring new sheep instead of damage.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace barricade_sheep_bandits_cpp {
constexpr int32_t kBarricadeIcon = 7;
constexpr int32_t kAttackUpIcon = 3;
constexpr int32_t kBanditIcon = 7;
constexpr int32_t kDoggoRow = 12;
constexpr int32_t kDoggoIcon = 11;
constexpr int32_t kShepHerdRow = 2;
constexpr int32_t kBoxSheep = 7;
constexpr double kCounterPause = 0.1;
constexpr int32_t kUntilFightEnds = 9998;
}  // namespace barricade_sheep_bandits_cpp

namespace barricade_sheep_bandits {
template <class F>
void Frame(F& f, const char* name, const Value& sprite, int32_t sound, const Value& atTime, const Value& attack) {
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, f.Arg(0)[v<"hp">], atTime, attack);
}
template <class F>
Value OneRow(F& f, const Value& sprite, int32_t frame, const Value& text) {
    return kit::Rows(f, kit::Row(f, sprite, frame, text));
}
}  // namespace barricade_sheep_bandits

// --- EnemyBarricade({hp, attack}) ---

ZVS_FUNCTION_OF(EnemyBarricadeSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubTime">, barricade_sheep_bandits_cpp::kCounterPause);
    self.Call(v<"SubDraw">);
}
// At most one counterattack a tenth of a second, on its own target, before the hit lands.
ZVS_FUNCTION_OF(EnemyBarricadeSkill, GetDamage) {
    if (self[v<"Time">] != 0) return;
    self[v<"Time">] = self[v<"SetTime">];
    self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
}
// The timer runs down and waits at 0 for the next hit.
ZVS_FUNCTION_OF(EnemyBarricadeSkill, TimeEnd) {}
ZVS_FUNCTION_OF(EnemyBarricadeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, barricade_sheep_bandits_cpp::kBarricadeIcon, Value(noone));
}

// Its own timer never fills in a fight: it attacks only back.
ZVS_CONSTRUCTOR(EnemyBarricade) {
    Inherit(script<"EnemyTemplate">, Value());
    barricade_sheep_bandits::Frame(*this, "Barricade", Value(257), 28, Value(kit::kNeverAttacks), Arg(0)[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemyBarricade, GetDrawSpells) {
    return barricade_sheep_bandits::OneRow(*this, kit::kBuffIcons, barricade_sheep_bandits_cpp::kBarricadeIcon,
                                           Call(script<"GetTextAbility">, self[v<"Name">]));
}
ZVS_METHOD(EnemyBarricade, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttackWhenTakeDamage");
    skill[v<"Activate">] = Method(m::EnemyBarricadeSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyBarricadeSkill::GetDamage, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyBarricadeSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBarricadeSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemySheep({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemySheepSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// Every fighter of both sides, renewed each frame while it lives.
ZVS_FUNCTION_OF(EnemySheepSkill, Update) {
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; i < fighters.Call(v<"Length">).AsInt32(); ++i)
        fighters.Call(v<"Find">, i)[v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"AttackUp">];
}
ZVS_FUNCTION_OF(EnemySheepSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, barricade_sheep_bandits_cpp::kAttackUpIcon, self[v<"Creator">][v<"AttackUp">]);
}

ZVS_CONSTRUCTOR(EnemySheep) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Sheep";
    const Value draw = self[v<"Draw">];
    // A sprite asset: its run animations are its body, which the drawing takes only so.
    draw[v<"Sprite">] = SpriteAsset(1126);
    draw[v<"SpriteRun">] = draw[v<"Sprite">];
    draw[v<"SpriteRunStop">] = draw[v<"Sprite">];
    draw[v<"SpriteRunStart">] = draw[v<"Sprite">];
    self[v<"SoundAttack">] = 23;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"AttackUp">] = 1;
}
ZVS_METHOD(EnemySheep, GetDrawSpells) {
    return barricade_sheep_bandits::OneRow(*this, kit::kBuffIcons, barricade_sheep_bandits_cpp::kAttackUpIcon,
                                           Call(script<"GetTextAbility">, self[v<"Name">], self[v<"AttackUp">]));
}
ZVS_METHOD(EnemySheep, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemySheepSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemySheepSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemySheepSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyBandit({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyBanditSkill, Activate) {
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// Its attack of this moment, to each of its side (itself still among them) until the fight ends.
ZVS_FUNCTION_OF(EnemyBanditSkill, Die) {
    const Value owner = self[v<"Owner">];
    for (Value fighter : owner.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, owner[v<"Stat">][v<"Attack">].Call(v<"Get">),
                                                  barricade_sheep_bandits_cpp::kUntilFightEnds, true);
}
ZVS_FUNCTION_OF(EnemyBanditSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, barricade_sheep_bandits_cpp::kBanditIcon,
                    self[v<"Owner">][v<"Stat">][v<"Attack">].Call(v<"Get">));
}

ZVS_CONSTRUCTOR(EnemyBandit) {
    Inherit(script<"EnemyTemplate">, Value());
    barricade_sheep_bandits::Frame(*this, "Bandit", Call(fn<"choose">, 1286, 33), 73, Arg(0)[v<"at_time">], Arg(0)[v<"attack">]);
}
ZVS_METHOD(EnemyBandit, GetDrawSpells) {
    return barricade_sheep_bandits::OneRow(*this, kit::kBuffIcons, barricade_sheep_bandits_cpp::kAttackUpIcon,
                                           Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Stat">][v<"Attack">].Call(v<"Get">)));
}
ZVS_METHOD(EnemyBandit, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyBanditSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyBanditSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBanditSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyDoggo({hp, at_time, attack, bandit}) ---

ZVS_FUNCTION_OF(EnemyDoggoSkill, Activate) {
    self[v<"Time">] = self[v<"Creator">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDraw">);
}
// One bandit a fight; a doggo dead before its time calls none (its timer stops with it).
ZVS_FUNCTION_OF(EnemyDoggoSkill, TimeEnd) {
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"EnemyBandit">, self[v<"Creator">][v<"BanditStat">]));
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(EnemyDoggoSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, barricade_sheep_bandits_cpp::kDoggoIcon, Call(script<"get_time">, self[v<"Time">]));
}

// The bandit's struct is kept as given, not copied.
ZVS_CONSTRUCTOR(EnemyDoggo) {
    Inherit(script<"EnemyTemplate">, Value());
    barricade_sheep_bandits::Frame(*this, "Doggo", Value(166), 77, Arg(0)[v<"at_time">], Arg(0)[v<"attack">]);
    self[v<"BanditStat">] = Arg(0)[v<"bandit">];
    self[v<"Time">] = 8;
}
ZVS_METHOD(EnemyDoggo, GetDrawSpells) {
    return barricade_sheep_bandits::OneRow(*this, kit::kBuffIcons, barricade_sheep_bandits_cpp::kDoggoRow,
                                           Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">]));
}
ZVS_METHOD(EnemyDoggo, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyDoggoSkill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyDoggoSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDoggoSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyShepHerd({hp, at_time, sheep}) ---

// Every attack a new sheep, never a blow.
ZVS_FUNCTION_OF(ShepHerdBox, Attack) {
    const Value shepherd = self[v<"Fighter">];
    shepherd[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"EnemySheep">, self[v<"SheepStat">]));
    shepherd[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(ShepHerdBox, Update) {
    self[v<"Index">] = barricade_sheep_bandits_cpp::kBoxSheep;
    self[v<"Number">] = 1;
}

ZVS_CONSTRUCTOR(EnemyShepHerd) {
    Inherit(script<"EnemyTemplate">, Value());
    barricade_sheep_bandits::Frame(*this, "ShepHerd", Value(512), 126, Arg(0)[v<"at_time">], Value(0));
    self[v<"SheepStat">] = Arg(0)[v<"sheep">];
    const Value box = self[v<"AttackBox">];
    box[v<"SheepStat">] = self[v<"SheepStat">];
    box[v<"Attack">] = Method(m::ShepHerdBox::Attack, box.Object());
    box[v<"Update">] = Method(m::ShepHerdBox::Update, box.Object());
}
ZVS_METHOD(EnemyShepHerd, GetDrawSpells) {
    return barricade_sheep_bandits::OneRow(*this, kit::kAbilityIcons, barricade_sheep_bandits_cpp::kShepHerdRow,
                                           Call(script<"GetTextAbility">, self[v<"Name">]));
}

}  // namespace enemy

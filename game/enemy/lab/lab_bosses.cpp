// The lab's bosses: the wall of guns, a stream of weak blows paced by the frame rate; the
// DeathBot9000, which passes every hit it takes on to its own target; the SlimeLag, which splits
// at every hit until its counter is spent; and the Omegamuculous, which hexes the hero into a
// one-hit-point sheep for the fight and gives its health back afterwards.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace lab_bosses_cpp {
constexpr int32_t kWallIcon = 1;
constexpr int32_t kDeathBotIcon = 7;
constexpr int32_t kSlimeIcon = 2;
constexpr int32_t kHexIcon = 16;
constexpr int32_t kSlimeSplits = 6;
constexpr int32_t kSlimeSideCap = 50;
constexpr int32_t kSheepSprite = 1126;
constexpr int32_t kHexAttackTime = 5;
}  // namespace lab_bosses_cpp

// --- EnemyWallOfGuns() ---

// Every frame: two frames' worth of the game's frame rate between blows.
ZVS_FUNCTION_OF(EnemyWallOfGunsSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyWallOfGunsSkill, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">].Call(v<"Set">, Value(2) / Call(fn<"game_get_speed">, 0));
}
ZVS_FUNCTION_OF(EnemyWallOfGunsSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, lab_bosses_cpp::kWallIcon, Call(fn<"game_get_speed">, 0));
}

// Its skill is set going as it is made, not at a fight's start.
ZVS_CONSTRUCTOR(EnemyWallOfGuns) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "WallOfGuns";
    self[v<"Draw">][v<"Sprite">] = 459;
    self[v<"SoundAttack">] = 210;
    kit::Stats(self, 150, Value(1) / Call(fn<"game_get_speed">, 0), 1);
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyWallOfGunsSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyWallOfGunsSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyWallOfGunsSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyWallOfGuns, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, lab_bosses_cpp::kWallIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}

// --- EnemyDeathBot9000() ---

ZVS_FUNCTION_OF(EnemyDeathBot9000Skill, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
// What it is about to lose goes to its target too, naming no attacker: two of them cannot pass a
// hit back and forth.
ZVS_FUNCTION_OF(EnemyDeathBot9000Skill, GetDamage) {
    const Value owner = self[v<"Owner">];
    if (owner[v<"attacker">] == noone) return;
    owner[v<"Target">].Call(v<"GetDamage">, owner[v<"getDamage">]);
}
ZVS_FUNCTION_OF(EnemyDeathBot9000Skill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, lab_bosses_cpp::kDeathBotIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyDeathBot9000) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "DeathBot9000";
    self[v<"Draw">][v<"Sprite">] = 75;
    self[v<"SoundAttack">] = 210;
    kit::Stats(self, 60, 2, 3);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
}
ZVS_METHOD(EnemyDeathBot9000, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, lab_bosses_cpp::kDeathBotIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyDeathBot9000, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyDeathBot9000Skill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyDeathBot9000Skill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDeathBot9000Skill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemySlimeLag({hp}) ---

ZVS_FUNCTION_OF(EnemySlimeLagSkill, Activate) { self.Call(v<"SubGetDamage">); }
// Every hit while splits are left uses one; a new SlimeLag with the health left joins, unless the
// hit kills or the side is crowded.
ZVS_FUNCTION_OF(EnemySlimeLagSkill, GetDamage) {
    const Value slime = self[v<"Creator">];
    if (!(slime[v<"MaxSlime">] > 0)) return;
    slime[v<"MaxSlime">] -= 1;
    const Value owner = self[v<"Owner">];
    const Value left = owner[v<"Stat">][v<"Hp">].Call(v<"Get">) - owner[v<"getDamage">];
    if (!(left > 0)) return;
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) >= lab_bosses_cpp::kSlimeSideCap) return;
    const Value split = New(script<"EnemySlimeLag">, Struct({{v<"hp">, left}}));
    split[v<"MaxSlime">] = slime[v<"MaxSlime">];
    owner[v<"Spell">][v<"Summon">].Call(v<"Play">, split);
}

ZVS_CONSTRUCTOR(EnemySlimeLag) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "SlimeLag";
    self[v<"Draw">][v<"Sprite">] = 680;
    self[v<"SoundAttack">] = 77;
    self[v<"reward">] = 0;
    kit::Stats(self, Arg(0)[v<"hp">], Call(fn<"random_range">, 2, 4), 1);
    self[v<"MaxSlime">] = lab_bosses_cpp::kSlimeSplits;
}
ZVS_METHOD(EnemySlimeLag, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, lab_bosses_cpp::kSlimeIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemySlimeLag, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemySlimeLagSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemySlimeLagSkill::GetDamage, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyOmegamuculous() ---

namespace lab_bosses {
template <class F>
Value DrawKey(F& f, const Value& fighter, const char* field) {
    Value key = f.Call(fn<"array_create">, 0);
    key.Push(fighter[v<"Draw">]);
    key.Push(Value(field));
    return key;
}
}  // namespace lab_bosses

// On the hero for the fight: a sheep of one hit point, attack 1, at least 5 seconds a blow.
ZVS_FUNCTION_OF(EnemyOmegamuculousHex, Activate) {
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubPostUpdate">);
    const Value hero = self[v<"Owner">];
    const Value stat = hero[v<"Stat">];
    self[v<"HpBefore">] = stat[v<"Hp">].Call(v<"Get">);
    self[v<"HpReduce">] = stat[v<"MaxHp">].Call(v<"Get">) - 1;
    const Value changes = Global()[v<"ChangeVar">];
    self[v<"OldSprite">] = changes.Call(v<"Set">, lab_bosses::DrawKey(*this, hero, "Sprite"), lab_bosses_cpp::kSheepSprite);
    self[v<"OldSpriteIdle">] = changes.Call(v<"Set">, lab_bosses::DrawKey(*this, hero, "SpriteIdle"), noone);
}
// Made again every frame, from the stats of that moment (their modifiers reset each update).
ZVS_FUNCTION_OF(EnemyOmegamuculousHex, PostUpdate) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    Value maxHp = stat[v<"MaxHp">];
    Value attack = stat[v<"Attack">];
    Value attackTime = stat[v<"AttackTime">];
    maxHp[v<"Extra">] -= self[v<"HpReduce">];
    attack[v<"Extra">] -= attack.Call(v<"Get">) - 1;
    attackTime[v<"Extra">] += Call(fn<"max">, 0, Value(lab_bosses_cpp::kHexAttackTime) - attackTime.Call(v<"Get">));
}
// The hero leaves the fight as it came: its look, its maximum and its health from before.
ZVS_FUNCTION_OF(EnemyOmegamuculousHex, PostClear) {
    const Value hero = self[v<"Owner">];
    const Value changes = Global()[v<"ChangeVar">];
    changes.Call(v<"Back">, lab_bosses::DrawKey(*this, hero, "Sprite"), self[v<"OldSprite">]);
    changes.Call(v<"Back">, lab_bosses::DrawKey(*this, hero, "SpriteIdle"), self[v<"OldSpriteIdle">]);
    hero[v<"Stat">][v<"MaxHp">][v<"Extra">] += self[v<"HpReduce">];
    hero[v<"Stat">][v<"Hp">].Call(v<"Set">, self[v<"HpBefore">]);
}

ZVS_CONSTRUCTOR(EnemyOmegamuculous) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Omegamuculous";
    self[v<"Draw">][v<"Sprite">] = 232;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 500, 3, 25);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 3);
}
ZVS_METHOD(EnemyOmegamuculous, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, lab_bosses_cpp::kHexIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
// Only a boss present as the fight is about to start hexes the hero.
ZVS_METHOD(EnemyOmegamuculous, PreFightStart) {
    const Value hex = kit::NewSkill(*this, kit::kDebuff);
    hex[v<"Activate">] = Method(m::EnemyOmegamuculousHex::Activate, hex.Object());
    hex[v<"PostUpdate">] = Method(m::EnemyOmegamuculousHex::PostUpdate, hex.Object());
    hex[v<"PostClear">] = Method(m::EnemyOmegamuculousHex::PostClear, hex.Object());
    hex.Call(v<"Init">, self, Fight[v<"Hero">]);
}

}  // namespace enemy

// The graveyard's skeleton, which taunts the hero's side while it lives; its bat, which heals
// itself by its attack after every attack; and its tombstone, which remembers the last enemy to
// die anywhere in the run and brings it back to the fight when it dies itself.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace skeleton_bat_tombstone_cpp {
constexpr int32_t kSkeletonRow = 3;
constexpr int32_t kBatIcon = 11;
constexpr int32_t kTombstoneIcon = 12;
constexpr int32_t kRiseEffect = 306;
constexpr int32_t kRiseSound = 23;
constexpr double kTombstoneAttackTime = 2;
}  // namespace skeleton_bat_tombstone_cpp

// --- EnemySkeleton({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemySkeleton) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Skeleton";
    self[v<"Draw">][v<"Sprite">] = 453;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemySkeleton, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, skeleton_bat_tombstone_cpp::kSkeletonRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
// A skeleton summoned into a running fight taunts at once.
ZVS_METHOD(EnemySkeleton, FightStart) {
    using namespace skeleton_bat_tombstone_cpp;
    Call(script<"AddTaunt">, self);
    New(script<"StructEffect">, self, kRiseEffect, kRiseSound);
}

// --- EnemyBat({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyBatSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
// By its attack as it stands, not by the damage dealt; at full health too.
ZVS_FUNCTION_OF(EnemyBatSkill, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Heal">].Call(v<"Play">, owner[v<"Stat">][v<"Attack">].Call(v<"Get">));
}
ZVS_FUNCTION_OF(EnemyBatSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, skeleton_bat_tombstone_cpp::kBatIcon,
                    self[v<"Owner">][v<"Stat">][v<"Attack">].Call(v<"Get">));
}

ZVS_CONSTRUCTOR(EnemyBat) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Bat";
    self[v<"Draw">][v<"Sprite">] = 69;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}
ZVS_METHOD(EnemyBat, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, skeleton_bat_tombstone_cpp::kBatIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyBat, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttacksLifesteal");
    skill[v<"Activate">] = Method(m::EnemyBatSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyBatSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBatSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyTombstone({hp, attack}) ---

ZVS_FUNCTION_OF(EnemyTombstoneWatch, Activate) { self.Call(v<"SubDeadInBattle">); }
// The latest death of the evil side, tombstones aside, in any fight of the run.
ZVS_FUNCTION_OF(EnemyTombstoneWatch, DeadInBattle) {
    const Value dead = Arg(0);
    const Value tombstone = self[v<"Creator">];
    if (Value(dead[v<"Side">]) == Value("Evil") && Value(dead[v<"Name">]) != Value(tombstone[v<"Name">]))
        tombstone[v<"SummonDead">] = dead;
}

ZVS_FUNCTION_OF(EnemyTombstoneSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// Half its most health, rounded down, and its body back in place; a living one only the latter.
ZVS_FUNCTION_OF(EnemyTombstoneSkill, Die) {
    const Value dead = self[v<"Creator">][v<"SummonDead">];
    if (dead == noone) return;
    const int64_t half = Value(dead[v<"Stat">][v<"MaxHp">].Call(v<"Get">)).AsInt64() / 2;
    dead[v<"Spell">][v<"Rebirth">].Call(v<"Play">, kit::Int64(half));
    dead[v<"Draw">][v<"XOffset">] = 0;
}
ZVS_FUNCTION_OF(EnemyTombstoneSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, skeleton_bat_tombstone_cpp::kTombstoneIcon, Value(noone));
}

// Its watch starts with the level that builds it, fought or not; its attack time is its own.
ZVS_CONSTRUCTOR(EnemyTombstone) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Tombstone";
    self[v<"Draw">][v<"Sprite">] = 805;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], skeleton_bat_tombstone_cpp::kTombstoneAttackTime, params[v<"attack">]);
    const Value watch = New(script<"Buff">);
    self[v<"PassiveBuff">] = watch;
    self[v<"SummonDead">] = noone;
    watch[v<"Activate">] = Method(m::EnemyTombstoneWatch::Activate, watch.Object());
    watch[v<"DeadInBattle">] = Method(m::EnemyTombstoneWatch::DeadInBattle, watch.Object());
    watch.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyTombstone, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, skeleton_bat_tombstone_cpp::kTombstoneIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyTombstone, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyTombstoneSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyTombstoneSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyTombstoneSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

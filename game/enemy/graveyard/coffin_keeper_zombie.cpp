// The graveyard's coffin, which breaks open five seconds into the fight and lets its vampire out;
// the vampire itself; the graveyard keeper, whose death in the first five seconds adds a search
// of the graves after the fight; and the triple zombie, which gets up again after each death with
// a chance that shrinks each time.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace coffin_keeper_zombie_cpp {
constexpr int32_t kTimerIcon = 11;
constexpr int32_t kRow = 12;
constexpr int32_t kZombieIcon = 12;
constexpr double kWindow = 5;
constexpr int32_t kNeutralStage = 1;
constexpr double kChanceKept = 0.8;
constexpr double kRollTolerance = -0.00001;
}  // namespace coffin_keeper_zombie_cpp

namespace coffin_keeper_zombie {
template <class F>
Value TimerIcon(F& f) {
    return kit::Row(f, kit::kAbilityIcons, coffin_keeper_zombie_cpp::kTimerIcon, f.Call(script<"get_time">, f.self[v<"Time">]));
}
// A draw below the chance, by the scripts' own tolerant comparison.
template <class F>
bool Roll(F& f, const Value& chance) {
    return Value(f.Call(fn<"random">, 1)) - chance < Value(coffin_keeper_zombie_cpp::kRollTolerance);
}
}  // namespace coffin_keeper_zombie

// --- EnemyCoffin({hp, at_time, attack, vampire}) ---

ZVS_FUNCTION_OF(EnemyCoffinSkill, Activate) {
    self[v<"Time">] = self[v<"Creator">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDraw">);
}
// Once: the coffin dies with no killer and its vampire takes its place on its side.
ZVS_FUNCTION_OF(EnemyCoffinSkill, TimeEnd) {
    self[v<"Time">] = -1;
    const Value coffin = self[v<"Owner">];
    coffin.Call(v<"Died">);
    coffin[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"EnemyVampire">, self[v<"Creator">][v<"VampireStat">]));
}
ZVS_FUNCTION_OF(EnemyCoffinSkill, GetDrawVar) { return coffin_keeper_zombie::TimerIcon(*this); }

ZVS_CONSTRUCTOR(EnemyCoffin) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Coffin", 1188, 77);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1, 0);
    self[v<"VampireStat">] = Arg(0)[v<"vampire">];
    self[v<"Time">] = coffin_keeper_zombie_cpp::kWindow;
}
ZVS_METHOD(EnemyCoffin, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, coffin_keeper_zombie_cpp::kRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}
ZVS_METHOD(EnemyCoffin, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyCoffinSkill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyCoffinSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyCoffinSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyVampire({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemyVampire) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Vampire", 1271, 28);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}

// --- EnemyGraveyardKeeper({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyGraveyardKeeperSkill, Activate) {
    self[v<"Time">] = self[v<"Creator">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// Killed within its window: a neutral stage with the grave search comes right after this one.
ZVS_FUNCTION_OF(EnemyGraveyardKeeperSkill, Die) {
    const Value level = LevelControl[v<"Level">];
    const Value at = Value(level[v<"Stage">]) + 1;
    const int32_t floor = Value(level[v<"Floor">]).AsInt32();
    Value layout = level[v<"StageTypes">];
    Value row = layout[floor];
    Call(fn<"array_insert">, row, at, coffin_keeper_zombie_cpp::kNeutralStage);
    layout[floor] = row;
    level[v<"StageTypes">] = layout;
    const Value stage = Struct({});
    stage[v<"Neutral">] = Value(LevelControl[v<"EventFactory">][v<"GravediggerSearch">])[0];
    stage[v<"Type">] = kit::Int64(coffin_keeper_zombie_cpp::kNeutralStage);
    Value(level[v<"Events">]).Call(v<"Insert">, at, stage);
}
ZVS_FUNCTION_OF(EnemyGraveyardKeeperSkill, GetDrawVar) { return coffin_keeper_zombie::TimerIcon(*this); }

ZVS_CONSTRUCTOR(EnemyGraveyardKeeper) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "GraveyardKeeper", 1069, 77);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0, 1);
    self[v<"Time">] = coffin_keeper_zombie_cpp::kWindow;
}
ZVS_METHOD(EnemyGraveyardKeeper, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, coffin_keeper_zombie_cpp::kRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Time">])));
}
ZVS_METHOD(EnemyGraveyardKeeper, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyGraveyardKeeperSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyGraveyardKeeperSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyGraveyardKeeperSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyTripleZombie({hp, at_time, attack, hp_reborn}) ---

// Armed by a first roll against the zombie's own chance; unarmed, it hears nothing and shows
// nothing.
ZVS_FUNCTION_OF(EnemyTripleZombieSkill, Activate) {
    const Value zombie = self[v<"Creator">];
    self[v<"Chance">] = zombie[v<"Chance">];
    self[v<"HpReborn">] = zombie[v<"HpReborn">];
    if (!coffin_keeper_zombie::Roll(*this, self[v<"Chance">])) return;
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// Up again at once, still in the fight; the next return is rolled now at four fifths the chance.
ZVS_FUNCTION_OF(EnemyTripleZombieSkill, Die) {
    self[v<"Owner">][v<"Spell">][v<"Rebirth">].Call(v<"Play">, self[v<"HpReborn">]);
    self[v<"Chance">] = Value(self[v<"Chance">]) * coffin_keeper_zombie_cpp::kChanceKept;
    if (!coffin_keeper_zombie::Roll(*this, self[v<"Chance">])) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(EnemyTripleZombieSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, coffin_keeper_zombie_cpp::kZombieIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyTripleZombie) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "TripleZombie", 254, 77);
    self[v<"Chance">] = 1.0;
    self[v<"HpReborn">] = Arg(0)[v<"hp_reborn">];
}
ZVS_METHOD(EnemyTripleZombie, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, coffin_keeper_zombie_cpp::kRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyTripleZombie, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "Resurect");
    skill[v<"Activate">] = Method(m::EnemyTripleZombieSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyTripleZombieSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyTripleZombieSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

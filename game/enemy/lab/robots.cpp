// The lab's robots: the turret, a plain attacker; the chainsaw, which copies its target's attack
// every frame and so hits as hard as its victim; the rocket, whose every attack exhausts a random
// card of the hand and throws it away.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace robots_cpp {
constexpr int32_t kSound = 77;
constexpr int32_t kChainsawIcon = 5;
constexpr int32_t kRocketIcon = 8;
}  // namespace robots_cpp

ZVS_CONSTRUCTOR(EnemyRobboTurret) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "RobboTurret", 794, robots_cpp::kSound);
}

// --- EnemyRobboChainsaw({hp, at_time}) ---

ZVS_FUNCTION_OF(EnemyRobboChainsawSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostUpdate">);
}
// Its target's attack with all of that moment's modifiers, and its spread.
ZVS_FUNCTION_OF(EnemyRobboChainsawSkill, PostUpdate) {
    self[v<"Target">] = self[v<"Owner">][v<"Target">];
    const Value theirs = self[v<"Target">][v<"Stat">][v<"Attack">];
    const Value mine = self[v<"Owner">][v<"Stat">][v<"Attack">];
    mine.Call(v<"Set">, theirs.Call(v<"Get">));
    mine.Call(v<"SetRange">, theirs.Call(v<"GetRangeMin">), theirs.Call(v<"GetRangeMax">));
}
ZVS_FUNCTION_OF(EnemyRobboChainsawSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, robots_cpp::kChainsawIcon,
                    self[v<"Owner">][v<"Target">][v<"Stat">][v<"Attack">].Call(v<"Get">));
}

// Its 5 lasts only until the fight starts copying.
ZVS_CONSTRUCTOR(EnemyRobboChainsaw) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "RobboChainsaw", 1092, robots_cpp::kSound, Value(5));
}
ZVS_METHOD(EnemyRobboChainsaw, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, robots_cpp::kChainsawIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyRobboChainsaw, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyRobboChainsawSkill::Activate, skill.Object());
    skill[v<"PostUpdate">] = Method(m::EnemyRobboChainsawSkill::PostUpdate, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyRobboChainsawSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyRobboRocket({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyRobboRocketSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
// Exhausted for the run by the robot's own spell (its own exhaust listeners hear it), then thrown
// away.
ZVS_FUNCTION_OF(EnemyRobboRocketSkill, PostAttack) {
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) <= 0) return;
    const Value card = cards.Call(v<"FindRandom">);
    self[v<"Owner">][v<"Spell">][v<"Exhaust">].Call(v<"Play">, card);
    oHand[v<"Selector">].Call(v<"Discard">, card);
}
ZVS_FUNCTION_OF(EnemyRobboRocketSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, robots_cpp::kRocketIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyRobboRocket) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "RobboRocket", 451, robots_cpp::kSound);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
}
ZVS_METHOD(EnemyRobboRocket, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, robots_cpp::kRocketIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyRobboRocket, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyRobboRocketSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyRobboRocketSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyRobboRocketSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

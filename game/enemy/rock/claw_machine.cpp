// The claw machine of the neutral event: an ordinary attacker that, after each of its attacks, may
// grab a mutated dog, parrot or snake and drop it into the fight, their numbers drawn anew each
// time and grown with its summon level.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace claw_machine_cpp {
constexpr int32_t kIcon = 2;
}  // namespace claw_machine_cpp

// The summon level is the one the skill read at the fight's start.
ZVS_FUNCTION_OF(ClawMachineSkill, Activate) {
    self[v<"Lvl">] = self[v<"Creator">][v<"SummonLvl">];
    self.Call(v<"SubPostAttack">);
}
// Every number is drawn in the table's order, all three animals made, one kept.
ZVS_FUNCTION_OF(ClawMachineSkill, PostAttack) {
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"ChanceToSummon">]).AsBool()) return;
    const Value lvl = self[v<"Lvl">];
    const Value dogHp = Call(fn<"irandom_range">, 8, 12) * lvl;
    const Value dog = Struct({{v<"hp">, dogHp}, {v<"at_time">, Value(1) / Call(fn<"max">, lvl, 1)}, {v<"attack">, 1}});
    const Value parrotHp = Call(fn<"irandom_range">, 10, 15) * lvl;
    const Value parrotTime = Call(fn<"random_range">, 2, 3);
    const Value parrotAttack = Call(fn<"irandom_range">, 2, 4) * lvl;
    const Value parrot = Struct({{v<"hp">, parrotHp}, {v<"at_time">, parrotTime}, {v<"attack">, parrotAttack}, {v<"chance">, lvl * 0.25}});
    const Value snakeHp = Call(fn<"irandom_range">, 10, 15) * lvl;
    const Value snakeTime = Call(fn<"random_range">, 1.5, 2.5);
    const Value snakeAttack = Call(fn<"irandom_range">, 2, 4) * lvl;
    const Value snake = Struct({{v<"hp">, snakeHp}, {v<"at_time">, snakeTime}, {v<"attack">, snakeAttack}, {v<"dodge">, 0.5}});
    const Value global = Global();
    const Value first = NewFrom(Value(global[v<"EnemyMutatedDog">]), dog);
    const Value second = NewFrom(Value(global[v<"EnemyMutatedParrot">]), parrot);
    const Value third = NewFrom(Value(global[v<"EnemyMutatedSnake">]), snake);
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, Call(fn<"choose">, first, second, third));
}

// EnemyClawMachine({hp, at_time, attack, chance, lvl})
ZVS_CONSTRUCTOR(EnemyClawMachine) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "ClawMachine";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sEnemyClawMachine");
    self[v<"SoundAttack">] = Call(fn<"asset_get_index">, "sndClawMachineAttack");
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"ChanceToSummon">] = params[v<"chance">];
    self[v<"SummonLvl">] = params[v<"lvl">];
}
ZVS_METHOD(EnemyClawMachine, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::ClawMachineSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::ClawMachineSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyClawMachine, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, claw_machine_cpp::kIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">],
                                          Call(script<"get_percent">, self[v<"ChanceToSummon">]))));
}
ZVS_METHOD(EnemyClawMachine, TextStats) { return self[v<"Spell">][v<"Mark">].Call(v<"Text">); }

}  // namespace enemy

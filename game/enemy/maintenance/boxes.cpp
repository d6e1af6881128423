// The common box, whose death deals the hero a card, and the mutated capsule, which on its death
// lets out two mutated animals grown to its level.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace boxes_cpp {
constexpr int32_t kCardRow = 19;
constexpr int32_t kCapsuleRow = 2;
constexpr int32_t kReleased = 2;
}  // namespace boxes_cpp

// --- EnemyCommonBox({hp, at_time, attack}) ---

// A debuff, so effects that look for harm on the box find it.
ZVS_FUNCTION_OF(EnemyCommonBoxSkill, Activate) { self.Call(v<"SubDie">); }
ZVS_FUNCTION_OF(EnemyCommonBoxSkill, Die) { Fight[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">); }

ZVS_CONSTRUCTOR(EnemyCommonBox) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "CommonBox", 682, 210, false);
    const Value attack = self[v<"Stat">][v<"Attack">];
    attack.Call(v<"SetRange">, attack.Call(v<"Get">));
}
ZVS_METHOD(EnemyCommonBox, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, boxes_cpp::kCardRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyCommonBox, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff);
    skill[v<"Activate">] = Method(m::EnemyCommonBoxSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyCommonBoxSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyMutatedCapsule({hp, at_time, attack, lvl}) ---

// The level is read once, when the skill is built.
ZVS_FUNCTION_OF(EnemyMutatedCapsuleSkill, Activate) {
    self[v<"Lvl">] = self[v<"Creator">][v<"SummonLvl">];
    self.Call(v<"SubDie">);
}
// Two independent picks among a dog, a parrot and a snake, drawn in that order each time; the two
// not picked never join.
ZVS_FUNCTION_OF(EnemyMutatedCapsuleSkill, Die) {
    const Value lvl = self[v<"Lvl">];
    for (int32_t i = 0; i < boxes_cpp::kReleased; ++i) {
        const Value dogHp = Call(fn<"irandom_range">, 8, 12) * lvl;
        const Value parrotHp = Call(fn<"irandom_range">, 10, 15) * lvl;
        const Value parrotTime = Call(fn<"random_range">, 2, 3);
        const Value parrotAttack = Call(fn<"irandom_range">, 2, 4) * lvl;
        const Value snakeHp = Call(fn<"irandom_range">, 10, 15) * lvl;
        const Value snakeTime = Call(fn<"random_range">, 1.5, 2.5);
        const Value snakeAttack = Call(fn<"irandom_range">, 2, 4) * lvl;
        const Value dog = New(script<"EnemyMutatedDog">,
                              Struct({{v<"hp">, dogHp}, {v<"at_time">, Value(1) / Call(fn<"max">, lvl, 1)}, {v<"attack">, 1}}));
        const Value parrot = New(script<"EnemyMutatedParrot">, Struct({{v<"hp">, parrotHp},
                                                                       {v<"at_time">, parrotTime},
                                                                       {v<"attack">, parrotAttack},
                                                                       {v<"chance">, lvl * 0.25}}));
        const Value snake = New(script<"EnemyMutatedSnake">,
                                Struct({{v<"hp">, snakeHp}, {v<"at_time">, snakeTime}, {v<"attack">, snakeAttack}, {v<"dodge">, 0.5}}));
        self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, Call(fn<"choose">, dog, parrot, snake));
    }
}

ZVS_CONSTRUCTOR(EnemyMutatedCapsule) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "MutatedCapsule", 1282, 77);
    self[v<"SummonLvl">] = Arg(0)[v<"lvl">];
}
ZVS_METHOD(EnemyMutatedCapsule, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, boxes_cpp::kCapsuleRow, Call(script<"GetTextAbility">, "Capsule")));
}
ZVS_METHOD(EnemyMutatedCapsule, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyMutatedCapsuleSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyMutatedCapsuleSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

// The sewers' rat teacher, a plain fighter, and the turtle's four forms: each of the first three
// brings the next, made from the same struct, onto its side when it dies.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_FUNCTION_OF(EnemyTurtleSkill, Activate) { self.Call(v<"SubDie">); }

namespace teacher_and_turtles {
template <class F>
void Turtle(F& f, int32_t sprite) {
    kit::Frame(f, "Turtle", sprite, 28);
    f.self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    f.self[v<"TurtleStat">] = f.Arg(0);
}
// The death skill of a form, bringing the next one.
template <class F>
void NextForm(F& f, const ScriptName& die) {
    const Value skill = kit::NewSkill(f, kit::kBenefit);
    skill[v<"Activate">] = f.Method(m::EnemyTurtleSkill::Activate, skill.Object());
    skill[v<"Die">] = f.Method(die, skill.Object());
    f.self[v<"Skill">] = skill;
    skill.Call(v<"Init">, f.self);
}
}  // namespace teacher_and_turtles

// --- EnemySplinter({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemySplinter) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "RatTeacher", 293, 28);
}

// --- EnemyTurtle1..4({hp, at_time, attack}) ---

// The next form at full health from the first form's struct, summoned onto the dying one's side.
#define SEWERS_TURTLE_NEXT(Next)                                                                      \
    ZVS_FUNCTION_OF(EnemyTurtleSkill, Summon##Next) {                                                \
        const Value next = New(script<#Next>, self[v<"Creator">][v<"TurtleStat">]);                  \
        self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, next);                             \
    }
SEWERS_TURTLE_NEXT(EnemyTurtle2)
SEWERS_TURTLE_NEXT(EnemyTurtle3)
SEWERS_TURTLE_NEXT(EnemyTurtle4)
#undef SEWERS_TURTLE_NEXT

ZVS_CONSTRUCTOR(EnemyTurtle1) {
    Inherit(script<"EnemyTemplate">, Value());
    teacher_and_turtles::Turtle(*this, 1269);
}
ZVS_METHOD(EnemyTurtle1, FightStart) { teacher_and_turtles::NextForm(*this, m::EnemyTurtleSkill::SummonEnemyTurtle2); }

ZVS_CONSTRUCTOR(EnemyTurtle2) {
    Inherit(script<"EnemyTemplate">, Value());
    teacher_and_turtles::Turtle(*this, 398);
}
ZVS_METHOD(EnemyTurtle2, FightStart) { teacher_and_turtles::NextForm(*this, m::EnemyTurtleSkill::SummonEnemyTurtle3); }

ZVS_CONSTRUCTOR(EnemyTurtle3) {
    Inherit(script<"EnemyTemplate">, Value());
    teacher_and_turtles::Turtle(*this, 961);
}
ZVS_METHOD(EnemyTurtle3, FightStart) { teacher_and_turtles::NextForm(*this, m::EnemyTurtleSkill::SummonEnemyTurtle4); }

// The last form: no skill.
ZVS_CONSTRUCTOR(EnemyTurtle4) {
    Inherit(script<"EnemyTemplate">, Value());
    teacher_and_turtles::Turtle(*this, 13);
}

}  // namespace enemy

// The four darknesses: the first scrambles its side's order while the player points at it, the
// second draws the player's whole side onto itself after each attack, the third slows its target
// for the rest of the fight with every card played, the fourth attacks faster while the hero aims
// at it and does not outlive its side.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace darkness_cpp {
constexpr int32_t kDarkIcon = 0;
constexpr int32_t kDieAloneRow = 7;
constexpr int32_t kDarkSound = 28;
constexpr int32_t kCallSprite = 306;
constexpr int32_t kCallSound = 23;
constexpr double kSlow = 0.25;
constexpr int32_t kUntilFightEnds = 9998;
}  // namespace darkness_cpp

namespace darkness {
template <class F>
Value DarkRow(F& f, const Value& text) {
    return cage::Ability(f, kit::kBuffIcons, darkness_cpp::kDarkIcon, text);
}
}  // namespace darkness

ZVS_FUNCTION_OF(EnemyDarknessSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, darkness_cpp::kDarkIcon); }

// --- EnemyDarkness1({hp, at_time, attack}) ---

// The default Die ends the skill, so a dead darkness no longer shuffles.
ZVS_FUNCTION_OF(EnemyDarkness1Skill, Activate) {
    self.Call(v<"SubTimelessUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(EnemyDarkness1Skill, TimelessUpdate) {
    const Value owner = self[v<"Owner">];
    if (Value(Fight[v<"TargetSelector">][v<"Pointed">]) != owner) return;
    owner.Call(v<"GetBuddies">).Call(v<"Shuffle">);
    Call(script<"UpdateFighterPosition">);
}

ZVS_CONSTRUCTOR(EnemyDarkness1) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "Darkness1", 911, darkness_cpp::kDarkSound);
}
ZVS_METHOD(EnemyDarkness1, GetDrawSpells) {
    return kit::Rows(*this, darkness::DarkRow(*this, Call(script<"GetTextAbility">, self[v<"Name">])));
}
// Built while the fight prepares: the pointer can find it before the fighting begins.
ZVS_METHOD(EnemyDarkness1, PreFightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyDarkness1Skill::Activate, skill.Object());
    skill[v<"TimelessUpdate">] = Method(m::EnemyDarkness1Skill::TimelessUpdate, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDarknessSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyDarkness2({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyDarkness2Skill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyDarkness2Skill, PostAttack) {
    const Value owner = self[v<"Owner">];
    for (Value fighter : owner.Call(v<"GetEnemies">).Call(v<"GetArray">).Elements()) fighter[v<"Target">] = owner;
    New(script<"StructEffect">, owner, darkness_cpp::kCallSprite, darkness_cpp::kCallSound);
}

ZVS_CONSTRUCTOR(EnemyDarkness2) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "Darkness2", 1175, darkness_cpp::kDarkSound);
}
ZVS_METHOD(EnemyDarkness2, GetDrawSpells) {
    return kit::Rows(*this, darkness::DarkRow(*this, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyDarkness2, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, "TargetHim");
    skill[v<"Activate">] = Method(m::EnemyDarkness2Skill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyDarkness2Skill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDarknessSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyDarkness3({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyDarkness3Skill, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// Each card adds a slow of its own that outlasts the darkness; before its first aim there is no
// one to slow.
ZVS_FUNCTION_OF(EnemyDarkness3Skill, CardPlay) {
    const Value owner = self[v<"Owner">];
    const Value target = owner[v<"Target">];
    if (target == noone || target.IsUndefined()) return;
    owner[v<"Spell">][v<"AttackSpeedDown">].Call(v<"Play">, target, self[v<"Creator">][v<"Reduce">], darkness_cpp::kUntilFightEnds, true);
}

ZVS_CONSTRUCTOR(EnemyDarkness3) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "Darkness3", 1294, darkness_cpp::kDarkSound);
    self[v<"Reduce">] = darkness_cpp::kSlow;
}
ZVS_METHOD(EnemyDarkness3, GetDrawSpells) {
    return kit::Rows(*this, darkness::DarkRow(*this, Call(script<"GetTextAbility">, "Darkness3_", Call(script<"get_percent">, self[v<"Reduce">]))));
}
ZVS_METHOD(EnemyDarkness3, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, "PlayCardSpdDown");
    skill[v<"Activate">] = Method(m::EnemyDarkness3Skill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::EnemyDarkness3Skill::CardPlay, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDarknessSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyDarkness4({hp, at_time, attack, spd_up}) ---

ZVS_FUNCTION_OF(EnemyDarkness4Skill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
// The modifier is renewed every frame, so the bonus holds exactly while the hero aims here.
ZVS_FUNCTION_OF(EnemyDarkness4Skill, Update) {
    const Value owner = self[v<"Owner">];
    if (Value(Fight[v<"Hero">][v<"Target">]) != owner) return;
    owner[v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"Creator">][v<"AttackSpeedUp">];
}
ZVS_FUNCTION_OF(EnemyDarkness4Alone, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(EnemyDarkness4Alone, Update) {
    const Value owner = self[v<"Owner">];
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) <= 1) owner.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(EnemyDarkness4) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "Darkness4", 878, 77);
    self[v<"AttackSpeedUp">] = Arg(0)[v<"spd_up">];
}
ZVS_METHOD(EnemyDarkness4, GetDrawSpells) {
    return kit::Rows(*this,
                     darkness::DarkRow(*this, Call(script<"GetTextAbility">, self[v<"Name">], Call(script<"get_percent">, self[v<"AttackSpeedUp">]))),
                     cage::Ability(*this, kit::kAbilityIcons, darkness_cpp::kDieAloneRow, Call(script<"GetTextAbility">, "DieAlone")));
}
ZVS_METHOD(EnemyDarkness4, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyDarkness4Skill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyDarkness4Skill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDarknessSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    const Value alone = kit::NewSkill(*this);
    alone[v<"Activate">] = Method(m::EnemyDarkness4Alone::Activate, alone.Object());
    alone[v<"Update">] = Method(m::EnemyDarkness4Alone::Update, alone.Object());
    self[v<"Skill2">] = alone;
    alone.Call(v<"Init">, self);
}

}  // namespace enemy

// Four bosses of the meat pit that turn a fight event against the hero: the accurate one marks
// whatever it hits, the one-damage one takes 1 from every hit, the card-copy one plays every card
// the hero plays twice more as its own, and the clone one summons a copy of itself on every card.
#include "game/enemy/meatpit/boss_frame.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace card_bosses_cpp {
constexpr int32_t kAccurateIcon = 33;
constexpr int32_t kOneDamageIcon = 5;
constexpr int32_t kCardIcon = 19;
constexpr int32_t kCloneIcon = 33;
// No clone once the boss's side holds this many.
constexpr int32_t kCloneCap = 32;
constexpr int32_t kReplays = 2;
}  // namespace card_bosses_cpp

namespace card_bosses {
// The family's constructor frame for a boss of {hp, at_time, attack}.
template <class F>
void Frame(F& f, const char* name, int32_t sprite) {
    f.self[v<"Type">] = "Boss";
    kit::Frame(f, name, sprite, 28);
}
}  // namespace card_bosses

// --- ZadedOdavidAccurate({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(ZadedOdavidAccurateSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
ZVS_FUNCTION_OF(ZadedOdavidAccurateSkill, PostAttack) { self[v<"Owner">][v<"Spell">][v<"Accurate">].Call(v<"Play">, Arg(0), 1); }
ZVS_FUNCTION_OF(ZadedOdavidAccurateSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, card_bosses_cpp::kAccurateIcon, Value(noone));
}

ZVS_CONSTRUCTOR(ZadedOdavidAccurate) {
    Inherit(script<"EnemyTemplate">, Value());
    card_bosses::Frame(*this, "ZevivuAccurate", 684);
}
ZVS_METHOD(ZadedOdavidAccurate, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, card_bosses_cpp::kAccurateIcon); }
ZVS_METHOD(ZadedOdavidAccurate, TextStats) { return self[v<"Spell">][v<"Accurate">].Call(v<"Text">); }
ZVS_METHOD(ZadedOdavidAccurate, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttacksApplyAccurate");
    skill[v<"Activate">] = Method(m::ZadedOdavidAccurateSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::ZadedOdavidAccurateSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ZadedOdavidAccurateSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    Call(script<"ZevivuMakeDeathExit">, self);
    boss_frame::SayUntilCompleted(*this, {"Zevivu_MP_Boss2_1", "Zevivu_MP_Boss2_2", "Zevivu_MP_Boss2_3"});
}

// --- ZadedOdavidGetOneDamage({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(ZadedOdavidGetOneDamageSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPreGetDamage">);
}
// Before dodge, block and armour act: whatever the hit, it counts 1.
ZVS_FUNCTION_OF(ZadedOdavidGetOneDamageSkill, PreGetDamage) { self[v<"Owner">][v<"getDamage">] = 1; }
ZVS_FUNCTION_OF(ZadedOdavidGetOneDamageSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, card_bosses_cpp::kOneDamageIcon, Value(noone));
}

ZVS_CONSTRUCTOR(ZadedOdavidGetOneDamage) {
    Inherit(script<"EnemyTemplate">, Value());
    card_bosses::Frame(*this, "ZevivuGetOneDamage", 1226);
}
ZVS_METHOD(ZadedOdavidGetOneDamage, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, card_bosses_cpp::kOneDamageIcon); }
ZVS_METHOD(ZadedOdavidGetOneDamage, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "GetOneDamage");
    skill[v<"Activate">] = Method(m::ZadedOdavidGetOneDamageSkill::Activate, skill.Object());
    skill[v<"PreGetDamage">] = Method(m::ZadedOdavidGetOneDamageSkill::PreGetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ZadedOdavidGetOneDamageSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    Call(script<"ZevivuMakeDeathExit">, self);
    boss_frame::SayUntilCompleted(*this, {"Zevivu_MP_Boss3_1", "Zevivu_MP_Boss3_2", "Zevivu_MP_Boss3_3"});
}

// --- ZadedOdavidCopyCardEffect({hp, at_time, attack}) ---

// Its death ends the skill (the base Die), before the death buff takes the boss out.
ZVS_FUNCTION_OF(ZadedOdavidCopyCardEffectSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDie">);
}
// Twice more, as the boss's card: its own steps only, none of the hand's pipeline.
ZVS_FUNCTION_OF(ZadedOdavidCopyCardEffectSkill, CardPlay) {
    const Value card = Arg(0);
    const Value hero = card[v<"Hero">];
    card[v<"Hero">] = self[v<"Owner">];
    for (int32_t i = 0; i < card_bosses_cpp::kReplays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    card[v<"Hero">] = hero;
}
ZVS_FUNCTION_OF(ZadedOdavidCopyCardEffectSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, card_bosses_cpp::kCardIcon, Value(noone));
}

ZVS_CONSTRUCTOR(ZadedOdavidCopyCardEffect) {
    Inherit(script<"EnemyTemplate">, Value());
    card_bosses::Frame(*this, "CopyCardEffect", 197);
}
ZVS_METHOD(ZadedOdavidCopyCardEffect, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, card_bosses_cpp::kCardIcon); }
ZVS_METHOD(ZadedOdavidCopyCardEffect, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "CopyCardEffect");
    skill[v<"Activate">] = Method(m::ZadedOdavidCopyCardEffectSkill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::ZadedOdavidCopyCardEffectSkill::CardPlay, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ZadedOdavidCopyCardEffectSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    Call(script<"ZevivuMakeDeathExit">, self);
    boss_frame::SayUntilCompleted(*this, {"Zevivu_MP_Boss4_1", "Zevivu_MP_Boss4_2", "Zevivu_MP_Boss4_3"});
}

// --- ZadedOdavidClone({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(ZadedOdavidCloneSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDie">);
}
// A full clone of the boss as it is now (its health left, not its maximum), through the summon.
ZVS_FUNCTION_OF(ZadedOdavidCloneSkill, CardPlay) {
    const Value boss = self[v<"Owner">];
    if (boss.Call(v<"GetBuddies">).Call(v<"Length">) >= card_bosses_cpp::kCloneCap) return;
    const Value stat = boss[v<"Stat">];
    const Value params = Struct({{v<"hp">, stat[v<"Hp">].Call(v<"Get">)},
                                 {v<"at_time">, stat[v<"AttackTime">].Call(v<"Get">)},
                                 {v<"attack">, stat[v<"Attack">].Call(v<"Get">)}});
    boss[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"ZadedOdavidClone">, params));
}
ZVS_FUNCTION_OF(ZadedOdavidCloneSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, card_bosses_cpp::kCloneIcon, Value(noone));
}

ZVS_CONSTRUCTOR(ZadedOdavidClone) {
    Inherit(script<"EnemyTemplate">, Value());
    card_bosses::Frame(*this, "ZevivuClone", 49);
}
ZVS_METHOD(ZadedOdavidClone, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, card_bosses_cpp::kCardIcon); }
ZVS_METHOD(ZadedOdavidClone, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "CardPlayClone");
    skill[v<"Activate">] = Method(m::ZadedOdavidCloneSkill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::ZadedOdavidCloneSkill::CardPlay, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ZadedOdavidCloneSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy

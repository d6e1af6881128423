// What the summoned mobs share: the numbers every mob sets in the same order, the appearance
// effect and taunt of the mobs that stand guard, the buff that ends a mob with the fight, the
// check that ends a machine once nothing of another maker stands on its side, and the icons.
#pragma once

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace summon {
// The shared skills' handlers (summon_skills.cpp).
ZVS_DECLARE_METHOD(SummonDeadBuff, Activate);
ZVS_DECLARE_METHOD(SummonDeadBuff, FightEnd);
ZVS_DECLARE_METHOD(SummonDieAlone, Activate);
ZVS_DECLARE_METHOD(SummonDieAlone, Update);
}  // namespace summon

namespace summon::kit {

using spell::kit::Int64;
using spell::kit::kBenefit;
using spell::kit::kBuffIcons;
using spell::kit::kNoFigure;

// Seconds between attacks of a mob that in effect never attacks on its timer.
inline constexpr int32_t kNeverAttacks = 9999;
// A buff's time that lasts until the fight ends.
inline constexpr int32_t kUntilFightEnd = 9998;
// The ability icon sheet (skill icons of the mobs' own buffs).
inline constexpr int32_t kAbilityIcons = 1093;
inline constexpr int32_t kRattleFrame = 7;
// The appearance of a mob that stands guard, and the blast of the bombs.
inline constexpr int32_t kAppearSprite = 306;
inline constexpr int32_t kAppearSound = 23;
inline constexpr int32_t kBlastSprite = 286;
inline constexpr int32_t kBlastSound = 205;

// Name, body sprite and attack sound.
inline void Look(zvs::Obj mob, const char* name, int32_t sprite, int32_t sound) {
    mob[zvs::v<"Name">] = name;
    mob[zvs::v<"Draw">][zvs::v<"Sprite">] = sprite;
    mob[zvs::v<"SoundAttack">] = sound;
}

// Hit points (and their maximum), seconds between attacks, attack.
inline void Stats(zvs::Obj mob, const zvs::Value& hp, const zvs::Value& attackTime, const zvs::Value& attack) {
    const zvs::Value stat = mob[zvs::v<"Stat">];
    stat[zvs::v<"Hp">].Call(zvs::v<"Init">, hp);
    stat[zvs::v<"AttackTime">].Call(zvs::v<"Set">, attackTime);
    stat[zvs::v<"Attack">].Call(zvs::v<"Set">, attack);
}

// [sprite, frame, value]: a buff's icon.
template <class F>
zvs::Value Icon(F& f, int32_t sprite, int32_t frame, const zvs::Value& value) {
    return spell::kit::Icon(f.Call(zvs::fn<"array_create">, 0), frame, value, sprite);
}

// The effect a mob makes when it takes its place.
template <class F>
void Appear(F& f, zvs::Obj mob) {
    f.New(zvs::script<"StructEffect">, zvs::Value(mob), kAppearSprite, kAppearSound);
}

// A new buff kept in the mob's member.
template <zvs::detail::NameText Member, class F>
zvs::Value NewSkill(F& f, zvs::Obj mob) {
    zvs::Value skill = f.New(zvs::script<"Buff">);
    mob[zvs::v<Member>] = skill;
    return skill;
}

// DeadBuff: the mob dies when the fight ends.
template <class F>
void ArmDeadBuff(F& f, zvs::Obj mob) {
    zvs::Value dead = NewSkill<"DeadBuff">(f, mob);
    dead[zvs::v<"Activate">] = f.Method(m::SummonDeadBuff::Activate, dead.Object());
    dead[zvs::v<"FightEnd">] = f.Method(m::SummonDeadBuff::FightEnd, dead.Object());
    dead.Call(zvs::v<"Init">, zvs::Value(mob));
}

// SkillDieAlone: the mob dies at the first update that finds no fighter of another maker on its
// side.
template <class F>
void ArmDieAlone(F& f, zvs::Obj mob) {
    zvs::Value alone = NewSkill<"SkillDieAlone">(f, mob);
    alone[zvs::v<"Activate">] = f.Method(m::SummonDieAlone::Activate, alone.Object());
    alone[zvs::v<"Update">] = f.Method(m::SummonDieAlone::Update, alone.Object());
    alone.Call(zvs::v<"Init">, zvs::Value(mob));
}

// A guard's FightStart: it draws the other side's attacks, and shows it has come.
template <class F>
void Guard(F& f, zvs::Obj mob) {
    f.Call(zvs::script<"AddTaunt">, zvs::Value(mob));
    Appear(f, mob);
}

}  // namespace summon::kit

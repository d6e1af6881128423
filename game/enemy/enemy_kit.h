// What every enemy family shares: the icon sheets of its ability rows and skill icons, the attack
// time of an enemy that never attacks on its own, the three stats set in the order every enemy
// sets them, the constructor frame most enemies share, and the display rows.
#pragma once

#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy::kit {

using spell::kit::Int64;
// A skill's Type: cards that steal benefits or cleanse harm choose by it.
using spell::kit::kBenefit;
using spell::kit::kDebuff;

// The ability icon sheet, and the default buff icon sheet.
inline constexpr int32_t kAbilityIcons = 1093;
using spell::kit::kBuffIcons;
// Seconds between attacks of an enemy that does not attack on its own timer.
inline constexpr int32_t kNeverAttacks = 9999;

// Hit points (and their maximum), seconds between attacks, damage of one attack.
inline void Stats(zvs::Obj enemy, const zvs::Value& hp, const zvs::Value& attackTime, const zvs::Value& attack) {
    const zvs::Value stat = enemy[zvs::v<"Stat">];
    stat[zvs::v<"Hp">].Call(zvs::v<"Init">, hp);
    stat[zvs::v<"AttackTime">].Call(zvs::v<"Set">, attackTime);
    stat[zvs::v<"Attack">].Call(zvs::v<"Set">, attack);
}

// How most enemies are set up in their constructor: the name, the sprite and the attack sound,
// then the three stats: the hit points and attack time of the parameter struct {hp, at_time, ...}
// and the attack given.
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, const zvs::Value& attack) {
    const zvs::Value params = f.Arg(0);
    f.self[zvs::v<"Name">] = name;
    f.self[zvs::v<"Draw">][zvs::v<"Sprite">] = sprite;
    f.self[zvs::v<"SoundAttack">] = sound;
    Stats(f.self, params[zvs::v<"hp">], params[zvs::v<"at_time">], attack);
}
// The same with the attack of the struct too: {hp, at_time, attack}.
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound) {
    Frame(f, name, sprite, sound, f.Arg(0)[zvs::v<"attack">]);
}

// [icon sprite, icon frame, text]: one row of the information panels, or a skill's icon with the
// value drawn on it (false or noone for none).
template <class F>
zvs::Value Row(F& f, const zvs::Value& sprite, const zvs::Value& frame, const zvs::Value& third) {
    zvs::Value row = f.Call(zvs::fn<"array_create">, 0);
    row.Push(sprite);
    row.Push(frame);
    row.Push(third);
    return row;
}

// A skill for one fight, not yet set going: its Type, and its Name (the tooltip's key) when it
// has one.
template <class F>
zvs::Value NewSkill(F& f, int64_t type = 0, const zvs::Value& name = zvs::Value()) {
    zvs::Value skill = f.New(zvs::script<"Buff">);
    if (type != 0) skill[zvs::v<"Type">] = Int64(type);
    if (!name.IsUndefined()) skill[zvs::v<"Name">] = name;
    return skill;
}

// The ability rows of the information panels, in display order.
template <class F, class... R>
zvs::Value Rows(F& f, const R&... rows) {
    zvs::Value all = f.Call(zvs::fn<"array_create">, 0);
    (all.Push(rows), ...);
    return all;
}

// The panel of an enemy with one ability: the icon and the ability's text, the enemy's name its key.
template <class F>
zvs::Value OneRow(F& f, const zvs::Value& sprite, int32_t frame) {
    return Rows(f, Row(f, sprite, frame, f.Call(zvs::script<"GetTextAbility">, f.self[zvs::v<"Name">])));
}

}  // namespace enemy::kit

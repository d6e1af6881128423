// The spells that act on their owner alone: self-harm through the owner's own damage routine,
// a pet's level up and down, and gold earned. None of them tells the owner's buffs of itself.
#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace owner_spells {
// Frames of the card stat icons.
constexpr int64_t kSelfHurtIcon = 24;
constexpr int64_t kLvlUpIcon = 21;
constexpr int64_t kLvlDownIcon = 22;
constexpr int32_t kLvlUpSprite = 739;
constexpr int32_t kLvlUpSound = 126;
constexpr int32_t kLvlDownSprite = 528;
constexpr int32_t kLvlDownSound = 23;

Value OneUnlessGiven(const Value& amount) { return amount.IsUndefined() ? Value(1) : amount; }
}  // namespace owner_spells

ZVS_CONSTRUCTOR(SpellSelfHurt) { self[v<"Fighter">] = Arg(0); }

// Play(damage): the owner hurts itself: dodge, block, armour, its damage triggers and death act
// as on any damage.
ZVS_METHOD(SpellSelfHurt, Play) {
    const Value fighter = self[v<"Fighter">];
    fighter.Call(v<"GetDamage">, Arg(0), fighter);
}

// GetDrawVar(damage): the damage as the owner's vulnerability makes it, unrounded.
ZVS_METHOD(SpellSelfHurt, GetDrawVar) {
    const Value vulnerability = self[v<"Fighter">][v<"Stat">][v<"Vulnerability">].Call(v<"Get">);
    return kit::Face(Call(fn<"array_create">, 0), owner_spells::kSelfHurtIcon, vulnerability * Arg(0));
}

ZVS_CONSTRUCTOR(SpellLvlUp) { self[v<"Fighter">] = Arg(0); }

// Play(amount = 1): the level rises by the amount scaled through the level stat (items make a
// pet's gains larger through its ExtraAdd).
ZVS_METHOD(SpellLvlUp, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value lvl = fighter[v<"Stat">][v<"Lvl">];
    lvl.Call(v<"Add">, lvl.Call(v<"ColculateAdd">, owner_spells::OneUnlessGiven(Arg(0))));
    New(script<"StructEffect">, fighter, owner_spells::kLvlUpSprite, owner_spells::kLvlUpSound);
}

ZVS_METHOD(SpellLvlUp, GetDrawVar) {
    const Value lvl = self[v<"Fighter">][v<"Stat">][v<"Lvl">];
    return kit::Face(Call(fn<"array_create">, 0), owner_spells::kLvlUpIcon, lvl.Call(v<"ColculateAdd">, owner_spells::OneUnlessGiven(Arg(0))));
}

ZVS_CONSTRUCTOR(SpellLvlDown) { self[v<"Fighter">] = Arg(0); }

// Play(amount = 1): the level falls by the amount itself (not scaled), never below 0; nothing
// at all happens while the hero carries "CantReducePetLvl".
ZVS_METHOD(SpellLvlDown, Play) {
    if (Fight[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "CantReducePetLvl") != noone) return Value();
    const Value fighter = self[v<"Fighter">];
    fighter[v<"Stat">][v<"Lvl">].Call(v<"Reduce">, owner_spells::OneUnlessGiven(Arg(0)));
    New(script<"StructEffect">, fighter, owner_spells::kLvlDownSprite, owner_spells::kLvlDownSound);
    return Value();
}

// GetDrawVar(amount = 1): shown scaled, as a gain is; the two agree while the level stat has no
// modifiers.
ZVS_METHOD(SpellLvlDown, GetDrawVar) {
    const Value lvl = self[v<"Fighter">][v<"Stat">][v<"Lvl">];
    return kit::Face(Call(fn<"array_create">, 0), owner_spells::kLvlDownIcon, lvl.Call(v<"ColculateAdd">, owner_spells::OneUnlessGiven(Arg(0))));
}

ZVS_CONSTRUCTOR(SpellEarn) { self[v<"Fighter">] = Arg(0); }

// Play(amount): the run's gold grows by the amount times the owner's gold-earning stat; a
// fraction of gold is kept.
ZVS_METHOD(SpellEarn, Play) {
    Global()[v<"Gold">] += Arg(0) * self[v<"Fighter">][v<"Stat">][v<"GoldEarn">].Call(v<"Get">);
}

}  // namespace spell

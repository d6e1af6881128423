// What the card families share: the targeting codes, the icons of the card face that no spell
// gives, the card-face pair added after a spell's, and the hand watch of the cards that act
// from the hand (curses).
#pragma once

#include <initializer_list>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card::kit {

using spell::kit::Int64;
using spell::kit::kNoFigure;

// How a card picks its target (Targeting); left unset it aims at the hero's target.
inline constexpr int64_t kTargetHero = 0;
inline constexpr int64_t kTargetHeroTarget = 1;
inline constexpr int64_t kTargetEnemies = 2;

// Buff kinds by Type.
inline constexpr int64_t kBenefit = spell::kit::kBenefit;
inline constexpr int64_t kDebuff = spell::kit::kDebuff;

// Icons of the card-face sheet that the cards give themselves.
inline constexpr int64_t kDrawIcon = 9;
inline constexpr int64_t kArmorTrickHint = 10;
inline constexpr int64_t kMarkCheckHint = 13;
inline constexpr int64_t kSelfDamageIcon = 24;

// A buff's fight-long time: subscribed to the fight's end, on no countdown.
inline constexpr int32_t kUntilFightEnd = 9998;

// face + [icon, number]: the pair appended to a face already made (a spell's GetDrawVar).
inline zvs::Value Then(zvs::Value face, int64_t icon, const zvs::Value& number = zvs::Value(kNoFigure)) {
    return spell::kit::Face(std::move(face), icon, number);
}

// Whether the card is one of the hand's cards (a merged copy is not: its card object is not
// on the list).
inline bool InHand(const zvs::Value& card) {
    return objects::oHand.Call(zvs::v<"GetCards">).Call(zvs::v<"Find">, card) != zvs::Value(-1);
}

// What every curse's buff does on each update of its owner, first: one more acting curse on the
// owner's Curse stat (a per-frame count).
inline void CountCurse(zvs::Obj buff) {
    zvs::Value curse = buff[zvs::v<"Owner">][zvs::v<"Stat">][zvs::v<"Curse">];
    curse[zvs::v<"Extra">] += 1;
}
// And last, the hand watch: once its card has left the hand, the curse ends (it acts once more
// in the update that finds it gone).
inline void WatchHand(zvs::Obj buff) {
    if (!InHand(buff[zvs::v<"Creator">])) buff.Call(zvs::v<"End">);
}

// A card text's numbers, [a, b, ...], in a fresh array made on the caller's frame.
inline zvs::Value Numbers(zvs::ScriptFrame& f, std::initializer_list<zvs::Value> numbers) {
    zvs::Value out = f.Call(zvs::fn<"array_create">, 0);
    for (const zvs::Value& n : numbers) out.Push(n);
    return out;
}

}  // namespace card::kit

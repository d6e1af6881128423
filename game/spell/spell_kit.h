// What the spell families share: argument defaults, the 64-bit whole numbers the card faces and
// buff kinds are, and the two arrays a spell and its buffs draw from (a card face's [frame,
// number] and a buff icon's [sprite, frame, number]).
#pragma once

#include "runner/script/game_api/game_api.h"

namespace spell::kit {

// The sheet of buff icons over a fighter.
inline constexpr int32_t kBuffIcons = 728;
// Buff kinds by Type: cards that count or cleanse debuffs look for 2.
inline constexpr int64_t kBenefit = 1;
inline constexpr int64_t kDebuff = 2;
// A number drawn as no figure.
inline constexpr int32_t kNoFigure = -4;

inline zvs::Value Int64(int64_t n) {
    zvs::Value whole;
    whole.Raw().InitInt64(n);
    return whole;
}

// An argument left out (or passed undefined) takes the default.
inline zvs::Value Or(const zvs::Value& given, const zvs::Value& fallback) { return given.IsUndefined() ? fallback : given; }

// A flag that may be left out: only true draws.
inline bool IsTrue(const zvs::Value& flag) { return !flag.IsUndefined() && flag.AsBool(); }

// The card-face pair into the fresh array the caller made: [frame, number].
inline zvs::Value Face(zvs::Value array, int64_t frame, const zvs::Value& number) {
    array.Push(Int64(frame));
    array.Push(number);
    return array;
}
// The same pair with a single charge shown as the icon alone.
inline zvs::Value FaceOne(zvs::Value array, int64_t frame, const zvs::Value& number) {
    return Face(array, frame, number == zvs::Value(1) ? zvs::Value(kNoFigure) : number);
}

// A buff icon into the fresh array the caller made: [sprite, frame, number].
inline zvs::Value Icon(zvs::Value array, const zvs::Value& frame, const zvs::Value& number, int32_t sprite = kBuffIcons) {
    array.Push(sprite);
    array.Push(frame);
    array.Push(number);
    return array;
}

}  // namespace spell::kit

// What the pet cards share: whether the card's pet is a pet, and its level, read afresh on every
// call so that a card in the hand shows and plays its pet's level of the moment.
#pragma once

#include <cmath>

#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card::pet_kit {

// The value kinds of the card face that no spell gives.
inline constexpr int64_t kDamageIcon = 2;
inline constexpr int64_t kAttackUpIcon = 3;
inline constexpr int64_t kAttackDownIcon = 4;
inline constexpr int64_t kSelfDamageIcon = 24;

inline bool HasPet(zvs::Obj card) { return zvs::Value(card[zvs::v<"Pet">]).IsInstanceof(zvs::script<"StructPet">); }

inline double Level(zvs::Obj card) {
    return zvs::Value(card[zvs::v<"Pet">][zvs::v<"Stat">][zvs::v<"Lvl">].Call(zvs::v<"Get">)).AsReal();
}

// floor(level x factor + offset), a whole number.
inline zvs::Value Amount(zvs::Obj card, double factor, double offset = 0) {
    return spell::kit::Int64(static_cast<int64_t>(std::floor(Level(card) * factor + offset)));
}

}  // namespace card::pet_kit

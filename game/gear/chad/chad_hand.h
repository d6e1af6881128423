// The chad gear's upgrade of a hand card: one copy of the card at an index leaves the hand and a
// card of the next rarity from the run's pool takes that index.
#pragma once

#include "runner/script/game_api/game_api.h"

namespace gear::chad {

// `pool` is the run's item pool (StaffControl); the hand must hold a card at `index`.
void UpgradeHandCard(const zvs::Value& pool, const zvs::Value& index);

}  // namespace gear::chad

// The "IncreaseArmorUp" buff two engineer items make on their wearer: every armour gain larger by
// its Value while it lives, drawn among the wearer's buffs with that value.
#pragma once

#include "runner/script/game_api/game_api.h"

namespace gear::engineer {

// A new bonus buff whose Activate (bound by the caller) subscribes it and sets its Value.
zvs::Value ArmourBonusBuff(zvs::ScriptFrame& f);

}  // namespace gear::engineer

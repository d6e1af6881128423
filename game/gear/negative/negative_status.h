// What the negative-status gear shares: the test of a negative status, and a spell cast by the
// wearer on every fighter of the fight.
#pragma once

#include "runner/script/game_api/game_api.h"

namespace gear::negative {

// A buff is a negative status by its Type alone.
inline bool IsNegative(const zvs::Value& buff) { return buff[zvs::v<"Type">] == 2; }

// `spell` of the wearer on every fighter of the fight (both sides, the wearer too, in list order;
// pets are elsewhere) with `amount`.
void CastOnEveryone(const zvs::Value& wearer, const zvs::VarName& spell, const zvs::Value& amount);

}  // namespace gear::negative

// StructPotion: an artifact the player buys for one run, at a level chosen before the run. Its
// texts are game texts, one a level, so no number is filled in and none drawn on its icon; every
// potion reads its level when a handler runs.
#include "runner/script/game_api/game_api.h"

namespace potion {

using namespace zvs;

ZVS_CONSTRUCTOR(StructPotion) {
    Inherit(script<"StructArtifact">);
    self[v<"TextFunc">] = Method(script<"GetTextGame">, Obj());
    self[v<"Lvl">] = 0;
}

}  // namespace potion

// The mage hero's artifact stock, top-level code run once at start-up: its seven artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactMageStock) {
    Obj global = Global();
    global[v<"ArtifactCastForCard">] = Method(script<"ArtifactCastForCard">, Obj());
    global[v<"ArtifactMeteorPlayLeftCard">] = Method(script<"ArtifactMeteorPlayLeftCard">, Obj());
    global[v<"ArtifactIncreaseTargetCastPassiveAdd">] = Method(script<"ArtifactIncreaseTargetCastPassiveAdd">, Obj());
    global[v<"ArtifactMeteorDamageUp">] = Method(script<"ArtifactMeteorDamageUp">, Obj());
    global[v<"ArtifactIncreaseCastMeteorOneTarget">] = Method(script<"ArtifactIncreaseCastMeteorOneTarget">, Obj());
    global[v<"ArtifactMeteorAttackAdd">] = Method(script<"ArtifactMeteorAttackAdd">, Obj());
    global[v<"ArtifactNothingToCard">] = Method(script<"ArtifactNothingToCard">, Obj());
}

}  // namespace artifact

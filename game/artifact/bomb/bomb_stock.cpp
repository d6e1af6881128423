// The bomb hero's artifact stock, top-level code run once at start-up: its three artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactBomb) {
    Obj global = Global();
    global[v<"ArtifactGetDamageSummonBomb">] = Method(script<"ArtifactGetDamageSummonBomb">, Obj());
    global[v<"ArtifactAddSplashCard">] = Method(script<"ArtifactAddSplashCard">, Obj());
    global[v<"ArtifactAttackDealPercentDamage">] = Method(script<"ArtifactAttackDealPercentDamage">, Obj());
}

}  // namespace artifact

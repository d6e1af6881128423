// The engineer hero's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactEngineer) {
    Obj global = Global();
    global[v<"ArtifactRally">] = Method(script<"ArtifactRally">, Obj());
    global[v<"ArtifactEnemiesGetBombDeathrattle">] = Method(script<"ArtifactEnemiesGetBombDeathrattle">, Obj());
    global[v<"ArtifactKillApplyAccurate">] = Method(script<"ArtifactKillApplyAccurate">, Obj());
    global[v<"ArtifactRallyUp">] = Method(script<"ArtifactRallyUp">, Obj());
    global[v<"ArtifactIncreaseArmorUpForBlock">] = Method(script<"ArtifactIncreaseArmorUpForBlock">, Obj());
    global[v<"ArtifactDoubleDamageDeleteFirstArt">] = Method(script<"ArtifactDoubleDamageDeleteFirstArt">, Obj());
}

}  // namespace artifact

// The dodge hero's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactDodgeStock) {
    Obj global = Global();
    global[v<"ArtifactDodgeByCard">] = Method(script<"ArtifactDodgeByCard">, Obj());
    global[v<"ArtifactCritByCard">] = Method(script<"ArtifactCritByCard">, Obj());
    global[v<"ArtifactAttackUpForDodgeProc">] = Method(script<"ArtifactAttackUpForDodgeProc">, Obj());
    global[v<"ArtifactBerserkWhenDodging">] = Method(script<"ArtifactBerserkWhenDodging">, Obj());
    global[v<"ArtifactIncreaseDodge">] = Method(script<"ArtifactIncreaseDodge">, Obj());
    global[v<"ArtifactIncreasePoison">] = Method(script<"ArtifactIncreasePoison">, Obj());
}

}  // namespace artifact

// The negative hero's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactNegative) {
    Obj global = Global();
    global[v<"ArtifactBlockForDebuff">] = Method(script<"ArtifactBlockForDebuff">, Obj());
    global[v<"ArtifactSpdUpForDebuff">] = Method(script<"ArtifactSpdUpForDebuff">, Obj());
    global[v<"ArtifactAttackApplyRandomDebuff">] = Method(script<"ArtifactAttackApplyRandomDebuff">, Obj());
    global[v<"ArtifactReflectDebuff">] = Method(script<"ArtifactReflectDebuff">, Obj());
    global[v<"ArtifactBlockAttackAdd">] = Method(script<"ArtifactBlockAttackAdd">, Obj());
    global[v<"ArtifactIncreaseBlock">] = Method(script<"ArtifactIncreaseBlock">, Obj());
}

}  // namespace artifact

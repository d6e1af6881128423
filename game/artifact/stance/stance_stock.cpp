// The stance hero's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactStance) {
    Obj global = Global();
    global[v<"ArtifactStances">] = Method(script<"ArtifactStances">, Obj());
    global[v<"ArtifactAttackAndDodgeForAttackStance">] = Method(script<"ArtifactAttackAndDodgeForAttackStance">, Obj());
    global[v<"ArtifactBuffCoolStance">] = Method(script<"ArtifactBuffCoolStance">, Obj());
    global[v<"ArtifactBuffParry">] = Method(script<"ArtifactBuffParry">, Obj());
    global[v<"ArtifactBuffDefense">] = Method(script<"ArtifactBuffDefense">, Obj());
    global[v<"ArtifactSpdUpForChangeStance">] = Method(script<"ArtifactSpdUpForChangeStance">, Obj());
}

}  // namespace artifact

// The knight's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactKnightStock) {
    Obj global = Global();
    global[v<"ArtifactHpRegen">] = Method(script<"ArtifactHpRegen">, Obj());
    global[v<"ArtifactCritChance">] = Method(script<"ArtifactCritChance">, Obj());
    global[v<"ArtifactBlockMark">] = Method(script<"ArtifactBlockMark">, Obj());
    global[v<"ArtifactExtraMark">] = Method(script<"ArtifactExtraMark">, Obj());
    global[v<"ArtifactIncreaseArmor">] = Method(script<"ArtifactIncreaseArmor">, Obj());
    global[v<"ArtifactSaveArmor">] = Method(script<"ArtifactSaveArmor">, Obj());
}

}  // namespace artifact

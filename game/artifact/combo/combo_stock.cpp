// The combo hero's artifact stock, top-level code run once at start-up: its ten artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactChadStock) {
    Obj global = Global();
    global[v<"ArtifactBlockByDifferentTypeCard">] = Method(script<"ArtifactBlockByDifferentTypeCard">, Obj());
    global[v<"ArtifactCardsUniversal">] = Method(script<"ArtifactCardsUniversal">, Obj());
    global[v<"ArtifactDoubleAttackAndVulnerability">] = Method(script<"ArtifactDoubleAttackAndVulnerability">, Obj());
    global[v<"ArtifactBlockDraw">] = Method(script<"ArtifactBlockDraw">, Obj());
    global[v<"ArtifactChanceGetSteroids">] = Method(script<"ArtifactChanceGetSteroids">, Obj());
    global[v<"ArtifactNegativeImmunity">] = Method(script<"ArtifactNegativeImmunity">, Obj());
    global[v<"ArtifactComboGiveCrit">] = Method(script<"ArtifactComboGiveCrit">, Obj());
    global[v<"ArtifactBlockCombo">] = Method(script<"ArtifactBlockCombo">, Obj());
    global[v<"ArtifactBerserk">] = Method(script<"ArtifactBerserk">, Obj());
    global[v<"ArtifactGiveSteroids">] = Method(script<"ArtifactGiveSteroids">, Obj());
}

}  // namespace artifact

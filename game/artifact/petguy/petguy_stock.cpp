// The pet hero's artifact stock, top-level code run once at start-up: its nine artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactPetguyStock) {
    Obj global = Global();
    global[v<"ArtifactPetSweety">] = Method(script<"ArtifactPetSweety">, Obj());
    global[v<"ArtifactPetAttackSpeedUp">] = Method(script<"ArtifactPetAttackSpeedUp">, Obj());
    global[v<"ArtifactPetEthereal">] = Method(script<"ArtifactPetEthereal">, Obj());
    global[v<"ArtifactPetMark">] = Method(script<"ArtifactPetMark">, Obj());
    global[v<"ArtifactIncreaseLvlUp">] = Method(script<"ArtifactIncreaseLvlUp">, Obj());
    global[v<"ArtifactDeactivatePetsBuffHero">] = Method(script<"ArtifactDeactivatePetsBuffHero">, Obj());
    global[v<"ArtifactAttackByPetSpell">] = Method(script<"ArtifactAttackByPetSpell">, Obj());
    global[v<"ArtifactLvlUpForPoison">] = Method(script<"ArtifactLvlUpForPoison">, Obj());
    global[v<"ArtifactPetDodge">] = Method(script<"ArtifactPetDodge">, Obj());
}

}  // namespace artifact

// The exhaust hero's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactExhaustStock) {
    Obj global = Global();
    global[v<"ArtifactAttackByExhaust">] = Method(script<"ArtifactAttackByExhaust">, Obj());
    global[v<"ArtifactUnexhaustGiveCardForSec">] = Method(script<"ArtifactUnexhaustGiveCardForSec">, Obj());
    global[v<"ArtifactReflectBash">] = Method(script<"ArtifactReflectBash">, Obj());
    global[v<"ArtifactGiveAttackForExhausted">] = Method(script<"ArtifactGiveAttackForExhausted">, Obj());
    global[v<"ArtifactDoubleExhaust">] = Method(script<"ArtifactDoubleExhaust">, Obj());
    global[v<"ArtifactStunByExhaust">] = Method(script<"ArtifactStunByExhaust">, Obj());
}

}  // namespace artifact

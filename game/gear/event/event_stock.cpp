// The stock of weapons that events hand out, top-level code run once at start-up: the three
// constructors reachable by their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearEventStock) {
    Obj global = Global();
    global[v<"GearWeaponShowel">] = Method(script<"GearWeaponShowel">, Obj());
    global[v<"GearWeaponNinjaTurtle">] = Method(script<"GearWeaponNinjaTurtle">, Obj());
    global[v<"GearWeaponExcalibur">] = Method(script<"GearWeaponExcalibur">, Obj());
}

}  // namespace gear

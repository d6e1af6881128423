// The pet hero's gear stock, top-level code run once at start-up: the nine constructors reachable by
// their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearPetguyStock) {
    Obj global = Global();
    global[v<"GearWeaponPetSpell">] = Method(script<"GearWeaponPetSpell">, Obj());
    global[v<"GearWeaponPlayCardSpellPoison">] = Method(script<"GearWeaponPlayCardSpellPoison">, Obj());
    global[v<"GearWeaponAddPetCard">] = Method(script<"GearWeaponAddPetCard">, Obj());
    global[v<"GearHeadLvlUp">] = Method(script<"GearHeadLvlUp">, Obj());
    global[v<"GearHeadArmorForPetCards">] = Method(script<"GearHeadArmorForPetCards">, Obj());
    global[v<"GearHeadCardsHaveRerollChance">] = Method(script<"GearHeadCardsHaveRerollChance">, Obj());
    global[v<"GearBootsPoisonFaster">] = Method(script<"GearBootsPoisonFaster">, Obj());
    global[v<"GearBootsSpeedUpIfNotPlayPetCard">] = Method(script<"GearBootsSpeedUpIfNotPlayPetCard">, Obj());
    global[v<"GearBootsBlockPetLvlUp">] = Method(script<"GearBootsBlockPetLvlUp">, Obj());
}

}  // namespace gear

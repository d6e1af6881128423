// The pet card stock's top-level code, run once at start-up: its sixteen pet card constructors
// reachable by their own names from the global struct, in the catalogue's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(PetCardStock) {
    Obj global = Global();
    global[v<"PetCardBite">] = Method(script<"PetCardBite">, Obj());
    global[v<"PetCardLvlUp">] = Method(script<"PetCardLvlUp">, Obj());
    global[v<"PetCardLvlDown">] = Method(script<"PetCardLvlDown">, Obj());
    global[v<"PetCardAttack">] = Method(script<"PetCardAttack">, Obj());
    global[v<"PetCardDodge">] = Method(script<"PetCardDodge">, Obj());
    global[v<"PetCardAttackUp">] = Method(script<"PetCardAttackUp">, Obj());
    global[v<"PetCardAttackSpeedUp">] = Method(script<"PetCardAttackSpeedUp">, Obj());
    global[v<"PetCardPetLvlUp">] = Method(script<"PetCardPetLvlUp">, Obj());
    global[v<"PetCardMark">] = Method(script<"PetCardMark">, Obj());
    global[v<"PetCardDrawEthereal">] = Method(script<"PetCardDrawEthereal">, Obj());
    global[v<"PetCardArmor">] = Method(script<"PetCardArmor">, Obj());
    global[v<"PetCardDamageUp">] = Method(script<"PetCardDamageUp">, Obj());
    global[v<"PetCardDamageDown">] = Method(script<"PetCardDamageDown">, Obj());
    global[v<"PetCardPlayCard">] = Method(script<"PetCardPlayCard">, Obj());
    global[v<"PetCardCrit">] = Method(script<"PetCardCrit">, Obj());
    global[v<"PetCardBullet">] = Method(script<"PetCardBullet">, Obj());
}

}  // namespace card

// The pet hero's card stock, top-level code run once at start-up: its twenty-five card constructors
// reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Runs once and fills the global struct with one method value per card, so that code holding only
// a card's name can look up its constructor there. No card is built here: the constructors'
// bodies, with their Inherit calls and numbers, run only when a card is made. The entries don't
// read one another, and each key has to match the script named beside it, or a lookup would yield
// a different card.
ZVS_GLOBAL_SCRIPT(CardPetGuyStock) {
    Obj global = Global();
    // The empty Obj ties the constructor to no instance, unlike the buff handlers, which are bound
    // to their buff.
    global[v<"CardPetGuyBaseAttack">] = Method(script<"CardPetGuyBaseAttack">, Obj());
    global[v<"CardPetGuyBaseArmor">] = Method(script<"CardPetGuyBaseArmor">, Obj());
    global[v<"CardPetGuyBasePoison">] = Method(script<"CardPetGuyBasePoison">, Obj());
    global[v<"CardPetGuyArmor">] = Method(script<"CardPetGuyArmor">, Obj());
    global[v<"CardPetGuyAttackUp">] = Method(script<"CardPetGuyAttackUp">, Obj());
    global[v<"CardPetGuyAttackSpeed">] = Method(script<"CardPetGuyAttackSpeed">, Obj());
    global[v<"CardPoisonArmor">] = Method(script<"CardPoisonArmor">, Obj());
    // Key and script share the spelling without "k", so a rename must change both together with
    // the constructor.
    global[v<"CardPetGuyAttacDouble">] = Method(script<"CardPetGuyAttacDouble">, Obj());
    global[v<"CardPoisonRerollPetCards">] = Method(script<"CardPoisonRerollPetCards">, Obj());
    global[v<"CardAddPetCard">] = Method(script<"CardAddPetCard">, Obj());
    global[v<"CardArmorRerollPetCards">] = Method(script<"CardArmorRerollPetCards">, Obj());
    global[v<"CardAttackUpForCardPlay">] = Method(script<"CardAttackUpForCardPlay">, Obj());
    global[v<"CardBlockApplyPoison">] = Method(script<"CardBlockApplyPoison">, Obj());
    global[v<"CardArmorForPetCard">] = Method(script<"CardArmorForPetCard">, Obj());
    // With a raise of 10, a pet noted at 3 and standing at 20 when the fight ends is set to 10;
    // one standing at 8 returns to 3.
    global[v<"CardPetLvlUpForBattle">] = Method(script<"CardPetLvlUpForBattle">, Obj());
    global[v<"CardPoisonForPetCard">] = Method(script<"CardPoisonForPetCard">, Obj());
    global[v<"CardReducePetLvlDraw">] = Method(script<"CardReducePetLvlDraw">, Obj());
    global[v<"CardAttackSpeedForCardPlay">] = Method(script<"CardAttackSpeedForCardPlay">, Obj());
    global[v<"CardArmorForPoison">] = Method(script<"CardArmorForPoison">, Obj());
    global[v<"CardPetsSpell">] = Method(script<"CardPetsSpell">, Obj());
    global[v<"CardDoublePetCard">] = Method(script<"CardDoublePetCard">, Obj());
    global[v<"CardPoisonForPetLvl">] = Method(script<"CardPoisonForPetLvl">, Obj());
    global[v<"CardCantReducePetLvl">] = Method(script<"CardCantReducePetLvl">, Obj());
    global[v<"CardAddPetUnique">] = Method(script<"CardAddPetUnique">, Obj());
    // Unlike CardPetLvlUpForBattle, this card notes no earlier levels and takes nothing back at
    // the fight's end.
    global[v<"CardAllPetLvlUp">] = Method(script<"CardAllPetLvlUp">, Obj());
}

}  // namespace card

// The stance hero's card stock, top-level code run once at start-up: its twenty-seven card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Only method values are stored here and no constructor is called, so card fields such as the
// Count of 2 in CardDrawStanceCards are set when a card is built, not at start-up.
ZVS_GLOBAL_SCRIPT(CardStance) {
    Obj global = Global();
    // The name stands twice on each line, as field key and as script, and both must agree, or a
    // lookup by name yields another card's constructor. The empty Obj() ties it to no instance,
    // unlike the buff callbacks, which are bound to their buff.
    global[v<"CardStanceBaseAttack">] = Method(script<"CardStanceBaseAttack">, Obj());
    global[v<"CardBaseParry">] = Method(script<"CardBaseParry">, Obj());
    global[v<"CardStanceAttackSpeed">] = Method(script<"CardStanceAttackSpeed">, Obj());
    // A separate key from CardBaseParry; assigning one key twice would keep only the later
    // constructor.
    global[v<"CardParry">] = Method(script<"CardParry">, Obj());
    global[v<"CardAttackStanceAttackUp">] = Method(script<"CardAttackStanceAttackUp">, Obj());
    global[v<"CardDefenseStanceHeal">] = Method(script<"CardDefenseStanceHeal">, Obj());
    global[v<"CardAttackDoubleIfAttackStance">] = Method(script<"CardAttackDoubleIfAttackStance">, Obj());
    global[v<"CardAttackUpAndParry">] = Method(script<"CardAttackUpAndParry">, Obj());
    global[v<"CardRandomStance">] = Method(script<"CardRandomStance">, Obj());
    global[v<"CardExitStanceDraw">] = Method(script<"CardExitStanceDraw">, Obj());
    global[v<"CardCoolioStanceTimeAdd">] = Method(script<"CardCoolioStanceTimeAdd">, Obj());
    global[v<"CardAttackStanceMultyUse">] = Method(script<"CardAttackStanceMultyUse">, Obj());
    global[v<"CardDefenseStanceMultyUse">] = Method(script<"CardDefenseStanceMultyUse">, Obj());
    global[v<"CardAttackForStanceChange">] = Method(script<"CardAttackForStanceChange">, Obj());
    global[v<"CardParryMoreIfDefenseStance">] = Method(script<"CardParryMoreIfDefenseStance">, Obj());
    global[v<"CardAttacksGetParry">] = Method(script<"CardAttacksGetParry">, Obj());
    global[v<"CardParryForStanceChange">] = Method(script<"CardParryForStanceChange">, Obj());
    global[v<"CardDrawStanceCards">] = Method(script<"CardDrawStanceCards">, Obj());
    global[v<"CardAttackStanceAndParry">] = Method(script<"CardAttackStanceAndParry">, Obj());
    global[v<"CardDefenseStanceAndAttack">] = Method(script<"CardDefenseStanceAndAttack">, Obj());
    // Scales purely with the stance count: 4 stances give 4 * 3 = 12 attack and none gives 0,
    // while CardAttackForStanceChange still makes its 1 base attack.
    global[v<"CardAttackUpForStanceChange">] = Method(script<"CardAttackUpForStanceChange">, Obj());
    global[v<"CardCoolioStanceMultyUse">] = Method(script<"CardCoolioStanceMultyUse">, Obj());
    // This constructor also calls SubExhaust on the new card, so it has to run for each card
    // object.
    global[v<"CardEquipGradeExhaust">] = Method(script<"CardEquipGradeExhaust">, Obj());
    global[v<"CardChangeStanceByCardPlay">] = Method(script<"CardChangeStanceByCardPlay">, Obj());
    global[v<"CardExitStanceParry">] = Method(script<"CardExitStanceParry">, Obj());
    // The doubling comes from the buff its Play creates: a stance buff with Power 3 leaves the
    // SpellStance handler with 6.
    global[v<"CardDoubleStancePower">] = Method(script<"CardDoubleStancePower">, Obj());
    global[v<"CardSecretStance">] = Method(script<"CardSecretStance">, Obj());
}

}  // namespace card

// The pet hero's cards that work on the pets' cards: two that poison or give armour and then deal
// every pet card of the hand again, and one that deals the level-up card of a random pet.
#include "game/card/card_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace petguy_pet_card_cards_cpp {

// Each pet card of the hand deals a fresh card of its pet in its own place and leaves. The pass
// runs over the hand as it was, so the cards it deals are not dealt again; a pet card without a
// pet deals nothing and just leaves.
void RerollPetCards(ScriptFrame& f) {
    const Value petCard = f.Method(script<"StructPetCard">, Obj());
    const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
    for (Value card : cards.Elements()) {
        if (!f.Call(fn<"is_instanceof">, card, petCard).AsBool()) continue;
        card.Call(v<"PrePlay">);
        card.Call(v<"Discard">);
    }
}

}  // namespace petguy_pet_card_cards_cpp

// --- CardPoisonRerollPetCards: Poison on the target, then the hand's pet cards dealt again ---

ZVS_CONSTRUCTOR(CardPoisonRerollPetCards) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 3;
}
ZVS_METHOD(CardPoisonRerollPetCards, Stats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self[v<"Poison">]); }
ZVS_METHOD(CardPoisonRerollPetCards, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardPoisonRerollPetCards, Play) {
    self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Poison">]);
    petguy_pet_card_cards_cpp::RerollPetCards(*this);
}

// --- CardArmorRerollPetCards: Armor, then the hand's pet cards dealt again ---

ZVS_CONSTRUCTOR(CardArmorRerollPetCards) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 12;
}
ZVS_METHOD(CardArmorRerollPetCards, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]); }
ZVS_METHOD(CardArmorRerollPetCards, Play) {
    self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
    petguy_pet_card_cards_cpp::RerollPetCards(*this);
}

// --- CardAddPetCard: the level-up card of a random pet of the fight into the hand ---

ZVS_CONSTRUCTOR(CardAddPetCard) { Inherit(script<"StructCard">); }
// A pet's first card is its level-up card.
ZVS_METHOD(CardAddPetCard, Play) {
    const Value pet = Value(Fight[v<"Pets">]).Call(v<"FindRandom">);
    const Value petType = Global()[v<"StructPet">];
    if (!petType.IsMethod() || !Call(fn<"is_instanceof">, pet, petType).AsBool()) return;
    const Value levelUp = Value(pet[v<"Cards">]).Call(v<"Find">, 0);
    oHand.Call(v<"AddToHand">, Call(script<"CreatePetCard">, pet, levelUp));
}

}  // namespace card

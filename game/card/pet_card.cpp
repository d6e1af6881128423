// StructPetCard: a card of one of the hero's pets. It has its own back, knows its pet, deals a
// card of the same pet in its place as soon as it is chosen, tells the hero's pet-card listeners
// instead of the fight's card-play ones (and is never exhausted), and leaves the hand by itself
// once the run is out of its fighting state.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace pet_card_cpp {
constexpr int32_t kPetShirt = 447;
constexpr int32_t kWhite = 16777215;
}  // namespace pet_card_cpp

// Each buff of the hero's pet-card list, told with the card (self).
ZVS_FUNCTION_OF(PetCardTell, PetCardPlay) { Value(Arg(0)).Call(v<"PetCardPlay">, self); }

// function StructPetCard() : StructCard() constructor
ZVS_CONSTRUCTOR(StructPetCard) {
    Inherit(script<"StructCard">);
    self[v<"SpriteShirt">] = pet_card_cpp::kPetShirt;
    self[v<"Pet">] = noone;
}

// The new card takes the played one's place, which the hand frees at the end of the step. Only a
// pet of the pet type deals one (the type is bound by name when the pets are in the program).
ZVS_METHOD(StructPetCard, PrePlay) {
    const Value pet = self[v<"Pet">];
    const Value petType = Global()[v<"StructPet">];
    if (!petType.IsMethod() || !Call(fn<"is_instanceof">, pet, petType).AsBool()) return;
    const Value card = Global()[v<"StaffControl">].Call(v<"GetPetCard">, pet);
    oHand.Call(v<"AddPetCardToHand">, card, oHand[v<"Cards">].Call(v<"FindIndex">, self));
}

ZVS_METHOD(StructPetCard, PostPlayCard) {
    self.Call(v<"GetHero">)[v<"Buffs">][v<"ListPetCardPlay">].Call(v<"Foreach">, Method(m::PetCardTell::PetCardPlay));
}

// The base, the picture and the overlay of the stat count; no rarity frame. Out of the run's
// fighting state a pet card in the hand discards itself here, at its next draw.
ZVS_METHOD(StructPetCard, DrawBack) {
    auto draw = [&](const Value& sprite, const Value& frame) {
        Call(fn<"draw_sprite_ext">, sprite, frame, self[v<"X">], self[v<"Y">], self[v<"Scale">], self[v<"Scale">],
             self[v<"Direction">], pet_card_cpp::kWhite, self[v<"Alpha">]);
    };
    self[v<"BackIndex">] = self[v<"stats_num">] + 1;
    draw(self[v<"SpriteShirt">], 0);
    draw(self[v<"Sprite">], self[v<"Index">]);
    draw(self[v<"SpriteShirt">], self[v<"BackIndex">]);
    const Value state = oControl[v<"State">];
    if (Value(state[v<"Current">]) != Value(state[v<"Fighting">]) &&
        oHand[v<"Cards">].Call(v<"Find">, self) != Value(-1))
        self.Call(v<"Discard">);
}

ZVS_METHOD(StructPetCard, toString) { return Value(text<"StructPetCard">); }

}  // namespace card

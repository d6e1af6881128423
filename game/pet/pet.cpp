// StructPet: the base of the hero's pets. A fighter body that stands in the hero's row behind the
// buddies for the rest of the run, never attacks and is never attacked, and acts only through its
// cards: its deck begins with the three cards every pet has, its own card joins each time it is
// added to the fight, and its level (Stat.Lvl) makes its cards stronger.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace pet {

using namespace zvs;
using namespace objects;

namespace pet_cpp {
constexpr int32_t kRowY = 168;
constexpr int32_t kRowSpread = 8;
constexpr int32_t kHeight = 64;
constexpr int32_t kActSprite = 965;
constexpr int32_t kActSound = 126;
}  // namespace pet_cpp

// function StructPet() : StructFighter() constructor
ZVS_CONSTRUCTOR(StructPet) {
    using namespace pet_cpp;
    Inherit(script<"StructFighter">);
    self[v<"Type">] = "Pet";
    self[v<"Draw">][v<"SpriteHeight">] = kHeight;
    self.Call(v<"SetY">, Value(kRowY) + Call(fn<"irandom_range">, -kRowSpread, kRowSpread));
    self.Call(v<"SetX">, 0);
    const Value cards = New(script<"List">);
    self[v<"Cards">] = cards;
    const Value catalogue = Meta[v<"PetCards">];
    cards.Call(v<"Add">, catalogue[v<"LvlUp">]);
    cards.Call(v<"Add">, catalogue[v<"LvlDown">]);
    cards.Call(v<"Add">, catalogue[v<"Bite">]);
    self[v<"PetCard">] = noone;
}

// Each time it is added to the fight, its own card joins its deck once more.
ZVS_METHOD(StructPet, Init) { self[v<"Cards">].Call(v<"Add">, self[v<"PetCard">]); }

// The pet acts: its effect, facing as it faces, and its attack animation with its sound.
ZVS_METHOD(StructPet, Trigger) {
    const Value effect = New(script<"StructEffect">, self, pet_cpp::kActSprite, pet_cpp::kActSound);
    effect.Call(v<"SetTargetXscale">);
    self[v<"Draw">].Call(v<"Attacked">);
}

}  // namespace pet

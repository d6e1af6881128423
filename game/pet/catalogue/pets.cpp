// The pets: thirteen bodies on the pet base, each its five sprites (fight, idle, running and its
// start and stop) and its own card of the pet card catalogue. The asset's top-level code names the
// base and the pets.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace pet {

using namespace zvs;
using namespace objects;

namespace pets_cpp {
// The five sprites in the order the pets set them: Sprite, SpriteIdle, SpriteRun, SpriteRunStart,
// SpriteRunStop; sprite assets, which the drawing takes for run animations.
void Look(Obj pet, int32_t body, int32_t idle, int32_t run, int32_t runStart, int32_t runStop) {
    // The numbers go into the Draw struct the pet already has, so the base constructor must have
    // run before this is called.
    const Value draw = pet[v<"Draw">];
    // All five parameters are plain int32_t, so two swapped numbers still compile and only show as
    // a wrong animation. PetSweety's 180, 359, 382, 823, 633 become Sprite, SpriteIdle, SpriteRun,
    // SpriteRunStart and SpriteRunStop.
    draw[v<"Sprite">] = SpriteAsset(body);
    draw[v<"SpriteIdle">] = SpriteAsset(idle);
    draw[v<"SpriteRun">] = SpriteAsset(run);
    draw[v<"SpriteRunStart">] = SpriteAsset(runStart);
    draw[v<"SpriteRunStop">] = SpriteAsset(runStop);
}
}  // namespace pets_cpp

ZVS_CONSTRUCTOR(PetSweety) {
    // Inherit comes first in each pet: the base builds the deck and sets PetCard to noone, which
    // would overwrite a card chosen earlier.
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 180, 359, 382, 823, 633);
    // This is a catalogue entry, not a live card; CreatePetCard makes the card when one is drawn.
    // The deck gets the entry only when Init runs. After one Init it holds LvlUp, LvlDown, Bite
    // and Attack, so GetPetCard picks Attack 1 time in 4; after a second Init it is 2 in 5.
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"Attack">];
}
ZVS_CONSTRUCTOR(PetDodge) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 1088, 988, 343, 654, 554);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"Dodge">];
}
ZVS_CONSTRUCTOR(PetAttackUp) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 155, 709, 1121, 1261, 668);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"AttackUp">];
}
ZVS_CONSTRUCTOR(PetAttackSpeedUp) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 15, 830, 412, 690, 780);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"AttackSpeedUp">];
}
ZVS_CONSTRUCTOR(PetPetLvlUp) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 544, 899, 1035, 1259, 534);
    // PetLvlUp is a separate entry from the LvlUp that the base puts in every pet's deck.
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"PetLvlUp">];
}
ZVS_CONSTRUCTOR(PetMark) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 366, 1198, 756, 267, 856);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"Mark">];
}
ZVS_CONSTRUCTOR(PetEthereal) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 943, 781, 1222, 1297, 285);
    // The catalogue key is DrawEthereal, not the pet's own name.
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"DrawEthereal">];
}
ZVS_CONSTRUCTOR(PetArmor) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 688, 954, 1147, 205, 782);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"Armor">];
}
ZVS_CONSTRUCTOR(PetDamageUp) {
    Inherit(script<"StructPet">);
    // These are the same five sprites as PetAttackUp's; the two pets differ only in their card.
    pets_cpp::Look(self, 155, 709, 1121, 1261, 668);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"DamageUp">];
}
ZVS_CONSTRUCTOR(PetDamageDown) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 225, 1108, 802, 583, 665);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"DamageDown">];
}
ZVS_CONSTRUCTOR(PetPlayCard) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 179, 530, 288, 1050, 27);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"PlayCard">];
}
ZVS_CONSTRUCTOR(PetCat) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 624, 1257, 634, 303, 492);
    // This pet's card is filed under Crit; there is no key named after the pet.
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"Crit">];
}
ZVS_CONSTRUCTOR(PetBullet) {
    Inherit(script<"StructPet">);
    pets_cpp::Look(self, 56, 555, 1099, 501, 918);
    self[v<"PetCard">] = Meta[v<"PetCards">][v<"Bullet">];
}

// Puts each constructor into the global struct under its own name, bound to an empty Obj rather
// than to a pet. A new pet needs its line here as well as its constructor above.
ZVS_GLOBAL_SCRIPT(StructPet) {
    Obj global = Global();
    global[v<"StructPet">] = Method(script<"StructPet">, Obj());
    global[v<"PetSweety">] = Method(script<"PetSweety">, Obj());
    global[v<"PetDodge">] = Method(script<"PetDodge">, Obj());
    global[v<"PetAttackUp">] = Method(script<"PetAttackUp">, Obj());
    global[v<"PetAttackSpeedUp">] = Method(script<"PetAttackSpeedUp">, Obj());
    global[v<"PetPetLvlUp">] = Method(script<"PetPetLvlUp">, Obj());
    global[v<"PetMark">] = Method(script<"PetMark">, Obj());
    global[v<"PetEthereal">] = Method(script<"PetEthereal">, Obj());
    global[v<"PetArmor">] = Method(script<"PetArmor">, Obj());
    global[v<"PetDamageUp">] = Method(script<"PetDamageUp">, Obj());
    global[v<"PetDamageDown">] = Method(script<"PetDamageDown">, Obj());
    global[v<"PetPlayCard">] = Method(script<"PetPlayCard">, Obj());
    global[v<"PetCat">] = Method(script<"PetCat">, Obj());
    global[v<"PetBullet">] = Method(script<"PetBullet">, Obj());
}

}  // namespace pet

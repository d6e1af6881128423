// The pet hero's weapons: a random pet's own card cast every few attacks, poison on the target
// every third card played (pet cards too), and level-up pet cards in the hand before each fight.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

// --- GearWeaponPetSpell: a pet card of a random pet cast every AttackNumberToProc attacks ---

ZVS_FUNCTION_OF(GearWeaponPetSpellBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
// With no pet the spell does nothing; the count restarts all the same.
ZVS_FUNCTION_OF(GearWeaponPetSpellBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNumberToProc">]) return;
    self[v<"Owner">][v<"Spell">][v<"PetSpell">].Call(v<"Play">);
    self[v<"AttackNum">] = 0;
}
ZVS_CONSTRUCTOR(GearWeaponPetSpell) { Inherit(script<"StructGear">); }
// The buff is built here, after the numbers; Legendary is 4, not 5.
ZVS_METHOD(GearWeaponPetSpell, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNumberToProc">] = self[v<"Rarity">] == 5 ? Value(4) : 10 - self[v<"Rarity">];
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponPetSpellBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponPetSpellBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponPetSpell, GetNum) { return Value(self[v<"AttackNumberToProc">]); }
ZVS_METHOD(GearWeaponPetSpell, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNumberToProc">]);
}

// --- GearWeaponPlayCardSpellPoison: every CardGaol cards played, Poison on the wearer's target ---

ZVS_FUNCTION_OF(GearWeaponPlayCardSpellPoisonBuff, Activate) {
    self[v<"CardNum">] = 0;
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubPetCardPlay">);
}
// A card played from the hand raises one of the two events, so each counts once.
ZVS_FUNCTION_OF(GearWeaponPlayCardSpellPoisonBuff, Played) { self.Call(v<"CheckPlay">); }
ZVS_FUNCTION_OF(GearWeaponPlayCardSpellPoisonBuff, CheckPlay) {
    self[v<"CardNum">] += 1;
    const Value item = self[v<"Creator">];
    if (self[v<"CardNum">] < item[v<"CardGaol">]) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, owner[v<"Target">], item[v<"Poison">]);
    self[v<"CardNum">] = 0;
}
ZVS_CONSTRUCTOR(GearWeaponPlayCardSpellPoison) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"CardNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponPlayCardSpellPoisonBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearWeaponPlayCardSpellPoisonBuff::Played, buff.Object());
    buff[v<"PetCardPlay">] = Method(m::GearWeaponPlayCardSpellPoisonBuff::Played, buff.Object());
    buff[v<"CheckPlay">] = Method(m::GearWeaponPlayCardSpellPoisonBuff::CheckPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponPlayCardSpellPoison, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Poison">] = self[v<"Rarity">] * 2 + 2;
    self[v<"CardGaol">] = 3;
}
ZVS_METHOD(GearWeaponPlayCardSpellPoison, GetNum) { return Value(self[v<"Poison">]); }
ZVS_METHOD(GearWeaponPlayCardSpellPoison, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"CardNum">], self[v<"CardGaol">]);
}

// --- GearWeaponAddPetCard: Count level-up pet cards, each for a random pet, before every fight ---

ZVS_FUNCTION_OF(GearWeaponAddPetCardBuff, Activate) { self.Call(v<"SubPreFightStart">); }
// A pet's first card entry is its level-up card; a draw that finds no pet adds nothing.
ZVS_FUNCTION_OF(GearWeaponAddPetCardBuff, PreFightStart) {
    const int64_t count = Value(self[v<"Creator">][v<"Count">]).AsInt64();
    const Value petType = Global()[v<"StructPet">];
    for (int64_t i = 0; i < count; ++i) {
        const Value pet = Fight[v<"Pets">].Call(v<"FindRandom">);
        if (!petType.IsMethod() || !Call(fn<"is_instanceof">, pet, petType).AsBool()) continue;
        oHand.Call(v<"AddToHand">, Call(script<"CreatePetCard">, pet, Value(pet[v<"Cards">]).Call(v<"Find">, 0)));
    }
}
ZVS_CONSTRUCTOR(GearWeaponAddPetCard) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAddPetCardBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearWeaponAddPetCardBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAddPetCard, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Count">] = Value(self[v<"Rarity">]).AsInt64() / 2;
}
ZVS_METHOD(GearWeaponAddPetCard, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(GearWeaponAddPetCard, Stat) { return Value(self[v<"Count">]); }

}  // namespace gear

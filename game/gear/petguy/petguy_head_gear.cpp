// The pet hero's head gear: the fight's pets raised while it is worn, armour for pet cards
// played, and every pet card in the hand rerolled every few cards played.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

// --- GearHeadLvlUp: the pets of the fight LvlUp levels higher while worn ---

// Once, at the equip: the pets of this moment and their levels are kept for the restore.
ZVS_FUNCTION_OF(GearHeadLvlUpBuff, Activate) {
    Value pets = Call(fn<"array_create">, 0);
    Value levels = Call(fn<"array_create">, 0);
    const Value all = Value(Fight[v<"Pets">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < all.Length(); ++i) {
        pets.Push(all[i]);
        levels.Push(all[i][v<"Stat">][v<"Lvl">].Call(v<"Get">));
    }
    self[v<"pet_array">] = pets;
    self[v<"lvl_array">] = levels;
    for (int32_t i = 0; i < pets.Length(); ++i)
        Value(pets[i])[v<"Spell">][v<"LvlUp">].Call(v<"Play">, self[v<"Creator">][v<"LvlUp">]);
}
// Back to the kept level, but never up, and never down by more than the item gave.
ZVS_FUNCTION_OF(GearHeadLvlUpBuff, PreClear) {
    const Value pets = self[v<"pet_array">];
    const Value levels = self[v<"lvl_array">];
    const double given = Value(self[v<"Creator">][v<"LvlUp">]).AsReal();
    for (int32_t i = 0; i < pets.Length(); ++i) {
        Value lvl = pets[i][v<"Stat">][v<"Lvl">];
        const double now = lvl.Call(v<"Get">).AsReal();
        lvl.Call(v<"Set">, std::min(now, std::max(now - given, levels[i].AsReal())));
    }
}
ZVS_CONSTRUCTOR(GearHeadLvlUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadLvlUpBuff::Activate, buff.Object());
    buff[v<"PreClear">] = Method(m::GearHeadLvlUpBuff::PreClear, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadLvlUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"LvlUp">] = (self[v<"Rarity">] + 1) * 3;
}
ZVS_METHOD(GearHeadLvlUp, GetNum) { return Value(self[v<"LvlUp">]); }
ZVS_METHOD(GearHeadLvlUp, Stat) { return Value(self[v<"LvlUp">]); }

// --- GearHeadArmorForPetCards: Armor for every pet card played but the level-down and the bite ---

ZVS_FUNCTION_OF(GearHeadArmorForPetCardsBuff, Activate) { self.Call(v<"SubPetCardPlay">); }
ZVS_FUNCTION_OF(GearHeadArmorForPetCardsBuff, PetCardPlay) {
    const Value card = Arg(0);
    if (card.IsInstanceof(script<"PetCardLvlDown">) || card.IsInstanceof(script<"PetCardBite">)) return;
    self[v<"Owner">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Creator">][v<"Armor">]);
}
ZVS_CONSTRUCTOR(GearHeadArmorForPetCards) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadArmorForPetCardsBuff::Activate, buff.Object());
    buff[v<"PetCardPlay">] = Method(m::GearHeadArmorForPetCardsBuff::PetCardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
// One more at Epic.
ZVS_METHOD(GearHeadArmorForPetCards, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Armor">] = self[v<"Rarity">] + 1;
    if (self[v<"Rarity">] == 4) self[v<"Armor">] += 1;
}
ZVS_METHOD(GearHeadArmorForPetCards, GetNum) { return Value(self[v<"Armor">]); }
ZVS_METHOD(GearHeadArmorForPetCards, Stat) { return Value(self[v<"Armor">]); }

// --- GearHeadCardsHaveRerollChance: every CardGoal cards played, each pet card in the hand rerolled ---

ZVS_FUNCTION_OF(GearHeadCardsHaveRerollChanceBuff, Activate) {
    self[v<"CardNum">] = 0;
    self.Call(v<"SubCardPlay">);
}
// A fresh card for the same pet takes each old one's place (PrePlay), then the old one goes.
ZVS_FUNCTION_OF(GearHeadCardsHaveRerollChanceBuff, CardPlay) {
    self[v<"CardNum">] += 1;
    if (self[v<"CardNum">] < self[v<"Creator">][v<"CardGoal">]) return;
    self[v<"CardNum">] = 0;
    const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < cards.Length(); ++i) {
        const Value card = cards[i];
        if (!card.IsInstanceof(script<"StructPetCard">)) continue;
        card.Call(v<"PrePlay">);
        card.Call(v<"Discard">);
    }
}
ZVS_CONSTRUCTOR(GearHeadCardsHaveRerollChance) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"CardNum">] = 0;
    buff[v<"Activate">] = Method(m::GearHeadCardsHaveRerollChanceBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearHeadCardsHaveRerollChanceBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadCardsHaveRerollChance, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"CardGoal">] = 5 - self[v<"Rarity">];
}
ZVS_METHOD(GearHeadCardsHaveRerollChance, GetNum) { return Value(self[v<"CardGoal">]); }
ZVS_METHOD(GearHeadCardsHaveRerollChance, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"CardNum">], self[v<"CardGoal">]);
}

}  // namespace gear

// The pet hero's boots: faster poison ticks, attack speed for every pet card held until the
// first pet card of a fight is played, and a random pet raised for the fight at every block.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

// --- GearBootsPoisonFaster: the wearer's poison ticks 1 + Percent times as often ---

ZVS_FUNCTION_OF(GearBootsPoisonFasterBuff, Activate) { self.Call(v<"SubUpdate">); }
// The poison stat resets its time share every update: this does not compound.
ZVS_FUNCTION_OF(GearBootsPoisonFasterBuff, Update) {
    Value poison = self[v<"Owner">][v<"Stat">][v<"Poisonous">];
    poison[v<"TimePercent">] = poison[v<"TimePercent">] / (self[v<"Creator">][v<"Percent">] + 1);
}
ZVS_CONSTRUCTOR(GearBootsPoisonFaster) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsPoisonFasterBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearBootsPoisonFasterBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsPoisonFaster, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Percent">] = self[v<"Rarity">] * 0.5 + 0.5;
}
ZVS_METHOD(GearBootsPoisonFaster, GetNum) { return Call(script<"get_percent">, self[v<"Percent">]); }
ZVS_METHOD(GearBootsPoisonFaster, Stat) { return Call(script<"get_percent_string">, self[v<"Percent">]); }

// --- GearBootsSpeedUpIfNotPlayPetCard: SpeedUp per pet card held, until a pet card is played ---

ZVS_FUNCTION_OF(GearBootsSpeedUpIfNotPlayPetCardBuff, Activate) {
    self[v<"SpdUp">] = true;
    self.Call(v<"SubPetCardPlay">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPreFightStart">);
}
ZVS_FUNCTION_OF(GearBootsSpeedUpIfNotPlayPetCardBuff, PreFightStart) { self[v<"SpdUp">] = true; }
ZVS_FUNCTION_OF(GearBootsSpeedUpIfNotPlayPetCardBuff, PetCardPlay) { self[v<"SpdUp">] = false; }
ZVS_FUNCTION_OF(GearBootsSpeedUpIfNotPlayPetCardBuff, Update) {
    if (!Value(self[v<"SpdUp">]).AsBool()) return;
    self[v<"PetCards">] = 0;
    const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < cards.Length(); ++i)
        if (cards[i].IsInstanceof(script<"StructPetCard">)) self[v<"PetCards">] += 1;
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"Creator">][v<"SpeedUp">] * self[v<"PetCards">];
}
ZVS_CONSTRUCTOR(GearBootsSpeedUpIfNotPlayPetCard) { Inherit(script<"StructGear">); }
// The buff is built here, after the numbers.
ZVS_METHOD(GearBootsSpeedUpIfNotPlayPetCard, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpeedUp">] = self[v<"Rarity">] * 0.2 + 0.4;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsSpeedUpIfNotPlayPetCardBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsSpeedUpIfNotPlayPetCardBuff::PreFightStart, buff.Object());
    buff[v<"PetCardPlay">] = Method(m::GearBootsSpeedUpIfNotPlayPetCardBuff::PetCardPlay, buff.Object());
    buff[v<"Update">] = Method(m::GearBootsSpeedUpIfNotPlayPetCardBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsSpeedUpIfNotPlayPetCard, GetNum) { return Call(script<"get_percent_spd">, self[v<"SpeedUp">]); }
ZVS_METHOD(GearBootsSpeedUpIfNotPlayPetCard, Stat) {
    return Call(script<"get_percent_spd_string">, self[v<"SpeedUp">]);
}

// --- GearBootsBlockPetLvlUp: every block, a random pet LvlUp levels higher until the fight ends ---

// On the pet, made by the gear buff: raised at once, brought back at the fight's end (never up,
// never down by more than it gave). It is not ended, so it hears every later fight end too.
ZVS_FUNCTION_OF(GearPetLevelBuff, Activate) {
    self[v<"LvlUp">] = Value(self[v<"Creator">][v<"LvlUp">]);
    const Value pet = self[v<"Owner">];
    self[v<"CurrentLvl">] = pet[v<"Stat">][v<"Lvl">].Call(v<"Get">);
    pet[v<"Spell">][v<"LvlUp">].Call(v<"Play">, self[v<"LvlUp">]);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(GearPetLevelBuff, FightEnd) {
    Value lvl = self[v<"Owner">][v<"Stat">][v<"Lvl">];
    const double now = lvl.Call(v<"Get">).AsReal();
    const double given = Value(self[v<"LvlUp">]).AsReal();
    lvl.Call(v<"Set">, std::min(now, std::max(now - given, Value(self[v<"CurrentLvl">]).AsReal())));
}
ZVS_FUNCTION_OF(GearBootsBlockPetLvlUpBuff, Activate) {
    self[v<"LvlUp">] = Value(self[v<"Creator">][v<"LvlUp">]);
    self.Call(v<"SubBlockDamage">);
}
ZVS_FUNCTION_OF(GearBootsBlockPetLvlUpBuff, BlockDamage) {
    const Value pets = Fight[v<"Pets">];
    if (!(pets.Call(v<"Length">) > 0)) return;
    const Value pet = pets.Call(v<"FindRandom">);
    Value raise = New(script<"Buff">);
    raise[v<"Activate">] = Method(m::GearPetLevelBuff::Activate, raise.Object());
    raise[v<"FightEnd">] = Method(m::GearPetLevelBuff::FightEnd, raise.Object());
    raise.Call(v<"Init">, self, pet);
}
ZVS_CONSTRUCTOR(GearBootsBlockPetLvlUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsBlockPetLvlUpBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::GearBootsBlockPetLvlUpBuff::BlockDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsBlockPetLvlUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"LvlUp">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearBootsBlockPetLvlUp, GetNum) { return Value(self[v<"LvlUp">]); }
ZVS_METHOD(GearBootsBlockPetLvlUp, Stat) { return Value(self[v<"LvlUp">]); }

}  // namespace gear

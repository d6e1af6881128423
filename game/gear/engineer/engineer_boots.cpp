// The engineer's boots: a stronger accurate status for every one the wearer starts, a
// fight-long armour-gain bonus for every summon it casts, and microbots at every fight start.
#include "game/gear/engineer/engineer_armour_bonus.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearBootsBuffAccurate: accurate statuses the wearer starts give ExtraBuff more per stack ---

// The accurate status looks for this buff by name on its caster; the buff hears no event.
ZVS_FUNCTION_OF(GearBootsBuffAccurateBuff, Activate) { self[v<"ExtraBuff">] = Value(self[v<"Creator">][v<"ExtraBuff">]); }
ZVS_CONSTRUCTOR(GearBootsBuffAccurate) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Name">] = "AccurateBuff";
    buff[v<"ExtraBuff">] = 0;
    buff[v<"Activate">] = Method(m::GearBootsBuffAccurateBuff::Activate, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsBuffAccurate, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ExtraBuff">] = self[v<"Rarity">] * 0.05 + 0.15;
}
ZVS_METHOD(GearBootsBuffAccurate, GetNum) { return Call(script<"get_percent">, self[v<"ExtraBuff">]); }
ZVS_METHOD(GearBootsBuffAccurate, Stat) { return Call(script<"get_percent_string">, self[v<"ExtraBuff">]); }

// --- GearBootsSummonIncreaseArmor: every summon, armour gains +IncreaseArmor until the fight ends ---

ZVS_FUNCTION_OF(GearFightArmourBonus, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
    self[v<"Value">] = Value(self[v<"Creator">][v<"Creator">][v<"IncreaseArmor">]);
}
ZVS_FUNCTION_OF(GearBootsSummonIncreaseArmorBuff, Activate) { self.Call(v<"SubSpellSummon">); }
ZVS_FUNCTION_OF(GearBootsSummonIncreaseArmorBuff, SpellSummon) {
    Value bonus = engineer::ArmourBonusBuff(*this);
    bonus[v<"Activate">] = Method(m::GearFightArmourBonus::Activate, bonus.Object());
    bonus.Call(v<"Init">, self, self[v<"Owner">]);
}
ZVS_CONSTRUCTOR(GearBootsSummonIncreaseArmor) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsSummonIncreaseArmorBuff::Activate, buff.Object());
    buff[v<"SpellSummon">] = Method(m::GearBootsSummonIncreaseArmorBuff::SpellSummon, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsSummonIncreaseArmor, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"IncreaseArmor">] = self[v<"Rarity">] * 3;
}
ZVS_METHOD(GearBootsSummonIncreaseArmor, GetNum) { return Value(self[v<"IncreaseArmor">]); }
ZVS_METHOD(GearBootsSummonIncreaseArmor, Stat) { return Value(self[v<"IncreaseArmor">]); }

// --- GearBootsSummonMicrobots: Bots microbots at every fight start, on the side of the wearer's target ---

ZVS_FUNCTION_OF(GearBootsSummonMicrobotsBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(GearBootsSummonMicrobotsBuff, FightStart) {
    const Value owner = self[v<"Owner">];
    const int64_t bots = Value(self[v<"Creator">][v<"Bots">]).AsInt64();
    for (int64_t i = 0; i < bots; ++i)
        owner[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobMicrobot">), owner[v<"Target">][v<"Side">]);
}
ZVS_CONSTRUCTOR(GearBootsSummonMicrobots) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsSummonMicrobotsBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsSummonMicrobotsBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsSummonMicrobots, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Bots">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearBootsSummonMicrobots, GetNum) { return Value(self[v<"Bots">]); }
ZVS_METHOD(GearBootsSummonMicrobots, Stat) { return Value(self[v<"Bots">]); }

}  // namespace gear

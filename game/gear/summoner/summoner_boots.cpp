// The summoner's boots: every other buddy healed each second of fighting, and combo stacks for
// every new summon.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearBootsSummonsRegen: Regen healed on every other buddy each second of fighting ---

// A one-second timer that lives on from fight to fight (its time left carries over), ended by
// the wearer's death.
ZVS_FUNCTION_OF(GearBootsSummonsRegenBuff, Activate) {
    self.Call(v<"SubTime">, 1);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(GearBootsSummonsRegenBuff, TimeEnd) {
    const Value others = self[v<"Owner">].Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">);
    for (int32_t i = 0; i < others.Length(); ++i)
        others[i][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Creator">][v<"Regen">]);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
ZVS_FUNCTION_OF(GearBootsSummonsRegenBuff, FightEnd) {}
ZVS_CONSTRUCTOR(GearBootsSummonsRegen) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsSummonsRegenBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearBootsSummonsRegenBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearBootsSummonsRegenBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsSummonsRegen, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Regen">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsSummonsRegen, GetNum) { return Value(self[v<"Regen">]); }
ZVS_METHOD(GearBootsSummonsRegen, Stat) { return Value(self[v<"Regen">]); }

// --- GearBootsSummonGetCombo: Combo combo stacks for every fighter the wearer summons ---

ZVS_FUNCTION_OF(GearBootsSummonGetComboBuff, Activate) {
    self[v<"Combo">] = Value(self[v<"Creator">][v<"Combo">]);
    self.Call(v<"SubSpellSummon">);
}
// On whichever side the summon joined.
ZVS_FUNCTION_OF(GearBootsSummonGetComboBuff, SpellSummon) {
    Value(Arg(0))[v<"Spell">][v<"Combo">].Call(v<"Play">, self[v<"Combo">]);
}
ZVS_CONSTRUCTOR(GearBootsSummonGetCombo) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsSummonGetComboBuff::Activate, buff.Object());
    buff[v<"SpellSummon">] = Method(m::GearBootsSummonGetComboBuff::SpellSummon, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsSummonGetCombo, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Combo">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearBootsSummonGetCombo, GetNum) { return Value(self[v<"Combo">]); }
ZVS_METHOD(GearBootsSummonGetCombo, Stat) { return Value(self[v<"Combo">]); }

}  // namespace gear

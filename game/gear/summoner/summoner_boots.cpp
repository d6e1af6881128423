// The summoner's boots: a Squirrels Bunch card among the next card pick at every fight start,
// every other buddy healed each second of fighting, and combo stacks for every new summon.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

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

// --- GearBootsSquirrelBunchCardToPull: a Squirrels Bunch card of Squirrel squirrels offered at the next pick ---

// The catalogue entry itself takes the numbers: every such card of the game reads them from then on.
ZVS_FUNCTION_OF(GearBootsSquirrelBunchCardToPullBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(GearBootsSquirrelBunchCardToPullBuff, FightStart) {
    const Value item = self[v<"Creator">];
    Value entry = Meta[v<"Cards">][v<"SquirrelsBunch">];
    entry[v<"Rarity">] = Value(item[v<"Rarity">]);
    entry[v<"Squirrel">] = Value(item[v<"Squirrel">]);
    Value(oCardGiver[v<"Cards">]).Call(v<"Add">, Call(script<"CreateCard">, entry));
}
ZVS_CONSTRUCTOR(GearBootsSquirrelBunchCardToPull) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsSquirrelBunchCardToPullBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsSquirrelBunchCardToPullBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsSquirrelBunchCardToPull, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Squirrel">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsSquirrelBunchCardToPull, GetNum) { return Value(self[v<"Squirrel">]); }
ZVS_METHOD(GearBootsSquirrelBunchCardToPull, Stat) { return Value(self[v<"Squirrel">]); }

}  // namespace gear

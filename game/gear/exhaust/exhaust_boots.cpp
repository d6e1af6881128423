// The exhaust hero's boots: exhausted cards back at every fight start, the wearer's target
// stunned every few hits taken, and boots that draw cards at the fourth exhaust of a fight and
// then break.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearBootsUnexhaust: Count exhausted cards back at every fight start ---

ZVS_FUNCTION_OF(GearBootsUnexhaustBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(GearBootsUnexhaustBuff, FightStart) {
    const int64_t count = Value(self[v<"Creator">][v<"Count">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) self[v<"Owner">][v<"Spell">][v<"Unexhaust">].Call(v<"Play">);
}
ZVS_CONSTRUCTOR(GearBootsUnexhaust) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsUnexhaustBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsUnexhaustBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsUnexhaust, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Count">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsUnexhaust, Text) { return Call(script<"GetTextGear">, "Boots", "Unexhaust", self[v<"Count">]); }
ZVS_METHOD(GearBootsUnexhaust, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"Text">); }
ZVS_METHOD(GearBootsUnexhaust, Stat) { return Value(self[v<"Count">]).String(); }
ZVS_METHOD(GearBootsUnexhaust, Play) { self[v<"GearBuff">].Call(v<"Init">, self, self[v<"Hero">]); }
// The effect stops; the item stays in its slot until another takes it.
ZVS_METHOD(GearBootsUnexhaust, TakeOff) { self[v<"GearBuff">].Call(v<"End">); }

// --- GearBootsGetDamageStun: the wearer's target stunned every HitNumberToProc hits taken ---

ZVS_FUNCTION_OF(GearBootsGetDamageStunBuff, Activate) { self.Call(v<"SubGetDamage">); }
// The count outlives fights and re-equips; it restarts even when the target is immune.
ZVS_FUNCTION_OF(GearBootsGetDamageStunBuff, GetDamage) {
    self[v<"HitNum">] += 1;
    const Value item = self[v<"Creator">];
    if (self[v<"HitNum">] < item[v<"HitNumberToProc">]) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner[v<"Target">], item[v<"StunTime">]);
    self[v<"HitNum">] = 0;
}
ZVS_CONSTRUCTOR(GearBootsGetDamageStun) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"HitNum">] = 0;
    buff[v<"Activate">] = Method(m::GearBootsGetDamageStunBuff::Activate, buff.Object());
    buff[v<"GetDamage">] = Method(m::GearBootsGetDamageStunBuff::GetDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsGetDamageStun, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"HitNumberToProc">] = 5 - self[v<"Rarity">];
    self[v<"StunTime">] = 1;
}
ZVS_METHOD(GearBootsGetDamageStun, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"HitNumberToProc">]);
    numbers.Push(self[v<"StunTime">]);
    return numbers;
}
ZVS_METHOD(GearBootsGetDamageStun, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"HitNum">], self[v<"HitNumberToProc">]);
}

// --- GearBootsExhaustGiveCards: at the ExhaustNumberToProc-th exhaust of a fight, DrawCount cards, then gone ---

ZVS_FUNCTION_OF(GearBootsExhaustGiveCardsBuff, Activate) {
    self.Call(v<"SubSpellExhaust">);
    self.Call(v<"SubFightEnd">);
}
// Not reset here: until the buff is cleared, every further exhaust procs again.
ZVS_FUNCTION_OF(GearBootsExhaustGiveCardsBuff, SpellExhaust) {
    self[v<"ExhaustNum">] += 1;
    if (self[v<"ExhaustNum">] >= self[v<"Creator">][v<"ExhaustNumberToProc">]) self.Call(v<"Proc">);
}
ZVS_FUNCTION_OF(GearBootsExhaustGiveCardsBuff, Proc) {
    const Value item = self[v<"Creator">];
    const int64_t count = Value(item[v<"DrawCount">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">);
    item.Call(v<"TakeOff">);
}
// Only the exhausts of one fight count; the buff lives on to the next.
ZVS_FUNCTION_OF(GearBootsExhaustGiveCardsBuff, FightEnd) { self[v<"ExhaustNum">] = 0; }
ZVS_CONSTRUCTOR(GearBootsExhaustGiveCards) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"ExhaustNum">] = 0;
    buff[v<"Activate">] = Method(m::GearBootsExhaustGiveCardsBuff::Activate, buff.Object());
    buff[v<"SpellExhaust">] = Method(m::GearBootsExhaustGiveCardsBuff::SpellExhaust, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearBootsExhaustGiveCardsBuff::FightEnd, buff.Object());
    buff[v<"Proc">] = Method(m::GearBootsExhaustGiveCardsBuff::Proc, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsExhaustGiveCards, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ExhaustNumberToProc">] = 4;
    self[v<"DrawCount">] = self[v<"Rarity">] * 2;
}
ZVS_METHOD(GearBootsExhaustGiveCards, Text) {
    return Call(script<"GetTextGear">, "Boots", "ExhaustGiveCards", self[v<"ExhaustNumberToProc">], self[v<"DrawCount">]);
}
ZVS_METHOD(GearBootsExhaustGiveCards, Stat) {
    return Value(self[v<"GearBuff">][v<"ExhaustNum">]).String() + Value("/") +
           Value(self[v<"ExhaustNumberToProc">]).String();
}
ZVS_METHOD(GearBootsExhaustGiveCards, Play) { self[v<"GearBuff">].Call(v<"Init">, self, self[v<"Hero">]); }
// Broken for good: an empty slot's placeholder put straight into the slot, not worn.
ZVS_METHOD(GearBootsExhaustGiveCards, TakeOff) {
    self[v<"GearBuff">].Call(v<"End">);
    self[v<"Hero">][v<"ListGear">].Call(v<"Write">, self[v<"Type">], New(script<"StructGearTemplate">, self[v<"Type">]));
}

}  // namespace gear

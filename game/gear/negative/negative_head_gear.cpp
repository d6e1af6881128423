// The negative-status hero's head gear: poison or accurate on every fighter at each fight start,
// and one more card per pick for a lower maximum hp.
#include "game/gear/negative/negative_status.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_FUNCTION_OF(GearFightStartBuff, Activate) { self.Call(v<"SubFightStart">); }

// --- GearHeadPoisonAll: Poison on every fighter at each fight start, the wearer too ---

ZVS_FUNCTION_OF(GearHeadPoisonAllBuff, FightStart) {
    negative::CastOnEveryone(self[v<"Owner">], v<"Poison">, self[v<"Creator">][v<"Poison">]);
}
ZVS_CONSTRUCTOR(GearHeadPoisonAll) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearFightStartBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearHeadPoisonAllBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadPoisonAll, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Poison">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearHeadPoisonAll, GetNum) { return Value(self[v<"Poison">]); }
ZVS_METHOD(GearHeadPoisonAll, Stat) { return Value(self[v<"Poison">]); }

// --- GearHeadAccurateAll: Accurate on every fighter at each fight start, the wearer too ---

ZVS_FUNCTION_OF(GearHeadAccurateAllBuff, FightStart) {
    negative::CastOnEveryone(self[v<"Owner">], v<"Accurate">, self[v<"Creator">][v<"Accurate">]);
}
ZVS_CONSTRUCTOR(GearHeadAccurateAll) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearFightStartBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearHeadAccurateAllBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadAccurateAll, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Accurate">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearHeadAccurateAll, GetNum) { return Value(self[v<"Accurate">]); }
ZVS_METHOD(GearHeadAccurateAll, Stat) { return Value(self[v<"Accurate">]); }

// --- GearHeadReuceHpAddCardTake: one more card per pick, ReduceHp less maximum hp (never below 1) ---

ZVS_FUNCTION_OF(GearHeadReuceHpAddCardTakeBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadReuceHpAddCardTakeBuff, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    const Value item = self[v<"Creator">];
    stat[v<"CardTake">][v<"Extra">] += item[v<"CardAdd">];
    Value maxHp = stat[v<"MaxHp">];
    const Value top = maxHp.Call(v<"Get">) - 1;
    const Value cut = maxHp[v<"Extra">] + item[v<"ReduceHp">];
    maxHp[v<"Extra">] = -Call(fn<"min">, top, cut);
}
ZVS_CONSTRUCTOR(GearHeadReuceHpAddCardTake) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadReuceHpAddCardTakeBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadReuceHpAddCardTakeBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadReuceHpAddCardTake, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"CardAdd">] = 1;
    self[v<"ReduceHp">] = 45 - self[v<"Rarity">] * 5;
}
ZVS_METHOD(GearHeadReuceHpAddCardTake, GetNum) { return Value(self[v<"ReduceHp">]); }
ZVS_METHOD(GearHeadReuceHpAddCardTake, Stat) { return Value(self[v<"ReduceHp">]); }

}  // namespace gear

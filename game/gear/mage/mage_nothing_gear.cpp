// The mage's Nothing-card gear: Nothing cards played hit the target, add meteorite casts or may
// stun; Nothing cards come into the hand on a timer and before every fight.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

namespace mage_nothing_gear_cpp {
bool IsNothing(const Value& card) { return card.IsInstanceof(script<"CardNothing">); }
}  // namespace mage_nothing_gear_cpp

ZVS_FUNCTION_OF(GearNothingPlayBuff, Activate) { self.Call(v<"SubCardPlay">); }

// A new Nothing card of the catalogue into the wearer's hand, through its draw.
ZVS_FUNCTION_OF(GearNothingDeal, Deal) {
    const Value card = Call(script<"CreateCard">, Value(Meta[v<"Cards">][v<"Nothing">]));
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, card);
}

// --- GearWeaponNothingDealDamage: each Nothing card played hits the target for a share of the attack ---

// No attacker: the whole damage routine of the target applies.
ZVS_FUNCTION_OF(GearWeaponNothingDealDamageBuff, CardPlay) {
    if (!mage_nothing_gear_cpp::IsNothing(Arg(0))) return;
    const Value owner = self[v<"Owner">];
    const Value damage = owner[v<"Stat">][v<"Attack">].Call(v<"Get">) * self[v<"Creator">][v<"DamagePercent">];
    owner[v<"Target">].Call(v<"GetDamage">, Call(fn<"round">, damage));
}
ZVS_CONSTRUCTOR(GearWeaponNothingDealDamage) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearNothingPlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearWeaponNothingDealDamageBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponNothingDealDamage, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DamagePercent">] = self[v<"Rarity">] * 0.25;
}
ZVS_METHOD(GearWeaponNothingDealDamage, GetNum) { return Call(script<"get_percent">, self[v<"DamagePercent">]); }
ZVS_METHOD(GearWeaponNothingDealDamage, Stat) { return Call(script<"get_percent_string">, self[v<"DamagePercent">]); }

// --- GearHeadTimeNothing: a Nothing card into the hand every Time seconds of fighting ---

ZVS_FUNCTION_OF(GearHeadTimeNothingBuff, Activate) { self.Call(v<"SubTime">, self[v<"set_time">]); }
ZVS_FUNCTION_OF(GearHeadTimeNothingBuff, TimeEnd) {
    self.Call(v<"Deal">);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Lives on from fight to fight, and so does its countdown.
ZVS_FUNCTION_OF(GearHeadTimeNothingBuff, FightEnd) {}
ZVS_CONSTRUCTOR(GearHeadTimeNothing) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"set_time">] = 0;
    buff[v<"Time">] = 0;
    buff[v<"Activate">] = Method(m::GearHeadTimeNothingBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearHeadTimeNothingBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearHeadTimeNothingBuff::FightEnd, buff.Object());
    buff[v<"Deal">] = Method(m::GearNothingDeal::Deal, buff.Object());
    self[v<"GearBuff">] = buff;
}
// The badge shows the whole interval before the item is first worn.
ZVS_METHOD(GearHeadTimeNothing, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Time">] = 6 - self[v<"Rarity">];
    Value buff = self[v<"GearBuff">];
    buff[v<"Time">] = Value(self[v<"Time">]);
    buff[v<"set_time">] = Value(self[v<"Time">]);
}
ZVS_METHOD(GearHeadTimeNothing, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(GearHeadTimeNothing, Stat) { return Call(script<"get_time_string">, self[v<"GearBuff">][v<"Time">]); }

// --- GearHeadPlayNothingCast: Cast meteorite casts for each Nothing card played ---

ZVS_FUNCTION_OF(GearHeadPlayNothingCastBuff, CardPlay) {
    if (!mage_nothing_gear_cpp::IsNothing(Arg(0))) return;
    self[v<"Owner">][v<"Spell">][v<"Meteorite">].Call(v<"Play">, self[v<"Creator">][v<"Cast">]);
}
ZVS_CONSTRUCTOR(GearHeadPlayNothingCast) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearNothingPlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearHeadPlayNothingCastBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadPlayNothingCast, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Cast">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearHeadPlayNothingCast, GetNum) { return Value(self[v<"Cast">]); }
ZVS_METHOD(GearHeadPlayNothingCast, Stat) { return Value(self[v<"Cast">]); }

// --- GearBootsDrawNothing: DrawCard Nothing cards into the hand before every fight ---

ZVS_FUNCTION_OF(GearBootsDrawNothingBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearBootsDrawNothingBuff, PreFightStart) {
    const int64_t count = Value(self[v<"Creator">][v<"DrawCard">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) self.Call(v<"Deal">);
}
ZVS_CONSTRUCTOR(GearBootsDrawNothing) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsDrawNothingBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsDrawNothingBuff::PreFightStart, buff.Object());
    buff[v<"Deal">] = Method(m::GearNothingDeal::Deal, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsDrawNothing, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DrawCard">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsDrawNothing, GetNum) { return Value(self[v<"DrawCard">]); }
ZVS_METHOD(GearBootsDrawNothing, Stat) { return Value(self[v<"DrawCard">]); }

// --- GearBootsPlayNothingStun: a Chance that a Nothing card played stuns the target ---

// The chance is drawn for Nothing cards only.
ZVS_FUNCTION_OF(GearBootsPlayNothingStunBuff, CardPlay) {
    if (!mage_nothing_gear_cpp::IsNothing(Arg(0))) return;
    const Value item = self[v<"Creator">];
    if (!Call(script<"check_chance">, item[v<"Chance">]).AsBool()) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner[v<"Target">], item[v<"Stun">]);
}
ZVS_CONSTRUCTOR(GearBootsPlayNothingStun) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearNothingPlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearBootsPlayNothingStunBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsPlayNothingStun, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Chance">] = self[v<"Rarity">] * 0.05 + 0.1;
    self[v<"Stun">] = 1;
}
ZVS_METHOD(GearBootsPlayNothingStun, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(GearBootsPlayNothingStun, Stat) { return Call(script<"get_percent_string">, self[v<"Chance">]); }

}  // namespace gear

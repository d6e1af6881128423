// The negative-status hero's boots: maim on every fighter at each fight start, poison on every
// fighter every few cards played, and healing for every negative status received.
#include "game/gear/negative/negative_status.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearBootsMaimAll: Maim on every fighter at each fight start, the wearer too ---

ZVS_FUNCTION_OF(GearBootsMaimAllBuff, Activate) { self.Call(v<"SubFightStart">); }
ZVS_FUNCTION_OF(GearBootsMaimAllBuff, FightStart) {
    negative::CastOnEveryone(self[v<"Owner">], v<"Maim">, self[v<"Creator">][v<"Maim">]);
}
ZVS_CONSTRUCTOR(GearBootsMaimAll) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsMaimAllBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsMaimAllBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsMaimAll, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Maim">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearBootsMaimAll, GetNum) { return Value(self[v<"Maim">]); }
ZVS_METHOD(GearBootsMaimAll, Stat) { return Value(self[v<"Maim">]); }

// --- GearBootsCardPlayPoisonAll: every CardGoal cards played, Poison on every fighter ---

// The count is never reset but by a wave: it carries over fights and re-equips.
ZVS_FUNCTION_OF(GearBootsCardPlayPoisonAllBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self[v<"CardGoal">] = Value(self[v<"Creator">][v<"CardGoal">]);
}
ZVS_FUNCTION_OF(GearBootsCardPlayPoisonAllBuff, CardPlay) {
    self[v<"CardPlayed">] += 1;
    if (self[v<"CardPlayed">] < self[v<"CardGoal">]) return;
    negative::CastOnEveryone(self[v<"Owner">], v<"Poison">, self[v<"Creator">][v<"Poison">]);
    self[v<"CardPlayed">] = 0;
}
ZVS_CONSTRUCTOR(GearBootsCardPlayPoisonAll) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"CardPlayed">] = 0;
    buff[v<"Activate">] = Method(m::GearBootsCardPlayPoisonAllBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearBootsCardPlayPoisonAllBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsCardPlayPoisonAll, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"CardGoal">] = 3;
    self[v<"Poison">] = self[v<"Rarity">] + 2;
}
ZVS_METHOD(GearBootsCardPlayPoisonAll, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"CardGoal">]);
    numbers.Push(self[v<"Poison">]);
    return numbers;
}
ZVS_METHOD(GearBootsCardPlayPoisonAll, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"CardPlayed">], self[v<"CardGoal">]);
}

// --- GearBootsHealForDebuff: Heal for every negative status received ---

ZVS_FUNCTION_OF(GearBootsHealForDebuffBuff, Activate) { self.Call(v<"SubGetBuff">); }
ZVS_FUNCTION_OF(GearBootsHealForDebuffBuff, GetBuff) {
    self[v<"Debuff">] = Arg(0);
    if (!negative::IsNegative(self[v<"Debuff">])) return;
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Creator">][v<"Heal">]);
}
ZVS_CONSTRUCTOR(GearBootsHealForDebuff) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsHealForDebuffBuff::Activate, buff.Object());
    buff[v<"GetBuff">] = Method(m::GearBootsHealForDebuffBuff::GetBuff, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsHealForDebuff, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Heal">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearBootsHealForDebuff, GetNum) { return Value(self[v<"Heal">]); }
ZVS_METHOD(GearBootsHealForDebuff, Stat) { return Value(self[v<"Heal">]); }

}  // namespace gear

// The chad's head gear: a chance to take no damage from a hit, the next card played twice once a
// timer has run, a chance of a block for a hit that lands, the first hand cards upgraded before
// every fight, and stronger combo charges.
#include "game/gear/chad/chad_hand.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

// --- GearHeadChanceToBlockDamage: a ChanceToBlock that a hit does no damage ---

// The hit goes on as any other: a dodge or block is still spent on it.
ZVS_FUNCTION_OF(GearHeadChanceToBlockDamageBuff, Activate) { self.Call(v<"SubPreGetDamage">); }
ZVS_FUNCTION_OF(GearHeadChanceToBlockDamageBuff, PreGetDamage) {
    if (Call(script<"check_chance">, self[v<"Creator">][v<"ChanceToBlock">]).AsBool()) self[v<"Owner">][v<"getDamage">] = 0;
}
ZVS_CONSTRUCTOR(GearHeadChanceToBlockDamage) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadChanceToBlockDamageBuff::Activate, buff.Object());
    buff[v<"PreGetDamage">] = Method(m::GearHeadChanceToBlockDamageBuff::PreGetDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadChanceToBlockDamage, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ChanceToBlock">] = self[v<"Rarity">] * 0.05 + 0.2;
}
ZVS_METHOD(GearHeadChanceToBlockDamage, GetNum) { return Call(script<"get_percent">, self[v<"ChanceToBlock">]); }

// --- GearHeadDoublePlay: once Time seconds of fighting have run, the next card played plays twice ---

// The timer and a repeat due carry over from fight to fight.
ZVS_FUNCTION_OF(GearHeadDoublePlayBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self[v<"Double">] = false;
}
ZVS_FUNCTION_OF(GearHeadDoublePlayBuff, TimeEnd) { self[v<"Double">] = true; }
// The card's own steps, not the play pipeline: the repeat tells no one and cannot repeat itself.
ZVS_FUNCTION_OF(GearHeadDoublePlayBuff, CardPlay) {
    if (!Value(self[v<"Double">]).AsBool()) return;
    const Value card = Arg(0);
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
    self[v<"Double">] = false;
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
ZVS_FUNCTION_OF(GearHeadDoublePlayBuff, FightEnd) {}
ZVS_CONSTRUCTOR(GearHeadDoublePlay) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadDoublePlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearHeadDoublePlayBuff::CardPlay, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearHeadDoublePlayBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearHeadDoublePlayBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
// The badge shows the whole time before the item is first worn.
ZVS_METHOD(GearHeadDoublePlay, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Time">] = 25 - self[v<"Rarity">] * 5;
    self[v<"GearBuff">][v<"Time">] = Value(self[v<"Time">]);
}
ZVS_METHOD(GearHeadDoublePlay, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(GearHeadDoublePlay, Stat) { return Call(fn<"ceil">, self[v<"GearBuff">][v<"Time">]); }

// --- GearHeadGetDamageGiveBlock: a Chance of a block for every hit that lands ---

ZVS_FUNCTION_OF(GearHeadGetDamageGiveBlockBuff, Activate) { self.Call(v<"SubGetDamage">); }
ZVS_FUNCTION_OF(GearHeadGetDamageGiveBlockBuff, GetDamage) {
    if (Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool())
        self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">);
}
ZVS_CONSTRUCTOR(GearHeadGetDamageGiveBlock) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadGetDamageGiveBlockBuff::Activate, buff.Object());
    buff[v<"GetDamage">] = Method(m::GearHeadGetDamageGiveBlockBuff::GetDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadGetDamageGiveBlock, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Chance">] = self[v<"Rarity">] * 0.05 + 0.2;
    if (self[v<"Rarity">] == 5) self[v<"Chance">] = 0.5;
}
ZVS_METHOD(GearHeadGetDamageGiveBlock, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(GearHeadGetDamageGiveBlock, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Block">].Call(v<"Text">); }
ZVS_METHOD(GearHeadGetDamageGiveBlock, Stat) { return Call(script<"get_percent_string">, self[v<"Chance">]); }

// --- GearHeadChangeLeftCard: the first Count hand cards upgraded before every fight ---

ZVS_FUNCTION_OF(GearHeadChangeLeftCardBuff, Activate) { self.Call(v<"SubPreFightStart">); }
// The bound is read again before every pass: a card the pool could not replace shortens the hand.
ZVS_FUNCTION_OF(GearHeadChangeLeftCardBuff, PreFightStart) {
    const Value cards = oHand[v<"Cards">];
    const Value pool = Global()[v<"StaffControl">];
    for (int32_t i = 0; Call(fn<"min">, cards.Call(v<"Length">), self[v<"Creator">][v<"Count">]) > i; ++i)
        if (cards.Call(v<"Length">) > 0) chad::UpgradeHandCard(pool, i);
}
ZVS_CONSTRUCTOR(GearHeadChangeLeftCard) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadChangeLeftCardBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearHeadChangeLeftCardBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadChangeLeftCard, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Count">] = self[v<"Rarity">] - 1;
}
ZVS_METHOD(GearHeadChangeLeftCard, GetNum) { return Value(self[v<"Count">]); }

// --- GearHeadIncreaseCombo: every combo charge shortens the attack time SpdUp seconds more ---

ZVS_FUNCTION_OF(GearHeadIncreaseComboBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadIncreaseComboBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"ComboBoy">][v<"Extra">] += self[v<"Creator">][v<"SpdUp">];
}
ZVS_CONSTRUCTOR(GearHeadIncreaseCombo) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadIncreaseComboBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadIncreaseComboBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadIncreaseCombo, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpdUp">] = self[v<"Rarity">] * 0.1 + 0.1;
}
ZVS_METHOD(GearHeadIncreaseCombo, GetNum) { return Value(self[v<"SpdUp">]); }
ZVS_METHOD(GearHeadIncreaseCombo, Stat) { return Call(script<"get_time_string">, self[v<"SpdUp">]); }

}  // namespace gear

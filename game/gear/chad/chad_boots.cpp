// The chad's boots: combo charges or blocks at every fight start, a chance of an extra attack at
// every block, and blocks for every negative status received.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// Builds four pairs of boots, each an item holding a number derived from its rarity and a buff
// that acts on a fight event. The constructor binds the handlers to the buff and keeps it as
// GearBuff, InitRarity works out the number, Activate subscribes to the event, and the handler
// reads the number through Creator and casts a spell of Owner. The number is looked up at the
// event, not copied, so InitRarity must have run before the first one. This Activate serves both
// items that act at fight start; each binds its own FightStart beside it.
ZVS_FUNCTION_OF(GearChadFightStartBuff, Activate) { self.Call(v<"SubFightStart">); }

// --- GearBootsCombo: Combo combo charges at every fight start ---

ZVS_FUNCTION_OF(GearBootsComboBuff, FightStart) {
    self[v<"Owner">][v<"Spell">][v<"Combo">].Call(v<"Play">, self[v<"Creator">][v<"Combo">]);
}
// Both handlers are bound to the buff's object, so self inside them is the buff; the item's fields
// are reached through Creator.
ZVS_CONSTRUCTOR(GearBootsCombo) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearChadFightStartBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsComboBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
// The extra one means the lowest level still gives something: rarity 0 gives 1 charge, rarity 3
// gives 4.
ZVS_METHOD(GearBootsCombo, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Combo">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsCombo, GetNum) { return Value(self[v<"Combo">]); }
ZVS_METHOD(GearBootsCombo, Stat) { return Value(self[v<"Combo">]); }
ZVS_METHOD(GearBootsCombo, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"Text">); }

// --- GearBootsBlockChanceAttack: a Chance of one more attack at every block ---

// At once, inside the damage routine that raised the block.
ZVS_FUNCTION_OF(GearBootsBlockChanceAttackBuff, Activate) { self.Call(v<"SubBlockDamage">); }
// Each block event rolls afresh, and a success plays one attack with no amount passed.
ZVS_FUNCTION_OF(GearBootsBlockChanceAttackBuff, BlockDamage) {
    if (Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool())
        self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
}
ZVS_CONSTRUCTOR(GearBootsBlockChanceAttack) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsBlockChanceAttackBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::GearBootsBlockChanceAttackBuff::BlockDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
// Chance is kept as a fraction and turned into a percentage just for display: rarity 1 gives 0.2,
// rarity 3 gives 0.6.
ZVS_METHOD(GearBootsBlockChanceAttack, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Chance">] = self[v<"Rarity">] * 0.2;
}
ZVS_METHOD(GearBootsBlockChanceAttack, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(GearBootsBlockChanceAttack, Stat) { return Call(script<"get_percent_string">, self[v<"Chance">]); }

// --- GearBootsBlockByNegative: Block blocks for every negative status received ---

ZVS_FUNCTION_OF(GearBootsBlockByNegativeBuff, Activate) { self.Call(v<"SubGetBuff">); }
// The argument is the status received, and Type 2 marks a negative one; other types do nothing.
// Block is the same whatever the size of the status.
ZVS_FUNCTION_OF(GearBootsBlockByNegativeBuff, GetBuff) {
    if (Value(Arg(0))[v<"Type">] == 2) self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">, self[v<"Creator">][v<"Block">]);
}
ZVS_CONSTRUCTOR(GearBootsBlockByNegative) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsBlockByNegativeBuff::Activate, buff.Object());
    buff[v<"GetBuff">] = Method(m::GearBootsBlockByNegativeBuff::GetBuff, buff.Object());
    self[v<"GearBuff">] = buff;
}
// The amount equals the rarity with nothing added, unlike GearBootsBlock: rarity 3 gives 3 blocks
// here and 4 there.
ZVS_METHOD(GearBootsBlockByNegative, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Block">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearBootsBlockByNegative, GetNum) { return Value(self[v<"Block">]); }
ZVS_METHOD(GearBootsBlockByNegative, Stat) { return Value(self[v<"Block">]); }

// --- GearBootsBlock: Block blocks at every fight start ---

ZVS_FUNCTION_OF(GearBootsBlockBuff, FightStart) {
    self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">, self[v<"Creator">][v<"Block">]);
}
ZVS_CONSTRUCTOR(GearBootsBlock) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearChadFightStartBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsBlockBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsBlock, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Block">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsBlock, GetNum) { return Value(self[v<"Block">]); }
ZVS_METHOD(GearBootsBlock, Stat) { return Value(self[v<"Block">]); }
ZVS_METHOD(GearBootsBlock, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Block">].Call(v<"Text">); }

}  // namespace gear

// The knight's boots: a short attack bonus and armour as each fight begins, extra attacks on
// random enemies when it starts, a mark on the target every few seconds of fighting, and a card
// of one rarity into the hand before each fight. Each is a StructGear whose rarity fixes its
// numbers and whose GearBuff does the work.
#include <algorithm>

#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

namespace knight_boots_cpp {
// The run pool's card lists, by rarity: base, common, rare, mythical.
constexpr int32_t kCardLists = 4;
}  // namespace knight_boots_cpp

// --- GearBootsAddAttack: AttackAdd more attack for the first Time seconds of each fight ---

// The spell keeps the item's method and asks it every update: the bonus is always AttackAdd.
ZVS_FUNCTION_OF(GearBootsAddAttackBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearBootsAddAttackBuff, PreFightStart) {
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, Value(item[v<"AttackUp">]), item[v<"Time">], true);
}

ZVS_CONSTRUCTOR(GearBootsAddAttack) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsAddAttackBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsAddAttackBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsAddAttack, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackAdd">] = Call(fn<"power">, 2, self[v<"Rarity">] + 1);
    self[v<"Time">] = 1;
}
ZVS_METHOD(GearBootsAddAttack, AttackUp) { return Value(self[v<"AttackAdd">]); }
ZVS_METHOD(GearBootsAddAttack, Text) {
    return Call(script<"GetTextGear">, "Boots", "AddAttack", self.Call(v<"AttackUp">), self[v<"Time">]);
}
ZVS_METHOD(GearBootsAddAttack, Stat) { return Value(self[v<"AttackAdd">]).String(); }

// --- GearBootsArmorUp: ArmorUp armour as each fight begins ---

ZVS_FUNCTION_OF(GearBootsArmorUpBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearBootsArmorUpBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Creator">][v<"ArmorUp">]);
}

ZVS_CONSTRUCTOR(GearBootsArmorUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsArmorUpBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsArmorUpBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsArmorUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ArmorUp">] = 4 + self[v<"Rarity">] * 2;
}
// The armour as the wearer would gain it, after its armour-gain modifiers.
ZVS_METHOD(GearBootsArmorUp, Text) {
    return Call(script<"GetTextGear">, "Boots", "ArmorUp",
                self[v<"Hero">][v<"Stat">][v<"Armor">].Call(v<"ColculateAdd">, self[v<"ArmorUp">]));
}
ZVS_METHOD(GearBootsArmorUp, Stat) {
    return self[v<"Hero">][v<"Stat">][v<"Armor">].Call(v<"ColculateAdd">, self[v<"ArmorUp">]).String();
}

// --- GearBootsAttack: AttackCount attacks on random enemies when each fight starts ---

ZVS_FUNCTION_OF(GearBootsAttackBuff, Activate) { self.Call(v<"SubFightStart">); }
// Each attack picks anew (the same enemy may come twice); the old target comes back after. With
// nobody on the other side no attack is made: there would be nobody to hit.
ZVS_FUNCTION_OF(GearBootsAttackBuff, FightStart) {
    const Value owner = self[v<"Owner">];
    const Value kept = owner[v<"Target">];
    const int32_t attacks = Value(self[v<"Creator">][v<"AttackCount">]).AsInt32();
    for (int32_t i = 0; i < attacks; ++i) {
        const Value pick = owner.Call(v<"GetEnemies">).Call(v<"FindRandom">);
        if (pick == noone) break;
        owner.Call(v<"ChooseTarget">, pick);
        owner[v<"Spell">][v<"Attack">].Call(v<"Play">, owner[v<"Target">]);
    }
    owner.Call(v<"ChooseTarget">, kept);
}

ZVS_CONSTRUCTOR(GearBootsAttack) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsAttackBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsAttackBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsAttack, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackCount">] = self[v<"Rarity">];
}
// A text of its own for every count.
ZVS_METHOD(GearBootsAttack, Text) {
    return Call(script<"GetTextGear">, self[v<"TextType">], self[v<"Name">] + Value(self[v<"AttackCount">]).String());
}
ZVS_METHOD(GearBootsAttack, Stat) { return Value(self[v<"AttackCount">]); }

// --- GearBootsTimeMark: a mark on the target every Time seconds of fighting ---

// Every equip starts a full period; a fight's end leaves the countdown where it is.
ZVS_FUNCTION_OF(GearBootsTimeMarkBuff, Activate) { self.Call(v<"SubTime">, self[v<"set_time">]); }
ZVS_FUNCTION_OF(GearBootsTimeMarkBuff, TimeEnd) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Mark">].Call(v<"Play">, owner[v<"Target">], 1);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Lives on from fight to fight.
ZVS_FUNCTION_OF(GearBootsTimeMarkBuff, FightEnd) {}

ZVS_CONSTRUCTOR(GearBootsTimeMark) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"set_time">] = 0;
    buff[v<"Time">] = 0;
    buff[v<"Activate">] = Method(m::GearBootsTimeMarkBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearBootsTimeMarkBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearBootsTimeMarkBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsTimeMark, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Time">] = 6 - self[v<"Rarity">];
    const Value buff = self[v<"GearBuff">];
    buff[v<"Time">] = Value(self[v<"Time">]);
    buff[v<"set_time">] = Value(self[v<"Time">]);
}
ZVS_METHOD(GearBootsTimeMark, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(GearBootsTimeMark, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
// The seconds left until the next mark.
ZVS_METHOD(GearBootsTimeMark, Stat) { return Call(script<"get_time_string">, self[v<"GearBuff">][v<"Time">]); }

// --- GearBootsDraw: a card from the run pool's list of one rarity before each fight ---

ZVS_FUNCTION_OF(GearBootsDrawBuff, Activate) { self.Call(v<"SubPreFightStart">); }
// The pool picks the card (an empty list gives the neutral attack). Levels outside the four
// lists draw from the nearest one.
ZVS_FUNCTION_OF(GearBootsDrawBuff, PreFightStart) {
    const Value pool = Global()[v<"StaffControl">];
    Value lists = Call(fn<"array_create">, 0);
    lists.Push(pool[v<"CardsBase">]);
    lists.Push(pool[v<"CardsCommon">]);
    lists.Push(pool[v<"CardsRare">]);
    lists.Push(pool[v<"CardsMythical">]);
    const int32_t rarity = Value(self[v<"Creator">][v<"DrawCardRarity">]).AsInt32();
    const Value& byRarity = lists;
    self[v<"_card_list">] = byRarity[std::clamp(rarity, 0, knight_boots_cpp::kCardLists - 1)];
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">, self[v<"_card_list">]);
}

ZVS_CONSTRUCTOR(GearBootsDraw) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsDrawBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsDrawBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsDraw, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DrawCardRarity">] = self[v<"Rarity">] - 1;
}
// A text of its own for every level.
ZVS_METHOD(GearBootsDraw, Text) {
    return Call(script<"GetTextGear">, self[v<"TextType">], self[v<"Name">] + Value(self[v<"Rarity">]).String());
}

}  // namespace gear

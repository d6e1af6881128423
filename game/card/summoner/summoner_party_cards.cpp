// The summoner's base and party cards: its plain attack, a squirrel, a random companion, and
// the three cards that make every fighter of the hero's side cast one spell from its own
// spells, so that each passes its own modifiers and fires its own triggers.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace summoner_party_cards_cpp {
// The squirrel's base attack and hit points alike.
constexpr double kSquirrelBase = 2.0;
// The hero's side as it stands when the visit starts: who joins or leaves meanwhile is not met.
Value Side(const Value& card) { return card[v<"Hero">].Call(v<"GetBuddies">).Call(v<"GetArray">); }
}  // namespace summoner_party_cards_cpp

// --- CardSummonerBaseAttack: the plain attack under the summoner's entry ---

ZVS_CONSTRUCTOR(CardSummonerBaseAttack) { Inherit(script<"CardBaseAttack">); }

// --- CardArmorUpAllSummons: ArmorUp armour for every fighter of the side ---

ZVS_CONSTRUCTOR(CardArmorUpAllSummons) {
    Inherit(script<"StructCard">);
    self[v<"ArmorUp">] = 4.0;
}
ZVS_METHOD(CardArmorUpAllSummons, GetNum) { return Value(self[v<"ArmorUp">]); }
ZVS_METHOD(CardArmorUpAllSummons, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"ArmorUp">]);
}
ZVS_METHOD(CardArmorUpAllSummons, Play) {
    for (Value fighter : summoner_party_cards_cpp::Side(self).Elements())
        fighter[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"ArmorUp">]);
}

// --- CardBaseSquirrel: Squirrel squirrels, each summoned on its own ---

ZVS_CONSTRUCTOR(CardBaseSquirrel) {
    Inherit(script<"StructCard">);
    self[v<"Squirrel">] = 1.0;
}
// The squirrels' numbers together, before the hero's summon modifiers.
ZVS_METHOD(CardBaseSquirrel, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">][v<"Summon">];
    const Value total = self[v<"Squirrel">] * summoner_party_cards_cpp::kSquirrelBase;
    return Call(script<"array_add">, spell.Call(v<"GetDrawAttack">, total), spell.Call(v<"GetDrawHp">, total));
}
ZVS_METHOD(CardBaseSquirrel, Play) {
    const auto count = static_cast<int64_t>(std::trunc(Value(self[v<"Squirrel">]).AsReal()));
    for (int64_t i = 0; i < count; ++i) self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobSquirrel">));
}

// --- CardAttackUpSummons: AttackUp more attack for Time seconds for every fighter of the side ---

ZVS_CONSTRUCTOR(CardAttackUpSummons) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 3.0;
    self[v<"AttackUp">] = 3.0;
}
ZVS_METHOD(CardAttackUpSummons, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]);
}
ZVS_METHOD(CardAttackUpSummons, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUpSummons, Play) {
    for (Value fighter : summoner_party_cards_cpp::Side(self).Elements())
        fighter[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
}

// --- CardCompanion: one of three companions, each as likely ---

ZVS_CONSTRUCTOR(CardCompanion) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardCompanion, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">); }
// All three are made (each reads the hero's companion buffs); the two not chosen never join.
ZVS_METHOD(CardCompanion, Play) {
    const Value misha = New(script<"MobMisha">);
    const Value wolf = New(script<"MobWolf">);
    const Value coffee = New(script<"MobCoffee">);
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, Call(fn<"choose">, misha, wolf, coffee));
}

// --- CardAttackSpeedSummons: SpdUp more on the attack time's divisor for every fighter ---

ZVS_CONSTRUCTOR(CardAttackSpeedSummons) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 2.0;
    self[v<"SpdUp">] = 0.5;
}
ZVS_METHOD(CardAttackSpeedSummons, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self[v<"SpdUp">]);
}
ZVS_METHOD(CardAttackSpeedSummons, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackSpeedSummons, Play) {
    for (Value fighter : summoner_party_cards_cpp::Side(self).Elements())
        fighter[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"SpdUp">], self[v<"Time">], true);
}

}  // namespace card

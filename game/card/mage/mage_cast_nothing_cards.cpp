// The mage hero's first cards: its base attack and base scarecrow, the Nothing card (which does
// nothing itself and feeds others), a stool, attacks and draws paid with the gathered casts, cards
// that deal Nothing cards, smoke bombs, attack speed that grows with every card played, a taunting
// barricade, casts that call for more casts, and a summon card for casts.
// The summons these cards make belong to the summons and enemies: their constructors are read from
// the global struct, where those stocks bind them, when a card is played.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace mage_cast_nothing_cards_cpp {
constexpr int32_t kNothingDrawerIcon = 19;
constexpr int64_t kSpeedFace = 5;
constexpr int64_t kSummonType = 21;
// The casts gathered on the hero go, dropping nothing and telling no one.
void SpendCasts(const Value& hero) {
    Value casts = hero[v<"Buffs">].Call(v<"FindByName">, "Meteorite");
    if (casts != noone) casts[v<"Stack">] = 0;
}
// A new Nothing card of its entry, into the hand.
void DealNothing(ScriptFrame& f, const Value& hero) {
    hero[v<"Spell">][v<"Draw">].Call(v<"PlayCard">, f.Call(script<"CreateCard">, Value(Meta[v<"Cards">][v<"Nothing">])));
}
int64_t Whole(const Value& count) { return static_cast<int64_t>(std::trunc(count.AsReal())); }
}  // namespace mage_cast_nothing_cards_cpp

namespace mcn = mage_cast_nothing_cards_cpp;

// --- The base attack; the Nothing card ---

ZVS_CONSTRUCTOR(CardMageBaseAttack) { Inherit(script<"CardBaseAttack">); }
ZVS_CONSTRUCTOR(CardNothing) { Inherit(script<"StructCard">); }

// --- CardBaseScarecrow / CardStool: a body of Hp health that never attacks ---

ZVS_CONSTRUCTOR(CardBaseScarecrow) {
    Inherit(script<"StructCard">);
    self[v<"Hp">] = 8;
}
ZVS_METHOD(CardBaseScarecrow, GetNum) { return Value(self[v<"Hp">]); }
ZVS_METHOD(CardBaseScarecrow, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawHp">, self[v<"Hp">]); }
ZVS_METHOD(CardBaseScarecrow, Play) {
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobScarecrow">]), self[v<"Hp">]));
}

ZVS_CONSTRUCTOR(CardStool) {
    Inherit(script<"StructCard">);
    self[v<"Hp">] = 12;
}
ZVS_METHOD(CardStool, GetNum) { return Value(self[v<"Hp">]); }
ZVS_METHOD(CardStool, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawHp">, self[v<"Hp">]); }
ZVS_METHOD(CardStool, Play) {
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobStool">]), self[v<"Hp">]));
}

// --- CardSpendCastDoubleAttack: the casts spent, then two attacks with their random part ---

ZVS_CONSTRUCTOR(CardSpendCastDoubleAttack) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSpendCastDoubleAttack, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), 2);
}
ZVS_METHOD(CardSpendCastDoubleAttack, Play) {
    mcn::SpendCasts(self[v<"Hero">]);
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 2);
}

// --- CardAttackDrawNothing: one attack, then one Nothing card ---

ZVS_CONSTRUCTOR(CardAttackDrawNothing) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 1;
}
ZVS_METHOD(CardAttackDrawNothing, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]));
}
ZVS_METHOD(CardAttackDrawNothing, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Block">].Call(v<"Text">); }
// One card whatever Count says (that is the face's number only).
ZVS_METHOD(CardAttackDrawNothing, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    mcn::DealNothing(*this, self[v<"Hero">]);
}

// --- CardMageAttackSpeed: the attack-speed card, much faster for a short while ---

ZVS_CONSTRUCTOR(CardMageAttackSpeed) {
    Inherit(script<"CardAttackSpeed">);
    self[v<"Time">] = 2;
    self[v<"SpdUp">] = 3;
}

// --- CardPlayCardDrawNothing: until the fight ends every card played but a Nothing card deals a
// Nothing card (this card's own play the first) ---

ZVS_FUNCTION_OF(CardPlayCardDrawNothingBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardPlayCardDrawNothingBuff, CardPlay) {
    if (Value(Arg(0)).IsInstanceof(script<"CardNothing">)) return;
    mcn::DealNothing(*this, self[v<"Owner">]);
}
ZVS_FUNCTION_OF(CardPlayCardDrawNothingBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), mcn::kNothingDrawerIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardPlayCardDrawNothing) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardPlayCardDrawNothing, Play) {
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "PlayCardDrawNothing";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardPlayCardDrawNothingBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardPlayCardDrawNothingBuff::CardPlay, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardPlayCardDrawNothingBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSummonSmoke: Count smoke bombs ---

ZVS_CONSTRUCTOR(CardSummonSmoke) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 2;
}
ZVS_METHOD(CardSummonSmoke, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(CardSummonSmoke, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardSummonSmoke, TextStats) { return Call(script<"GetTextKeyWord">, text<"SmokeBomb">); }
ZVS_METHOD(CardSummonSmoke, Play) {
    const Value summon = self[v<"Hero">][v<"Spell">][v<"Summon">];
    for (int64_t i = 0, n = mcn::Whole(self[v<"Count">]); i < n; ++i) summon.Call(v<"Play">, NewFrom(Value(Global()[v<"MobSmokeBomb">])));
}

// --- CardSpendCastDrawCard: the casts spent, then Count cards ---

ZVS_CONSTRUCTOR(CardSpendCastDrawCard) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 2;
}
ZVS_METHOD(CardSpendCastDrawCard, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardSpendCastDrawCard, Play) {
    mcn::SpendCasts(self[v<"Hero">]);
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    for (int64_t i = 0, n = mcn::Whole(self[v<"Count">]); i < n; ++i) draw.Call(v<"Play">);
}

// --- CardMageAttackSpeedForCardPlay: for Time seconds AttackSpd on the attack time's divisor,
// SpdUp more for every card played (this one the first) ---

ZVS_FUNCTION_OF(CardMageAttackSpeedForCardPlayBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
}
ZVS_FUNCTION_OF(CardMageAttackSpeedForCardPlayBuff, CardPlay) {
    Value creator = self[v<"Creator">];
    creator[v<"AttackSpd">] += creator[v<"SpdUp">];
}

ZVS_CONSTRUCTOR(CardMageAttackSpeedForCardPlay) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10;
    self[v<"AttackSpd">] = 0;
    self[v<"SpdUp">] = 0.3;
}
ZVS_METHOD(CardMageAttackSpeedForCardPlay, AttackSpdUp) { return Value(self[v<"AttackSpd">]); }
ZVS_METHOD(CardMageAttackSpeedForCardPlay, Stats) { return kit::Then(Call(fn<"array_create">, 0), mcn::kSpeedFace); }
ZVS_METHOD(CardMageAttackSpeedForCardPlay, GetNum) {
    return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"SpdUp">]), self[v<"Time">]});
}
// The speed's buff reads the card's method every frame; AttackSpd only ever grows.
ZVS_METHOD(CardMageAttackSpeedForCardPlay, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardMageAttackSpeedForCardPlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardMageAttackSpeedForCardPlayBuff::CardPlay, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"AttackSpdUp">], self[v<"Time">], true);
}

// --- CardBarricade: a taunting barricade of Hp health and Atck attack on the hero's side ---

ZVS_CONSTRUCTOR(CardBarricade) {
    Inherit(script<"StructCard">);
    self[v<"Hp">] = 8;
    self[v<"Atck">] = 3;
}
ZVS_METHOD(CardBarricade, GetNum) { return kit::Numbers(*this, {self[v<"Atck">], self[v<"Hp">]}); }
ZVS_METHOD(CardBarricade, Stats) {
    const Value summon = self[v<"Hero">][v<"Spell">][v<"Summon">];
    return Call(script<"array_add">, summon.Call(v<"GetDrawAttack">, self[v<"Atck">]), summon.Call(v<"GetDrawHp">, self[v<"Hp">]));
}
ZVS_METHOD(CardBarricade, Play) {
    const Value record = Struct({{v<"hp">, self[v<"Hp">]}, {v<"attack">, self[v<"Atck">]}});
    const Value barricade = NewFrom(Value(Global()[v<"EnemyBarricade">]), record);
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, barricade);
    Call(script<"AddTaunt">, barricade);
}

// --- CardCastIfSpellCast: CastBase casts; CastAdd more when those dropped a meteorite (the
// gathered casts wrapped below where they were) ---

ZVS_CONSTRUCTOR(CardCastIfSpellCast) {
    Inherit(script<"StructCard">);
    self[v<"CastBase">] = 2;
    self[v<"CastAdd">] = 5;
}
ZVS_METHOD(CardCastIfSpellCast, GetNum) { return kit::Numbers(*this, {self[v<"CastBase">], self[v<"CastAdd">]}); }
ZVS_METHOD(CardCastIfSpellCast, Stats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"GetDrawVar">, self[v<"CastBase">]); }
ZVS_METHOD(CardCastIfSpellCast, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }
ZVS_METHOD(CardCastIfSpellCast, Play) {
    const Value meteorite = self[v<"Hero">][v<"Spell">][v<"Meteorite">];
    const Value before = meteorite.Call(v<"Count">);
    meteorite.Call(v<"Play">, self[v<"CastBase">]);
    if (before > meteorite.Call(v<"Count">)) meteorite.Call(v<"Play">, self[v<"CastAdd">]);
}

// --- CardCastDrawSummon: Cast casts, then one summon card ---

ZVS_CONSTRUCTOR(CardCastDrawSummon) {
    Inherit(script<"StructCard">);
    self[v<"Cast">] = 3;
}
ZVS_METHOD(CardCastDrawSummon, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Meteorite">].Call(v<"GetDrawVar">, self[v<"Cast">]), spell[v<"Draw">].Call(v<"GetDrawVar">));
}
ZVS_METHOD(CardCastDrawSummon, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }
ZVS_METHOD(CardCastDrawSummon, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Meteorite">].Call(v<"Play">, self[v<"Cast">]);
    spell[v<"Draw">].Call(v<"PlayTag">, kit::Int64(mcn::kSummonType));
}

// --- CardSpendCastAttackForEach: one attack for every Divider casts gathered, then the casts
// spent ---

ZVS_CONSTRUCTOR(CardSpendCastAttackForEach) {
    Inherit(script<"StructCard">);
    self[v<"Divider">] = 2;
}
ZVS_METHOD(CardSpendCastAttackForEach, AttackCount) {
    const Value casts = self[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "Meteorite");
    if (casts == noone) return Value(0);
    return Value(std::trunc(std::trunc(Value(casts[v<"Stack">]).AsReal()) / std::trunc(Value(self[v<"Divider">]).AsReal())));
}
ZVS_METHOD(CardSpendCastAttackForEach, GetNum) { return Value(self[v<"Divider">]); }
ZVS_METHOD(CardSpendCastAttackForEach, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self.Call(v<"AttackCount">));
}
ZVS_METHOD(CardSpendCastAttackForEach, Play) {
    const Value blows = self.Call(v<"AttackCount">);
    mcn::SpendCasts(self[v<"Hero">]);
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), blows, false);
}

}  // namespace card

// The summoner's rat, side-count and card-play attack cards: a short-lived rat that draws cards
// while it fights, an attack bonus by the size of the hero's side, a second draw for a hero
// alone, and a buff that makes the rest of the side strike at every card play.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace summoner_rat_side_cards_cpp {
constexpr int32_t kCardAttackIcon = 20;
Value SideLength(const Value& card) { return card[v<"Hero">].Call(v<"GetBuddies">).Call(v<"Length">); }
}  // namespace summoner_rat_side_cards_cpp

// --- CardSummonCardRat: a rat of the card's numbers that lives Time seconds ---

ZVS_CONSTRUCTOR(CardSummonCardRat) {
    Inherit(script<"StructCard">);
    self[v<"Hp">] = 10.0;
    self[v<"Attack">] = 1.0;
    self[v<"AtTime">] = 2.0;
    self[v<"Time">] = 5.0;
}
ZVS_METHOD(CardSummonCardRat, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardSummonCardRat, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">][v<"Summon">];
    return Call(script<"array_add">, spell.Call(v<"GetDrawAttack">, self[v<"Attack">]), spell.Call(v<"GetDrawHp">, self[v<"Hp">]));
}
ZVS_METHOD(CardSummonCardRat, Play) {
    const Value params = Struct({{v<"hp">, Value(self[v<"Hp">])},
                                 {v<"at_time">, Value(self[v<"AtTime">])},
                                 {v<"attack">, Value(self[v<"Attack">])},
                                 {v<"time">, Value(self[v<"Time">])}});
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobCardRat">, params));
}

// --- CardAttackUpForSummons: AttackAdd more attack per fighter of the side, for Time seconds ---

ZVS_CONSTRUCTOR(CardAttackUpForSummons) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4.0;
    self[v<"AttackAdd">] = 1.0;
}
ZVS_METHOD(CardAttackUpForSummons, Count) { return summoner_rat_side_cards_cpp::SideLength(self); }
ZVS_METHOD(CardAttackUpForSummons, AttackUp) { return self.Call(v<"Count">) * Value(self[v<"AttackAdd">]); }
ZVS_METHOD(CardAttackUpForSummons, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">));
}
ZVS_METHOD(CardAttackUpForSummons, GetNum) { return Value(self[v<"Time">]); }
// Counted at the play: the side changing afterwards leaves the bonus as it is.
ZVS_METHOD(CardAttackUpForSummons, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self.Call(v<"AttackUp">), self[v<"Time">], true);
}

// --- CardDrawAnotherIfSolo: two cards for a hero alone on its side, else one ---

ZVS_CONSTRUCTOR(CardDrawAnotherIfSolo) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDrawAnotherIfSolo, Count) {
    return kit::Int64(summoner_rat_side_cards_cpp::SideLength(self) == Value(1) ? 2 : 1);
}
ZVS_METHOD(CardDrawAnotherIfSolo, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self.Call(v<"Count">)); }
ZVS_METHOD(CardDrawAnotherIfSolo, Play) {
    const auto count = static_cast<int64_t>(self.Call(v<"Count">).AsReal());
    for (int64_t i = 0; i < count; ++i) self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">);
}

// --- CardCardSummonAttack: for Time seconds every card play makes the rest of the side strike ---

ZVS_FUNCTION_OF(CardSummonAttackBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// The side as it is at each play, on the hero's target; the hero itself does not strike.
ZVS_FUNCTION_OF(CardSummonAttackBuff, CardPlay) {
    const Value owner = self[v<"Owner">];
    for (Value fighter : owner.Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"Attack">].Call(v<"Play">, Value(owner[v<"Target">]), 1.0, false);
}
ZVS_FUNCTION_OF(CardSummonAttackBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), summoner_rat_side_cards_cpp::kCardAttackIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardCardSummonAttack) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6.0;
}
ZVS_METHOD(CardCardSummonAttack, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">); }
ZVS_METHOD(CardCardSummonAttack, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardCardSummonAttack, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "CardSummonAttack";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardSummonAttackBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardSummonAttackBuff::CardPlay, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardSummonAttackBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card

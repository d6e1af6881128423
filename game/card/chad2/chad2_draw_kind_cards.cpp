// The chad hero's second stock, its draw, replay and card-kind cards: the hero's own plain draw, a
// draw for every kind of card played this fight, the next card played once more, attack speed for
// every hit stopped by block or armour, and block that grows with the kinds of card played.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace chad2_draw_kind_cards_cpp {
constexpr int64_t kSpeedFace = 5;
constexpr int32_t kBlockedHitsIcon = 7;
Value SpellOf(const Value& card, const VarName& spell) { return card[v<"Hero">][v<"Spell">][spell]; }
// The kinds of card the hero's counter has noted this fight; 0 for a hero without the counter.
Value KindsPlayed(const Value& card) {
    const Value counter = card[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "DifferentTypeCard");
    return counter == noone ? Value(0) : counter.Call(v<"CountType">);
}
int64_t Whole(const Value& n) { return static_cast<int64_t>(n.AsReal()); }
}  // namespace chad2_draw_kind_cards_cpp

namespace c2dk = chad2_draw_kind_cards_cpp;

// --- CardChadDraw: the plain draw under the chad hero's entry ---

ZVS_CONSTRUCTOR(CardChadDraw) { Inherit(script<"CardDraw">); }

// --- CardDrawForType: a card for every kind of card played this fight; ethereal ---

ZVS_CONSTRUCTOR(CardDrawForType) {
    Inherit(script<"StructCard">);
    self.Call(v<"SubEthereal">);
}
ZVS_METHOD(CardDrawForType, Count) { return c2dk::KindsPlayed(self); }
ZVS_METHOD(CardDrawForType, Stats) { return c2dk::SpellOf(self, v<"Draw">).Call(v<"GetDrawVar">, self.Call(v<"Count">)); }
ZVS_METHOD(CardDrawForType, Play) {
    const int64_t draws = c2dk::Whole(self.Call(v<"Count">));
    for (int64_t i = 0; i < draws; ++i) c2dk::SpellOf(self, v<"Draw">).Call(v<"Play">);
}

// --- CardNextCardDoublePlay: the next other card takes effect PlayX times in all; ethereal ---

ZVS_FUNCTION_OF(CardNextCardDoublePlayBuff, Activate) { self.Call(v<"SubCardPlay">); }
// Only the card's own steps again: no check, no listeners, no second exhaust. The card that made
// the buff tells the same list of its own play, and is let pass.
ZVS_FUNCTION_OF(CardNextCardDoublePlayBuff, CardPlay) {
    const Value card = Arg(0);
    if (card == Value(self[v<"Creator">])) return;
    const int64_t replays = c2dk::Whole(Value(self[v<"Creator">][v<"PlayX">]) - 1);
    for (int64_t i = 0; i < replays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self.Call(v<"End">);
}

ZVS_CONSTRUCTOR(CardNextCardDoublePlay) {
    Inherit(script<"StructCard">);
    self[v<"PlayX">] = 2.0;
    self.Call(v<"SubEthereal">);
}
// Not tied to the fight: with no card after it, it waits for the first of the next.
ZVS_METHOD(CardNextCardDoublePlay, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardNextCardDoublePlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardNextCardDoublePlayBuff::CardPlay, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSpdUpForBlocking: for Time seconds, SpdUp more attack speed for every stopped hit ---

ZVS_FUNCTION_OF(CardSpdUpForBlockingBuff, Activate) {
    self.Call(v<"SubBlockDamage">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"Num">] = 0;
}
ZVS_FUNCTION_OF(CardSpdUpForBlockingBuff, BlockDamage) { self[v<"Num">] += 1; }
ZVS_FUNCTION_OF(CardSpdUpForBlockingBuff, Update) {
    Value attackTime = self[v<"Owner">][v<"Stat">][v<"AttackTime">];
    attackTime[v<"PercentDown">] += Value(self[v<"Num">]) * self[v<"Creator">][v<"SpdUp">];
}
ZVS_FUNCTION_OF(CardSpdUpForBlockingBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), c2dk::kBlockedHitsIcon, self[v<"Num">]);
}

ZVS_CONSTRUCTOR(CardSpdUpForBlocking) {
    Inherit(script<"StructCard">);
    self[v<"SpdUp">] = 0.5;
    self[v<"Time">] = 10.0;
}
ZVS_METHOD(CardSpdUpForBlocking, Stats) { return kit::Then(Call(fn<"array_create">, 0), c2dk::kSpeedFace); }
ZVS_METHOD(CardSpdUpForBlocking, GetNum) {
    return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"SpdUp">]), self[v<"Time">]});
}
ZVS_METHOD(CardSpdUpForBlocking, TextStats) { return Call(script<"GetTextKeyWord">, "Blocking"); }
ZVS_METHOD(CardSpdUpForBlocking, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardSpdUpForBlockingBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::CardSpdUpForBlockingBuff::BlockDamage, buff.Object());
    buff[v<"Update">] = Method(m::CardSpdUpForBlockingBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardSpdUpForBlockingBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardBlockForCardType: BaseBlock block, BlockAdd more for every kind of card played ---

ZVS_CONSTRUCTOR(CardBlockForCardType) {
    Inherit(script<"StructCard">);
    self[v<"BaseBlock">] = 2.0;
    self[v<"BlockAdd">] = 2.0;
}
ZVS_METHOD(CardBlockForCardType, Block) { return self[v<"BaseBlock">] + c2dk::KindsPlayed(self) * self[v<"BlockAdd">]; }
ZVS_METHOD(CardBlockForCardType, GetNum) { return kit::Numbers(*this, {self[v<"BaseBlock">], self[v<"BlockAdd">]}); }
ZVS_METHOD(CardBlockForCardType, Stats) { return c2dk::SpellOf(self, v<"Block">).Call(v<"GetDrawVar">, self.Call(v<"Block">)); }
ZVS_METHOD(CardBlockForCardType, TextStats) { return c2dk::SpellOf(self, v<"Block">).Call(v<"Text">); }
ZVS_METHOD(CardBlockForCardType, Play) { c2dk::SpellOf(self, v<"Block">).Call(v<"Play">, self.Call(v<"Block">)); }

}  // namespace card

// Curses on the hero's cards: part of the hand thrown away at each new floor, a limit on the cards
// played in a fight, and part of the run deck exhausted.
#include "game/curse/curse_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;
using namespace objects;

// --- CurseDiscardCards: a share of the hand discarded as the run leaves the next-floor state ---

ZVS_FUNCTION_OF(CurseDiscardCardsBuff, Activate) { self.Call(v<"SubStateEnd">); }
// A discarded card leaves the hand only at the hand's next step, so the picks are drawn from the
// cards not picked yet: n different cards go.
ZVS_FUNCTION_OF(CurseDiscardCardsBuff, StateEnd) {
    if (!(Arg(0) == Value(oControl[v<"State">][v<"NextFloor">]))) return;
    const Value count = Value(oHand.Call(v<"GetCards">).Call(v<"Length">)) * self[v<"Creator">].Call(v<"PercentDiscard">);
    const int32_t n = Call(fn<"floor">, count).AsInt32();
    const Value left = New(script<"List">);
    for (Value card : Value(oHand[v<"Cards">]).Call(v<"GetArray">).Elements()) left.Call(v<"Add">, card);
    for (int32_t i = 0; i < n; ++i) {
        const Value card = left.Call(v<"FindRandom">);
        left.Call(v<"Remove">, card);
        oHand[v<"Selector">].Call(v<"Discard">, card);
    }
}

ZVS_CONSTRUCTOR(CurseDiscardCards) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseDiscardCardsBuff::Activate, buff.Object());
    buff[v<"StateEnd">] = Method(m::CurseDiscardCardsBuff::StateEnd, buff.Object());
}
ZVS_METHOD(CurseDiscardCards, PercentDiscard) { return AtLevel(self, {0.2, 0.2, 0.5, 1.0}); }
ZVS_METHOD(CurseDiscardCards, GetNum) { return Call(script<"get_percent">, self.Call(v<"PercentDiscard">)); }

// --- CurseCardBlock: so many cards a fight; the one that reaches the limit is still played ---

ZVS_FUNCTION_OF(CurseCardBlockBuff, Activate) {
    self.Call(v<"SubPrePreCardPlay">);
    self.Call(v<"SubFightEnd">);
    self[v<"Count">] = 0;
}
ZVS_FUNCTION_OF(CurseCardBlockBuff, PrePreCardPlay) {
    self[v<"Count">] += 1;
    if (Value(self[v<"Count">]) >= self[v<"Creator">].Call(v<"CardsAvailable">)) oHand[v<"CanUse">] = false;
}
// The hand is usable again from the next pre-fight phase.
ZVS_FUNCTION_OF(CurseCardBlockBuff, FightEnd) { self[v<"Count">] = 0; }

ZVS_CONSTRUCTOR(CurseCardBlock) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseCardBlockBuff::Activate, buff.Object());
    buff[v<"PrePreCardPlay">] = Method(m::CurseCardBlockBuff::PrePreCardPlay, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseCardBlockBuff::FightEnd, buff.Object());
}
ZVS_METHOD(CurseCardBlock, CardsAvailable) { return AtLevel(self, {15, 15, 10, 5}); }
ZVS_METHOD(CurseCardBlock, GetNum) { return self.Call(v<"CardsAvailable">); }

// --- CurseExhaustDeck: a share of the run deck exhausted when taken, and at each floor change of
// a level whose hero changes ---

// The count is taken before any card goes; each exhausted card leaves the deck.
ZVS_FUNCTION_OF(CurseExhaustDeckBuff, Proc) {
    const Value deck = Global()[v<"StaffControl">][v<"Cards">];
    const Value count = Value(deck.Call(v<"Length">)) * self[v<"Creator">].Call(v<"ExhaustCount">);
    const int32_t n = Call(fn<"floor">, count).AsInt32();
    const Value exhaust = self[v<"Owner">][v<"Spell">][v<"Exhaust">];
    for (int32_t i = 0; i < n; ++i) exhaust.Call(v<"Exhaust">, deck.Call(v<"FindRandom">));
}
ZVS_FUNCTION_OF(CurseExhaustDeckBuff, Activate) {
    self.Call(v<"Proc">);
    self.Call(v<"SubStateEnd">);
}
ZVS_FUNCTION_OF(CurseExhaustDeckBuff, StateEnd) {
    if (Arg(0) == Value(oControl[v<"State">][v<"NextFloor">]) && Value(Global()[v<"ThisLevel">][v<"ChangeHero">]).AsBool())
        self.Call(v<"Proc">);
}

ZVS_CONSTRUCTOR(CurseExhaustDeck) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Proc">] = Method(m::CurseExhaustDeckBuff::Proc, buff.Object());
    buff[v<"Activate">] = Method(m::CurseExhaustDeckBuff::Activate, buff.Object());
    buff[v<"StateEnd">] = Method(m::CurseExhaustDeckBuff::StateEnd, buff.Object());
}
ZVS_METHOD(CurseExhaustDeck, ExhaustCount) { return AtLevel(self, {0.2, 0.2, 0.5, 1.0}); }
ZVS_METHOD(CurseExhaustDeck, GetNum) { return Call(script<"get_percent">, self.Call(v<"ExhaustCount">)); }

}  // namespace curse

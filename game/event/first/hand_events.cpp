// The events that work on a card of the hand, picked by its place: DoubleCard (two fresh copies
// of the last, the first or a random card) and InteractCard (the first card traded for a card two
// rarities up, for three base cards, copied once, or traded for eight copies at the next card
// reward). An empty hand sends both to NoCards as they open.
#include "game/event/first/event_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace hand_events_cpp {
constexpr int32_t kDoubleCardId = 6;
constexpr int32_t kInteractCardId = 8;
constexpr int32_t kRewardCopies = 8;

Value Hand() { return Value(oHand[v<"Cards">]); }
int32_t HandSize() { return Hand().Call(v<"Length">).AsInt32(); }
// Two copies of the card, the card itself left where it is.
void TwoCopies(ScriptFrame& f, const Value& card) {
    for (int32_t i = 0; i < 2; ++i) kit::GiveCopy(f, card);
}
}  // namespace hand_events_cpp

// The opening check of both: an empty hand shows NoCards in place of the page being entered.
ZVS_FUNCTION_OF(EventStock, EmptyHandToNoCards) {
    if (hand_events_cpp::HandSize() == 0) oNeutral.Call(v<"Activate">, Value(Value(self[v<"NoCards">])[0]));
}

// --- DoubleCard ---

ZVS_FUNCTION_OF(EventStock, DoubleCardLast) {
    using namespace hand_events_cpp;
    if (HandSize() > 0) TwoCopies(*this, Hand().Call(v<"Find">, HandSize() - 1));
}
ZVS_FUNCTION_OF(EventStock, DoubleCardFirst) {
    using namespace hand_events_cpp;
    if (HandSize() > 0) TwoCopies(*this, Hand().Call(v<"Find">, 0));
}
// No check of its own: only a hand that page 0 let through gets here.
ZVS_FUNCTION_OF(EventStock, DoubleCardRandom) { hand_events_cpp::TwoCopies(*this, hand_events_cpp::Hand().Call(v<"FindRandom">)); }

ZVS_FUNCTION_OF(EventStock, BuildDoubleCard) {
    const Value pages = kit::Pages(*this, "DoubleCard", 5);
    Value(pages[0]).Call(v<"SetId">, hand_events_cpp::kDoubleCardId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "DoubleCard0_A1", pages[1]), kit::Answer(*this, "DoubleCard0_A2", pages[2]),
               kit::Answer(*this, "DoubleCard0_A3", pages[3])},
              Method(m::EventStock::EmptyHandToNoCards));
    kit::Outcome(*this, pages[1], Method(m::EventStock::DoubleCardLast));
    kit::Outcome(*this, pages[2], Method(m::EventStock::DoubleCardFirst));
    kit::Outcome(*this, pages[3], Method(m::EventStock::DoubleCardRandom));
    self[v<"DoubleCard">] = pages;
}

// --- InteractCard ---

namespace hand_events_cpp {
// The first card of the hand, one copy of it taken out.
Value TakeFirst() {
    const Value card = Hand().Call(v<"Find">, 0);
    oHand.Call(v<"RemoveCard">, card);
    return card;
}
}  // namespace hand_events_cpp

// Two rarities up, Legendary at most; a rarity off the scale gets no card, and the draw deals
// its neutral attack in its place.
ZVS_FUNCTION_OF(EventStock, InteractCardRarer) {
    const Value card = hand_events_cpp::TakeFirst();
    const Value pool = kit::Pool();
    Value better;
    switch (Value(card[v<"Rarity">]).AsInt32()) {
        case 0: better = pool.Call(v<"GetRareCard">); break;
        case 1: better = pool.Call(v<"GetMythicalCard">); break;
        case 2: better = pool.Call(v<"GetEpicCard">); break;
        case 3: case 4: case 5: better = pool.Call(v<"GetLegendaryCard">); break;
        default: break;
    }
    kit::DrawSpell().Call(v<"PlayCard">, better);
}
ZVS_FUNCTION_OF(EventStock, InteractCardBase) {
    hand_events_cpp::TakeFirst();
    kit::DrawFrom(v<"CardsBase">, 3);
}
ZVS_FUNCTION_OF(EventStock, InteractCardCopy) { kit::GiveCopy(*this, hand_events_cpp::Hand().Call(v<"Find">, 0)); }
// The copies wait in the card reward's offer; nothing enters the hand.
ZVS_FUNCTION_OF(EventStock, InteractCardReward) {
    const Value card = hand_events_cpp::TakeFirst();
    const Value offer = oCardGiver[v<"Cards">];
    for (int32_t i = 0; i < hand_events_cpp::kRewardCopies; ++i)
        offer.Call(v<"Add">, Call(script<"CreateCard">, Value(card[v<"MetaCard">]), Value()));
}

ZVS_FUNCTION_OF(EventStock, BuildInteractCard) {
    const Value pages = kit::Pages(*this, "InteractCard", 5);
    Value(pages[0]).Call(v<"SetId">, hand_events_cpp::kInteractCardId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "InteractCard0_A1", pages[1]), kit::Answer(*this, "InteractCard0_A2", pages[2]),
               kit::Answer(*this, "InteractCard0_A3", pages[3]), kit::Answer(*this, "InteractCard0_A4", pages[4])},
              Method(m::EventStock::EmptyHandToNoCards));
    kit::Outcome(*this, pages[1], Method(m::EventStock::InteractCardRarer));
    kit::Outcome(*this, pages[2], Method(m::EventStock::InteractCardBase));
    kit::Outcome(*this, pages[3], Method(m::EventStock::InteractCardCopy));
    kit::Outcome(*this, pages[4], Method(m::EventStock::InteractCardReward));
    self[v<"InteractCard">] = pages;
}

}  // namespace event

// Happy with cards: the hand swapped for as many legendary cards of any class, or for five
// SteroidsTwo, or the next five cards played each played twice.
#include "game/event/curse/curse_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace card_deal_events_cpp {
constexpr int32_t kHappyWithCardsId = 116;
constexpr int32_t kPages = 9;
constexpr int32_t kLegendary = 5;
constexpr int32_t kDoubled = 5;
constexpr int32_t kIcon = 20;
}  // namespace card_deal_events_cpp

// Starts the count at five and subscribes the buff to card plays and drawing; CardPlay then runs
// the count down and GetDrawVar shows it.
ZVS_FUNCTION_OF(DoublePlay, Activate) {
    self[v<"Number">] = card_deal_events_cpp::kDoubled;
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(DoublePlay, CardPlay) {
    const Value card = Arg(0);
    // The extra play calls PrePlay and Play on the very card just played, and only while the count
    // is above zero.
    if (Value(self[v<"Number">]) > Value(0)) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self[v<"Number">] -= 1;
    // The count falls by one per card played, so from 5 the fifth card is still doubled, brings it
    // to 0 and ends the buff.
    if (Value(self[v<"Number">]) <= Value(0)) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(DoublePlay, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), card_deal_events_cpp::kIcon, self[v<"Number">]);
}

// A stacked card counts as many times as it is stacked; the cards taken away are simply dropped.
ZVS_FUNCTION_OF(EventStock, DealLegendaryHand) {
    const Value legendary = New(script<"List">);
    const Value all = Meta[v<"Cards">][v<"All">];
    for (int32_t i = 0; i < all.Call(v<"Length">).AsInt32(); ++i) {
        const Value entry = all.Call(v<"Find">, i);
        // Rarity is the only test, so the hero's own class qualifies along with the others.
        if (Value(entry[v<"Rarity">]) == Value(card_deal_events_cpp::kLegendary)) legendary.Call(v<"Add">, entry);
    }
    // The size must be read before the clear, which would leave nothing to count; a hand of 4
    // gives four legendaries, an empty one none.
    const int32_t held = oHand.Call(v<"GetLen">).AsInt32();
    Value(oHand.Call(v<"GetCards">)).Call(v<"Clear">);
    // The hand is already cleared here, so with no legendary in the catalogue it stays empty.
    if (legendary.Call(v<"Length">).AsInt32() == 0) return;
    for (int32_t i = 0; i < held; ++i)
        kit::DrawSpell().Call(v<"PlayCard">, Call(script<"CreateCard">, legendary.Call(v<"FindRandom">), Value()));
}
ZVS_FUNCTION_OF(EventStock, DealSteroidsHand) {
    // Unlike the legendary deal, the old hand's size plays no part: even an empty hand becomes
    // five cards.
    kit::Hand().Call(v<"Clear">);
    for (int32_t i = 0; i < 5; ++i) kit::GiveCard(*this, "SteroidsTwo");
}
ZVS_FUNCTION_OF(EventStock, DealDoublePlay) {
    const Value buff = kit::NewBuff(*this, 1, "NextCardMultyPlay");
    // The handlers are attached before Given hands the buff over.
    kit::Handle(*this, buff, v<"Activate">, m::DoublePlay::Activate);
    kit::Handle(*this, buff, v<"CardPlay">, m::DoublePlay::CardPlay);
    kit::Handle(*this, buff, v<"GetDrawVar">, m::DoublePlay::GetDrawVar);
    kit::Given(buff);
}

ZVS_FUNCTION_OF(EventStock, BuildHappyWithCards) {
    const Value pages = kit::Pages(*this, "HappyWithCards", card_deal_events_cpp::kPages);
    Value(pages[0]).Call(v<"SetId">, card_deal_events_cpp::kHappyWithCardsId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "HappyWithCards0_A1", pages[1]), kit::Answer(*this, "HappyWithCards0_A2", pages[2]),
               kit::Answer(*this, "HappyWithCards0_A3", pages[3])});
    // Outcomes pair with the answers above by page index, so reordering one side means reordering
    // the other.
    kit::Outcome(*this, pages[1], Method(m::EventStock::DealLegendaryHand));
    kit::Outcome(*this, pages[2], Method(m::EventStock::DealSteroidsHand));
    kit::Outcome(*this, pages[3], Method(m::EventStock::DealDoublePlay));
    self[v<"HappyWithCards">] = pages;
}

}  // namespace event

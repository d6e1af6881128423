// The events that rework the hand and the deck: FuckDeck (a band of rarities hyper-exhausted from
// the pool for cards), ChangeRarity (the hand raised a rarity, or traded for base cards), GameBreak
// (the hand swapped for other classes' cards, or the hero's stats rerolled), BlockGettingCards (an
// epic card, or the artifact that trades card rewards for cards at each fight's end),
// Mutanotron3000 (part or all of the deck replaced by random catalogue cards) and DeckDestroyer
// (two rarity groups hyper-exhausted in a row).
#include <algorithm>
#include <utility>

#include "game/event/second/second_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace deck_events_cpp {
constexpr int32_t kFuckDeckId = 35;
constexpr int32_t kChangeRarityId = 41;
constexpr int32_t kGameBreakId = 46;
constexpr int32_t kBlockGettingCardsId = 48;
constexpr int32_t kMutanotronId = 54;
constexpr int32_t kDeckDestroyerId = 56;
}  // namespace deck_events_cpp

// --- FuckDeck ---

ZVS_FUNCTION_OF(EventStock, PurgeLowBand) {
    kit::Purge(v<"CardsBase">);
    kit::Purge(v<"CardsCommon">);
}
ZVS_FUNCTION_OF(EventStock, PurgeRares) {
    kit::Purge(v<"CardsRare">);
    kit::Draw(2);
}
ZVS_FUNCTION_OF(EventStock, PurgeHighBand) {
    kit::Purge(v<"CardsEpic">);
    kit::Purge(v<"CardsLegendary">);
    kit::Draw(4);
}

ZVS_FUNCTION_OF(EventStock, BuildFuckDeck) {
    const Value pages = kit::Pages(*this, "FuckDeck", 4);
    Value(pages[0]).Call(v<"SetId">, deck_events_cpp::kFuckDeckId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "FuckDeck0_A1", pages[1]), kit::Answer(*this, "FuckDeck0_A2", pages[2]),
               kit::Answer(*this, "FuckDeck0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::PurgeLowBand));
    kit::Outcome(*this, pages[2], Method(m::EventStock::PurgeRares));
    kit::Outcome(*this, pages[3], Method(m::EventStock::PurgeHighBand));
    self[v<"FuckDeck">] = pages;
}

// --- ChangeRarity ---

// Each stack the hand held, front to back, replaced by a card one rarity up (a legendary stays
// legendary) that keeps the stack's copies; the pass counter stays on the table.
ZVS_FUNCTION_OF(EventStock, RaiseRarity) {
    static const VarName* const kNext[] = {&v<"GetCommonCard">, &v<"GetRareCard">, &v<"GetMythicalCard">,
                                           &v<"GetEpicCard">, &v<"GetLegendaryCard">, &v<"GetLegendaryCard">};
    const int32_t n = kit::Hand().Call(v<"Length">).AsInt32();
    for (self[v<"i">] = 0; Value(self[v<"i">]) < Value(n); self[v<"i">] += 1) {
        const Value card = kit::Hand().Call(v<"Find">, 0);
        const Value copies = card[v<"Number">];
        const int32_t rarity = std::clamp(Value(card[v<"Rarity">]).AsInt32(), 0, 5);
        oHand.Call(v<"RemoveCard">, card, true);
        const Value raised = kit::Pool().Call(*kNext[rarity]);
        raised[v<"Number">] = copies;
        kit::DrawSpell().Call(v<"PlayCard">, raised);
    }
}
// Stacks are counted, not copies: three base cards for each.
ZVS_FUNCTION_OF(EventStock, TradeForBase) {
    const int32_t n = kit::Hand().Call(v<"Length">).AsInt32();
    kit::Hand().Call(v<"Clear">);
    kit::DrawFrom(v<"CardsBase">, 3 * n);
}

ZVS_FUNCTION_OF(EventStock, BuildChangeRarity) {
    const Value pages = kit::Pages(*this, "ChangeRarity", 5);
    Value(pages[0]).Call(v<"SetId">, deck_events_cpp::kChangeRarityId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "ChangeRarity0_A1", pages[1]), kit::Answer(*this, "ChangeRarity0_A2", pages[2]),
               kit::Answer(*this, "ChangeRarity0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::RaiseRarity));
    kit::Outcome(*this, pages[2], Method(m::EventStock::TradeForBase));
    kit::Outcome(*this, pages[3], Method(m::EventStock::TwoDraws));
    self[v<"ChangeRarity">] = pages;
}

// --- GameBreak ---

// One copy off each of the hand's first stacks, as many times as it held stacks, then three cards
// more than that from the catalogue's cards of every other class (classless ones too).
ZVS_FUNCTION_OF(EventStock, SwapForOtherClasses) {
    const Value others = New(script<"List">);
    const Value all = kit::AllCards(*this);
    for (int32_t i = 0; i < all.Call(v<"Length">).AsInt32(); ++i) {
        const Value entry = all.Call(v<"Find">, i);
        const Value record = entry[v<"Class">];
        const Value heroClass = record.IsStruct() ? Value(record[v<"Class">]) : Value();
        if (!Call(script<"check_val">, heroClass, Meta[v<"HeroChosen">]).AsBool()) others.Call(v<"Add">, entry);
    }
    const int32_t n = kit::Hand().Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) oHand.Call(v<"RemoveCard">, kit::Hand().Call(v<"Find">, 0));
    for (int32_t i = 0; i < n + 3; ++i) kit::DrawSpell().Call(v<"Play">, others);
}
// One draw a sets the side (up or down) and size of the max hp and hp factor; c, between 0 and a,
// the attack's; the attack time moves by both.
ZVS_FUNCTION_OF(EventStock, RerollStats) {
    const double a = Call(fn<"random_range">, -0.4, 0.6).AsReal();
    const double c = Call(fn<"random_range">, std::clamp(a, -0.4, 0.0), std::clamp(a, 0.0, 0.6)).AsReal();
    const double b = a + c;
    const Value stats = kit::Hero()[v<"Stat">];
    using Scaled = std::pair<const VarName*, double>;
    for (const auto& [stat, factor] : {Scaled{&v<"MaxHp">, a}, Scaled{&v<"Hp">, a}, Scaled{&v<"Attack">, c}, Scaled{&v<"AttackTime">, b}}) {
        const Value s = stats[*stat];
        s.Call(v<"Change">, Value(s[v<"Value">]).AsReal() * factor);
    }
}

ZVS_FUNCTION_OF(EventStock, BuildGameBreak) {
    const Value pages = kit::Pages(*this, "GameBreak", 5);
    Value(pages[0]).Call(v<"SetId">, deck_events_cpp::kGameBreakId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "GameBreak0_A1", pages[1]), kit::Answer(*this, "GameBreak0_A2", pages[2]),
               kit::Answer(*this, "GameBreak0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::SwapForOtherClasses));
    kit::Outcome(*this, pages[2], Method(m::EventStock::RerollStats));
    kit::Outcome(*this, pages[3], Method(m::EventStock::ThreeDraws));
    self[v<"GameBreak">] = pages;
}

// --- BlockGettingCards ---

ZVS_FUNCTION_OF(EventStock, OneEpicCard) { kit::DrawFrom(v<"CardsEpic">, 1); }
// The artifact's five cards come at once too, not only at the fights' ends.
ZVS_FUNCTION_OF(EventStock, BlockCardGetting) {
    const Value artifact = Call(script<"CreateArtifact">, kit::EntryOf(*this, v<"Artifacts">, "EventBlockCardGetting"));
    artifact.Call(v<"Equip">);
    artifact.Call(v<"Proc">);
}

ZVS_FUNCTION_OF(EventStock, BuildBlockGettingCards) {
    const Value pages = kit::Pages(*this, "BlockGettingCards", 5);
    Value(pages[0]).Call(v<"SetId">, deck_events_cpp::kBlockGettingCardsId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "BlockGettingCards0_A1", pages[1]), kit::Answer(*this, "BlockGettingCards0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::OneEpicCard));
    kit::Outcome(*this, pages[2], Method(m::EventStock::BlockCardGetting));
    self[v<"BlockGettingCards">] = pages;
}

// --- Mutanotron3000 ---

namespace deck_events_cpp {
void AddFromCatalogue(ScriptFrame& f, int32_t times) {
    const Value all = kit::AllCards(f);
    for (int32_t i = 0; i < times; ++i) kit::Pool().Call(v<"AddCard">, all.Call(v<"FindRandom">));
}
}  // namespace deck_events_cpp

ZVS_FUNCTION_OF(EventStock, MutateSome) {
    const Value pool = kit::Pool();
    for (int32_t i = 0; i < 5; ++i)
        if (Value(pool[v<"Cards">]).Call(v<"Length">) > 0) pool.Call(v<"RemoveCard">, Value(pool[v<"Cards">]).Call(v<"FindRandom">));
    deck_events_cpp::AddFromCatalogue(*this, 5);
    kit::Draw(3);
}
ZVS_FUNCTION_OF(EventStock, MutateAll) {
    const Value pool = kit::Pool();
    const int32_t n = Value(pool[v<"Cards">]).Call(v<"Length">).AsInt32();
    for (int32_t left = n; left > 0; --left) pool.Call(v<"RemoveCard">, Value(pool[v<"Cards">]).Call(v<"Last">));
    deck_events_cpp::AddFromCatalogue(*this, n);
    kit::Draw(5);
    kit::GiveCard(*this, "LittlePepsi");
}

ZVS_FUNCTION_OF(EventStock, BuildMutanotron3000) {
    const Value pages = kit::Pages(*this, "Mutanotron3000", 4);
    Value(pages[0]).Call(v<"SetId">, deck_events_cpp::kMutanotronId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Mutanotron30000_A1", pages[1]), kit::Answer(*this, "Mutanotron30000_A2", pages[2]),
               kit::Answer(*this, "Mutanotron30000_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::MutateSome));
    kit::Outcome(*this, pages[2], Method(m::EventStock::MutateAll));
    kit::Outcome(*this, pages[3], Method(m::EventStock::TwoDraws));
    self[v<"Mutanotron3000">] = pages;
}

// --- DeckDestroyer ---

ZVS_FUNCTION_OF(EventStock, DestroyCommons) { kit::Purge(v<"CardsCommon">); }
ZVS_FUNCTION_OF(EventStock, DestroyRares) { kit::Purge(v<"CardsRare">); }
ZVS_FUNCTION_OF(EventStock, DestroyMythicals) { kit::Purge(v<"CardsMythical">); }
ZVS_FUNCTION_OF(EventStock, DestroyEpics) { kit::Purge(v<"CardsEpic">); }
ZVS_FUNCTION_OF(EventStock, HyperexhaustText) { return Call(script<"GetTextKeyWord">, "Hyperexhaust"); }

ZVS_FUNCTION_OF(EventStock, BuildDeckDestroyer) {
    const Value pages = kit::Pages(*this, "DeckDestroyer", 7);
    Value(pages[0]).Call(v<"SetId">, deck_events_cpp::kDeckDestroyerId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "DeckDestroyer0_A1", pages[1]), kit::Answer(*this, "DeckDestroyer0_A2", pages[2])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "DeckDestroyer1_A1", pages[3]), kit::Answer(*this, "DeckDestroyer1_A2", pages[4])},
              Method(m::EventStock::DestroyCommons));
    kit::Init(*this, pages[2], {kit::Answer(*this, "DeckDestroyer2_A1", pages[5]), kit::Answer(*this, "DeckDestroyer2_A2", pages[6])},
              Method(m::EventStock::DestroyRares));
    for (int32_t page : {0, 1, 2}) kit::At(pages, page)[v<"TextStats">] = Method(m::EventStock::HyperexhaustText);
    kit::Outcome(*this, pages[3], Method(m::EventStock::DestroyMythicals));
    kit::Outcome(*this, pages[4], Method(m::EventStock::DestroyEpics));
    kit::Outcome(*this, pages[5], Method(m::EventStock::DestroyRares));
    kit::Outcome(*this, pages[6], Method(m::EventStock::DestroyCommons));
    self[v<"DeckDestroyer">] = pages;
}

}  // namespace event

// oHand: the player's cards for the whole run. A hand entry is one card standing for Number
// identical copies. Cards enter through AddToHand (merging duplicates by the player's stacking
// setting), the pet cards at each fight and StartGame at a level's start; they leave only at the
// End Step, from the queues the selector fills, so a whole frame sees one hand. Plays begun
// before the fight takes effect wait in ListPrePlay and are finished one a frame once it does.
// The layout and drawing are hand_drawing.cpp; input and plays, card_selector.cpp.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(oHand, MoveAnchor);
ZVS_DECLARE_METHOD(oHand, HoldAnchor);

namespace hand_cpp {
constexpr int32_t kOpeningCards = 3;
// From this many entries on, the default stacking setting merges duplicates.
constexpr int32_t kCrowded = 8;
constexpr int32_t kAutosortWhenCrowded = 1;
constexpr int32_t kAutosortAlways = 2;
constexpr double kAnchorHeight = 0.95;
}  // namespace hand_cpp

// StartGame(): three base cards; the test level deals every card of the deck three times and
// equips three random pieces of gear (none when the hero's gear pool is empty).
ZVS_FUNCTION_OF(oHand, StartGame) {
    const Value draw = Fight[v<"Hero">][v<"Spell">][v<"Draw">];
    for (int32_t i = 0; i < hand_cpp::kOpeningCards; ++i) draw.Call(v<"Play">, Value(Global()[v<"StaffControl">][v<"CardsBase">]));
    if (Global()[v<"ThisLevel">].Call(v<"toString">) != Value("Test")) return;
    const Value pool = Global()[v<"StaffControl">];
    for (int32_t round = 0; round < hand_cpp::kOpeningCards; ++round) {
        const Value cards = Value(pool[v<"Cards">]).Call(v<"GetArray">);
        for (Value entry : cards.Elements()) draw.Call(v<"PlayCard">, Call(script<"CreateCard">, entry, Value()));
    }
    for (int32_t i = 0; i < hand_cpp::kOpeningCards; ++i) {
        const Value entry = Value(pool[v<"Gears">]).Call(v<"FindRandom">);
        if (entry.IsStruct()) Call(script<"CreateGear">, entry, Value()).Call(v<"Equip">);
    }
}

// AddToHand(card): a duplicate (same entry, same exhaust and ethereal marks) merges into the
// first equal entry when the setting says so, which is then returned; otherwise the card joins
// at the right.
ZVS_FUNCTION_OF(oHand, AddToHand) {
    using namespace hand_cpp;
    const Value card = Arg(0);
    if (card == Value(noone) || card.IsUndefined()) return card;
    const Value cards = self[v<"Cards">];
    const Value autosort = Meta[v<"Autosort">];
    const bool merge = (cards.Call(v<"Length">) >= Value(kCrowded) && autosort == Value(kAutosortWhenCrowded)) ||
                       (autosort == Value(kAutosortAlways) && !Value(card[v<"Curse">]).AsBool());
    if (merge) {
        const int32_t n = cards.Call(v<"Length">).AsInt32();
        for (int32_t i = 0; i < n; ++i) {
            const Value entry = cards.Call(v<"Find">, i);
            if (Value(entry[v<"MetaCard">]) == Value(card[v<"MetaCard">]) &&
                Value(entry[v<"Exhaust">]).AsBool() == Value(card[v<"Exhaust">]).AsBool() &&
                Value(entry[v<"Ethereal">]).AsBool() == Value(card[v<"Ethereal">]).AsBool()) {
                entry[v<"Number">] += 1;
                entry.Call(v<"Slap">, card);
                return entry;
            }
        }
    }
    cards.Call(v<"Add">, card);
    return card;
}

// RemoveCard(card, all = false): one copy less; the entry leaves when none is left or all.
ZVS_FUNCTION_OF(oHand, RemoveCard) {
    const Value card = Arg(0);
    card[v<"Number">] -= 1;
    if (Value(card[v<"Number">]) <= Value(0) || Arg(1).AsBool()) Value(self[v<"Cards">]).Call(v<"Remove">, card);
}

// AddPetCardToHand(card, pos = 0): inserted, never merged.
ZVS_FUNCTION_OF(oHand, AddPetCardToHand) {
    const Value card = Arg(0);
    if (card == Value(noone) || card.IsUndefined()) return;
    const Value pos = Arg(1).IsUndefined() ? Value(0) : Arg(1);
    Value(self[v<"Cards">]).Call(v<"Insert">, pos, card);
}

// FightPreStart(): with pets in the fight, their cards, and the bite's damage back to 1.
ZVS_FUNCTION_OF(oHand, FightPreStart) {
    if (!(Value(Fight[v<"Pets">]).Call(v<"Length">) > Value(0))) return;
    self.Call(v<"AddPetCard">);
    Meta[v<"PetCards">][v<"Bite">][v<"Damage">] = 1;
}

// AddPetCard(): one card of each pet's first entry, each put leftmost.
ZVS_FUNCTION_OF(oHand, AddPetCard) {
    const Value pets = Value(Fight[v<"Pets">]).Call(v<"GetArray">);
    for (Value pet : pets.Elements())
        self.Call(v<"AddPetCardToHand">, Call(script<"CreatePetCard">, pet, Value(pet[v<"Cards">]).Call(v<"Find">, 0)));
}

ZVS_FUNCTION_OF(oHand, GetCards) { return self[v<"Cards">]; }

ZVS_FUNCTION_OF(oHand, GetLen) {
    const Value cards = self[v<"Cards">];
    Value total = 0;
    for (int32_t i = 0; i < cards.Call(v<"Length">).AsInt32(); ++i) total += Value(cards.Call(v<"Find">, i)[v<"Number">]);
    return total;
}

ZVS_EVENT(oHand, Create, 0) {
    self[v<"Cards">] = New(script<"List">);
    self[v<"Played">] = New(script<"List">);
    self[v<"RemoveCards">] = New(script<"List">);
    self[v<"RemoveCardsAll">] = New(script<"List">);
    self[v<"Discarded">] = New(script<"List">);
    self[v<"StartGame">] = Method(m::oHand::StartGame);
    self[v<"ListPrePlay">] = New(script<"List">);
    self[v<"CanTouch">] = true;
    self[v<"CanSelect">] = false;
    self[v<"CanUse">] = false;
    self[v<"CanPlay">] = false;
    self[v<"CanDrag">] = true;
    self[v<"CardShow">] = "Yes";
    self[v<"Selector">] = New(script<"CardSelector">);
    self[v<"Pointed">] = noone;
    self[v<"Selected">] = noone;
    self[v<"Targeted">] = false;
    self[v<"cardX">] = Screen[v<"CenterX">];
    self[v<"cardY">] = Value(Screen[v<"Height">]) * Value(hand_cpp::kAnchorHeight);
    self[v<"pointed_i">] = -1;
    self[v<"AddToHand">] = Method(m::oHand::AddToHand);
    self[v<"RemoveCard">] = Method(m::oHand::RemoveCard);
    self[v<"AddPetCardToHand">] = Method(m::oHand::AddPetCardToHand);
    self[v<"arr_x">] = Call(fn<"array_create">, 0);
    self[v<"arr_y">] = Call(fn<"array_create">, 0);
    self[v<"below_fight">] = noone;
    self[v<"below_view">] = noone;
    self[v<"anchor_goal">] = noone;
    self[v<"FightPreStart">] = Method(m::oHand::FightPreStart);
    self[v<"AddPetCard">] = Method(m::oHand::AddPetCard);
    self[v<"GetCards">] = Method(m::oHand::GetCards);
    self[v<"GetLen">] = Method(m::oHand::GetLen);
}

ZVS_EVENT(oHand, Step, 0) {
    if (Global()[v<"GameState">] != Value(0)) {
        Call(m::oHand::HoldAnchor);
        return;
    }
    Call(m::oHand::MoveAnchor);
    self[v<"Selector">].Call(v<"Update">);
}

// The copies queued this step leave (a card queued both ways loses one copy, then the rest);
// then the oldest waiting play is finished, once the fight is on.
ZVS_EVENT(oHand, Step, 2) {
    if (Global()[v<"GameState">] != Value(0)) return;
    const Value selector = self[v<"Selector">];
    const Value removals = self[v<"RemoveCards">];
    while (removals.Call(v<"Length">) > Value(0)) selector.Call(v<"DeleteFromHandAbsolute">, removals.Call(v<"Last">));
    const Value whole = self[v<"RemoveCardsAll">];
    while (whole.Call(v<"Length">) > Value(0)) selector.Call(v<"DeleteFromHandAbsoluteAll">, whole.Call(v<"Last">));
    const Value waiting = self[v<"ListPrePlay">];
    const Value machine = Fight[v<"State">];
    if (waiting.Call(v<"Length">) > Value(0) && Value(machine[v<"Current">]) == Value(machine[v<"Fighting">])) {
        const Value card = waiting.Call(v<"Find">, 0);
        card.Call(v<"PlayCard">);
        waiting.Call(v<"Remove">, card);
    }
}

}  // namespace fight

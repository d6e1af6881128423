// The break screen's read-only windows onto the run's item pool: the deck view (oDeck, every
// card of the six rarity lists under its rarity's heading, four to a row, placed at once and
// scrolled by the UI kit's scroll) and the exhausted-cards view (oShowExhausted, one card a run
// entry of the exhausted list in a grid of four columns that glides into place and scrolls with
// the wheel). Each steps and draws only on its page of the break screen; both point with the
// same protocol: the card under the pointer, as the last frame drew it, glows and its details
// are drawn last.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

namespace deck_views_cpp {
const char* const kRarityKeys[] = {"Base", "Common", "Rare", "Mythical", "Epic", "Legendary"};
constexpr int32_t kColumns = 4;
constexpr double kPointRadius = 32;
constexpr double kWheelStep = 16;
}  // namespace deck_views_cpp

// --- the deck ---

// UpdateCards(): the six groups rebuilt from the pool's rarity lists, display cards only (not
// initialised, so bound to no hero).
ZVS_FUNCTION_OF(oDeck, UpdateCards) {
    const Value groups = self[v<"listArray">];
    self[v<"Drawn">] = false;
    for (Value group : groups.Elements()) group.Call(v<"Clear">);
    const Value pool = Global()[v<"StaffControl">];
    const Value sources[] = {pool[v<"CardsBase">],   pool[v<"CardsCommon">], pool[v<"CardsRare">],
                             pool[v<"CardsMythical">], pool[v<"CardsEpic">],   pool[v<"CardsLegendary">]};
    for (int32_t i = 0; i < 6; ++i) {
        const Value entries = sources[i].Call(v<"GetArray">);
        const Value group = groups[i];
        for (Value entry : entries.Elements()) group.Call(v<"Add">, Call(script<"CreateCard">, entry, false));
    }
}

ZVS_EVENT(oDeck, Create, 0) {
    using namespace deck_views_cpp;
    self[v<"CardsBase">] = New(script<"List">);
    self[v<"CardsCommon">] = New(script<"List">);
    self[v<"CardsRare">] = New(script<"List">);
    self[v<"CardsMythical">] = New(script<"List">);
    self[v<"CardsEpic">] = New(script<"List">);
    self[v<"CardsLegendary">] = New(script<"List">);
    self[v<"Scroll">] = New(script<"StructScroll">);
    self[v<"UpdateCards">] = Method(m::oDeck::UpdateCards);
    Value groups = Call(fn<"array_create">, 0);
    for (const Value& group : {Value(self[v<"CardsBase">]), Value(self[v<"CardsCommon">]), Value(self[v<"CardsRare">]),
                               Value(self[v<"CardsMythical">]), Value(self[v<"CardsEpic">]), Value(self[v<"CardsLegendary">])})
        groups.Push(group);
    self[v<"listArray">] = groups;
    Value keys = Call(fn<"array_create">, 0);
    for (const char* key : kRarityKeys) keys.Push(Value(key));
    self[v<"rarityText">] = keys;
    self[v<"textX">] = Call(fn<"array_create">, 6, 0);
    self[v<"textY">] = Call(fn<"array_create">, 6, 0);
    self[v<"textScale">] = 0.2;
    self[v<"Pointed">] = noone;
    self[v<"Drawn">] = false;
}

// The pointer is read against the cards where the last frame drew them, before the scroll moves
// them on: the places this step gives them are not on screen yet (a wheel notch carries a card
// 20 pixels, and the next row up under the pointer). Where cards overlap, the one drawn over the
// others (the later) is pointed; a set of cards not drawn yet (the page just opened) none.
ZVS_EVENT(oDeck, Step, 0) {
    using namespace deck_views_cpp;
    if (Value(oCardBreak[v<"State">]) != Value("Deck")) return;
    const Value groups = self[v<"listArray">];
    if (Value(self[v<"Pointed">]) == Value(noone) && self[v<"Drawn">].AsBool()) {
        Value under = noone;
        for (int32_t i = 0; i < 6; ++i) {
            const Value cards = Value(groups[i]).Call(v<"GetArray">);
            for (Value card : cards.Elements())
                if (card.Call(v<"GetPoint">).AsBool()) under = card;
        }
        if (under != Value(noone)) {
            self[v<"Pointed">] = under;
            under.Call(v<"SubBloom">);
        }
    }
    const Value pointed = self[v<"Pointed">];
    if (pointed != Value(noone) && !pointed.Call(v<"GetPoint">).AsBool()) {
        pointed.Call(v<"UnsubBloom">);
        self[v<"Pointed">] = noone;
    }
    const Value scroll = self[v<"Scroll">];
    scroll.Call(v<"Update">);
    const Value width = Screen[v<"Width">];
    const Value height = Screen[v<"Height">];
    const Value xs = width * Value(0.3);
    Value y = Value(scroll[v<"Y">]) + height * Value(0.1);
    const Value dx = width * Value(0.14);
    const Value dy = height * Value(0.33);
    Value textX = self[v<"textX">];
    Value textY = self[v<"textY">];
    for (int32_t i = 0; i < 6; ++i) {
        const Value list = groups[i];
        Value x = xs;
        textX[i] = Screen[v<"CenterX">];
        textY[i] = y;
        y += height * Value(0.225);
        for (int32_t j = 0; j < list.Call(v<"Length">).AsInt32(); ++j) {
            const Value card = list.Call(v<"Find">, j);
            if (j > 0 && j % kColumns == 0) {
                x = xs;
                y += dy;
            }
            card[v<"X">] = x;
            card[v<"Y">] = y;
            x += dx;
        }
        y += height * Value(0.175);
    }
    self[v<"textX">] = textX;
    self[v<"textY">] = textY;
    scroll.Call(v<"SetHeight">, y);
}

ZVS_EVENT(oDeck, Draw, 0) {
    if (Value(oCardBreak[v<"State">]) != Value("Deck")) return;
    const Value groups = self[v<"listArray">];
    const Value keys = self[v<"rarityText">];
    const Value textX = self[v<"textX">];
    const Value textY = self[v<"textY">];
    for (int32_t i = 0; i < 6; ++i) {
        Call(fn<"draw_set_halign">, 1);
        Call(fn<"draw_set_valign">, 1);
        Call(script<"draw_text_effect">, textX[i], textY[i], Call(script<"GetTextGame">, keys[i]), self[v<"textScale">]);
        const Value cards = Value(groups[i]).Call(v<"GetArray">);
        for (Value card : cards.Elements()) card.Call(v<"DrawGui">);
    }
    if (Value(self[v<"Pointed">]) != Value(noone)) self[v<"Pointed">].Call(v<"DrawGuiPointed">);
    self[v<"Drawn">] = true;
}

// --- the exhausted cards ---

ZVS_FUNCTION_OF(oShowExhausted, UpdateCards) {
    const Value cards = self[v<"Cards">];
    cards.Call(v<"Clear">);
    const Value exhausted = Global()[v<"StaffControl">][v<"Exhausted">];
    for (int32_t i = 0; i < exhausted.Call(v<"Length">).AsInt32(); ++i)
        cards.Call(v<"Add">, Call(script<"CreateCard">, exhausted.Call(v<"Find">, i), false));
}

ZVS_EVENT(oShowExhausted, Create, 0) {
    self[v<"Cards">] = New(script<"List">);
    self[v<"UpdateCards">] = Method(m::oShowExhausted::UpdateCards);
    self[v<"Pointed">] = noone;
    self[v<"height">] = 0;
    self[v<"available_scroll">] = 0;
}

// The wheel nudges the grid, which eases back into its range (the range the last step left, so
// a notch can carry it past an end); cards glide to their slots, pushed away from the pointer.
ZVS_EVENT(oShowExhausted, Step, 0) {
    using namespace deck_views_cpp;
    if (Value(oCardBreak[v<"State">]) != Value("Exhausted")) return;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    if (Call(fn<"mouse_wheel_up">).AsBool()) self[v<"y">] += kWheelStep;
    if (Call(fn<"mouse_wheel_down">).AsBool()) self[v<"y">] -= kWheelStep;
    self[v<"y">] += (Call(fn<"clamp">, self[v<"y">], self[v<"available_scroll">], 0) - Value(self[v<"y">])) / Value(10);
    const Value cards = self[v<"Cards">];
    const int32_t n = cards.Call(v<"Length">).AsInt32();
    const Value height = Screen[v<"Height">];
    self[v<"height">] = height * Value((n / kColumns) * 0.33 + 0.66);
    self[v<"available_scroll">] = Call(fn<"min">, 0, height - Value(self[v<"height">]));
    for (int32_t i = 0; i < n; ++i) {
        const Value card = cards.Call(v<"Find">, i);
        const double fx = (i % kColumns) * 0.13 + 0.3;
        const double fy = (i / kColumns + 1) * 0.33;
        if (Value(self[v<"Pointed">]) == Value(noone) &&
            Call(fn<"point_in_circle">, mx, my, Value(card[v<"X">]), Value(card[v<"Y">]), kPointRadius).AsBool()) {
            self[v<"Pointed">] = card;
            card.Call(v<"SubBloom">);
        }
        Value tx = Value(fx) * Value(Screen[v<"Width">]);
        tx += Call(script<"mouse_offset">, tx, true);
        Value ty = Value(self[v<"y">]) + Value(fy) * height;
        ty += Call(script<"mouse_offset">, ty, false);
        card.Call(v<"Update">, tx, ty, 0, 1);
    }
    const Value pointed = self[v<"Pointed">];
    if (pointed != Value(noone) &&
        !Call(fn<"point_in_circle">, mx, my, Value(pointed[v<"X">]), Value(pointed[v<"Y">]), kPointRadius).AsBool()) {
        pointed.Call(v<"UnsubBloom">);
        self[v<"Pointed">] = noone;
    }
}

ZVS_EVENT(oShowExhausted, Draw, 0) {
    if (Value(oCardBreak[v<"State">]) != Value("Exhausted")) return;
    const Value cards = Value(self[v<"Cards">]).Call(v<"GetArray">);
    for (Value card : cards.Elements()) card.Call(v<"DrawGui">);
    if (Value(self[v<"Pointed">]) != Value(noone)) self[v<"Pointed">].Call(v<"DrawGuiPointed">);
}

}  // namespace fight

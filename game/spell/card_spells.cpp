// The three spells that move cards: Draw deals a new card into the hand, Exhaust takes a kind of
// card out of the run's pool (for good with hyper-exhaust), Unexhaust puts one exhausted kind
// back. The pool (the global StaffControl) is a weighted table of catalogue entries, not a deck:
// dealing never takes an entry out, and there is nothing to run out of.
#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace card_spells {
constexpr int64_t kDrawIcon = 9;
constexpr int64_t kUnexhaustIcon = 17;
constexpr int32_t kUnexhaustSprite = 640;
// Where a card brought back shows, as parts of the view: a band at the left, mid-height.
constexpr double kShowLeft = 0.05, kShowRight = 0.25, kShowTop = 0.25, kShowBottom = 0.75;
}  // namespace card_spells

// --- Draw ---

ZVS_CONSTRUCTOR(SpellDraw) { self[v<"Fighter">] = Arg(0); }

// Play(list = the pool's Cards): one entry drawn by its rarity's weight, dealt as a new card.
ZVS_METHOD(SpellDraw, Play) {
    const Value list = kit::Or(Arg(0), Value(Global()[v<"StaffControl">])[v<"Cards">]);
    return self.Call(v<"PlayCard">, Value(Global()[v<"StaffControl">]).Call(v<"GetCard">, list));
}

// PlayTag(card type code): the same draw among the pool's entries of that type.
ZVS_METHOD(SpellDraw, PlayTag) { return self.Call(v<"PlayCard">, Value(Global()[v<"StaffControl">]).Call(v<"GetTagCard">, Arg(0))); }

// PlayCard(card): anything that is no card (an empty draw above, noone, an entry) deals a neutral
// attack instead. The hand may stack the card onto an equal one; the dealt card is returned.
ZVS_METHOD(SpellDraw, PlayCard) {
    Value card = Arg(0);
    if (!card.IsInstanceof(script<"StructCard">))
        card = Call(script<"CreateCard">, Value(Meta[v<"Cards">][v<"NeutralAttack">]));
    oHand.Call(v<"AddToHand">, card);
    self[v<"Fighter">][v<"Buffs">].Call(v<"TriggerDrawCard">, card);
    return card;
}

// PlayCurse(): one of the six curses, each as likely, dealt as any card.
ZVS_METHOD(SpellDraw, PlayCurse) {
    const Value cards = Meta[v<"Cards">];
    const Value entry = Call(fn<"choose">, cards[v<"CursedCardPlayHurt">], cards[v<"CursedOneHp">],
                             cards[v<"CursedVulnerability">], cards[v<"CursedPoison">], cards[v<"CursedCombo">],
                             cards[v<"CursedDiscard">]);
    return self.Call(v<"PlayCard">, Call(script<"CreateCard">, entry));
}

// GetDrawVar(count = none): the count as given.
ZVS_METHOD(SpellDraw, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), card_spells::kDrawIcon, kit::Or(Arg(0), kit::kNoFigure));
}

// --- Exhaust ---

ZVS_CONSTRUCTOR(SpellExhaust) { self[v<"Fighter">] = Arg(0); }

// Play(card): its entry is what gets exhausted.
ZVS_METHOD(SpellExhaust, Play) {
    const Value card = Arg(0);
    self.Call(v<"Exhaust">, card[v<"MetaCard">], card[v<"Hyperexhaust">]);
}

// Exhaust(entry, hyper = false): recorded once, among the exhausted entries (only a kind that is
// in the pool) or the hyper-exhausted ones (whatever the pool holds, and out of the exhausted);
// then one pool entry goes, if there is one, and the owner's buffs hear of it either way.
ZVS_METHOD(SpellExhaust, Exhaust) {
    const Value entry = Arg(0);
    const bool hyper = kit::IsTrue(Arg(1));
    const Value pool = Value(Global()[v<"StaffControl">]);
    const Value exhausted = pool[v<"Exhausted">];
    if (!hyper) {
        if (exhausted.Call(v<"Find">, entry) == Value(-1) && pool[v<"Cards">].Call(v<"Find">, entry) != Value(-1))
            exhausted.Call(v<"Add">, entry);
    } else {
        exhausted.Call(v<"Remove">, entry);
        const Value hyperExhausted = pool[v<"HyperExhausted">];
        if (hyperExhausted.Call(v<"Find">, entry) == Value(-1)) hyperExhausted.Call(v<"Add">, entry);
    }
    pool.Call(v<"RemoveCard">, entry);
    self[v<"Fighter">][v<"Buffs">].Call(v<"TriggerExhaust">, entry);
}

// Text(hyper = false): the key word, with its line end.
ZVS_METHOD(SpellExhaust, Text) {
    return Call(script<"GetTextKeyWord">, kit::IsTrue(Arg(0)) ? Value(text<"Hyperexhaust">) : Value(text<"Exhaust">));
}

// --- Unexhaust ---

ZVS_CONSTRUCTOR(SpellUnexhaust) { self[v<"Fighter">] = Arg(0); }

// Play(): one exhausted entry, each as likely, back into the pool; a card of it shows at the left
// of the view under the unexhaust animation and fades (it never reaches the hand). The entry is
// returned, or noone when nothing was exhausted.
ZVS_METHOD(SpellUnexhaust, Play) {
    const Value exhausted = Value(Global()[v<"StaffControl">])[v<"Exhausted">];
    const Value length = exhausted.Call(v<"Length">);
    if (!(length > 0)) return Value(noone);
    const Value entry = exhausted.Call(v<"Find">, Call(fn<"irandom">, length - 1));
    if (entry == noone || entry.IsUndefined() || exhausted.Call(v<"Find">, entry) == Value(-1)) return Value(noone);
    exhausted.Call(v<"Remove">, entry);
    Value(Global()[v<"StaffControl">]).Call(v<"AddCard">, entry);
    self[v<"Fighter">][v<"Buffs">].Call(v<"TriggerUnexhaust">, entry);
    Value card = Call(script<"CreateCard">, entry);
    card[v<"X">] = Screen[v<"Width">] * Call(fn<"random_range">, card_spells::kShowLeft, card_spells::kShowRight);
    card[v<"Y">] = Screen[v<"Height">] * Call(fn<"random_range">, card_spells::kShowTop, card_spells::kShowBottom);
    New(script<"StructCardPlayAnimation">, card, card_spells::kUnexhaustSprite, text<"Unexhaust">);
    return entry;
}

ZVS_METHOD(SpellUnexhaust, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), card_spells::kUnexhaustIcon, kit::Or(Arg(0), kit::kNoFigure));
}

ZVS_METHOD(SpellUnexhaust, Text) { return Call(script<"GetTextKeyWord">, text<"Unexhaust">); }

}  // namespace spell

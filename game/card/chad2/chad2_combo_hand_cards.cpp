// The chad hero's second stock, its combo, block-scaling and hand-changing cards: the combo
// doubled, a timed attack bonus or combo from the hero's block, the hand's first card swapped for
// one of another rarity (with a copy of itself ever less likely), and block only while no hit on
// the hero has been stopped this fight. The attack bonus and the swap have no catalogue entry:
// nothing in the game deals them.
#include "game/card/card_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace chad2_combo_hand_cards_cpp {
constexpr int64_t kDoubledFace = 0;
constexpr double kComboFactor = 2.0;
constexpr double kChanceStep = 0.2;
// The pool's lists by rarity, 0 base to 5 legendary.
constexpr int32_t kRarities = 6;
const VarName* const kRarityLists[kRarities] = {&v<"CardsBase">, &v<"CardsCommon">, &v<"CardsRare">,
                                                &v<"CardsMythical">, &v<"CardsEpic">, &v<"CardsLegendary">};
Value SpellOf(const Value& card, const VarName& spell) { return card[v<"Hero">][v<"Spell">][spell]; }
Value BlockPoints(const Value& card) { return card[v<"Hero">][v<"Stat">][v<"Block">].Call(v<"Get">); }
int64_t Whole(const Value& n) { return static_cast<int64_t>(n.AsReal()); }
}  // namespace chad2_combo_hand_cards_cpp

namespace c2ch = chad2_combo_hand_cards_cpp;

// --- CardComboX2: the hero's combo stacks doubled; nothing without a combo ---

ZVS_CONSTRUCTOR(CardComboX2) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardComboX2, Stats) { return kit::Then(Call(fn<"array_create">, 0), c2ch::kDoubledFace, Value("X2")); }
ZVS_METHOD(CardComboX2, TextStats) { return c2ch::SpellOf(self, v<"Combo">).Call(v<"Text">); }
ZVS_METHOD(CardComboX2, Play) {
    Value combo = self[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "Combo");
    if (combo != noone) combo[v<"Stack">] = Value(combo[v<"Stack">]) * c2ch::kComboFactor;
}

// --- CardAtackUpForBlock: for Time seconds, one attack for every Divider block points (read,
// not spent) ---

ZVS_CONSTRUCTOR(CardAtackUpForBlock) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6.0;
    self[v<"Divider">] = 2.0;
}
ZVS_METHOD(CardAtackUpForBlock, AttackUp) {
    return Value(static_cast<double>(c2ch::Whole(c2ch::BlockPoints(self)) / c2ch::Whole(self[v<"Divider">])));
}
ZVS_METHOD(CardAtackUpForBlock, Stats) { return c2ch::SpellOf(self, v<"AttackAdd">).Call(v<"GetDrawVar">, self.Call(v<"AttackUp">)); }
ZVS_METHOD(CardAtackUpForBlock, GetNum) { return kit::Numbers(*this, {self[v<"Divider">], self[v<"Time">]}); }
ZVS_METHOD(CardAtackUpForBlock, Play) {
    c2ch::SpellOf(self, v<"AttackAdd">).Call(v<"Play">, self.Call(v<"AttackUp">), self[v<"Time">], true);
}

// --- CardComboForBlock: as many combo stacks as the hero's block points, which stay ---

ZVS_CONSTRUCTOR(CardComboForBlock) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardComboForBlock, Combo) { return c2ch::BlockPoints(self); }
ZVS_METHOD(CardComboForBlock, Stats) { return c2ch::SpellOf(self, v<"Combo">).Call(v<"GetDrawVar">, self.Call(v<"Combo">)); }
ZVS_METHOD(CardComboForBlock, Play) { c2ch::SpellOf(self, v<"Combo">).Call(v<"Play">, self.Call(v<"Combo">)); }

// --- CardChangeLeftCard: the hand's first card swapped for one of any other rarity; by Chance a
// copy of this card, 0.2 less likely to copy itself again ---

ZVS_CONSTRUCTOR(CardChangeLeftCard) {
    Inherit(script<"StructCard">);
    self[v<"Chance">] = 1.0;
}
// An equal card merged into this one changes nothing.
ZVS_METHOD(CardChangeLeftCard, Slap) {}
ZVS_METHOD(CardChangeLeftCard, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
// The new card goes straight to the leftmost place: no merge, no draw trigger.
ZVS_METHOD(CardChangeLeftCard, Play) {
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) > 0) {
        const Value first = cards.Call(v<"Find">, 0);
        const Value rarity = first[v<"Rarity">];
        oHand.Call(v<"RemoveCard">, first);
        const Value pool = Value(Global()[v<"StaffControl">]);
        const Value lists = New(script<"List">);
        for (const VarName* list : c2ch::kRarityLists) lists.Call(v<"Add">, pool[*list]);
        for (int32_t r = 0; r < c2ch::kRarities; ++r)
            if (rarity == Value(r)) lists.Call(v<"Remove">, pool[*c2ch::kRarityLists[r]]);
        const Value made = pool.Call(v<"GetCard">, lists.Call(v<"FindRandom">));
        if (made.IsInstanceof(script<"StructCard">)) cards.Call(v<"Insert">, 0, made);
    }
    if (Call(script<"check_chance">, self[v<"Chance">]).AsBool()) {
        self[v<"Chance">] -= c2ch::kChanceStep;
        // Without an entry to copy from, the copy is made as the card itself was.
        const Value entry = self[v<"MetaCard">];
        Value copy = entry.IsStruct() ? Call(script<"CreateCard">, entry) : New(script<"CardChangeLeftCard">);
        if (!entry.IsStruct()) copy.Call(v<"Init">);
        copy[v<"Chance">] = Value(self[v<"Chance">]);
        oHand.Call(v<"AddToHand">, copy);
    }
}

// --- CardBlockIfDontGetDamage: BlockBase block, none once a hit on the hero has been stopped
// this fight ---

// Lives for the run: every fight's end makes the card whole again.
ZVS_FUNCTION_OF(CardBlockIfDontGetDamageWatch, Activate) {
    self.Call(v<"SubBlockDamage">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CardBlockIfDontGetDamageWatch, BlockDamage) { self[v<"Creator">][v<"Damaged">] = true; }
ZVS_FUNCTION_OF(CardBlockIfDontGetDamageWatch, FightEnd) { self[v<"Creator">][v<"Damaged">] = false; }

ZVS_CONSTRUCTOR(CardBlockIfDontGetDamage) {
    Inherit(script<"StructCard">);
    self[v<"BlockBase">] = 5.0;
    self[v<"Damaged">] = false;
}
ZVS_METHOD(CardBlockIfDontGetDamage, Block) { return Value(self[v<"Damaged">]).AsBool() ? Value(0) : Value(self[v<"BlockBase">]); }
ZVS_METHOD(CardBlockIfDontGetDamage, Stats) { return c2ch::SpellOf(self, v<"Block">).Call(v<"GetDrawVar">, self.Call(v<"Block">)); }
ZVS_METHOD(CardBlockIfDontGetDamage, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"PassiveCardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardBlockIfDontGetDamageWatch::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::CardBlockIfDontGetDamageWatch::BlockDamage, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardBlockIfDontGetDamageWatch::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}
ZVS_METHOD(CardBlockIfDontGetDamage, Play) { c2ch::SpellOf(self, v<"Block">).Call(v<"Play">, self.Call(v<"Block">)); }

}  // namespace card

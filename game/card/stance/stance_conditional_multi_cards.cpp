// The stance hero's stance-conditional, stance-leaving and multi-use cards: numbers that grow in
// a given stance, pay-outs that need a stance and then leave it, a longer coolio stance, and
// stance cards that stand for two copies in the hand.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace stance_conditional_multi_cards_cpp {
constexpr int64_t kAttackStance = 0;
constexpr int64_t kDefenseStance = 1;
constexpr int64_t kCoolioStance = 2;
constexpr int64_t kNoStance = 3;
constexpr int64_t kLeaveFace = 38;
constexpr int64_t kCopiesFace = 34;
constexpr int64_t kSecondsFace = 1;
Value StanceOf(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Stance">]; }
int64_t StanceNow(const Value& card) { return StanceOf(card).Call(v<"Get">).AsInt64(); }
}  // namespace stance_conditional_multi_cards_cpp

// --- CardAttackDoubleIfAttackStance: two attacks in the attack stance, else one ---

ZVS_CONSTRUCTOR(CardAttackDoubleIfAttackStance) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackDoubleIfAttackStance, AttackCount) {
    using namespace stance_conditional_multi_cards_cpp;
    return Value(StanceNow(self) == kAttackStance ? 2.0 : 1.0);
}
ZVS_METHOD(CardAttackDoubleIfAttackStance, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self.Call(v<"AttackCount">));
}
ZVS_METHOD(CardAttackDoubleIfAttackStance, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self.Call(v<"AttackCount">));
}

// --- CardParryMoreIfDefenseStance: Parry, ParryAdd more in the defence stance ---

ZVS_CONSTRUCTOR(CardParryMoreIfDefenseStance) {
    Inherit(script<"StructCard">);
    self[v<"Parry">] = 2.0;
    self[v<"ParryAdd">] = 3.0;
}
ZVS_METHOD(CardParryMoreIfDefenseStance, ParryGet) {
    using namespace stance_conditional_multi_cards_cpp;
    return StanceNow(self) == kDefenseStance ? self[v<"Parry">] + self[v<"ParryAdd">] : Value(self[v<"Parry">]);
}
ZVS_METHOD(CardParryMoreIfDefenseStance, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"Parry">]);
    numbers.Push(self[v<"ParryAdd">]);
    return numbers;
}
ZVS_METHOD(CardParryMoreIfDefenseStance, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"GetDrawVar">, self.Call(v<"ParryGet">));
}
ZVS_METHOD(CardParryMoreIfDefenseStance, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Text">); }
ZVS_METHOD(CardParryMoreIfDefenseStance, Play) {
    self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Play">, self.Call(v<"ParryGet">));
}

// --- CardExitStanceDraw: CardsCount cards while in a stance, then out of it ---

ZVS_CONSTRUCTOR(CardExitStanceDraw) {
    Inherit(script<"StructCard">);
    self[v<"CardsCount">] = 2.0;
}
ZVS_METHOD(CardExitStanceDraw, CardsDraw) {
    using namespace stance_conditional_multi_cards_cpp;
    return StanceNow(self) != kNoStance ? Value(self[v<"CardsCount">]) : Value(0);
}
ZVS_METHOD(CardExitStanceDraw, GetNum) { return Value(self[v<"CardsCount">]); }
ZVS_METHOD(CardExitStanceDraw, Stats) {
    using namespace stance_conditional_multi_cards_cpp;
    return Call(script<"array_add">, spell::kit::Face(Call(fn<"array_create">, 0), kLeaveFace, kit::kNoFigure),
                self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self.Call(v<"CardsDraw">)));
}
// The count is read before the stance goes.
ZVS_METHOD(CardExitStanceDraw, Play) {
    using namespace stance_conditional_multi_cards_cpp;
    const auto count = static_cast<int64_t>(std::trunc(self.Call(v<"CardsDraw">).AsReal()));
    for (int64_t i = 0; i < count; ++i) self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">);
    StanceOf(self).Call(v<"Play">, kit::Int64(kNoStance));
}

// --- CardExitStanceParry: ParryAdd parry while in a stance, then out of it ---

ZVS_CONSTRUCTOR(CardExitStanceParry) {
    Inherit(script<"StructCard">);
    self[v<"ParryAdd">] = 15.0;
}
ZVS_METHOD(CardExitStanceParry, Parry) {
    using namespace stance_conditional_multi_cards_cpp;
    return StanceNow(self) != kNoStance ? Value(self[v<"ParryAdd">]) : Value(0);
}
ZVS_METHOD(CardExitStanceParry, GetNum) { return Value(self[v<"ParryAdd">]); }
ZVS_METHOD(CardExitStanceParry, Stats) {
    using namespace stance_conditional_multi_cards_cpp;
    return Call(script<"array_add">, spell::kit::Face(Call(fn<"array_create">, 0), kLeaveFace, kit::kNoFigure),
                self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"GetDrawVar">, self.Call(v<"Parry">)));
}
// Out of a stance the parry spell is still cast, with nothing.
ZVS_METHOD(CardExitStanceParry, Play) {
    using namespace stance_conditional_multi_cards_cpp;
    self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Play">, self.Call(v<"Parry">));
    StanceOf(self).Call(v<"Play">, kit::Int64(kNoStance));
}

// --- CardCoolioStanceTimeAdd: the coolio stance, TimeAdd seconds longer ---

ZVS_CONSTRUCTOR(CardCoolioStanceTimeAdd) {
    Inherit(script<"StructCard">);
    self[v<"Stance">] = kit::Int64(stance_conditional_multi_cards_cpp::kCoolioStance);
    self[v<"TimeAdd">] = 2.0;
}
ZVS_METHOD(CardCoolioStanceTimeAdd, Stats) {
    using namespace stance_conditional_multi_cards_cpp;
    return Call(script<"array_add">, StanceOf(self).Call(v<"GetDrawVar">, self[v<"Stance">]),
                spell::kit::Face(Call(fn<"array_create">, 0), kSecondsFace, self[v<"TimeAdd">]));
}
ZVS_METHOD(CardCoolioStanceTimeAdd, TextStats) {
    return stance_conditional_multi_cards_cpp::StanceOf(self).Call(v<"Text">, self[v<"Stance">]);
}
ZVS_METHOD(CardCoolioStanceTimeAdd, GetNum) { return Value(self[v<"TimeAdd">]); }
// A stance already running keeps its countdown and gains the seconds.
ZVS_METHOD(CardCoolioStanceTimeAdd, Play) {
    stance_conditional_multi_cards_cpp::StanceOf(self).Call(v<"Play">, self[v<"Stance">]);
    const Value stance = self[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "Stance");
    if (stance == noone) return;
    stance[v<"Time">] += self[v<"TimeAdd">];
    stance[v<"SetTime">] += self[v<"TimeAdd">];
}

// --- CardAttackStanceMultyUse and its children: a stance, from a card of two copies ---

ZVS_CONSTRUCTOR(CardAttackStanceMultyUse) {
    Inherit(script<"StructCard">);
    self[v<"Number">] = 2.0;
    self[v<"Stance">] = kit::Int64(stance_conditional_multi_cards_cpp::kAttackStance);
}
ZVS_METHOD(CardAttackStanceMultyUse, Stats) {
    using namespace stance_conditional_multi_cards_cpp;
    return Call(script<"array_add">, StanceOf(self).Call(v<"GetDrawVar">, self[v<"Stance">]),
                spell::kit::Face(Call(fn<"array_create">, 0), kCopiesFace, self[v<"Number">]));
}
ZVS_METHOD(CardAttackStanceMultyUse, TextStats) {
    return stance_conditional_multi_cards_cpp::StanceOf(self).Call(v<"Text">, self[v<"Stance">]);
}
ZVS_METHOD(CardAttackStanceMultyUse, GetNum) { return Value(self[v<"Number">]); }
ZVS_METHOD(CardAttackStanceMultyUse, Play) {
    stance_conditional_multi_cards_cpp::StanceOf(self).Call(v<"Play">, self[v<"Stance">]);
}

ZVS_CONSTRUCTOR(CardDefenseStanceMultyUse) {
    Inherit(script<"CardAttackStanceMultyUse">);
    self[v<"Stance">] = kit::Int64(stance_conditional_multi_cards_cpp::kDefenseStance);
}
ZVS_CONSTRUCTOR(CardCoolioStanceMultyUse) {
    Inherit(script<"CardAttackStanceMultyUse">);
    self[v<"Stance">] = kit::Int64(stance_conditional_multi_cards_cpp::kCoolioStance);
}

}  // namespace card

// The stance hero's stance-count, timed attack and stance-draw cards: attacks, parry and an
// attack bonus that grow with the stances entered in the fight (kept by the hero's stance
// artifact; none without it), a short bonus with parry, and stance cards drawn.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace stance_count_draw_cards_cpp {
constexpr int64_t kStanceTag = 25;
// The stances entered in this fight, 0 for a hero without the stance artifact.
Value StanceCount(const Value& card) {
    const Value control = card[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "StanceControl");
    return control == noone ? Value(0) : Value(control[v<"StanceCount">]);
}
}  // namespace stance_count_draw_cards_cpp

// --- CardAttackForStanceChange: one attack more for every stance entered ---

ZVS_CONSTRUCTOR(CardAttackForStanceChange) {
    Inherit(script<"StructCard">);
    self[v<"AttackBase">] = 1.0;
    self[v<"AttackAdd">] = 1.0;
}
ZVS_METHOD(CardAttackForStanceChange, AttackCount) {
    return self[v<"AttackBase">] + stance_count_draw_cards_cpp::StanceCount(self);
}
ZVS_METHOD(CardAttackForStanceChange, GetNum) { return Value(self[v<"AttackAdd">]); }
ZVS_METHOD(CardAttackForStanceChange, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self.Call(v<"AttackCount">));
}
ZVS_METHOD(CardAttackForStanceChange, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self.Call(v<"AttackCount">));
}

// --- CardParryForStanceChange: one parry more for every stance entered ---

ZVS_CONSTRUCTOR(CardParryForStanceChange) {
    Inherit(script<"StructCard">);
    self[v<"ParryBase">] = 2.0;
    self[v<"ParryAdd">] = 2.0;
}
ZVS_METHOD(CardParryForStanceChange, ParryCount) {
    return self[v<"ParryBase">] + stance_count_draw_cards_cpp::StanceCount(self);
}
ZVS_METHOD(CardParryForStanceChange, GetNum) { return Value(self[v<"ParryAdd">]); }
ZVS_METHOD(CardParryForStanceChange, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"GetDrawVar">, self.Call(v<"ParryCount">));
}
ZVS_METHOD(CardParryForStanceChange, Play) { self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Play">, self.Call(v<"ParryCount">)); }

// --- CardAttackUpForStanceChange: for Time seconds AttackAdd attack per stance entered ---

ZVS_CONSTRUCTOR(CardAttackUpForStanceChange) {
    Inherit(script<"StructCard">);
    self[v<"AttackAdd">] = 3.0;
    self[v<"Time">] = 10.0;
}
ZVS_METHOD(CardAttackUpForStanceChange, AttackUp) {
    return stance_count_draw_cards_cpp::StanceCount(self) * Value(self[v<"AttackAdd">]);
}
ZVS_METHOD(CardAttackUpForStanceChange, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"AttackAdd">]);
    numbers.Push(self[v<"Time">]);
    return numbers;
}
ZVS_METHOD(CardAttackUpForStanceChange, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">));
}
// The method itself goes to the spell: the bonus follows the count while the buff runs.
ZVS_METHOD(CardAttackUpForStanceChange, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, Value(self[v<"AttackUp">]), self[v<"Time">], true);
}

// --- CardAttackUpAndParry: AttackUp more attack for Time seconds, and Parry parry ---

ZVS_CONSTRUCTOR(CardAttackUpAndParry) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 3.0;
    self[v<"AttackUp">] = 3.0;
    self[v<"Parry">] = 1.0;
}
ZVS_METHOD(CardAttackUpAndParry, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]),
                spell[v<"Parry">].Call(v<"GetDrawVar">, self[v<"Parry">]));
}
ZVS_METHOD(CardAttackUpAndParry, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUpAndParry, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Text">); }
ZVS_METHOD(CardAttackUpAndParry, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
    spell[v<"Parry">].Call(v<"Play">, self[v<"Parry">]);
}

// --- CardDrawStanceCards: Count stance-entering cards ---

ZVS_CONSTRUCTOR(CardDrawStanceCards) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 2.0;
}
ZVS_METHOD(CardDrawStanceCards, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(CardDrawStanceCards, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardDrawStanceCards, Play) {
    const auto count = static_cast<int64_t>(std::trunc(Value(self[v<"Count">]).AsReal()));
    for (int64_t i = 0; i < count; ++i)
        self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"PlayTag">, kit::Int64(stance_count_draw_cards_cpp::kStanceTag));
}

}  // namespace card

// The exhaust hero's unexhaust, bash and draw cards: exhausted cards back into the pool (alone
// or after an attack), an enemy stunned (after an attack, or alone), and exhaust cards drawn at
// the price of a stun on the hero.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace exhaust_unexhaust_bash_draw_cards_cpp {
Value ExhaustWord(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Exhaust">].Call(v<"Text">); }
// A count of repetitions, whole; none below 1.
int64_t Times(const Value& count) { return static_cast<int64_t>(std::trunc(count.AsReal())); }
}  // namespace exhaust_unexhaust_bash_draw_cards_cpp

namespace eubd = exhaust_unexhaust_bash_draw_cards_cpp;

// --- CardUnexhaust: Count exhausted cards back into the pool (not the hand) ---

ZVS_CONSTRUCTOR(CardUnexhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Count">] = 1;
}
ZVS_METHOD(CardUnexhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardUnexhaust, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"Text">); }
ZVS_METHOD(CardUnexhaust, Text) { return Call(script<"GetTextCard">, "Unexhaust"); }
ZVS_METHOD(CardUnexhaust, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">][v<"Unexhaust">];
    for (int64_t i = 0, n = eubd::Times(self[v<"Count">]); i < n; ++i) spell.Call(v<"Play">);
}

// --- CardAttackAndBashExhaust: one attack, then a stun of Time on whoever the hero aims at
// after it ---

ZVS_CONSTRUCTOR(CardAttackAndBashExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"Time">] = 2;
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardAttackAndBashExhaust, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"Bash">].Call(v<"GetDrawVar">, self[v<"Time">]));
}
ZVS_METHOD(CardAttackAndBashExhaust, TextStats) { return eubd::ExhaustWord(self); }
ZVS_METHOD(CardAttackAndBashExhaust, Text) { return Call(script<"GetTextCard">, "AttackAndBashExhaust"); }
ZVS_METHOD(CardAttackAndBashExhaust, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    spell[v<"Bash">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Time">]);
}

// --- CardAttackUnexhaust: one attack, then one exhausted card back into the pool ---

ZVS_CONSTRUCTOR(CardAttackUnexhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardAttackUnexhaust, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"Unexhaust">].Call(v<"GetDrawVar">));
}
ZVS_METHOD(CardAttackUnexhaust, Text) { return Call(script<"GetTextCard">, "AttackUnexhaust"); }
ZVS_METHOD(CardAttackUnexhaust, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    spell[v<"Unexhaust">].Call(v<"Play">);
}

// --- CardBashExhaust: a stun of Time on the target ---

ZVS_CONSTRUCTOR(CardBashExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"Time">] = 4;
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardBashExhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"Bash">].Call(v<"GetDrawVar">, self[v<"Time">]); }
ZVS_METHOD(CardBashExhaust, TextStats) { return eubd::ExhaustWord(self); }
ZVS_METHOD(CardBashExhaust, Text) { return Call(script<"GetTextCard">, "BashExhaust"); }
ZVS_METHOD(CardBashExhaust, Play) { self[v<"Hero">][v<"Spell">][v<"Bash">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Time">]); }

// --- CardDrawExhaustAndStunHero: Count cards of the pool's exhaust cards, then the hero stuns
// itself for Stun ---

ZVS_CONSTRUCTOR(CardDrawExhaustAndStunHero) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 2;
    self[v<"Stun">] = 2;
}
ZVS_METHOD(CardDrawExhaustAndStunHero, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardDrawExhaustAndStunHero, GetNum) { return kit::Numbers(*this, {self[v<"Count">], self[v<"Stun">]}); }
// The pool's list is read again for every draw.
ZVS_METHOD(CardDrawExhaustAndStunHero, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    for (int64_t i = 0, n = eubd::Times(self[v<"Count">]); i < n; ++i)
        spell[v<"Draw">].Call(v<"Play">, Value(Global()[v<"StaffControl">])[v<"CardsExhaust">]);
    spell[v<"Bash">].Call(v<"Play">, self.Call(v<"GetHero">), self[v<"Stun">]);
}

}  // namespace card

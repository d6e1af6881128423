// The exhaust hero's unexhaust, hyperexhaust and exhaust-scaling cards: three exhausted cards
// back, five attacks that leave the run for good, attack speed that follows the exhausted count
// all fight, the next card of another kind played three times and gone for good, armour for a
// stun on the hero, and every exhausted card back into the pool with a copy into the hand.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace exhaust_hyperexhaust_cards_cpp {
Value ExhaustWord(const Value& card, bool hyper = false) {
    return card[v<"Hero">][v<"Spell">][v<"Exhaust">].Call(v<"Text">, hyper);
}
Value Exhausted(ScriptFrame& f) { return Value(Value(f.Global()[v<"StaffControl">])[v<"Exhausted">]); }
constexpr double kBashShown = 3;
constexpr double kReplays = 2;
}  // namespace exhaust_hyperexhaust_cards_cpp

namespace ehx = exhaust_hyperexhaust_cards_cpp;

// --- CardUnexhaustExhaust: Count exhausted cards back into the pool; then it exhausts itself
// (after its effect, so never itself) ---

ZVS_CONSTRUCTOR(CardUnexhaustExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 3;
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardUnexhaustExhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardUnexhaustExhaust, TextStats) {
    return Value(self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"Text">)).String() + ehx::ExhaustWord(self).String();
}
ZVS_METHOD(CardUnexhaustExhaust, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(CardUnexhaustExhaust, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">][v<"Unexhaust">];
    const int64_t times = static_cast<int64_t>(std::trunc(Value(self[v<"Count">]).AsReal()));
    for (int64_t i = 0; i < times; ++i) spell.Call(v<"Play">);
}

// --- CardAttackFourTimesHyperexhaust: Count attacks on one target; it leaves the run for good ---

ZVS_CONSTRUCTOR(CardAttackFourTimesHyperexhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"Count">] = 5;
    self.Call(v<"SubExhaust">);
    self[v<"Hyperexhaust">] = true;
}
ZVS_METHOD(CardAttackFourTimesHyperexhaust, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self[v<"Count">]);
}
ZVS_METHOD(CardAttackFourTimesHyperexhaust, TextStats) { return ehx::ExhaustWord(self, true); }
ZVS_METHOD(CardAttackFourTimesHyperexhaust, Text) { return Call(script<"GetTextCard">, "AttackFourTimesHyperexhaust", self[v<"Count">]); }
ZVS_METHOD(CardAttackFourTimesHyperexhaust, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Count">], false);
}

// --- CardAttackSpeedForExhaustedExhaust: AttackSpeedUp per exhausted card on the attack time's
// divisor until the fight ends, counted again every frame ---

ZVS_CONSTRUCTOR(CardAttackSpeedForExhaustedExhaust) {
    Inherit(script<"StructCard">);
    self[v<"AttackSpeedUp">] = 0.2;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardAttackSpeedForExhaustedExhaust, AttackCoef) { return self[v<"AttackSpeedUp">] * ehx::Exhausted(*this).Call(v<"Length">); }
ZVS_METHOD(CardAttackSpeedForExhaustedExhaust, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self.Call(v<"AttackCoef">));
}
ZVS_METHOD(CardAttackSpeedForExhaustedExhaust, TextStats) { return ehx::ExhaustWord(self); }
ZVS_METHOD(CardAttackSpeedForExhaustedExhaust, Text) {
    return Call(script<"GetTextCard">, "AttackSpeedForExhausted", Call(script<"get_percent">, self[v<"AttackSpeedUp">]));
}
// The method itself, and the buffs' time that lasts the fight.
ZVS_METHOD(CardAttackSpeedForExhaustedExhaust, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"AttackCoef">], kit::kUntilFightEnd, true);
}

// --- CardHyperexhaustNextCard: the next card of another kind plays twice more and leaves the run
// for good ---

ZVS_FUNCTION_OF(CardHyperexhaustNextCardBuff, Activate) { self.Call(v<"SubCardPlay">); }
// Told within the card's play, before its own exhaust step, which then finds it exhausting and
// hyper. The replays go straight to the card's steps: no events, no check, no exhaust.
ZVS_FUNCTION_OF(CardHyperexhaustNextCardBuff, CardPlay) {
    const Value card = Arg(0);
    if (Call(fn<"instanceof">, card) == Value("CardHyperexhaustNextCard")) return;
    for (int32_t i = 0; i < ehx::kReplays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    card.Call(v<"SubExhaust">);
    card[v<"Hyperexhaust">] = true;
    self.Call(v<"End">);
}

ZVS_CONSTRUCTOR(CardHyperexhaustNextCard) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardHyperexhaustNextCard, TextStats) { return ehx::ExhaustWord(self, true); }
ZVS_METHOD(CardHyperexhaustNextCard, Text) { return Call(script<"GetTextCard">, "HyperexhaustNextCard"); }
// No time and not ended by the fight: it waits for the next card, in a later fight if need be.
ZVS_METHOD(CardHyperexhaustNextCard, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardHyperexhaustNextCardBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardHyperexhaustNextCardBuff::CardPlay, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetTarget">));
}

// --- CardArmorAndBashSelfExhaust: Armor, then the hero stunned for BashTimer ---

ZVS_CONSTRUCTOR(CardArmorAndBashSelfExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 25;
    self[v<"BashTimer">] = 3;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardArmorAndBashSelfExhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]); }
ZVS_METHOD(CardArmorAndBashSelfExhaust, TextStats) { return ehx::ExhaustWord(self); }
ZVS_METHOD(CardArmorAndBashSelfExhaust, GetNum) { return ehx::kBashShown; }
ZVS_METHOD(CardArmorAndBashSelfExhaust, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
    spell[v<"Bash">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"BashTimer">]);
}

// --- CardDrawAndUnexhaustAll: every exhausted card back into the pool, a copy of each into the
// hand ---

ZVS_CONSTRUCTOR(CardDrawAndUnexhaustAll) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDrawAndUnexhaustAll, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, ehx::Exhausted(*this).Call(v<"Length">));
}
ZVS_METHOD(CardDrawAndUnexhaustAll, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"Text">); }
// Each pass takes one entry off the record, so the walk ends with it empty; a pass that took
// nothing (a record holding no entry at all) ends it rather than spinning.
ZVS_METHOD(CardDrawAndUnexhaustAll, Play) {
    const Value exhausted = ehx::Exhausted(*this);
    const Value spell = self[v<"Hero">][v<"Spell">];
    for (Value length = exhausted.Call(v<"Length">); length > 0;) {
        const Value entry = spell[v<"Unexhaust">].Call(v<"Play">);
        if (entry != noone) spell[v<"Draw">].Call(v<"PlayCard">, Call(script<"CreateCard">, entry));
        const Value left = exhausted.Call(v<"Length">);
        if (!(left < length)) break;
        length = left;
    }
}

}  // namespace card

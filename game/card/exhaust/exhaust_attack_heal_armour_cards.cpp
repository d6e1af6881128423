// The exhaust hero's double attack, attack-up, heal, armour, redraw and mass-stun cards: all
// exhaust themselves once played. The redraw deals copies of exhausted cards, which stay
// exhausted.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace exhaust_attack_heal_armour_cards_cpp {
Value ExhaustWord(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Exhaust">].Call(v<"Text">); }
constexpr double kBlows = 2;
constexpr double kAttackUp = 10;
constexpr int64_t kHealFace = 18;
}  // namespace exhaust_attack_heal_armour_cards_cpp

namespace eaha = exhaust_attack_heal_armour_cards_cpp;

// --- CardAttackDoubleExhaust: two attacks, each with its random part rolled anew ---

ZVS_CONSTRUCTOR(CardAttackDoubleExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardAttackDoubleExhaust, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), eaha::kBlows);
}
ZVS_METHOD(CardAttackDoubleExhaust, TextStats) { return eaha::ExhaustWord(self); }
ZVS_METHOD(CardAttackDoubleExhaust, Text) { return Call(script<"GetTextCard">, "AttackDoubleExhaust"); }
ZVS_METHOD(CardAttackDoubleExhaust, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), eaha::kBlows);
}

// --- CardAttackUpBashSelfExhaust: 10 more attack for Time seconds, and the hero stunned as long ---

ZVS_CONSTRUCTOR(CardAttackUpBashSelfExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardAttackUpBashSelfExhaust, AttackUp) { return eaha::kAttackUp; }
ZVS_METHOD(CardAttackUpBashSelfExhaust, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">));
}
ZVS_METHOD(CardAttackUpBashSelfExhaust, TextStats) { return eaha::ExhaustWord(self); }
ZVS_METHOD(CardAttackUpBashSelfExhaust, Text) { return Call(script<"GetTextCard">, "AttackUpExhaust", self[v<"Time">]); }
ZVS_METHOD(CardAttackUpBashSelfExhaust, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
    spell[v<"Bash">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Time">]);
}

// --- CardHealExhaust: Heal of the target's (the hero's) maximum health ---

ZVS_CONSTRUCTOR(CardHealExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Heal">] = 0.4;
    self.Call(v<"SubExhaust">);
}
// The bare share, rounded, before the heal modifiers.
ZVS_METHOD(CardHealExhaust, Stats) {
    return kit::Then(Call(fn<"array_create">, 0), eaha::kHealFace,
                     Call(fn<"round">, self[v<"Hero">][v<"Stat">][v<"MaxHp">].Call(v<"Get">) * self[v<"Heal">]));
}
ZVS_METHOD(CardHealExhaust, TextStats) { return eaha::ExhaustWord(self); }
ZVS_METHOD(CardHealExhaust, Text) { return Call(script<"GetTextCard">, "HealExhaust", self[v<"Heal">] * 100); }
ZVS_METHOD(CardHealExhaust, Play) {
    const Value target = self.Call(v<"GetTarget">);
    target[v<"Spell">][v<"Heal">].Call(v<"Play">, target[v<"Stat">][v<"MaxHp">].Call(v<"Get">) * self[v<"Heal">]);
}

// --- CardArmorExhaust: Armor ---

ZVS_CONSTRUCTOR(CardArmorExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 15;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardArmorExhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]); }
ZVS_METHOD(CardArmorExhaust, TextStats) { return eaha::ExhaustWord(self); }
ZVS_METHOD(CardArmorExhaust, Text) { return Call(script<"GetTextCard">, "ArmorExhaust"); }
ZVS_METHOD(CardArmorExhaust, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]); }

// --- CardDrawExhausted: Count copies of exhausted cards, each picked alike; the record is left
// as it is ---

ZVS_CONSTRUCTOR(CardDrawExhausted) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Count">] = 2;
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardDrawExhausted, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardDrawExhausted, TextStats) { return eaha::ExhaustWord(self); }
ZVS_METHOD(CardDrawExhausted, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(CardDrawExhausted, Play) {
    const Value exhausted = Value(Global()[v<"StaffControl">])[v<"Exhausted">];
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    const int64_t times = static_cast<int64_t>(std::trunc(Value(self[v<"Count">]).AsReal()));
    for (int64_t i = 0; i < times; ++i) {
        const Value length = exhausted.Call(v<"Length">);
        if (!(length > 0)) continue;
        const Value entry = exhausted.Call(v<"Find">, Call(fn<"irandom">, length - 1));
        draw.Call(v<"PlayCard">, Call(script<"CreateCard">, entry));
    }
}

// --- CardBashAllExhaust: a stun of Time on every enemy ---

ZVS_CONSTRUCTOR(CardBashAllExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 3;
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardBashAllExhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"Bash">].Call(v<"GetDrawVar">, self[v<"Time">]); }
ZVS_METHOD(CardBashAllExhaust, TextStats) { return eaha::ExhaustWord(self); }
// The enemies as they stand before the first stun: one dying on the way stops nothing.
ZVS_METHOD(CardBashAllExhaust, Play) {
    const Value hero = self[v<"Hero">];
    const Value enemies = hero.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) hero[v<"Spell">][v<"Bash">].Call(v<"Play">, enemy, self[v<"Time">]);
}

}  // namespace card

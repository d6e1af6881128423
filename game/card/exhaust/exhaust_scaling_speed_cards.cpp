// The exhaust hero's scaling and speed cards: armour and an attack that grow with the cards
// exhausted this run, the hero's attack turned into armour, and a timed attack speed. Each
// computed number is a method of the card, so the face shows what a play would use.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace exhaust_scaling_speed_cards_cpp {
Value ExhaustWord(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Exhaust">].Call(v<"Text">); }
// The entries exhausted so far (the card being played is recorded only after its effect).
Value Exhausted(ScriptFrame& f) { return Value(Value(f.Global()[v<"StaffControl">])[v<"Exhausted">]).Call(v<"Length">); }
constexpr int64_t kAttackFace = 2;
constexpr double kSpeedUp = 0.5;
}  // namespace exhaust_scaling_speed_cards_cpp

namespace ess = exhaust_scaling_speed_cards_cpp;

// --- CardArmorAndUpForExhaustExhaust: ArmorBase armour, ArmorAdd more per exhausted card ---

ZVS_CONSTRUCTOR(CardArmorAndUpForExhaustExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"ArmorBase">] = 2;
    self[v<"ArmorAdd">] = 2;
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardArmorAndUpForExhaustExhaust, ArmorUp) { return self[v<"ArmorBase">] + ess::Exhausted(*this) * self[v<"ArmorAdd">]; }
ZVS_METHOD(CardArmorAndUpForExhaustExhaust, TextStats) { return ess::ExhaustWord(self); }
ZVS_METHOD(CardArmorAndUpForExhaustExhaust, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">));
}
ZVS_METHOD(CardArmorAndUpForExhaustExhaust, Text) {
    return Call(script<"GetTextCard">, "ArmorAndUpForExhaust", self[v<"ArmorBase">], self[v<"ArmorAdd">]);
}
ZVS_METHOD(CardArmorAndUpForExhaustExhaust, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self.Call(v<"ArmorUp">)); }

// --- CardArmorEqualHeroAttackExhaust: XAttack times the hero's attack (without its random
// part) as armour ---

ZVS_CONSTRUCTOR(CardArmorEqualHeroAttackExhaust) {
    Inherit(script<"StructCard">);
    self[v<"XAttack">] = 2;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardArmorEqualHeroAttackExhaust, ArmorUp) {
    return self.Call(v<"GetTarget">)[v<"Stat">][v<"Attack">].Call(v<"Get">) * self[v<"XAttack">];
}
ZVS_METHOD(CardArmorEqualHeroAttackExhaust, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">));
}
ZVS_METHOD(CardArmorEqualHeroAttackExhaust, TextStats) { return ess::ExhaustWord(self); }
ZVS_METHOD(CardArmorEqualHeroAttackExhaust, Text) { return Call(script<"GetTextCard">, "ArmorEqualHeroAttackExhaust", self[v<"XAttack">]); }
ZVS_METHOD(CardArmorEqualHeroAttackExhaust, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self.Call(v<"ArmorUp">)); }

// --- CardAttackSpeedExhaust: half again as many attacks for Time seconds ---

ZVS_CONSTRUCTOR(CardAttackSpeedExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10;
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardAttackSpeedExhaust, AttackCoef) { return ess::kSpeedUp; }
ZVS_METHOD(CardAttackSpeedExhaust, TextStats) { return ess::ExhaustWord(self); }
ZVS_METHOD(CardAttackSpeedExhaust, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self.Call(v<"AttackCoef">));
}
ZVS_METHOD(CardAttackSpeedExhaust, GetNum) { return Value(self[v<"Time">]); }
// The method itself: the buff asks it every frame.
ZVS_METHOD(CardAttackSpeedExhaust, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"AttackCoef">], self[v<"Time">], true);
}

// --- CardAttackAndUpForExhaustExhaust: one attack with AttackAdd more per exhausted card ---

ZVS_CONSTRUCTOR(CardAttackAndUpForExhaustExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self.Call(v<"SubExhaust">);
    self[v<"AttackAdd">] = 1;
}
ZVS_METHOD(CardAttackAndUpForExhaustExhaust, AttackUp) { return ess::Exhausted(*this) * self[v<"AttackAdd">]; }
ZVS_METHOD(CardAttackAndUpForExhaustExhaust, TextStats) { return ess::ExhaustWord(self); }
// The figure without the target's vulnerability.
ZVS_METHOD(CardAttackAndUpForExhaustExhaust, Stats) {
    return kit::Then(Call(fn<"array_create">, 0), ess::kAttackFace,
                     self.Call(v<"GetHero">)[v<"Stat">][v<"Attack">].Call(v<"Get">) + self.Call(v<"AttackUp">));
}
ZVS_METHOD(CardAttackAndUpForExhaustExhaust, Text) { return Call(script<"GetTextCard">, "AttackAndUpForExhaust", self[v<"AttackAdd">]); }
// The raise lasts until the hero's next reset of its stats: every attack before it has it.
ZVS_METHOD(CardAttackAndUpForExhaustExhaust, Play) {
    const Value hero = self[v<"Hero">];
    hero[v<"Stat">][v<"Attack">][v<"Extra">] += self.Call(v<"AttackUp">);
    hero[v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
}

}  // namespace card

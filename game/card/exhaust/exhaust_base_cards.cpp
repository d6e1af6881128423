// The exhaust hero's base cards: an attack, an armour and a draw that leave the run's pool once
// played (the play pipeline exhausts them after their effect), and the plain attack and armour
// that stay.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace exhaust_base_cards_cpp {
Value ExhaustWord(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Exhaust">].Call(v<"Text">); }
}  // namespace exhaust_base_cards_cpp

// --- CardBaseAttackExhaust / CardExhaustGuyAttack: one attack on the target, without the random
// part ---

ZVS_CONSTRUCTOR(CardBaseAttackExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardBaseAttackExhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)); }
ZVS_METHOD(CardBaseAttackExhaust, TextStats) { return exhaust_base_cards_cpp::ExhaustWord(self); }
ZVS_METHOD(CardBaseAttackExhaust, Text) { return Call(script<"GetTextCard">, "AttackExhaust"); }
ZVS_METHOD(CardBaseAttackExhaust, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
}

ZVS_CONSTRUCTOR(CardExhaustGuyAttack) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardExhaustGuyAttack, Stats) { return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)); }
ZVS_METHOD(CardExhaustGuyAttack, Text) { return Call(script<"GetTextCard">, "Attack"); }
ZVS_METHOD(CardExhaustGuyAttack, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
}

// --- CardBaseArmorExhaust / CardExhaustGuyArmor: Armor, through the hero's armour modifiers ---

ZVS_CONSTRUCTOR(CardBaseArmorExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 8;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardBaseArmorExhaust, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]); }
ZVS_METHOD(CardBaseArmorExhaust, TextStats) { return exhaust_base_cards_cpp::ExhaustWord(self); }
ZVS_METHOD(CardBaseArmorExhaust, Text) { return Call(script<"GetTextCard">, "ArmorExhaust"); }
ZVS_METHOD(CardBaseArmorExhaust, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]); }

ZVS_CONSTRUCTOR(CardExhaustGuyArmor) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 8;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardExhaustGuyArmor, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]); }
ZVS_METHOD(CardExhaustGuyArmor, Text) { return Call(script<"GetTextCard">, "Armor"); }
ZVS_METHOD(CardExhaustGuyArmor, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]); }

// --- CardBaseDrawExhaust: one card from the run's pool ---

ZVS_CONSTRUCTOR(CardBaseDrawExhaust) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self.Call(v<"SubExhaust">);
}
ZVS_METHOD(CardBaseDrawExhaust, Stats) { return kit::Then(Call(fn<"array_create">, 0), kit::kDrawIcon); }
ZVS_METHOD(CardBaseDrawExhaust, TextStats) { return exhaust_base_cards_cpp::ExhaustWord(self); }
ZVS_METHOD(CardBaseDrawExhaust, Text) { return Call(script<"GetTextCard">, "DrawExhaust"); }
ZVS_METHOD(CardBaseDrawExhaust, Play) { self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">); }

}  // namespace card

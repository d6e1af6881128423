// The bow hero's poison and crit cards: poison that grows on its catalogue entry with every play
// of the room, an attack that first draws a poison card, a timed buff that makes every attack
// critical, poison that may come back to the hand with a lower chance, and one large crit charge.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace bow_poison_crit_cards_cpp {
constexpr int32_t kCriticalBuffIcon = 14;
constexpr double kChanceStep = 0.1;
}  // namespace bow_poison_crit_cards_cpp

// --- CardMetaPoison: the entry's Poison, which every play raises by PoisonIncrease for all its
// copies until the next room start ---

ZVS_CONSTRUCTOR(CardMetaPoison) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"PoisonIncrease">] = 2.0;
}
ZVS_METHOD(CardMetaPoison, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self[v<"MetaCard">][v<"Poison">]);
}
ZVS_METHOD(CardMetaPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardMetaPoison, Text) { return Call(script<"GetTextCard">, "MetaPoison"); }
ZVS_METHOD(CardMetaPoison, Play) {
    self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"MetaCard">][v<"Poison">]);
    self[v<"MetaCard">][v<"Poison">] += self[v<"PoisonIncrease">];
}

// --- CardAttackAndDrawPoison: a poison card drawn, then one attack ---

ZVS_CONSTRUCTOR(CardAttackAndDrawPoison) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardAttackAndDrawPoison, Stats) {
    const Value face = objects::Fight[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">));
    return kit::Then(face, kit::kDrawIcon, Value(1.0));
}
ZVS_METHOD(CardAttackAndDrawPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardAttackAndDrawPoison, Text) { return Call(script<"GetTextCard">, "AttackAndDrawPoison"); }
ZVS_METHOD(CardAttackAndDrawPoison, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Draw">].Call(v<"Play">, Value(Global()[v<"StaffControl">][v<"CardsPoison">]));
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">));
}

// --- CardAttacksAreCritical: for Time seconds the hero's crit is CritAdd above its own ---

ZVS_FUNCTION_OF(CardAttacksAreCriticalBuff, Activate) {
    const Value card = self[v<"Creator">];
    self[v<"Time">] = Value(card[v<"Time">]);
    self[v<"CritAdd">] = Value(card[v<"CritAdd">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// In Extra, set again every frame: the attack that spends the crit resets only its Value.
ZVS_FUNCTION_OF(CardAttacksAreCriticalBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Crit">][v<"Extra">] += self[v<"CritAdd">];
}
ZVS_FUNCTION_OF(CardAttacksAreCriticalBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), bow_poison_crit_cards_cpp::kCriticalBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttacksAreCritical) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Time">] = 4.0;
    self[v<"CritAdd">] = 1.0;
}
ZVS_METHOD(CardAttacksAreCritical, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }
ZVS_METHOD(CardAttacksAreCritical, Text) { return Call(script<"GetTextCard">, "AttacksAreCritical", self[v<"Time">]); }
ZVS_METHOD(CardAttacksAreCritical, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksAreCritical";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksAreCriticalBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardAttacksAreCriticalBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksAreCriticalBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetTarget">));
}

// --- CardPoisonChanceToBack: PoisonValue poison; by Chance a copy comes back with 0.1 less ---

ZVS_CONSTRUCTOR(CardPoisonChanceToBack) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"PoisonValue">] = 2.0;
    self[v<"Chance">] = 1.0;
}
// A merged copy leaves this card's own chance as it is.
ZVS_METHOD(CardPoisonChanceToBack, Slap) {}
ZVS_METHOD(CardPoisonChanceToBack, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self[v<"PoisonValue">]);
}
ZVS_METHOD(CardPoisonChanceToBack, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardPoisonChanceToBack, Text) {
    return Call(script<"GetTextCard">, "PoisonChanceToBack", Call(script<"get_percent">, self[v<"Chance">]));
}
ZVS_METHOD(CardPoisonChanceToBack, Play) {
    self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"PoisonValue">]);
    if (!Call(script<"check_chance">, self[v<"Chance">]).AsBool()) return;
    self[v<"Chance">] -= bow_poison_crit_cards_cpp::kChanceStep;
    const Value copy = Call(script<"CreateCard">, self[v<"MetaCard">]);
    copy[v<"Chance">] = Value(self[v<"Chance">]);
    objects::oHand.Call(v<"AddToHand">, copy);
}

// --- CardMegaCrit: CritAdd crit charges at once ---

ZVS_CONSTRUCTOR(CardMegaCrit) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"CritAdd">] = 5.0;
}
ZVS_METHOD(CardMegaCrit, Stats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"GetDrawVar">, self[v<"CritAdd">]); }
ZVS_METHOD(CardMegaCrit, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }
ZVS_METHOD(CardMegaCrit, Text) { return Call(script<"GetTextCard">, "MegaCrit", self[v<"CritAdd">]); }
ZVS_METHOD(CardMegaCrit, Play) { self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Play">, self[v<"CritAdd">]); }

}  // namespace card

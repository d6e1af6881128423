// The knight's mark, armour and draw cards: armour doubled while any enemy is marked, armour
// that grows with every play of the run, an attack that draws an attack card first, the hero's
// armour doubled, a second attack while any enemy is marked, and a timed buff that turns every
// attack of the hero into armour.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace knight_mark_armour_draw_cards_cpp {
constexpr int32_t kArmorBuffIcon = 7;
constexpr int64_t kArmorFace = 7;
// Whether any enemy of the hero carries a mark, asked afresh at every call.
bool AnyMarked(const Value& hero) { return hero[v<"Spell">][v<"Mark">].Call(v<"Check">).AsBool(); }
}  // namespace knight_mark_armour_draw_cards_cpp

// --- CardArmorCheckMarkArmor: Armor, twice over while an enemy is marked ---

ZVS_CONSTRUCTOR(CardArmorCheckMarkArmor) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 7;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHeroTarget);
}
ZVS_METHOD(CardArmorCheckMarkArmor, ArmorUp) {
    return knight_mark_armour_draw_cards_cpp::AnyMarked(self[v<"Hero">]) ? self[v<"Armor">] * 2 : Value(self[v<"Armor">]);
}
// Without a marked enemy the face adds the mark-check hint.
ZVS_METHOD(CardArmorCheckMarkArmor, Stats) {
    const Value face = self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">));
    if (knight_mark_armour_draw_cards_cpp::AnyMarked(self[v<"Hero">])) return face;
    return kit::Then(face, kit::kMarkCheckHint);
}
ZVS_METHOD(CardArmorCheckMarkArmor, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(CardArmorCheckMarkArmor, Text) { return Call(script<"GetTextCard">, "ArmorCheckMarkArmor"); }
ZVS_METHOD(CardArmorCheckMarkArmor, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self.Call(v<"ArmorUp">)); }

// --- CardMetaArmor: the entry's Armor, which every play raises by ArmorIncrease for all its
// copies until the next room start ---

ZVS_CONSTRUCTOR(CardMetaArmor) {
    Inherit(script<"StructCard">);
    self[v<"ArmorIncrease">] = 4;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardMetaArmor, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"MetaCard">][v<"Armor">]);
}
// The number unscaled, as the entry holds it.
ZVS_METHOD(CardMetaArmor, Text) { return Call(script<"GetTextCard">, "MetaArmor", self[v<"MetaCard">][v<"Armor">]); }
// It grows even when the armour granted came to nothing.
ZVS_METHOD(CardMetaArmor, Play) {
    self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"MetaCard">][v<"Armor">]);
    self[v<"MetaCard">][v<"Armor">] += self[v<"ArmorIncrease">];
}

// --- CardAttackAndDraw: an attack card drawn at the moment of the play, then one attack ---

ZVS_CONSTRUCTOR(CardAttackAndDraw) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
// Its face follows the fight's hero, not the card's.
ZVS_METHOD(CardAttackAndDraw, Stats) {
    return kit::Then(Value(objects::Fight[v<"Hero">])[v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)), kit::kDrawIcon);
}
ZVS_METHOD(CardAttackAndDraw, Text) { return Call(script<"GetTextCard">, "AttackAndDraw"); }
ZVS_METHOD(CardAttackAndDraw, PrePlay) {
    self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">, Value(Global()[v<"StaffControl">])[v<"CardsAttack">]);
}
// The spell's defaults: the blow's random part, rolled again after.
ZVS_METHOD(CardAttackAndDraw, Play) { self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">)); }

// --- CardArmorDouble: as much armour again as the hero holds ---

ZVS_CONSTRUCTOR(CardArmorDouble) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardArmorDouble, ArmorUp) { return self[v<"Hero">][v<"Stat">][v<"Armor">].Call(v<"Get">); }
ZVS_METHOD(CardArmorDouble, Stats) { return kit::Then(Call(fn<"array_create">, 0), knight_mark_armour_draw_cards_cpp::kArmorFace, text<"X2">); }
ZVS_METHOD(CardArmorDouble, Text) { return Call(script<"GetTextCard">, "ArmorDouble"); }
ZVS_METHOD(CardArmorDouble, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self.Call(v<"ArmorUp">)); }

// --- CardAttackCheckMarkAttack: one attack, two while any enemy is marked ---

namespace knight_mark_armour_draw_cards_cpp {
int32_t Attacks(const Value& hero) { return AnyMarked(hero) ? 2 : 1; }
}  // namespace knight_mark_armour_draw_cards_cpp

ZVS_CONSTRUCTOR(CardAttackCheckMarkAttack) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardAttackCheckMarkAttack, Stats) {
    const int32_t attacks = knight_mark_armour_draw_cards_cpp::Attacks(self[v<"Hero">]);
    const Value face = self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), attacks);
    return attacks == 2 ? face : kit::Then(face, kit::kMarkCheckHint);
}
ZVS_METHOD(CardAttackCheckMarkAttack, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(CardAttackCheckMarkAttack, Text) { return Call(script<"GetTextCard">, "AttackCheckMarkAttack"); }
// The spell's defaults for each blow: the random part included.
ZVS_METHOD(CardAttackCheckMarkAttack, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">),
                                                  knight_mark_armour_draw_cards_cpp::Attacks(self[v<"Hero">]));
}

// --- CardAttacksGetArmor: for Time seconds every attack of the hero gives its damage figure as
// armour ---

ZVS_FUNCTION_OF(CardAttacksGetArmorBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// The figure before the target's defences.
ZVS_FUNCTION_OF(CardAttacksGetArmorBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, owner[v<"damageDeal">]);
}
ZVS_FUNCTION_OF(CardAttacksGetArmorBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), knight_mark_armour_draw_cards_cpp::kArmorBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttacksGetArmor) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
}
ZVS_METHOD(CardAttacksGetArmor, GetNum) { return Value(self[v<"Time">]); }
// Each play a buff of its own; the card keeps only the latest.
ZVS_METHOD(CardAttacksGetArmor, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksGetArmor";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksGetArmorBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksGetArmorBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksGetArmorBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card

// The bow hero's last cards: one new card of each of its three base cards into the hand, a
// large short attack bonus paid for with the hero's dodge, and a timed buff that makes every
// attack also poison the hero's target by the attack's damage.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace bow_draw_swap_cards_cpp {
constexpr double kDealt = 3.0;
constexpr int32_t kPoisonAttacksIcon = 13;
}  // namespace bow_draw_swap_cards_cpp

// --- CardDrawAttackPoisonDodge: a base crit, a base poison and a base dodge into the hand ---

ZVS_CONSTRUCTOR(CardDrawAttackPoisonDodge) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardDrawAttackPoisonDodge, Stats) {
    return spell::kit::Face(Call(fn<"array_create">, 0), kit::kDrawIcon, Value(bow_draw_swap_cards_cpp::kDealt));
}
ZVS_METHOD(CardDrawAttackPoisonDodge, Text) { return Call(script<"GetTextCard">, "DrawAttackPoisonDodge"); }
// From the catalogue itself, whether the run's pool holds them or not.
ZVS_METHOD(CardDrawAttackPoisonDodge, Play) {
    const Value cards = objects::Meta[v<"Cards">];
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    draw.Call(v<"PlayCard">, Call(script<"CreateCard">, Value(cards[v<"BaseCrit">])));
    draw.Call(v<"PlayCard">, Call(script<"CreateCard">, Value(cards[v<"BasePoison">])));
    draw.Call(v<"PlayCard">, Call(script<"CreateCard">, Value(cards[v<"BaseDodge">])));
}

// --- CardAttackUpRemoveDodge: AttackUp more attack for Time seconds, and no dodge meanwhile ---

ZVS_FUNCTION_OF(CardAttackUpRemoveDodgeBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubPostUpdate">);
}
// After the update list: whatever a running dodge added this frame is cancelled.
ZVS_FUNCTION_OF(CardAttackUpRemoveDodgeBuff, PostUpdate) { self[v<"Owner">][v<"Stat">][v<"Dodge">][v<"Extra">] = -1; }

ZVS_CONSTRUCTOR(CardAttackUpRemoveDodge) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 3.0;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"AttackUp">] = 20.0;
}
ZVS_METHOD(CardAttackUpRemoveDodge, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]);
}
ZVS_METHOD(CardAttackUpRemoveDodge, Text) { return Call(script<"GetTextCard">, "AttackUpRemoveDodge", self[v<"Time">]); }
ZVS_METHOD(CardAttackUpRemoveDodge, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kDebuff);
    buff[v<"Activate">] = Method(m::CardAttackUpRemoveDodgeBuff::Activate, buff.Object());
    buff[v<"PostUpdate">] = Method(m::CardAttackUpRemoveDodgeBuff::PostUpdate, buff.Object());
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardSwapAttackToPoison: for Time seconds every attack also poisons by its damage ---

ZVS_FUNCTION_OF(CardSwapAttackToPoisonBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// The owner's current target, whoever the blow struck; the damage the attack computed, dodged
// or blocked as it may have been.
ZVS_FUNCTION_OF(CardSwapAttackToPoisonBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, Value(owner[v<"Target">]), Value(owner[v<"damageDeal">]));
}
ZVS_FUNCTION_OF(CardSwapAttackToPoisonBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), bow_draw_swap_cards_cpp::kPoisonAttacksIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardSwapAttackToPoison) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10.0;
}
ZVS_METHOD(CardSwapAttackToPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardSwapAttackToPoison, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "PoisonAttacks";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardSwapAttackToPoisonBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardSwapAttackToPoisonBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardSwapAttackToPoisonBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card

// The hungry hero's special cards: a short dodge, much faster attacks held at an attack of 1 for a while, the
// hero's health mirrored around half its maximum with the change dealt to its target, and a
// short rise of the maximum built up and taken down one point a frame. (The eat-enemy card has a
// file of its own.)
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace hungry_special_cards_cpp {
constexpr int32_t kHpUpBuffIcon = 11;
constexpr int64_t kHealFace = 18;
constexpr int64_t kAttackFace = 2;
}  // namespace hungry_special_cards_cpp

namespace hsc = hungry_special_cards_cpp;

// --- CardHungryDodge: the bow hero's dodge card, a second shorter ---

ZVS_CONSTRUCTOR(CardHungryDodge) {
    Inherit(script<"CardDodge">);
    self[v<"Time">] = 4.0;
}

// --- CardMegaAttackSpeedReduceAttack: SpeedUp on the attack time's divisor for Time seconds, and
// for as long the attack held at AttackSet with a random part narrowed by 1 at each end ---

ZVS_FUNCTION_OF(CardMegaAttackSpeedReduceAttackBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
}
// Set anew every frame from the attack as it stands then (an attack below AttackSet is raised).
ZVS_FUNCTION_OF(CardMegaAttackSpeedReduceAttackBuff, Update) {
    Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">];
    attack[v<"Extra">] -= attack.Call(v<"Get">) - self[v<"Creator">][v<"AttackSet">];
    attack[v<"RangeExtraMin">] -= 1;
    attack[v<"RangeExtraMax">] -= 1;
}

ZVS_CONSTRUCTOR(CardMegaAttackSpeedReduceAttack) {
    Inherit(script<"StructCard">);
    self[v<"SpeedUp">] = 8;
    self[v<"AttackSet">] = 1;
    self[v<"Time">] = 4;
}
ZVS_METHOD(CardMegaAttackSpeedReduceAttack, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self[v<"SpeedUp">]);
}
ZVS_METHOD(CardMegaAttackSpeedReduceAttack, GetNum) {
    return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"SpeedUp">]), self[v<"AttackSet">], self[v<"Time">]});
}
// The two start together and last equally long.
ZVS_METHOD(CardMegaAttackSpeedReduceAttack, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"SpeedUp">], self[v<"Time">], false);
    const Value buff = New(script<"Buff">);
    buff[v<"Type">] = kit::Int64(kit::kDebuff);
    buff[v<"Activate">] = Method(m::CardMegaAttackSpeedReduceAttackBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardMegaAttackSpeedReduceAttackBuff::Update, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardFlipHpApplyRot: the hero's health H becomes its missing health (maximum - H): healed or
// hurt by the change, and the target takes the change's size as a hit ---

ZVS_CONSTRUCTOR(CardFlipHpApplyRot) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardFlipHpApplyRot, Flip) {
    const Value stat = self[v<"Hero">][v<"Stat">];
    return stat[v<"MaxHp">].Call(v<"Get">) - stat[v<"Hp">].Call(v<"Get">);
}
ZVS_METHOD(CardFlipHpApplyRot, Heal) { return self.Call(v<"Flip">) - self[v<"Hero">][v<"Stat">][v<"Hp">].Call(v<"Get">); }
// The heal figure as it is, before the hero's heal modifiers.
ZVS_METHOD(CardFlipHpApplyRot, Stats) {
    const Value change = self.Call(v<"Heal">);
    const Value size = std::fabs(change.AsReal());
    Value face = change >= 0 ? kit::Then(Call(fn<"array_create">, 0), hsc::kHealFace, change)
                             : self[v<"Hero">][v<"Spell">][v<"SelfHurt">].Call(v<"GetDrawVar">, size);
    return kit::Then(face, hsc::kAttackFace, size);
}
ZVS_METHOD(CardFlipHpApplyRot, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Rot">].Call(v<"Text">); }
// The target's hit comes in every case, 0 included (its maim still hurts).
ZVS_METHOD(CardFlipHpApplyRot, Play) {
    const Value change = self.Call(v<"Heal">);
    const Value size = std::fabs(change.AsReal());
    const Value spell = self[v<"Hero">][v<"Spell">];
    if (change > 0) spell[v<"Heal">].Call(v<"Play">, change);
    else if (change < 0) spell[v<"SelfHurt">].Call(v<"Play">, size);
    self.Call(v<"GetTarget">).Call(v<"GetDamage">, size);
}

// --- CardHpUp: for Time seconds up to HpUp more maximum health, one point more each frame (with
// a point of health), held, and one point less each frame in the last second ---

ZVS_FUNCTION_OF(CardHpUpBuff, Activate) {
    self[v<"HpUp">] = 0;
    self[v<"HpUpGoal">] = Value(self[v<"Creator">][v<"HpUp">]);
    self.Call(v<"SubPreUpdate">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardHpUpBuff, PreUpdate) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    Value maxHp = stat[v<"MaxHp">];
    if (Value(self[v<"Time">]) > 1) {
        if (Value(self[v<"HpUp">]) < Value(self[v<"HpUpGoal">])) {
            self[v<"HpUp">] += 1;
            maxHp[v<"Extra">] += self[v<"HpUp">];
            stat[v<"Hp">].Call(v<"Add">, 1);
        } else {
            maxHp[v<"Extra">] += self[v<"HpUp">];
        }
    } else {
        self[v<"HpUp">] = Call(fn<"max">, 0, self[v<"HpUp">] - 1);
        maxHp[v<"Extra">] += self[v<"HpUp">];
    }
}
// Health back within the maximum the hero has without the bonus.
ZVS_FUNCTION_OF(CardHpUpBuff, PreClear) { self[v<"Owner">][v<"Stat">][v<"Hp">].Call(v<"Change">, 0); }
ZVS_FUNCTION_OF(CardHpUpBuff, GetDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), hsc::kHpUpBuffIcon, self[v<"HpUp">]); }

ZVS_CONSTRUCTOR(CardHpUp) {
    Inherit(script<"StructCard">);
    self[v<"HpUp">] = 100;
    self[v<"Time">] = 5;
}
ZVS_METHOD(CardHpUp, Stats) { return self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self[v<"HpUp">]); }
ZVS_METHOD(CardHpUp, GetNum) { return kit::Numbers(*this, {self[v<"HpUp">], self[v<"Time">]}); }
ZVS_METHOD(CardHpUp, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "HpUp";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardHpUpBuff::Activate, buff.Object());
    buff[v<"PreUpdate">] = Method(m::CardHpUpBuff::PreUpdate, buff.Object());
    buff[v<"PreClear">] = Method(m::CardHpUpBuff::PreClear, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardHpUpBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card

// The engineer's attack cards and its costly Accurate card: a moment of more attack with a bomb
// that carries it, the engineer's timed attack bonus, and four Accurate stacks on the target for
// halving every armour gain of the hero until the fight ends.
#include "game/card/card_kit.h"
#include "game/card/engineer/engineer_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace engineer_attack_accurate_cards_cpp {
constexpr int64_t kHalvingFace = 10;
constexpr int32_t kHalvingFrame = 6;
}  // namespace engineer_attack_accurate_cards_cpp

// --- CardAttackUpSummonBomb: AttackUp more attack for Time seconds, and a bomb made with it ---

ZVS_CONSTRUCTOR(CardAttackUpSummonBomb) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 1;
    self[v<"AttackUp">] = 5;
}
ZVS_METHOD(CardAttackUpSummonBomb, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]),
                spell[v<"Summon">].Call(v<"GetDrawVar">));
}
ZVS_METHOD(CardAttackUpSummonBomb, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUpSummonBomb, TextStats) { return Call(script<"GetTextKeyWord">, "EngiBomb", 100); }
// The timed bonus counts only from its first update; the direct raise is what the bomb, which
// takes the hero's attack as it is made, carries in this very frame.
ZVS_METHOD(CardAttackUpSummonBomb, Play) {
    const Value hero = self[v<"Hero">];
    const Value spell = hero[v<"Spell">];
    spell[v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
    hero[v<"Stat">][v<"Attack">][v<"Extra">] += Value(self[v<"AttackUp">]);
    const Value side = engineer::TargetSide(self);
    if (side.IsUndefined()) return;
    spell[v<"Summon">].Call(v<"Play">, New(script<"MobBomb">), side);
}

// --- CardEngineerAttackUp: the attack bonus card with the engineer's numbers ---

ZVS_CONSTRUCTOR(CardEngineerAttackUp) {
    Inherit(script<"CardAttackUp">);
    self[v<"Time">] = 7;
    self[v<"AttackUp">] = 2;
}

// --- CardApplyAccurateReduceArmorUp: Accurate stacks on the target; armour gains times ReduceArmor ---

ZVS_FUNCTION_OF(ReduceArmorUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
    self[v<"Value">] = Value(self[v<"Creator">][v<"ReduceArmor">]);
}
// On the gain's percentage, every frame: several such buffs multiply.
ZVS_FUNCTION_OF(ReduceArmorUpBuff, Update) {
    Value armor = self[v<"Owner">][v<"Stat">][v<"Armor">];
    armor[v<"PercentAdd">] = Value(armor[v<"PercentAdd">]) * Value(self[v<"Value">]);
}
ZVS_FUNCTION_OF(ReduceArmorUpBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), engineer_attack_accurate_cards_cpp::kHalvingFrame,
                            Call(script<"get_percent_string">, self[v<"Value">]));
}

ZVS_CONSTRUCTOR(CardApplyAccurateReduceArmorUp) {
    Inherit(script<"StructCard">);
    self[v<"ReduceArmor">] = 0.5;
    self[v<"Accurate">] = 4;
}
ZVS_METHOD(CardApplyAccurateReduceArmorUp, GetNum) {
    return kit::Numbers(*this, {self[v<"Accurate">], Call(script<"get_percent">, self[v<"ReduceArmor">])});
}
ZVS_METHOD(CardApplyAccurateReduceArmorUp, Stats) {
    return kit::Then(self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"GetDrawVar">, self[v<"Accurate">]),
                     engineer_attack_accurate_cards_cpp::kHalvingFace);
}
ZVS_METHOD(CardApplyAccurateReduceArmorUp, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Text">); }
// The stacks first; the penalty does not depend on the target.
ZVS_METHOD(CardApplyAccurateReduceArmorUp, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (target.IsStruct()) self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Play">, target, self[v<"Accurate">]);
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "ReduceArmorUp";
    buff[v<"Activate">] = Method(m::ReduceArmorUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ReduceArmorUpBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::ReduceArmorUpBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

}  // namespace card

// The engineer's first cards: its base attack and armour under its own entries, a microbot, two
// bombs, a fight-long bonus on every armour gain, Accurate stacks on the target, and armour with
// one Accurate stack. The summons join the side of the card's target, so a card aimed at an enemy
// plants them among the enemies, where their deaths hurt that side.
#include <cmath>

#include "game/card/card_kit.h"
#include "game/card/engineer/engineer_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace engineer_base_summon_cards_cpp {
constexpr int32_t kArmorBonusFrame = 5;
constexpr int64_t kArmorBonusFace = 11;
}  // namespace engineer_base_summon_cards_cpp

// --- The parents' cards, the armour one with more armour ---

ZVS_CONSTRUCTOR(CardEngineerBaseAttack) { Inherit(script<"CardBaseAttack">); }
ZVS_CONSTRUCTOR(CardEngineerBaseArmor) {
    Inherit(script<"CardBaseArmor">);
    self[v<"Armor">] = 8;
}

// --- CardSummonMicrobot: one microbot on the target's side ---

ZVS_CONSTRUCTOR(CardSummonMicrobot) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonMicrobot, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">); }
ZVS_METHOD(CardSummonMicrobot, TextStats) { return Call(script<"GetTextKeyWord">, "Microbot"); }
ZVS_METHOD(CardSummonMicrobot, Play) {
    const Value side = engineer::TargetSide(self);
    if (side.IsUndefined()) return;
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobMicrobot">), side);
}

// --- CardSummonBombs: Count bombs on the target's side ---

ZVS_CONSTRUCTOR(CardSummonBombs) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 2;
}
ZVS_METHOD(CardSummonBombs, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(CardSummonBombs, Stats) { return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardSummonBombs, TextStats) { return Call(script<"GetTextKeyWord">, "EngiBomb", 100); }
// The side is asked again for each bomb: the first may change whom the hero aims at.
ZVS_METHOD(CardSummonBombs, Play) {
    const auto count = static_cast<int64_t>(std::trunc(Value(self[v<"Count">]).AsReal()));
    for (int64_t i = 0; i < count; ++i) {
        const Value side = engineer::TargetSide(self);
        if (side.IsUndefined()) return;
        self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobBomb">), side);
    }
}

// --- CardArmorUpIncrease: IncreaseArmor more on every armour gain, for the fight ---

ZVS_FUNCTION_OF(IncreaseArmorUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
    self[v<"Value">] = Value(self[v<"Creator">][v<"IncreaseArmor">]);
}
// Added before the gain's percentage, every frame (the stat's modifiers start afresh each frame).
ZVS_FUNCTION_OF(IncreaseArmorUpBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Armor">][v<"ExtraAdd">] += Value(self[v<"Value">]); }
ZVS_FUNCTION_OF(IncreaseArmorUpBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), engineer_base_summon_cards_cpp::kArmorBonusFrame, self[v<"Value">]);
}

ZVS_CONSTRUCTOR(CardArmorUpIncrease) {
    Inherit(script<"StructCard">);
    self[v<"IncreaseArmor">] = 4;
}
ZVS_METHOD(CardArmorUpIncrease, GetNum) { return Value(self[v<"IncreaseArmor">]); }
ZVS_METHOD(CardArmorUpIncrease, Stats) {
    return kit::Then(Call(fn<"array_create">, 0), engineer_base_summon_cards_cpp::kArmorBonusFace, self[v<"IncreaseArmor">]);
}
ZVS_METHOD(CardArmorUpIncrease, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "IncreaseArmorUp";
    buff[v<"Activate">] = Method(m::IncreaseArmorUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::IncreaseArmorUpBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::IncreaseArmorUpBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardAccurate: Accurate stacks on the target ---

ZVS_CONSTRUCTOR(CardAccurate) {
    Inherit(script<"StructCard">);
    self[v<"Accurate">] = 2;
}
ZVS_METHOD(CardAccurate, GetNum) { return Value(self[v<"Accurate">]); }
ZVS_METHOD(CardAccurate, Stats) { return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"GetDrawVar">, self[v<"Accurate">]); }
ZVS_METHOD(CardAccurate, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Text">); }
ZVS_METHOD(CardAccurate, Play) {
    const Value target = self.Call(v<"GetTarget">);
    if (!target.IsStruct()) return;
    self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Play">, target, self[v<"Accurate">]);
}

// --- CardArmorApplyAccurate: Armor, then one Accurate stack on the target ---

ZVS_CONSTRUCTOR(CardArmorApplyAccurate) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 6;
}
ZVS_METHOD(CardArmorApplyAccurate, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]),
                spell[v<"Accurate">].Call(v<"GetDrawVar">));
}
ZVS_METHOD(CardArmorApplyAccurate, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Text">); }
// The stack comes whether or not any armour was gained.
ZVS_METHOD(CardArmorApplyAccurate, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
    const Value target = self.Call(v<"GetTarget">);
    if (target.IsStruct()) spell[v<"Accurate">].Call(v<"Play">, target);
}

}  // namespace card

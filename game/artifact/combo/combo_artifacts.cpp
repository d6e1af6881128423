// The combo hero's artifacts: block for each new kind of card played (its starting one) and
// every third card universal, both driven by the hero's card-type tracking; doubled attack and
// vulnerability, a card for a blocked hit, a steroid card after a fight, immunity to debuffs,
// crits for combos, combos for blocks, a lasting berserk and four steroid cards once.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace combo_artifacts_cpp {
constexpr int64_t kDebuff = 2;
constexpr int32_t kUntimed = -1;
}  // namespace combo_artifacts_cpp

// --- ArtifactBlockByDifferentTypeCard: Block for each new kind of card (the tracking calls Proc) ---

ZVS_FUNCTION_OF(ArtifactBlockByDifferentTypeCardBuff, Proc) {
    self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">, self[v<"Creator">][v<"Block">]);
}

ZVS_CONSTRUCTOR(ArtifactBlockByDifferentTypeCard) {
    Inherit(script<"StructArtifact">);
    self[v<"Block">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Name">] = "BlockForDifferentTypeCard";
    ARTIFACT_HANDLER(buff, ArtifactBlockByDifferentTypeCardBuff, Proc);
}
ZVS_METHOD(ArtifactBlockByDifferentTypeCard, GetNum) { return self[v<"Block">]; }

// --- ArtifactCardsUniversal: every CardGoal-th card universal (the tracking counts on the buff) ---

ZVS_FUNCTION_OF(ArtifactCardsUniversalBuff, Activate) {
    self[v<"CardNum">] = 0;
    self[v<"CardGoal">] = Value(self[v<"Creator">][v<"CardGoal">]);
}

ZVS_CONSTRUCTOR(ArtifactCardsUniversal) {
    Inherit(script<"StructArtifact">);
    self[v<"CardGoal">] = 3;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Name">] = "CardsUniversal";
    ARTIFACT_HANDLER(buff, ArtifactCardsUniversalBuff, Activate);
}
ZVS_METHOD(ArtifactCardsUniversal, GetNum) { return self[v<"CardGoal">]; }

// --- ArtifactDoubleAttackAndVulnerability: 1 + Percent times the attack and the damage taken ---

ZVS_FUNCTION_OF(ArtifactDoubleAttackAndVulnerabilityBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactDoubleAttackAndVulnerabilityBuff, Update) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    const Value percent = self[v<"Creator">][v<"Percent">];
    stats[v<"Attack">][v<"Percent">] += percent;
    stats[v<"Vulnerability">][v<"Percent">] += percent;
}

ZVS_CONSTRUCTOR(ArtifactDoubleAttackAndVulnerability) {
    Inherit(script<"StructArtifact">);
    self[v<"Percent">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactDoubleAttackAndVulnerabilityBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDoubleAttackAndVulnerabilityBuff, Update);
}
ZVS_METHOD(ArtifactDoubleAttackAndVulnerability, GetNum) { return Call(script<"get_percent">, self[v<"Percent">]); }

// --- ArtifactBlockDraw: a Chance to draw for every blocked hit ---

ZVS_FUNCTION_OF(ArtifactBlockDrawBuff, Activate) { self.Call(v<"SubBlockDamage">); }
ZVS_FUNCTION_OF(ArtifactBlockDrawBuff, BlockDamage) {
    if (Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactBlockDraw) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.2;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBlockDrawBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockDrawBuff, BlockDamage);
}
ZVS_METHOD(ArtifactBlockDraw, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(ArtifactBlockDraw, TextStats) { return Call(script<"GetTextKeyWord">, "Block"); }

// --- ArtifactChanceGetSteroids: a Chance of a steroid card among the fight's reward cards ---

ZVS_FUNCTION_OF(ArtifactChanceGetSteroidsBuff, Activate) { self.Call(v<"SubFightEnd">); }
// The catalogue has no "Steroids" entry: the factory then makes its fallback card. Not ended by
// the fight's end.
ZVS_FUNCTION_OF(ArtifactChanceGetSteroidsBuff, FightEnd) {
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    const Value card = Call(script<"CreateCard">, Call(fn<"variable_struct_get">, Meta[v<"Cards">], "Steroids"));
    oCardGiver[v<"Cards">].Call(v<"Add">, card);
}

ZVS_CONSTRUCTOR(ArtifactChanceGetSteroids) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.5;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactChanceGetSteroidsBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactChanceGetSteroidsBuff, FightEnd);
}
ZVS_METHOD(ArtifactChanceGetSteroids, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }

// --- ArtifactNegativeImmunity: a debuff is cleared the moment it lands ---

ZVS_FUNCTION_OF(ArtifactNegativeImmunityBuff, Activate) { self.Call(v<"SubGetBuff">); }
// Cleared at once, not through the fight's queue: what its Activate did stands.
ZVS_FUNCTION_OF(ArtifactNegativeImmunityBuff, GetBuff) {
    const Value buff = Arg(0);
    if (Value(buff[v<"Type">]) == Value(static_cast<double>(combo_artifacts_cpp::kDebuff))) buff.Call(v<"Clear">);
}

ZVS_CONSTRUCTOR(ArtifactNegativeImmunity) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactNegativeImmunityBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactNegativeImmunityBuff, GetBuff);
}

// --- ArtifactComboGiveCrit: the attack that spends a combo stack is critical ---

ZVS_FUNCTION_OF(ArtifactComboGiveCritBuff, Activate) { self.Call(v<"SubComboProc">); }
ZVS_FUNCTION_OF(ArtifactComboGiveCritBuff, ComboProc) { self[v<"Owner">][v<"Stat">][v<"Crit">].Call(v<"Add">, 1); }

ZVS_CONSTRUCTOR(ArtifactComboGiveCrit) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactComboGiveCritBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactComboGiveCritBuff, ComboProc);
}
ZVS_METHOD(ArtifactComboGiveCrit, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }

// --- ArtifactBlockCombo: Block combo stacks for every blocked hit ---

ZVS_FUNCTION_OF(ArtifactBlockComboBuff, Activate) { self.Call(v<"SubBlockDamage">); }
ZVS_FUNCTION_OF(ArtifactBlockComboBuff, BlockDamage) {
    self[v<"Owner">][v<"Spell">][v<"Combo">].Call(v<"Play">, self[v<"Creator">][v<"Block">]);
}

ZVS_CONSTRUCTOR(ArtifactBlockCombo) {
    Inherit(script<"StructArtifact">);
    self[v<"Block">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBlockComboBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockComboBuff, BlockDamage);
}
ZVS_METHOD(ArtifactBlockCombo, GetNum) { return self[v<"Block">]; }
ZVS_METHOD(ArtifactBlockCombo, TextStats) { return Call(script<"GetTextKeyWord">, "Blocking"); }

// --- ArtifactBerserk: berserk for as long as it is held ---

// Untimed: the status outlives fights and ends with its owner's death or with the artifact.
ZVS_FUNCTION_OF(ArtifactBerserkBuff, Activate) {
    self[v<"Berserk">] = self[v<"Owner">][v<"Spell">][v<"Berserk">].Call(v<"Play">, combo_artifacts_cpp::kUntimed);
}
ZVS_FUNCTION_OF(ArtifactBerserkBuff, PreClear) { self[v<"Berserk">].Call(v<"End">); }

ZVS_CONSTRUCTOR(ArtifactBerserk) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBerserkBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBerserkBuff, PreClear);
}
ZVS_METHOD(ArtifactBerserk, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Berserk">].Call(v<"Text">); }

// --- ArtifactGiveSteroids: Count steroid cards in the hand, once for the run ---

// Marked activated: a later equip (a change of hero) deals none and starts no buff.
ZVS_FUNCTION_OF(ArtifactGiveSteroidsBuff, Activate) {
    Value item = self[v<"Creator">];
    const Value draw = self[v<"Owner">][v<"Spell">][v<"Draw">];
    const int64_t count = Value(item[v<"Count">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) draw.Call(v<"PlayCard">, Call(script<"CreateCard">, Meta[v<"Cards">][v<"SteroidsTwo">]));
    item[v<"Activated">] = true;
}

ZVS_CONSTRUCTOR(ArtifactGiveSteroids) {
    Inherit(script<"StructArtifact">);
    self[v<"Count">] = 4;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactGiveSteroidsBuff, Activate);
}
ZVS_METHOD(ArtifactGiveSteroids, GetNum) { return self[v<"Count">]; }

}  // namespace artifact

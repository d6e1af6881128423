// The mage hero's artifacts, on its meteorite spell: a charge per card played (its starting
// one), the hand's first card replayed by each launch, slower meteorites with a charge that comes
// by itself, doubled meteorite damage, an extra charge per cast on one target only, attack for
// every launch within a floor; and drawn "Nothing" cards replaced.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace mage_artifacts_cpp {
constexpr double kPassiveCharge = 0.5;
constexpr double kPlayPop = 1.5;
}  // namespace mage_artifacts_cpp

// The meteorite keyword text with the hero's own numbers, under six of the descriptions.
ZVS_FUNCTION_OF(ArtifactMeteorite, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }

// --- ArtifactCastForCard: ManaGain meteorite charges for every card played ---

ZVS_FUNCTION_OF(ArtifactCastForCardBuff, Activate) { self.Call(v<"SubCardPlay">); }
ZVS_FUNCTION_OF(ArtifactCastForCardBuff, CardPlay) {
    self[v<"Owner">][v<"Spell">][v<"Meteorite">].Call(v<"Play">, self[v<"Creator">][v<"ManaGain">]);
}

ZVS_CONSTRUCTOR(ArtifactCastForCard) {
    Inherit(script<"StructArtifact">);
    self[v<"ManaGain">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactCastForCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactCastForCardBuff, CardPlay);
    self[v<"TextStats">] = Method(m::ArtifactMeteorite::TextStats);
}

// --- ArtifactMeteorPlayLeftCard: each launch replays the hand's first card ---

ZVS_FUNCTION_OF(ArtifactMeteorPlayLeftCardBuff, Activate) { self.Call(v<"SubSpellMeteorite">); }
// The card's own steps, outside the play pipeline; it stays in the hand. A replay that launches
// another meteorite replays it again, as deep as the charges go.
ZVS_FUNCTION_OF(ArtifactMeteorPlayLeftCardBuff, SpellMeteorite) {
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) <= 0) return;
    Value card = cards.Call(v<"Find">, 0);
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
    card[v<"Scale">] *= mage_artifacts_cpp::kPlayPop;
}

ZVS_CONSTRUCTOR(ArtifactMeteorPlayLeftCard) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactMeteorPlayLeftCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactMeteorPlayLeftCardBuff, SpellMeteorite);
    self[v<"TextStats">] = Method(m::ArtifactMeteorite::TextStats);
}

// --- ArtifactIncreaseTargetCastPassiveAdd: PercentCast times the charges; one every half second ---

ZVS_FUNCTION_OF(ArtifactIncreaseTargetCastPassiveAddBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, mage_artifacts_cpp::kPassiveCharge);
}
ZVS_FUNCTION_OF(ArtifactIncreaseTargetCastPassiveAddBuff, Update) {
    Value meteor = self[v<"Owner">][v<"Stat">][v<"MeteorBoy">];
    meteor[v<"TargetPercent">] *= self[v<"Creator">][v<"PercentCast">];
}
ZVS_FUNCTION_OF(ArtifactIncreaseTargetCastPassiveAddBuff, TimeEnd) {
    self[v<"Owner">][v<"Spell">][v<"Meteorite">].Call(v<"Play">);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Not ended by the fight's end.
ZVS_FUNCTION_OF(ArtifactIncreaseTargetCastPassiveAddBuff, FightEnd) {}

ZVS_CONSTRUCTOR(ArtifactIncreaseTargetCastPassiveAdd) {
    Inherit(script<"StructArtifact">);
    self[v<"PercentCast">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactIncreaseTargetCastPassiveAddBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseTargetCastPassiveAddBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseTargetCastPassiveAddBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseTargetCastPassiveAddBuff, FightEnd);
    self[v<"TextStats">] = Method(m::ArtifactMeteorite::TextStats);
}
ZVS_METHOD(ArtifactIncreaseTargetCastPassiveAdd, GetNum) { return Call(script<"get_percent">, self[v<"PercentCast">] - 1); }

// --- ArtifactMeteorDamageUp: meteorites 1 + PercentAdd times as strong ---

ZVS_FUNCTION_OF(ArtifactMeteorDamageUpBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactMeteorDamageUpBuff, Update) {
    Value meteor = self[v<"Owner">][v<"Stat">][v<"MeteorBoy">];
    meteor[v<"CritDamagePercent">] *= self[v<"Creator">][v<"PercentAdd">] + 1;
}

ZVS_CONSTRUCTOR(ArtifactMeteorDamageUp) {
    Inherit(script<"StructArtifact">);
    self[v<"PercentAdd">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactMeteorDamageUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactMeteorDamageUpBuff, Update);
    self[v<"TextStats">] = Method(m::ArtifactMeteorite::TextStats);
}
ZVS_METHOD(ArtifactMeteorDamageUp, GetNum) { return Call(script<"get_percent">, self[v<"PercentAdd">]); }

// --- ArtifactIncreaseCastMeteorOneTarget: Extra more charges per cast; meteorites on one target ---

ZVS_FUNCTION_OF(ArtifactIncreaseCastMeteorOneTargetBuff, Activate) {
    Value meteor = self[v<"Owner">][v<"Stat">][v<"MeteorBoy">];
    meteor[v<"Splash">] = false;
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(ArtifactIncreaseCastMeteorOneTargetBuff, Update) {
    Value meteor = self[v<"Owner">][v<"Stat">][v<"MeteorBoy">];
    meteor[v<"ExtraAdd">] += self[v<"Creator">][v<"Extra">];
}
// The stat keeps its splash: given back, meteorites still falling hit everyone again.
ZVS_FUNCTION_OF(ArtifactIncreaseCastMeteorOneTargetBuff, PreClear) {
    Value meteor = self[v<"Owner">][v<"Stat">][v<"MeteorBoy">];
    meteor[v<"Splash">] = true;
}

ZVS_CONSTRUCTOR(ArtifactIncreaseCastMeteorOneTarget) {
    Inherit(script<"StructArtifact">);
    self[v<"Extra">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactIncreaseCastMeteorOneTargetBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseCastMeteorOneTargetBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseCastMeteorOneTargetBuff, PreClear);
    self[v<"TextStats">] = Method(m::ArtifactMeteorite::TextStats);
}
ZVS_METHOD(ArtifactIncreaseCastMeteorOneTarget, GetNum) { return self[v<"Extra">]; }

// --- ArtifactMeteorAttackAdd: AttackAdd attack per launch, until the run moves to the next floor ---

ZVS_FUNCTION_OF(ArtifactMeteorAttackAddBuff, Activate) {
    self.Call(v<"SubSpellMeteorite">);
    self.Call(v<"SubStateEnd">);
    self.Call(v<"SubUpdate">);
    self[v<"AttackUp">] = 0;
}
ZVS_FUNCTION_OF(ArtifactMeteorAttackAddBuff, SpellMeteorite) { self[v<"AttackUp">] += self[v<"Creator">][v<"AttackAdd">]; }
ZVS_FUNCTION_OF(ArtifactMeteorAttackAddBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"AttackUp">]; }
ZVS_FUNCTION_OF(ArtifactMeteorAttackAddBuff, StateEnd) {
    if (Value(Arg(0)) == Value(oControl[v<"State">][v<"NextFloor">])) self[v<"AttackUp">] = 0;
}

ZVS_CONSTRUCTOR(ArtifactMeteorAttackAdd) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackAdd">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactMeteorAttackAddBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactMeteorAttackAddBuff, SpellMeteorite);
    ARTIFACT_HANDLER(buff, ArtifactMeteorAttackAddBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactMeteorAttackAddBuff, StateEnd);
    self[v<"TextStats">] = Method(m::ArtifactMeteorite::TextStats);
}

// --- ArtifactNothingToCard: a drawn "Nothing" card, by Chance, thrown away for another ---

ZVS_FUNCTION_OF(ArtifactNothingToCardBuff, Activate) { self.Call(v<"SubDrawCard">); }
// The chance is drawn for "Nothing" cards only; the card drawn in its place is heard again.
ZVS_FUNCTION_OF(ArtifactNothingToCardBuff, DrawCard) {
    const Value card = Arg(0);
    if (!Call(fn<"is_instanceof">, card, Global()[v<"CardNothing">]).AsBool()) return;
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    card.Call(v<"Discard">);
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactNothingToCard) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.25;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactNothingToCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactNothingToCardBuff, DrawCard);
}
ZVS_METHOD(ArtifactNothingToCard, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }

}  // namespace artifact

// The exhaust hero's artifacts: an attack for every exhausted card (its starting one), a copy of
// every card brought back early in a fight, bashes passed on to the target, attack from the run's
// exhausted cards, the first exhausting card of a fight twice, and a stun for every exhausted card.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace exhaust_artifacts_cpp {
// The hero's current target, or noone when it has none to act on.
inline Value TargetOf(const Value& owner) {
    const Value target = owner[v<"Target">];
    return target.IsUndefined() || target == Value(-1) ? Value(noone) : target;
}
}  // namespace exhaust_artifacts_cpp

// Starts its buff with no Activated test.
ZVS_FUNCTION_OF(ArtifactPlainPlay, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactAttackByExhaust: an attack on the target for every exhausted card ---

ZVS_FUNCTION_OF(ArtifactAttackByExhaustBuff, Activate) { self.Call(v<"SubSpellExhaust">); }
// With no target there is no one to attack.
ZVS_FUNCTION_OF(ArtifactAttackByExhaustBuff, SpellExhaust) {
    const Value owner = self[v<"Owner">];
    const Value target = exhaust_artifacts_cpp::TargetOf(owner);
    if (target != noone) owner[v<"Spell">][v<"Attack">].Call(v<"Play">, target);
}

ZVS_CONSTRUCTOR(ArtifactAttackByExhaust) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackByExhaustBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackByExhaustBuff, SpellExhaust);
    self[v<"ArtifactBuff">] = buff;
    self[v<"Play">] = Method(m::ArtifactPlainPlay::Play);
}
ZVS_METHOD(ArtifactAttackByExhaust, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Exhaust">].Call(v<"Text">); }
ZVS_METHOD(ArtifactAttackByExhaust, Text) { return Call(script<"GetTextArtifact">, "AttackByExhaust"); }

// --- ArtifactUnexhaustGiveCardForSec: for Time seconds of each fight, a copy of each card back ---

ZVS_FUNCTION_OF(ArtifactUnexhaustGiveCardForSecBuff, Activate) {
    self[v<"Give">] = false;
    self.Call(v<"SubSpellUnexhaust">);
    self.Call(v<"SubPreFightStart">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self[v<"Time">] = 0;
}
ZVS_FUNCTION_OF(ArtifactUnexhaustGiveCardForSecBuff, PreFightStart) {
    self[v<"Give">] = true;
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Neither the window's end nor the fight's ends the buff.
ZVS_FUNCTION_OF(ArtifactUnexhaustGiveCardForSecBuff, TimeEnd) { self[v<"Give">] = false; }
ZVS_FUNCTION_OF(ArtifactUnexhaustGiveCardForSecBuff, FightEnd) {}
ZVS_FUNCTION_OF(ArtifactUnexhaustGiveCardForSecBuff, SpellUnexhaust) {
    if (!self[v<"Give">].AsBool()) return;
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, Call(script<"CreateCard">, Arg(0)));
}

ZVS_CONSTRUCTOR(ArtifactUnexhaustGiveCardForSec) {
    Inherit(script<"StructArtifact">);
    self[v<"Time">] = 5;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactUnexhaustGiveCardForSecBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactUnexhaustGiveCardForSecBuff, PreFightStart);
    ARTIFACT_HANDLER(buff, ArtifactUnexhaustGiveCardForSecBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactUnexhaustGiveCardForSecBuff, FightEnd);
    ARTIFACT_HANDLER(buff, ArtifactUnexhaustGiveCardForSecBuff, SpellUnexhaust);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactUnexhaustGiveCardForSec, GetNum) { return self[v<"Time">]; }
ZVS_METHOD(ArtifactUnexhaustGiveCardForSec, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"Text">); }

// --- ArtifactReflectBash: no stun from bashes; each bash is passed on to the target ---

// The bash spell finds the buff by its name and stuns no one who holds it.
ZVS_FUNCTION_OF(ArtifactReflectBashBuff, Activate) { self.Call(v<"SubBashed">); }
ZVS_FUNCTION_OF(ArtifactReflectBashBuff, Bashed) {
    const Value owner = self[v<"Owner">];
    const Value target = exhaust_artifacts_cpp::TargetOf(owner);
    if (target != noone) owner[v<"Spell">][v<"Bash">].Call(v<"Play">, target, Arg(0));
}

ZVS_CONSTRUCTOR(ArtifactReflectBash) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Name">] = "BashImunne";
    ARTIFACT_HANDLER(buff, ArtifactReflectBashBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactReflectBashBuff, Bashed);
    self[v<"ArtifactBuff">] = buff;
    self[v<"Play">] = Method(m::ArtifactPlainPlay::Play);
}

// --- ArtifactGiveAttackForExhausted: a point of attack for every CardsPerDamage exhausted cards ---

ZVS_FUNCTION_OF(ArtifactGiveAttackForExhaustedBuff, Activate) {
    self[v<"CardsPerDamage">] = Value(self[v<"Creator">][v<"CardsPerDamage">]);
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(ArtifactGiveAttackForExhaustedBuff, Update) {
    const int64_t exhausted = Value(Global()[v<"StaffControl">][v<"Exhausted">].Call(v<"Length">)).AsInt64();
    const int64_t per = Value(self[v<"CardsPerDamage">]).AsInt64();
    if (per == 0) return;
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += Value(static_cast<double>(exhausted / per));
}

ZVS_CONSTRUCTOR(ArtifactGiveAttackForExhausted) {
    Inherit(script<"StructArtifact">);
    self[v<"CardsPerDamage">] = 2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGiveAttackForExhaustedBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGiveAttackForExhaustedBuff, Update);
    self[v<"ArtifactBuff">] = buff;
    self[v<"Play">] = Method(m::ArtifactPlainPlay::Play);
}
ZVS_METHOD(ArtifactGiveAttackForExhausted, Text) {
    return Call(script<"GetTextArtifact">, "GiveAttackForExhausted", self[v<"CardsPerDamage">]);
}

// --- ArtifactDoubleExhaust: the first exhausting card of each fight acts twice ---

ZVS_FUNCTION_OF(ArtifactDoubleExhaustBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubFightEnd">);
    self[v<"can_proc">] = true;
}
// Only the card's own Play again: no list hears it, it is not exhausted twice.
ZVS_FUNCTION_OF(ArtifactDoubleExhaustBuff, CardPlay) {
    const Value card = Arg(0);
    if (!Value(card[v<"Exhaust">]).AsBool() || !self[v<"can_proc">].AsBool()) return;
    self[v<"can_proc">] = false;
    card.Call(v<"Play">);
}
ZVS_FUNCTION_OF(ArtifactDoubleExhaustBuff, FightEnd) { self[v<"can_proc">] = true; }

ZVS_CONSTRUCTOR(ArtifactDoubleExhaust) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDoubleExhaustBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDoubleExhaustBuff, CardPlay);
    ARTIFACT_HANDLER(buff, ArtifactDoubleExhaustBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
    self[v<"Play">] = Method(m::ArtifactPlainPlay::Play);
}
ZVS_METHOD(ArtifactDoubleExhaust, Text) { return Call(script<"GetTextArtifact">, "DoubleExhaust"); }

// --- ArtifactStunByExhaust: a stun of StunTime on the target for every exhausted card ---

ZVS_FUNCTION_OF(ArtifactStunByExhaustBuff, Activate) { self.Call(v<"SubSpellExhaust">); }
ZVS_FUNCTION_OF(ArtifactStunByExhaustBuff, SpellExhaust) {
    const Value owner = self[v<"Owner">];
    const Value target = exhaust_artifacts_cpp::TargetOf(owner);
    if (target != noone) owner[v<"Spell">][v<"Bash">].Call(v<"Play">, target, self[v<"Creator">][v<"StunTime">]);
}

ZVS_CONSTRUCTOR(ArtifactStunByExhaust) {
    Inherit(script<"StructArtifact">);
    self[v<"StunTime">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactStunByExhaustBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactStunByExhaustBuff, SpellExhaust);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactStunByExhaust, GetNum) { return self[v<"StunTime">]; }

}  // namespace artifact

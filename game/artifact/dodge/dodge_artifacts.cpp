// The dodge hero's artifacts: dodge for every card played (its starting one), a crit for every
// card, attack for every dodged hit of a fight, berserk while dodging, longer dodges and stronger
// poison. Each replaces its buff and only what differs.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace dodge_artifacts_cpp {
constexpr int32_t kUntimed = -1;
}  // namespace dodge_artifacts_cpp

// --- ArtifactDodgeByCard: TimeDodge seconds of dodge for every card played ---

// Copied when played: an event that changes it before the equip changes what it gives.
ZVS_FUNCTION_OF(ArtifactDodgeByCardBuff, Activate) {
    self[v<"TimeDodge">] = Value(self[v<"Creator">][v<"TimeDodge">]);
    self.Call(v<"SubCardPlay">);
}
ZVS_FUNCTION_OF(ArtifactDodgeByCardBuff, CardPlay) { self[v<"Owner">][v<"Spell">][v<"Dodge">].Call(v<"Play">, self[v<"TimeDodge">]); }

ZVS_CONSTRUCTOR(ArtifactDodgeByCard) {
    Inherit(script<"StructArtifact">);
    self[v<"TimeDodge">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDodgeByCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDodgeByCardBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactDodgeByCard, Text) { return Call(script<"GetTextArtifact">, "DodgeByCard", self[v<"TimeDodge">]); }
ZVS_METHOD(ArtifactDodgeByCard, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Text">); }

// --- ArtifactCritByCard: a crit charge for every card played ---

ZVS_FUNCTION_OF(ArtifactCritByCardBuff, Activate) {
    self[v<"CritAdd">] = 1;
    self.Call(v<"SubCardPlay">);
}
ZVS_FUNCTION_OF(ArtifactCritByCardBuff, CardPlay) { self[v<"Owner">][v<"Spell">][v<"Crit">].Call(v<"Play">, self[v<"CritAdd">]); }

ZVS_CONSTRUCTOR(ArtifactCritByCard) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactCritByCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactCritByCardBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactCritByCard, Text) { return Call(script<"GetTextArtifact">, "CritByCard"); }
ZVS_METHOD(ArtifactCritByCard, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }

// --- ArtifactAttackUpForDodgeProc: AttackAdd attack for every hit dodged in the fight ---

ZVS_FUNCTION_OF(ArtifactAttackUpForDodgeProcBuff, Activate) {
    self[v<"AttackAdd">] = Value(self[v<"Creator">][v<"AttackAdd">]);
    self[v<"AttackUp">] = 0;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDodgeProc">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(ArtifactAttackUpForDodgeProcBuff, DodgeProc) { self[v<"AttackUp">] += self[v<"AttackAdd">]; }
ZVS_FUNCTION_OF(ArtifactAttackUpForDodgeProcBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"AttackUp">]; }
// Not ended by the fight's end: the next fight starts from nothing.
ZVS_FUNCTION_OF(ArtifactAttackUpForDodgeProcBuff, FightEnd) { self[v<"AttackUp">] = 0; }

ZVS_CONSTRUCTOR(ArtifactAttackUpForDodgeProc) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackAdd">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForDodgeProcBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForDodgeProcBuff, DodgeProc);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForDodgeProcBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForDodgeProcBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttackUpForDodgeProc, Text) { return Call(script<"GetTextArtifact">, "AttackUpForDodgeProc", self[v<"AttackAdd">]); }

// --- ArtifactBerserkWhenDodging: berserk from the first frame of a dodge to its end ---

ZVS_FUNCTION_OF(ArtifactBerserkWhenDodgingBuff, Activate) {
    self[v<"HaveDodge">] = false;
    self.Call(v<"SubPostUpdate">);
    self[v<"BerserkBuff">] = noone;
}
ZVS_FUNCTION_OF(ArtifactBerserkWhenDodgingBuff, PostUpdate) {
    const Value owner = self[v<"Owner">];
    const Value dodge = owner[v<"Stat">][v<"Dodge">];
    if (!self[v<"HaveDodge">].AsBool() && dodge.Call(v<"Get">) > 0) {
        self[v<"BerserkBuff">] = owner[v<"Spell">][v<"Berserk">].Call(v<"Play">, dodge_artifacts_cpp::kUntimed);
        self[v<"HaveDodge">] = true;
    }
    if (self[v<"HaveDodge">].AsBool() && dodge.Call(v<"Get">) == 0 && Value(self[v<"BerserkBuff">]) != Value(noone)) {
        self[v<"BerserkBuff">].Call(v<"End">);
        self[v<"HaveDodge">] = false;
    }
}

ZVS_CONSTRUCTOR(ArtifactBerserkWhenDodging) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBerserkWhenDodgingBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBerserkWhenDodgingBuff, PostUpdate);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBerserkWhenDodging, Text) { return Call(script<"GetTextArtifact">, "BerserkWhenDodging"); }
ZVS_METHOD(ArtifactBerserkWhenDodging, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Berserk">].Call(v<"Text">); }

// --- ArtifactIncreaseDodge: Extra seconds on every dodge gained ---

ZVS_FUNCTION_OF(ArtifactIncreaseDodgeBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactIncreaseDodgeBuff, Update) {
    Value dodge = self[v<"Owner">][v<"Stat">][v<"Dodge">];
    dodge[v<"ExtraAdd">] += self[v<"Creator">][v<"Extra">];
}

ZVS_CONSTRUCTOR(ArtifactIncreaseDodge) {
    Inherit(script<"StructArtifact">);
    self[v<"Extra">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseDodgeBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseDodgeBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactIncreaseDodge, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Text">); }
ZVS_METHOD(ArtifactIncreaseDodge, GetNum) { return self[v<"Extra">]; }

// --- ArtifactIncreasePoison: Extra more in every poison the owner applies ---

ZVS_FUNCTION_OF(ArtifactIncreasePoisonBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactIncreasePoisonBuff, Update) {
    Value poisonous = self[v<"Owner">][v<"Stat">][v<"Poisonous">];
    poisonous[v<"ExtraAdd">] += self[v<"Creator">][v<"Extra">];
}

ZVS_CONSTRUCTOR(ArtifactIncreasePoison) {
    Inherit(script<"StructArtifact">);
    self[v<"Extra">] = 2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactIncreasePoisonBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreasePoisonBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactIncreasePoison, Text) { return Call(script<"GetTextArtifact">, "IncreasePoison", self[v<"Extra">]); }
ZVS_METHOD(ArtifactIncreasePoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }

}  // namespace artifact

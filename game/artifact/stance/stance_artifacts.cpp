// The stance hero's artifacts: its stance control (a count of the stances entered each fight,
// read by its cards, and a lunge onto parried attackers), dodge and an attack for the attack
// stance, every card twice in the coolio stance, parries that cancel hits for attack, doubled
// parry gains in the defense stance, and a burst of speed for every stance entered. These keep
// the buff the artifact base made.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace stance_artifacts_cpp {
constexpr int32_t kAttackStance = 0;
constexpr int32_t kDefenseStance = 1;
constexpr int32_t kCoolStance = 2;
constexpr int32_t kUntilFightEnd = 9998;
}  // namespace stance_artifacts_cpp

// --- ArtifactStances: the "StanceControl" buff ---

ZVS_FUNCTION_OF(ArtifactStancesBuff, Activate) {
    self.Call(v<"SubSpellStance">);
    self.Call(v<"SubParry">);
    self[v<"StanceCount">] = 0;
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(ArtifactStancesBuff, SpellStance) { self[v<"StanceCount">] += 1; }
// The drawing jumps onto the parried attacker and eases back.
ZVS_FUNCTION_OF(ArtifactStancesBuff, Parry) {
    const Value owner = self[v<"Owner">];
    const Value attacker = owner[v<"attacker">];
    if (Call(script<"check_noone">, attacker).AsBool()) return;
    Value draw = owner[v<"Draw">];
    draw[v<"XDraw">] = Value(attacker[v<"x">]);
    draw[v<"YDraw">] = Value(attacker[v<"y">]);
}
// Not ended by the fight's end: each fight counts from 0.
ZVS_FUNCTION_OF(ArtifactStancesBuff, FightEnd) { self[v<"StanceCount">] = 0; }

ZVS_CONSTRUCTOR(ArtifactStances) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackPercent">] = 0.5;
    self[v<"DefenseStanceHeal">] = 2;
    self[v<"SpdUp">] = 3;
    self[v<"CoolTime">] = 2;
    self[v<"StunEnd">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Name">] = "StanceControl";
    ARTIFACT_HANDLER(buff, ArtifactStancesBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactStancesBuff, SpellStance);
    ARTIFACT_HANDLER(buff, ArtifactStancesBuff, Parry);
    ARTIFACT_HANDLER(buff, ArtifactStancesBuff, FightEnd);
}
ZVS_METHOD(ArtifactStances, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0),
                        {Call(script<"get_percent">, self[v<"AttackPercent">]), self[v<"DefenseStanceHeal">],
                         Call(script<"get_percent">, self[v<"SpdUp">]), self[v<"CoolTime">]});
}

// --- ArtifactAttackAndDodgeForAttackStance: Dodge and an attack on entering the attack stance ---

ZVS_FUNCTION_OF(ArtifactAttackAndDodgeForAttackStanceBuff, Activate) { self.Call(v<"SubSpellStance">); }
ZVS_FUNCTION_OF(ArtifactAttackAndDodgeForAttackStanceBuff, SpellStance) {
    if (Value(Arg(1)) != Value(stance_artifacts_cpp::kAttackStance)) return;
    const Value spells = self[v<"Owner">][v<"Spell">];
    spells[v<"Dodge">].Call(v<"Play">, self[v<"Creator">][v<"Dodge">]);
    spells[v<"Attack">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactAttackAndDodgeForAttackStance) {
    Inherit(script<"StructArtifact">);
    self[v<"Dodge">] = 3;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactAttackAndDodgeForAttackStanceBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackAndDodgeForAttackStanceBuff, SpellStance);
}
ZVS_METHOD(ArtifactAttackAndDodgeForAttackStance, GetNum) { return self[v<"Dodge">]; }

// --- ArtifactBuffCoolStance: every card acts twice in the coolio stance ---

ZVS_FUNCTION_OF(ArtifactBuffCoolStanceBuff, Activate) { self.Call(v<"SubCardPlay">); }
// The card's own steps once more, outside the play pipeline: no list hears the extra play.
ZVS_FUNCTION_OF(ArtifactBuffCoolStanceBuff, CardPlay) {
    if (self[v<"Owner">][v<"Spell">][v<"Stance">].Call(v<"Get">) != Value(stance_artifacts_cpp::kCoolStance)) return;
    const Value card = Arg(0);
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactBuffCoolStance) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBuffCoolStanceBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBuffCoolStanceBuff, CardPlay);
}

// --- ArtifactBuffParry: while parrying, an attacker's hit is cancelled for a point of attack ---

ZVS_FUNCTION_OF(ArtifactBuffParryBuff, Activate) { self.Call(v<"SubPreGetDamage">); }
ZVS_FUNCTION_OF(ArtifactBuffParryBuff, PreGetDamage) {
    Value owner = self[v<"Owner">];
    if (owner[v<"Buffs">].Call(v<"FindByName">, "Parry") == noone || Value(owner[v<"attacker">]) == Value(noone)) return;
    owner[v<"getDamage">] = 0;
    owner[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, 1, stance_artifacts_cpp::kUntilFightEnd, false);
}

ZVS_CONSTRUCTOR(ArtifactBuffParry) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBuffParryBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBuffParryBuff, PreGetDamage);
}

// --- ArtifactBuffDefense: parry gains doubled in the defense stance ---

ZVS_FUNCTION_OF(ArtifactBuffDefenseBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactBuffDefenseBuff, Update) {
    const Value owner = self[v<"Owner">];
    if (owner[v<"Spell">][v<"Stance">].Call(v<"Get">) != Value(stance_artifacts_cpp::kDefenseStance)) return;
    Value parry = owner[v<"Stat">][v<"Parry">];
    parry[v<"PercentAdd">] *= 2;
}

ZVS_CONSTRUCTOR(ArtifactBuffDefense) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBuffDefenseBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBuffDefenseBuff, Update);
}

// --- ArtifactSpdUpForChangeStance: SpdUp more attack speed for Time seconds per stance entered ---

ZVS_FUNCTION_OF(ArtifactSpdUpForChangeStanceBuff, Activate) { self.Call(v<"SubSpellStance">); }
ZVS_FUNCTION_OF(ArtifactSpdUpForChangeStanceBuff, SpellStance) {
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, item[v<"SpdUp">], item[v<"Time">], true);
}

ZVS_CONSTRUCTOR(ArtifactSpdUpForChangeStance) {
    Inherit(script<"StructArtifact">);
    self[v<"SpdUp">] = 1;
    self[v<"Time">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactSpdUpForChangeStanceBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactSpdUpForChangeStanceBuff, SpellStance);
}
ZVS_METHOD(ArtifactSpdUpForChangeStance, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {Call(script<"get_percent">, self[v<"SpdUp">]), self[v<"Time">]});
}

}  // namespace artifact

// The knight's artifacts: healing after every fight (his starting one), a chance of a crit before
// each attack, a mark and a counter-hit for every blocked hit, stronger marks, doubled armour
// gains, and half the armour carried over into the next fight. Each is a StructArtifact that
// replaces only what differs.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace knight_artifacts_cpp {
// The counter-hit's flash and its sound.
constexpr int32_t kCounterSprite = 976;
constexpr int32_t kCounterSound = 77;
}  // namespace knight_artifacts_cpp

// --- ArtifactHpRegen: HpRegen of the maximum health healed at the end of every fight ---

ZVS_FUNCTION_OF(ArtifactHpRegenBuff, Activate) {
    self[v<"HpRegenGet">] = Value(self[v<"Creator">][v<"HpRegenGet">]);
    self.Call(v<"SubFightEnd">);
}
// Not ended by the fight's end: it heals after every fight of the run.
ZVS_FUNCTION_OF(ArtifactHpRegenBuff, FightEnd) {
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self.Call(v<"HpRegenGet">));
}

ZVS_CONSTRUCTOR(ArtifactHpRegen) {
    Inherit(script<"StructArtifact">);
    self[v<"HpRegen">] = 0.2;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactHpRegenBuff::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::ArtifactHpRegenBuff::FightEnd, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
// Read when called: a maximum changed since it was equipped counts.
ZVS_METHOD(ArtifactHpRegen, HpRegenGet) {
    return Call(fn<"round">, self[v<"Hero">][v<"Stat">][v<"MaxHp">].Call(v<"Get">) * self[v<"HpRegen">]);
}
ZVS_METHOD(ArtifactHpRegen, Text) { return Call(script<"GetTextArtifact">, "HpRegen", self[v<"HpRegen">] * 100); }
ZVS_METHOD(ArtifactHpRegen, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactCritChance: a crit charge before an attack, with probability Chance ---

ZVS_FUNCTION_OF(ArtifactCritChanceBuff, Activate) {
    self[v<"CritAdd">] = 1;
    self[v<"Chance">] = Value(self[v<"Creator">][v<"Chance">]);
    self.Call(v<"SubPreAttack">);
}
// Before the attack's crit is worked out, so the charge serves this very attack.
ZVS_FUNCTION_OF(ArtifactCritChanceBuff, PreAttack) {
    if (Call(script<"check_chance">, self[v<"Chance">]).AsBool())
        self[v<"Owner">][v<"Spell">][v<"Crit">].Call(v<"Play">, self[v<"CritAdd">]);
}

ZVS_CONSTRUCTOR(ArtifactCritChance) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.5;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactCritChanceBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::ArtifactCritChanceBuff::PreAttack, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactCritChance, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(ArtifactCritChance, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }
ZVS_METHOD(ArtifactCritChance, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactBlockMark: a blocked hit marks its dealer and hits it back with the attack ---

ZVS_FUNCTION_OF(ArtifactBlockMarkBuff, Activate) { self.Call(v<"SubBlockDamage">); }
// The counter-hit goes through the dealer's own damage road, with no dealer of its own.
ZVS_FUNCTION_OF(ArtifactBlockMarkBuff, BlockDamage) {
    const Value owner = self[v<"Owner">];
    Value attacker = owner[v<"attacker">];
    if (attacker.IsUndefined() || attacker == noone || attacker[v<"IsDead">].AsBool()) return;
    owner[v<"Spell">][v<"Mark">].Call(v<"Play">, attacker, 1);
    attacker.Call(v<"GetDamage">, owner[v<"Stat">][v<"Attack">].Call(v<"Get">));
    New(script<"StructEffect">, attacker, knight_artifacts_cpp::kCounterSprite, knight_artifacts_cpp::kCounterSound)
        .Call(v<"SetTargetXscale">);
}

ZVS_CONSTRUCTOR(ArtifactBlockMark) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactBlockMarkBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::ArtifactBlockMarkBuff::BlockDamage, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBlockMark, Text) { return Call(script<"GetTextArtifact">, "BlockMark"); }
ZVS_METHOD(ArtifactBlockMark, TextStats) {
    return Call(script<"GetTextKeyWord">, "Blocking") + self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">);
}
ZVS_METHOD(ArtifactBlockMark, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactExtraMark: ExtraBuff more vulnerability in each stack of a mark the holder makes ---

// The mark spell looks the buff up by its name on the marker; it hears no event of its own.
ZVS_FUNCTION_OF(ArtifactExtraMarkBuff, Activate) { self[v<"ExtraBuff">] = Value(self[v<"Creator">][v<"ExtraBuff">]); }

ZVS_CONSTRUCTOR(ArtifactExtraMark) {
    Inherit(script<"StructArtifact">);
    self[v<"ExtraBuff">] = 0.5;
    Value buff = New(script<"Buff">);
    buff[v<"Name">] = "MarkBuff";
    buff[v<"Activate">] = Method(m::ArtifactExtraMarkBuff::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactExtraMark, GetNum) { return Call(script<"get_percent">, self[v<"ExtraBuff">]); }
ZVS_METHOD(ArtifactExtraMark, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }

// --- ArtifactIncreaseArmor: ArmorPercent added to the multiplier of every armour gain ---

ZVS_FUNCTION_OF(ArtifactIncreaseArmorBuff, Activate) {
    self[v<"ArmorPercent">] = Value(self[v<"Creator">][v<"ArmorPercent">]);
    self.Call(v<"SubUpdate">);
}
// Every frame: the update pass resets the multiplier first.
ZVS_FUNCTION_OF(ArtifactIncreaseArmorBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Armor">][v<"PercentAdd">] += self[v<"ArmorPercent">];
}

ZVS_CONSTRUCTOR(ArtifactIncreaseArmor) {
    Inherit(script<"StructArtifact">);
    self[v<"ArmorPercent">] = 1;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactIncreaseArmorBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ArtifactIncreaseArmorBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactIncreaseArmor, Text) {
    return Call(script<"GetTextArtifact">, "IncreaseArmor", Call(fn<"round">, self[v<"ArmorPercent">] * 100));
}
ZVS_METHOD(ArtifactIncreaseArmor, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactSaveArmor: half the last frame's armour, rounded up, kept after every fight ---

ZVS_FUNCTION_OF(ArtifactSaveArmorBuff, Activate) {
    self[v<"ArmorToSave">] = 0;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(ArtifactSaveArmorBuff, Update) {
    self[v<"ArmorToSave">] = self[v<"Owner">][v<"Stat">][v<"Armor">].Call(v<"Get">);
}
// The fight's end has already taken the armour away; not ended by it, so it keeps for the run.
ZVS_FUNCTION_OF(ArtifactSaveArmorBuff, FightEnd) {
    self[v<"Owner">][v<"Stat">][v<"Armor">].Call(v<"Set">, Call(fn<"ceil">, self[v<"ArmorToSave">] / 2));
}

ZVS_CONSTRUCTOR(ArtifactSaveArmor) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactSaveArmorBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ArtifactSaveArmorBuff::Update, buff.Object());
    buff[v<"FightEnd">] = Method(m::ArtifactSaveArmorBuff::FightEnd, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactSaveArmor, Text) { return Call(script<"GetTextArtifact">, "SaveArmor"); }
ZVS_METHOD(ArtifactSaveArmor, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

}  // namespace artifact

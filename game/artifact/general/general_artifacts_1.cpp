// The general artifacts, first group: healing after every fight, one more card from each card
// reward, a counter-attack after a block, a chance to draw per card played, marks on every
// enemy before a fight, one revival a fight, a smaller maximum for a heal before every attack,
// double attack for a floor, attack from one's own radiation, more gold, and card and gear
// rewards blind to rarity. Each is a StructArtifact that replaces only what differs.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace general_artifacts_1_cpp {
// The sheet of buff icons and the rebirth's frame on it.
constexpr int32_t kBuffIcons = 728;
constexpr int32_t kRebirthIcon = 12;
constexpr int32_t kRarities = 6;
constexpr int32_t kEvenChance = 100;
}  // namespace general_artifacts_1_cpp

// --- ArtifactHpRegenMore: HpRegen of the maximum health healed at the end of every fight ---

ZVS_FUNCTION_OF(ArtifactHpRegenMoreBuff, Activate) {
    self[v<"HpRegenGet">] = Value(self[v<"Creator">][v<"HpRegenGet">]);
    self.Call(v<"SubFightEnd">);
}
// Not ended by the fight's end: it heals after every fight of the run.
ZVS_FUNCTION_OF(ArtifactHpRegenMoreBuff, FightEnd) {
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self.Call(v<"HpRegenGet">));
}

ZVS_CONSTRUCTOR(ArtifactHpRegenMore) {
    Inherit(script<"StructArtifact">);
    self[v<"HpRegen">] = 0.3;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactHpRegenMoreBuff::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::ArtifactHpRegenMoreBuff::FightEnd, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactHpRegenMore, HpRegenGet) {
    return Call(fn<"round">, self[v<"Hero">][v<"Stat">][v<"MaxHp">].Call(v<"Get">) * self[v<"HpRegen">]);
}
ZVS_METHOD(ArtifactHpRegenMore, Text) { return Call(script<"GetTextArtifact">, "HpRegen", self[v<"HpRegen">] * 100); }
ZVS_METHOD(ArtifactHpRegenMore, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactDrawMore: CardAdd more cards taken from each card reward ---

// A lasting change of the stat, no buff: taking it off undoes the change and nothing else.
ZVS_CONSTRUCTOR(ArtifactDrawMore) {
    Inherit(script<"StructArtifact">);
    self[v<"CardAdd">] = 1;
}
ZVS_METHOD(ArtifactDrawMore, Text) { return Call(script<"GetTextArtifact">, "DrawMore"); }
ZVS_METHOD(ArtifactDrawMore, Play) { self[v<"Hero">][v<"Stat">][v<"CardTake">].Call(v<"Add">, self[v<"CardAdd">]); }
ZVS_METHOD(ArtifactDrawMore, TakeOff) { self[v<"Hero">][v<"Stat">][v<"CardTake">].Call(v<"Reduce">, self[v<"CardAdd">]); }

// --- ArtifactBlockAttack: a blocked hit brings the holder's next attack at once ---

ZVS_FUNCTION_OF(ArtifactBlockAttackBuff, Activate) { self.Call(v<"SubBlockDamage">); }
ZVS_FUNCTION_OF(ArtifactBlockAttackBuff, BlockDamage) { self[v<"Owner">][v<"attackTime">] += 1; }

ZVS_CONSTRUCTOR(ArtifactBlockAttack) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactBlockAttackBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::ArtifactBlockAttackBuff::BlockDamage, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBlockAttack, TextStats) { return Call(script<"GetTextKeyWord">, "Block"); }
ZVS_METHOD(ArtifactBlockAttack, Text) { return Call(script<"GetTextArtifact">, "BlockAttack"); }
ZVS_METHOD(ArtifactBlockAttack, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactDrawCardForPlay: a Chance to draw a card after every card played ---

ZVS_FUNCTION_OF(ArtifactDrawCardForPlayBuff, Activate) { self.Call(v<"SubCardPlay">); }
ZVS_FUNCTION_OF(ArtifactDrawCardForPlayBuff, CardPlay) {
    if (Call(fn<"random">, 1) < Value(self[v<"Creator">][v<"Chance">]))
        self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactDrawCardForPlay) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.25;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactDrawCardForPlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::ArtifactDrawCardForPlayBuff::CardPlay, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactDrawCardForPlay, Text) {
    return Call(script<"GetTextArtifact">, "DrawCardForDraw", Call(fn<"round">, self[v<"Chance">] * 100));
}
ZVS_METHOD(ArtifactDrawCardForPlay, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactAllMarks: Count marks on every enemy before each fight ---

ZVS_FUNCTION_OF(ArtifactAllMarksBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(ArtifactAllMarksBuff, PreFightStart) {
    const Value enemies = Fight[v<"Enemies">];
    const Value mark = self[v<"Owner">][v<"Spell">][v<"Mark">];
    for (int32_t i = 0; i < enemies.Call(v<"Length">); ++i)
        mark.Call(v<"Play">, enemies.Call(v<"Find">, i), self[v<"Creator">][v<"Count">]);
}

ZVS_CONSTRUCTOR(ArtifactAllMarks) {
    Inherit(script<"StructArtifact">);
    self[v<"Count">] = 2;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactAllMarksBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::ArtifactAllMarksBuff::PreFightStart, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAllMarks, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(ArtifactAllMarks, Text) { return Call(script<"GetTextArtifact">, "AllMarks", self[v<"Count">]); }
ZVS_METHOD(ArtifactAllMarks, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactRebirthPerFight: once a fight the holder lives again with Hp of its maximum ---

// Every pre-fight starts the "Rebirth" buff the fight controller looks for when the hero dies.
ZVS_FUNCTION_OF(ArtifactRebirthPerFightBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(ArtifactRebirthPerFightBuff, PreFightStart) {
    const Value item = self[v<"Creator">];
    item[v<"RebirthBuff">].Call(v<"Init">, item, self[v<"Owner">]);
}
// Used up by the revival, and ended by the fight's end (the buff's own FightEnd).
ZVS_FUNCTION_OF(ArtifactRebirthBuff, Activate) {
    self[v<"Name">] = "Rebirth";
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(ArtifactRebirthBuff, GetHp) {
    return self[v<"Owner">][v<"Stat">][v<"MaxHp">].Call(v<"Get">) * self[v<"Creator">][v<"Hp">];
}
ZVS_FUNCTION_OF(ArtifactRebirthBuff, GetDrawVar) {
    Value icon = Call(fn<"array_create">, 0);
    icon.Push(general_artifacts_1_cpp::kBuffIcons);
    icon.Push(general_artifacts_1_cpp::kRebirthIcon);
    icon.Push(noone);
    return icon;
}

ZVS_CONSTRUCTOR(ArtifactRebirthPerFight) {
    Inherit(script<"StructArtifact">);
    self[v<"Hp">] = 0.5;
    Value rebirth = New(script<"Buff">);
    rebirth[v<"Activate">] = Method(m::ArtifactRebirthBuff::Activate, rebirth.Object());
    rebirth[v<"GetHp">] = Method(m::ArtifactRebirthBuff::GetHp, rebirth.Object());
    rebirth[v<"GetDrawVar">] = Method(m::ArtifactRebirthBuff::GetDrawVar, rebirth.Object());
    self[v<"RebirthBuff">] = rebirth;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactRebirthPerFightBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::ArtifactRebirthPerFightBuff::PreFightStart, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactRebirthPerFight, Text) {
    return Call(script<"GetTextArtifact">, "RebirthPerFight", Call(script<"get_percent">, self[v<"Hp">]));
}
ZVS_METHOD(ArtifactRebirthPerFight, Play) { self[v<"ArtifactBuff">].Call(v<"Init">, self, self[v<"Hero">]); }

// --- ArtifactHalfHpAttacksHeal: a maximum divided by 1 + HpReduce, Heal before every attack ---

ZVS_FUNCTION_OF(ArtifactHalfHpAttacksHealBuff, Activate) {
    self.Call(v<"SubPreUpdate">);
    self.Call(v<"SubPreAttack">);
}
ZVS_FUNCTION_OF(ArtifactHalfHpAttacksHealBuff, PreAttack) {
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Creator">][v<"Heal">]);
}
// Right after the reset, every frame.
ZVS_FUNCTION_OF(ArtifactHalfHpAttacksHealBuff, PreUpdate) {
    self[v<"Owner">][v<"Stat">][v<"MaxHp">][v<"PercentDown">] += self[v<"Creator">][v<"HpReduce">];
}

ZVS_CONSTRUCTOR(ArtifactHalfHpAttacksHeal) {
    Inherit(script<"StructArtifact">);
    self[v<"Heal">] = 4;
    self[v<"HpReduce">] = 0.3;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactHalfHpAttacksHealBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::ArtifactHalfHpAttacksHealBuff::PreAttack, buff.Object());
    buff[v<"PreUpdate">] = Method(m::ArtifactHalfHpAttacksHealBuff::PreUpdate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactHalfHpAttacksHeal, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent">, self[v<"HpReduce">]));
    numbers.Push(self[v<"Heal">]);
    return numbers;
}

// --- ArtifactDoubleAttackForFloor: double attack until the floor after this one is over ---

ZVS_FUNCTION_OF(ArtifactDoubleAttackForFloorBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self[v<"Floor">] = Global()[v<"ThisLevel">][v<"Floor">] + 1;
}
// The end takes effect at the next clear: the update that ends it still doubles.
ZVS_FUNCTION_OF(ArtifactDoubleAttackForFloorBuff, Update) {
    if (Global()[v<"ThisLevel">][v<"Floor">] > self[v<"Floor">]) self.Call(v<"End">);
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Percent">] += 1;
}

ZVS_CONSTRUCTOR(ArtifactDoubleAttackForFloor) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactDoubleAttackForFloorBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ArtifactDoubleAttackForFloorBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAttackForRadiation: a point of attack for every Divider radiation stacks held ---

ZVS_FUNCTION_OF(ArtifactAttackForRadiationBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactAttackForRadiationBuff, Update) {
    const Value owner = self[v<"Owner">];
    const Value radiation = owner[v<"Buffs">].Call(v<"FindByName">, "Radiation");
    if (radiation == noone) return;
    const int64_t stacks = Value(radiation[v<"Stack">]).AsInt64();
    const int64_t divider = Value(self[v<"Creator">][v<"Divider">]).AsInt64();
    if (divider == 0) return;
    owner[v<"Stat">][v<"Attack">][v<"Extra">] += Value(stacks / divider);
}

ZVS_CONSTRUCTOR(ArtifactAttackForRadiation) {
    Inherit(script<"StructArtifact">);
    self[v<"Divider">] = 3;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactAttackForRadiationBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ArtifactAttackForRadiationBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactGoldEarnUp: EarnUp added to the holder's gold multiplier ---

ZVS_FUNCTION_OF(ArtifactGoldEarnUpBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactGoldEarnUpBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"GoldEarn">][v<"Percent">] += self[v<"Creator">][v<"EarnUp">];
}

ZVS_CONSTRUCTOR(ArtifactGoldEarnUp) {
    Inherit(script<"StructArtifact">);
    self[v<"EarnUp">] = 1;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactGoldEarnUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ArtifactGoldEarnUpBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactGoldEarnUp, GetNum) { return Call(script<"get_percent">, self[v<"EarnUp">]); }

// --- ArtifactRandomCardChance: every rarity as likely in card and gear rewards ---

// Set again each time the run leaves its Started state; the level's own tables never return.
ZVS_FUNCTION_OF(ArtifactRandomCardChanceBuff, ChangeChances) {
    const Value level = Global()[v<"ThisLevel">];
    level[v<"CardChances">] = Call(fn<"array_create">, general_artifacts_1_cpp::kRarities, general_artifacts_1_cpp::kEvenChance);
    level[v<"GearChances">] = Call(fn<"array_create">, general_artifacts_1_cpp::kRarities, general_artifacts_1_cpp::kEvenChance);
}
ZVS_FUNCTION_OF(ArtifactRandomCardChanceBuff, Activate) {
    self.Call(v<"ChangeChances">);
    self.Call(v<"SubStateEnd">);
}
ZVS_FUNCTION_OF(ArtifactRandomCardChanceBuff, StateEnd) {
    if (Value(Arg(0)) == Value(oControl[v<"State">][v<"Started">])) self.Call(v<"ChangeChances">);
}

ZVS_CONSTRUCTOR(ArtifactRandomCardChance) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"StateEnd">] = Method(m::ArtifactRandomCardChanceBuff::StateEnd, buff.Object());
    buff[v<"ChangeChances">] = Method(m::ArtifactRandomCardChanceBuff::ChangeChances, buff.Object());
    buff[v<"Activate">] = Method(m::ArtifactRandomCardChanceBuff::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace artifact

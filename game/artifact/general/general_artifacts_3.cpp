// The general artifacts, third group: a fixed card at every fight, a card for each kill, a random
// card pick, attack growth for everyone, two bullet pets, a revival whose chance falls with use,
// attack from armour, maximum health that grows with the floor, stronger and faster poison, dodge
// for hits, Accurate with marks, squirrels and stun bombs for cards, block from exhausted cards,
// and a set of three whose last part opens another way to win the level.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace general_artifacts_3_cpp {
constexpr int32_t kUntilFightEnd = 9998;
constexpr int32_t kRebirthIcon = 12;
constexpr double kRebornChanceLoss = 0.1;
constexpr double kHpUpBase = 25;
// The stage the last part of the win set adds: the second of the next floor, an event.
constexpr int32_t kWinStage = 1;
constexpr int32_t kEventStage = 1;
}  // namespace general_artifacts_3_cpp

// --- ArtifactBladeMail: a new "BladeMail" card in the hand at every fight's start ---

ZVS_FUNCTION_OF(ArtifactBladeMailBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(ArtifactBladeMailBuff, PreFightStart) {
    const Value card = Call(script<"CreateCard">, Meta[v<"Cards">][v<"BladeMail">], Value());
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, card);
}

// The base's buff, given its handlers.
ZVS_CONSTRUCTOR(ArtifactBladeMail) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBladeMailBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBladeMailBuff, PreFightStart);
}

// --- ArtifactPetBullet: two bullet pets, once ---

ZVS_CONSTRUCTOR(ArtifactPetBullet) {
    Inherit(script<"StructArtifact">);
    self[v<"Pet">] = Value(Global()[v<"PetBullet">]);
    self[v<"PetId">] = noone;
    self[v<"PetId2">] = noone;
}
// No buff is started; a second play makes no more pets, and taking it off leaves them.
ZVS_METHOD(ArtifactPetBullet, Play) {
    for (const Value& slot : {Value("PetId"), Value("PetId2")}) {
        if (Call(fn<"variable_struct_get">, self, slot) != noone) continue;
        const Value pet = NewFrom(Value(self[v<"Pet">]));
        Call(fn<"variable_struct_set">, self, slot, pet);
        Call(script<"AddPet">, pet);
    }
}
ZVS_METHOD(ArtifactPetBullet, GetNum) { return 2; }

// --- ArtifactAttackAttackUpAll: each attack gives every fighter of the fight +1 attack ---

ZVS_FUNCTION_OF(ArtifactAttackAttackUpAllBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(ArtifactAttackAttackUpAllBuff, PostAttack) {
    const Value fighters = Value(Fight[v<"Fighters">]).Call(v<"GetArray">);
    for (Value fighter : fighters.Elements())
        fighter[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, 1, general_artifacts_3_cpp::kUntilFightEnd, true);
}

ZVS_CONSTRUCTOR(ArtifactAttackAttackUpAll) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackAttackUpAllBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackAttackUpAllBuff, PostAttack);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactCardForKill: a card for every fighter the owner kills ---

ZVS_FUNCTION_OF(ArtifactCardForKillBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(ArtifactCardForKillBuff, DeadInBattle) {
    const Value owner = self[v<"Owner">];
    if (Value(Arg(0)[v<"killedBy">]) == owner) owner[v<"Spell">][v<"Draw">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactCardForKill) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactCardForKillBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactCardForKillBuff, DeadInBattle);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactRandomCardTake: a pick of MinCard to MaxCard cards after every fight ---

ZVS_FUNCTION_OF(ArtifactRandomCardTakeBuff, Activate) { self.Call(v<"SubFightEnd">); }
// Not ended by the fight's end; the last roll stays when it is taken off.
ZVS_FUNCTION_OF(ArtifactRandomCardTakeBuff, FightEnd) {
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Stat">][v<"CardTake">].Call(v<"Set">,
                                                    Call(fn<"irandom_range">, item[v<"MinCard">], item[v<"MaxCard">]));
}

ZVS_CONSTRUCTOR(ArtifactRandomCardTake) {
    Inherit(script<"StructArtifact">);
    self[v<"MinCard">] = 0;
    self[v<"MaxCard">] = 8;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactRandomCardTakeBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactRandomCardTakeBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactRandomCardTake, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {self[v<"MinCard">], self[v<"MaxCard">]});
}

// --- ArtifactChanceReborn: a revival at full health, its chance 0.1 less after each use ---

ZVS_FUNCTION_OF(ArtifactRebornBuff, Activate) {
    self[v<"Name">] = "Rebirth";
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(ArtifactRebornBuff, GetHp) { return self[v<"Owner">][v<"Stat">][v<"MaxHp">].Call(v<"Get">); }
// Used up (the fight cleared it): the chance falls and the next revival is rolled for.
ZVS_FUNCTION_OF(ArtifactRebornBuff, PostClear) {
    const Value source = self[v<"Creator">];
    source[v<"Creator">][v<"ChanceResurect">] -= general_artifacts_3_cpp::kRebornChanceLoss;
    source.Call(v<"AddResurect">);
}
ZVS_FUNCTION_OF(ArtifactRebornBuff, GetDrawVar) {
    return kit::Numbers(Call(fn<"array_create">, 0),
                        {self[v<"Sprite">], general_artifacts_3_cpp::kRebirthIcon, Value(noone)});
}

ZVS_FUNCTION_OF(ArtifactChanceRebornBuff, AddResurect) {
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"ChanceResurect">]).AsBool()) return;
    Value rebirth = New(script<"Buff">);
    ARTIFACT_HANDLER(rebirth, ArtifactRebornBuff, Activate);
    ARTIFACT_HANDLER(rebirth, ArtifactRebornBuff, GetHp);
    ARTIFACT_HANDLER(rebirth, ArtifactRebornBuff, PostClear);
    ARTIFACT_HANDLER(rebirth, ArtifactRebornBuff, GetDrawVar);
    rebirth.Call(v<"Init">, self, self[v<"Owner">]);
}
ZVS_FUNCTION_OF(ArtifactChanceRebornBuff, Activate) { self.Call(v<"AddResurect">); }

ZVS_CONSTRUCTOR(ArtifactChanceReborn) {
    Inherit(script<"StructArtifact">);
    self[v<"ChanceResurect">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactChanceRebornBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactChanceRebornBuff, AddResurect);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactChanceReborn, GetNum) { return Call(script<"get_percent">, self[v<"ChanceResurect">]); }

// --- ArtifactFirstPartWin, ArtifactSecondPartWin, ArtifactThirdPartWin: the win set ---

// Each part brings the next into the run's pool at every activation; none checks the others.
ZVS_FUNCTION_OF(ArtifactFirstPartWinBuff, Activate) {
    Global()[v<"StaffControl">][v<"Artifacts">].Call(v<"Add">, Meta[v<"Artifacts">][v<"SecondPartWin">]);
}
ZVS_FUNCTION_OF(ArtifactSecondPartWinBuff, Activate) {
    Global()[v<"StaffControl">][v<"Artifacts">].Call(v<"Add">, Meta[v<"Artifacts">][v<"ThirdPartWin">]);
}
// The alternative win: an event stage, second on the next floor.
ZVS_FUNCTION_OF(ArtifactThirdPartWinBuff, Activate) {
    namespace k = general_artifacts_3_cpp;
    const Value pages = LevelControl[v<"EventFactory">][v<"MeatPitWin">];
    const Value page = pages[0];
    LevelControl.Call(v<"AddEncounterToLevel">, Global()[v<"ThisLevel">][v<"Floor">] + 1, k::kWinStage, k::kEventStage, page);
}

ZVS_CONSTRUCTOR(ArtifactFirstPartWin) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactFirstPartWinBuff, Activate);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_CONSTRUCTOR(ArtifactSecondPartWin) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactSecondPartWinBuff, Activate);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_CONSTRUCTOR(ArtifactThirdPartWin) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactThirdPartWinBuff, Activate);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAttackForArmor: a point of attack for every ArmorToUp armour ---

ZVS_FUNCTION_OF(ArtifactAttackForArmorBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactAttackForArmorBuff, Update) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    const int64_t armor = Value(stats[v<"Armor">].Call(v<"Get">)).AsInt64();
    const int64_t step = Value(self[v<"Creator">][v<"ArmorToUp">]).AsInt64();
    if (step == 0) return;
    stats[v<"Attack">][v<"Extra">] += Value(static_cast<double>(armor / step));
}

ZVS_CONSTRUCTOR(ArtifactAttackForArmor) {
    Inherit(script<"StructArtifact">);
    self[v<"ArmorToUp">] = 10;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackForArmorBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackForArmorBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttackForArmor, GetNum) { return self[v<"ArmorToUp">]; }

// --- ArtifactHpUp: 25 more maximum health, doubled with every floor ---

// The current health rises only when it is played; the maximum follows the floor every frame.
ZVS_FUNCTION_OF(ArtifactHpUpBuff, Activate) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    const Value item = self[v<"Creator">];
    stats[v<"MaxHp">][v<"Extra">] += item.Call(v<"HpUp">);
    stats[v<"Hp">].Call(v<"Add">, item.Call(v<"HpUp">));
    self.Call(v<"SubPreUpdate">);
}
ZVS_FUNCTION_OF(ArtifactHpUpBuff, PreUpdate) {
    self[v<"Owner">][v<"Stat">][v<"MaxHp">][v<"Extra">] += self[v<"Creator">].Call(v<"HpUp">);
}

ZVS_CONSTRUCTOR(ArtifactHpUp) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactHpUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactHpUpBuff, PreUpdate);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactHpUp, HpUp) {
    return general_artifacts_3_cpp::kHpUpBase * Call(fn<"power">, 2, Global()[v<"ThisLevel">][v<"Floor">]);
}
ZVS_METHOD(ArtifactHpUp, GetNum) { return self.Call(v<"HpUp">); }

// --- ArtifactGetDamageGiveDodge: Dodge seconds of dodge for a hit that costs health ---

ZVS_FUNCTION_OF(ArtifactGetDamageGiveDodgeBuff, Activate) { self.Call(v<"SubGetDamage">); }
ZVS_FUNCTION_OF(ArtifactGetDamageGiveDodgeBuff, GetDamage) {
    const Value owner = self[v<"Owner">];
    if (Value(owner[v<"getDamage">]) > 0 && owner[v<"Buffs">].Call(v<"FindByName">, "Dodge") == noone)
        owner[v<"Spell">][v<"Dodge">].Call(v<"Play">, self[v<"Creator">][v<"Dodge">]);
}

ZVS_CONSTRUCTOR(ArtifactGetDamageGiveDodge) {
    Inherit(script<"StructArtifact">);
    self[v<"Dodge">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageGiveDodgeBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageGiveDodgeBuff, GetDamage);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactGetDamageGiveDodge, GetNum) { return self[v<"Dodge">]; }

// --- ArtifactPlayCardSummonSquirrel, ArtifactPlayCardSummonStunBomb: a summon for every card ---

ZVS_FUNCTION_OF(ArtifactPlayCardSummonBuff, Activate) { self.Call(v<"SubCardPlay">); }
ZVS_FUNCTION_OF(ArtifactPlayCardSummonSquirrelBuff, CardPlay) {
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobSquirrel">])));
}
// On the side of the owner's target; with no target there is no side to put it on.
ZVS_FUNCTION_OF(ArtifactPlayCardSummonStunBombBuff, CardPlay) {
    const Value owner = self[v<"Owner">];
    const Value target = owner[v<"Target">];
    if (target == noone) return;
    owner[v<"Spell">][v<"Summon">].Call(v<"Play">, NewFrom(Value(Global()[v<"MobStunBomb">])), target[v<"Side">]);
}

ZVS_CONSTRUCTOR(ArtifactPlayCardSummonSquirrel) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactPlayCardSummonBuff::Activate, buff.Object());
    ARTIFACT_HANDLER(buff, ArtifactPlayCardSummonSquirrelBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_CONSTRUCTOR(ArtifactPlayCardSummonStunBomb) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactPlayCardSummonBuff::Activate, buff.Object());
    ARTIFACT_HANDLER(buff, ArtifactPlayCardSummonStunBombBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactPoisonUp: poison 1 + PercentUp times as strong and as quick ---

ZVS_FUNCTION_OF(ArtifactPoisonUpBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactPoisonUpBuff, Update) {
    Value poisonous = self[v<"Owner">][v<"Stat">][v<"Poisonous">];
    const Value up = self[v<"Creator">][v<"PercentUp">];
    poisonous[v<"PercentAdd">] += up;
    poisonous[v<"TimePercent">] = Value(poisonous[v<"TimePercent">]) / (up + 1);
}

ZVS_CONSTRUCTOR(ArtifactPoisonUp) {
    Inherit(script<"StructArtifact">);
    self[v<"PercentUp">] = 2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactPoisonUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactPoisonUpBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactPoisonUp, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(ArtifactPoisonUp, GetNum) { return Call(script<"get_percent">, self[v<"PercentUp">]); }

// --- ArtifactMarkApplyAccurate: Accurate with every mark the owner puts on ---

ZVS_FUNCTION_OF(ArtifactMarkApplyAccurateBuff, Activate) { self.Call(v<"SubSpellMark">); }
ZVS_FUNCTION_OF(ArtifactMarkApplyAccurateBuff, SpellMark) {
    self[v<"Owner">][v<"Spell">][v<"Accurate">].Call(v<"Play">, Arg(0), Call(fn<"max">, 1, Arg(1)[v<"Stack">]));
}

ZVS_CONSTRUCTOR(ArtifactMarkApplyAccurate) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactMarkApplyAccurateBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactMarkApplyAccurateBuff, SpellMark);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactFightStartBlockForExhaust: a block for every card exhausted in the run ---

ZVS_FUNCTION_OF(ArtifactFightStartBlockForExhaustBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(ArtifactFightStartBlockForExhaustBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">, Global()[v<"StaffControl">][v<"Exhausted">].Call(v<"Length">));
}

ZVS_CONSTRUCTOR(ArtifactFightStartBlockForExhaust) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactFightStartBlockForExhaustBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactFightStartBlockForExhaustBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace artifact

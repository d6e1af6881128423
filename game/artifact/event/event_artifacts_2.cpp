// The event artifacts, second group: attack for wounds, double attack for slower attacks at half
// size, attack from curses, attack for speed, crits on marked targets, a potion that wins or
// kills, two flat attack pieces, the hand's first card played by every attack for no card picks,
// block that outlasts fights, hits thrown back for double damage taken, a widening damage range, a
// bullet after every attack, and defence cards before each fight.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace event_artifacts_2_cpp {
constexpr int32_t kUntilFightEnd = 9998;
constexpr double kHalfSize = 0.5;
constexpr double kSlower = 0.5;
constexpr int32_t kWinOrDieIcon = 7;
constexpr double kPlayPop = 1.5;
}  // namespace event_artifacts_2_cpp

// --- ArtifactGetDamageAttackUp: +1 attack for the fight for every hit that costs health ---

ZVS_FUNCTION_OF(ArtifactGetDamageAttackUpBuff, Activate) { self.Call(v<"SubGetDamage">); }
ZVS_FUNCTION_OF(ArtifactGetDamageAttackUpBuff, GetDamage) {
    const Value owner = self[v<"Owner">];
    if (Value(owner[v<"getDamage">]) > 0)
        owner[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, 1, event_artifacts_2_cpp::kUntilFightEnd, true);
}

ZVS_CONSTRUCTOR(ArtifactGetDamageAttackUp) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageAttackUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGetDamageAttackUpBuff, GetDamage);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactSpdDownAttackUp: 1 + PercentChange times the attack, 1.5 times the attack time ---

// The half size lasts, outside fights too.
ZVS_FUNCTION_OF(ArtifactSpdDownAttackUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    Value draw = self[v<"Owner">][v<"Draw">];
    draw[v<"Scale">] *= event_artifacts_2_cpp::kHalfSize;
}
ZVS_FUNCTION_OF(ArtifactSpdDownAttackUpBuff, Update) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    stats[v<"Attack">][v<"PercentUp">] += self[v<"Creator">][v<"PercentChange">];
    stats[v<"AttackTime">][v<"PercentUp">] += event_artifacts_2_cpp::kSlower;
}

ZVS_CONSTRUCTOR(ArtifactSpdDownAttackUp) {
    Inherit(script<"StructArtifact">);
    self[v<"PercentChange">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactSpdDownAttackUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactSpdDownAttackUpBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAttackUpForCurse: attack as high as the curse level ---

ZVS_FUNCTION_OF(ArtifactAttackUpForCurseBuff, Activate) { self.Call(v<"SubPostUpdate">); }
ZVS_FUNCTION_OF(ArtifactAttackUpForCurseBuff, PostUpdate) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    stats[v<"Attack">][v<"Extra">] += stats[v<"Curse">].Call(v<"Get">);
}

ZVS_CONSTRUCTOR(ArtifactAttackUpForCurse) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForCurseBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpForCurseBuff, PostUpdate);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAttackUpSpdDown: AttackUp attack, SpdDown slower ---

ZVS_FUNCTION_OF(ArtifactAttackUpSpdDownBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactAttackUpSpdDownBuff, Update) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    const Value item = self[v<"Creator">];
    stats[v<"Attack">][v<"Extra">] += item[v<"AttackUp">];
    stats[v<"AttackTime">][v<"PercentUp">] += item[v<"SpdDown">];
}

ZVS_CONSTRUCTOR(ArtifactAttackUpSpdDown) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackUp">] = 5;
    self[v<"SpdDown">] = 0.5;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpSpdDownBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackUpSpdDownBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttackUpSpdDown, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0),
                        {self[v<"AttackUp">], Value("-") + Call(script<"get_percent">, self[v<"SpdDown">])});
}

// --- ArtifactMarkGetCrit: every attack on a marked target critical; a mark card each fight ---

ZVS_FUNCTION_OF(ArtifactMarkGetCritBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPreFightStart">);
}
// With no target there is no mark to look for.
ZVS_FUNCTION_OF(ArtifactMarkGetCritBuff, Update) {
    const Value owner = self[v<"Owner">];
    const Value target = owner[v<"Target">];
    if (Call(script<"check_noone">, target).AsBool()) return;
    if (target[v<"Buffs">].Call(v<"FindByName">, "Mark") == noone) return;
    owner[v<"Stat">][v<"Crit">][v<"Extra">] += 1;
}
ZVS_FUNCTION_OF(ArtifactMarkGetCritBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, Call(script<"CreateCard">, Meta[v<"Cards">][v<"BaseMark">], Value()));
}

ZVS_CONSTRUCTOR(ArtifactMarkGetCrit) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactMarkGetCritBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactMarkGetCritBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactMarkGetCritBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactBadPotion: "WinOrDie": stronger, quicker attacks, and death after TimeToDie ---

ZVS_FUNCTION_OF(ArtifactBadPotionBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"TimeToDie">]);
}
ZVS_FUNCTION_OF(ArtifactBadPotionBuff, Update) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    const Value item = self[v<"Creator">];
    stats[v<"Attack">][v<"PercentUp">] += item[v<"AttackUp">];
    stats[v<"AttackTime">][v<"PercentDown">] += item[v<"SpdUp">];
}
ZVS_FUNCTION_OF(ArtifactBadPotionBuff, TimeEnd) { self[v<"Owner">].Call(v<"Died">); }
// Not ended: the next fight has the whole time again.
ZVS_FUNCTION_OF(ArtifactBadPotionBuff, FightEnd) { self[v<"Time">] = Value(self[v<"SetTime">]); }
ZVS_FUNCTION_OF(ArtifactBadPotionBuff, GetDrawVar) {
    return kit::Numbers(Call(fn<"array_create">, 0),
                        {self[v<"Sprite">], event_artifacts_2_cpp::kWinOrDieIcon, Call(script<"get_time">, self[v<"Time">])});
}

ZVS_CONSTRUCTOR(ArtifactBadPotion) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackUp">] = 0.5;
    self[v<"SpdUp">] = 0.5;
    self[v<"TimeToDie">] = 15;
    Value buff = New(script<"Buff">);
    buff[v<"Name">] = "WinOrDie";
    ARTIFACT_HANDLER(buff, ArtifactBadPotionBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBadPotionBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactBadPotionBuff, TimeEnd);
    ARTIFACT_HANDLER(buff, ArtifactBadPotionBuff, FightEnd);
    ARTIFACT_HANDLER(buff, ArtifactBadPotionBuff, GetDrawVar);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBadPotion, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {Call(script<"get_percent">, self[v<"AttackUp">]),
                                                     Call(script<"get_percent">, self[v<"SpdUp">]), self[v<"TimeToDie">]});
}

// --- ArtifactExcaliburHandle, ArtifactExcalibur: AttackUp flat attack ---

ZVS_FUNCTION_OF(ArtifactExcaliburBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactExcaliburBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"AttackUp">];
}

ZVS_CONSTRUCTOR(ArtifactExcaliburHandle) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackUp">] = 2;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactExcaliburBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ArtifactExcaliburBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactExcaliburHandle, GetNum) { return self[v<"AttackUp">]; }

ZVS_CONSTRUCTOR(ArtifactExcalibur) {
    Inherit(script<"StructArtifact">);
    self[v<"AttackUp">] = 8;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactExcaliburBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::ArtifactExcaliburBuff::Update, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactExcalibur, GetNum) { return self[v<"AttackUp">]; }

// --- ArtifactBlockCardGettingAttackPlayLeftCard: no card picks; every attack plays the first card ---

ZVS_FUNCTION_OF(ArtifactBlockCardGettingAttackPlayLeftCardBuff, Activate) {
    self[v<"Owner">][v<"Stat">][v<"CardTake">].Call(v<"Set">, 0);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubFightEnd">);
    self[v<"Used">] = false;
}
// The card's own steps only, so it stays in the hand; Used keeps an attack the card makes from
// playing a card in turn.
ZVS_FUNCTION_OF(ArtifactBlockCardGettingAttackPlayLeftCardBuff, PostAttack) {
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) > 0 && !self[v<"Used">].AsBool()) {
        self[v<"Used">] = true;
        Value card = cards.Call(v<"Find">, 0);
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
        card[v<"Scale">] *= event_artifacts_2_cpp::kPlayPop;
    }
    self[v<"Used">] = false;
}
// Not ended: one card leaves the hand.
ZVS_FUNCTION_OF(ArtifactBlockCardGettingAttackPlayLeftCardBuff, FightEnd) {
    const Value cards = oHand[v<"Cards">];
    if (cards.Call(v<"Length">) > 0) cards.Call(v<"Find">, 0).Call(v<"Discard">);
}

ZVS_CONSTRUCTOR(ArtifactBlockCardGettingAttackPlayLeftCard) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBlockCardGettingAttackPlayLeftCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockCardGettingAttackPlayLeftCardBuff, PostAttack);
    ARTIFACT_HANDLER(buff, ArtifactBlockCardGettingAttackPlayLeftCardBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactBlockForeverAddBlock: Block before each fight; every block lasts past the fight ---

ZVS_FUNCTION_OF(ArtifactBlockForeverAddBlockBuff, Activate) {
    self.Call(v<"SubPreFightStart">);
    self.Call(v<"SubSpellBlock">);
}
ZVS_FUNCTION_OF(ArtifactBlockForeverAddBlockBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">, self[v<"Creator">][v<"Block">]);
}
// The block's own fight end would take the block away and end it.
ZVS_FUNCTION_OF(ArtifactKeptBlock, FightEnd) {}
ZVS_FUNCTION_OF(ArtifactBlockForeverAddBlockBuff, SpellBlock) {
    Value block = Arg(0);
    block[v<"FightEnd">] = Method(m::ArtifactKeptBlock::FightEnd, block.Object());
}

ZVS_CONSTRUCTOR(ArtifactBlockForeverAddBlock) {
    Inherit(script<"StructArtifact">);
    self[v<"Block">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBlockForeverAddBlockBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockForeverAddBlockBuff, PreFightStart);
    ARTIFACT_HANDLER(buff, ArtifactBlockForeverAddBlockBuff, SpellBlock);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBlockForeverAddBlock, GetNum) { return self[v<"Block">]; }

// --- ArtifactCurseCactus: hits on the hero thrown back; the hero's side takes double damage ---

ZVS_FUNCTION_OF(ArtifactCurseCactusBuff, Activate) {
    self.Call(v<"SubTakeDamage">);
    self.Call(v<"SubEventUpdate">);
    self[v<"Proc">] = false;
}
// Proc stands while a reflection runs: a hit on the hero inside it is not thrown back again.
ZVS_FUNCTION_OF(ArtifactCurseCactusBuff, TakeDamage) {
    const Value damage = Arg(0), victim = Arg(1), attacker = Arg(2);
    const Value owner = self[v<"Owner">];
    if (attacker.IsInstanceof(script<"StructFighter">) && victim == owner && attacker != owner &&
        !Value(attacker[v<"IsDead">]).AsBool() && !self[v<"Proc">].AsBool()) {
        self[v<"Proc">] = true;
        attacker.Call(v<"GetDamage">, damage);
    }
    self[v<"Proc">] = false;
}
ZVS_FUNCTION_OF(ArtifactCurseCactusBuff, EventUpdate) {
    const Value side = Fight[v<"Buddies">];
    for (int32_t i = 0; i < side.Call(v<"Length">); ++i) {
        Value vulnerability = side.Call(v<"Find">, i)[v<"Stat">][v<"Vulnerability">];
        vulnerability[v<"Percent">] *= 2;
    }
}

ZVS_CONSTRUCTOR(ArtifactCurseCactus) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactCurseCactusBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactCurseCactusBuff, TakeDamage);
    ARTIFACT_HANDLER(buff, ArtifactCurseCactusBuff, EventUpdate);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactGoblinSkill: the damage range one higher for every attack of the fight ---

ZVS_FUNCTION_OF(ArtifactGoblinSkillBuff, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    self[v<"RandeAdd">] = 0;
}
ZVS_FUNCTION_OF(ArtifactGoblinSkillBuff, PostAttack) { self[v<"RandeAdd">] += 1; }
ZVS_FUNCTION_OF(ArtifactGoblinSkillBuff, Update) {
    Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">];
    attack[v<"RangeExtraMax">] += self[v<"RandeAdd">];
}
// Not ended: the next fight starts from the plain range.
ZVS_FUNCTION_OF(ArtifactGoblinSkillBuff, FightEnd) { self[v<"RandeAdd">] = 0; }

ZVS_CONSTRUCTOR(ArtifactGoblinSkill) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGoblinSkillBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGoblinSkillBuff, PostAttack);
    ARTIFACT_HANDLER(buff, ArtifactGoblinSkillBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactGoblinSkillBuff, FightEnd);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactAttacksLoadBullet: a random bullet after every attack ---

ZVS_FUNCTION_OF(ArtifactAttacksLoadBulletBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(ArtifactAttacksLoadBulletBuff, PostAttack) {
    self[v<"Owner">][v<"Spell">][v<"Bullet">].Call(v<"Play">, Call(fn<"irandom">, 3));
}

ZVS_CONSTRUCTOR(ArtifactAttacksLoadBullet) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttacksLoadBulletBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttacksLoadBulletBuff, PostAttack);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactGiveDefenseCard: CardCount defence cards of any class before each fight ---

ZVS_FUNCTION_OF(ArtifactGiveDefenseCardBuff, Activate) { self.Call(v<"SubPreFightStart">); }
// Armour, dodge, block, heal and parry cards, whatever their class or availability.
ZVS_FUNCTION_OF(ArtifactGiveDefenseCardBuff, PreFightStart) {
    self[v<"list">] = New(script<"List">);
    const Value list = self[v<"list">];
    Value types = Call(fn<"array_create">, 0);
    for (int32_t type : {4, 12, 13, 5, 24}) types.Push(type);
    const Value all = Value(Meta[v<"Cards">][v<"All">]).Call(v<"GetArray">);
    for (Value entry : all.Elements())
        if (Call(script<"check_array">, entry[v<"Type">], types).AsBool()) list.Call(v<"Add">, entry);
    const Value draw = self[v<"Owner">][v<"Spell">][v<"Draw">];
    const int64_t count = Value(self[v<"Creator">][v<"CardCount">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) draw.Call(v<"Play">, list);
}

ZVS_CONSTRUCTOR(ArtifactGiveDefenseCard) {
    Inherit(script<"StructArtifact">);
    self[v<"CardCount">] = 2;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactGiveDefenseCardBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactGiveDefenseCardBuff, PreFightStart);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactGiveDefenseCard, GetNum) { return self[v<"CardCount">]; }

}  // namespace artifact

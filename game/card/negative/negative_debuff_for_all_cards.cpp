// The negative hero's first cards: poison and maim on every fighter of the fight (the hero
// included: the list is not filtered), block and draws paid with a slower attack, an attack
// doubled while the hero carries any debuff, the hero's debuffs moved onto its target, and buffs
// that poison everyone at each attack or blocked hit, or raise every block for the fight.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace negative_debuff_for_all_cards_cpp {
constexpr int32_t kPoisonIcon = 10;
constexpr int32_t kBlockIcon = 5;
constexpr int64_t kTimeFace = 1;
constexpr int32_t kDraws = 2;
// Every fighter of the fight, as the list stands when the walk starts.
Value Everyone() { return Value(Fight[v<"Fighters">]).Call(v<"GetArray">); }
bool IsDebuff(const Value& buff) { return Value(buff[v<"Type">]) == 2; }
Value Spell(const Value& card, const VarName& name) { return card[v<"Hero">][v<"Spell">][name]; }
}  // namespace negative_debuff_for_all_cards_cpp

namespace ndfa = negative_debuff_for_all_cards_cpp;

// --- CardNegativeBlock: the base block card as it is ---

ZVS_CONSTRUCTOR(CardNegativeBlock) { Inherit(script<"CardBaseBlock">); }

// --- CardPoisonForAll / CardMaimForAll: Poison or Maim on every fighter ---

ZVS_CONSTRUCTOR(CardPoisonForAll) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 4;
}
ZVS_METHOD(CardPoisonForAll, Stats) { return ndfa::Spell(self, v<"Poison">).Call(v<"GetDrawVar">, self[v<"Poison">]); }
ZVS_METHOD(CardPoisonForAll, TextStats) { return ndfa::Spell(self, v<"Poison">).Call(v<"Text">); }
ZVS_METHOD(CardPoisonForAll, Play) {
    const Value poison = ndfa::Spell(self, v<"Poison">);
    for (Value fighter : ndfa::Everyone().Elements()) poison.Call(v<"Play">, fighter, self[v<"Poison">]);
}

ZVS_CONSTRUCTOR(CardMaimForAll) {
    Inherit(script<"StructCard">);
    self[v<"Maim">] = 2;
}
ZVS_METHOD(CardMaimForAll, Stats) { return ndfa::Spell(self, v<"Maim">).Call(v<"GetDrawVar">, self[v<"Maim">]); }
ZVS_METHOD(CardMaimForAll, TextStats) { return ndfa::Spell(self, v<"Maim">).Call(v<"Text">); }
ZVS_METHOD(CardMaimForAll, Play) {
    const Value maim = ndfa::Spell(self, v<"Maim">);
    for (Value fighter : ndfa::Everyone().Elements()) maim.Call(v<"Play">, fighter, self[v<"Maim">]);
}

// --- CardAttackDoubleIfDebuffed: one attack, two while the hero carries any debuff ---

ZVS_CONSTRUCTOR(CardAttackDoubleIfDebuffed) {
    Inherit(script<"StructCard">);
    self[v<"debuffed">] = false;
}
ZVS_METHOD(CardAttackDoubleIfDebuffed, DebuffExists) {
    self[v<"debuffed">] = false;
    const Value active = Value(self[v<"Hero">][v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
    for (Value buff : active.Elements())
        if (ndfa::IsDebuff(buff)) self[v<"debuffed">] = true;
    return Value(self[v<"debuffed">]);
}
ZVS_METHOD(CardAttackDoubleIfDebuffed, CountAttack) { return Value(self.Call(v<"DebuffExists">).AsBool() ? 2 : 1); }
ZVS_METHOD(CardAttackDoubleIfDebuffed, Stats) {
    return ndfa::Spell(self, v<"Attack">).Call(v<"GetDrawVar">, self.Call(v<"GetHeroTarget">), self.Call(v<"CountAttack">));
}
ZVS_METHOD(CardAttackDoubleIfDebuffed, Play) {
    ndfa::Spell(self, v<"Attack">).Call(v<"Play">, self.Call(v<"GetTarget">), self.Call(v<"CountAttack">), false);
}

// --- CardMaimAndPoisonForAll: Poison then Maim on each fighter in turn ---

ZVS_CONSTRUCTOR(CardMaimAndPoisonForAll) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 3;
    self[v<"Maim">] = 1;
}
ZVS_METHOD(CardMaimAndPoisonForAll, Stats) {
    return Call(script<"array_add">, ndfa::Spell(self, v<"Maim">).Call(v<"GetDrawVar">, self[v<"Maim">]),
                ndfa::Spell(self, v<"Poison">).Call(v<"GetDrawVar">, self[v<"Poison">]));
}
ZVS_METHOD(CardMaimAndPoisonForAll, TextStats) {
    return Value(ndfa::Spell(self, v<"Maim">).Call(v<"Text">)).String() + Value(ndfa::Spell(self, v<"Poison">).Call(v<"Text">)).String();
}
ZVS_METHOD(CardMaimAndPoisonForAll, Play) {
    const Value poison = ndfa::Spell(self, v<"Poison">);
    const Value maim = ndfa::Spell(self, v<"Maim">);
    for (Value fighter : ndfa::Everyone().Elements()) {
        poison.Call(v<"Play">, fighter, self[v<"Poison">]);
        maim.Call(v<"Play">, fighter, self[v<"Maim">]);
    }
}

// --- CardAddBlockApplyPoisonToAll: Poison on every fighter, then Block ---

ZVS_CONSTRUCTOR(CardAddBlockApplyPoisonToAll) {
    Inherit(script<"StructCard">);
    self[v<"Block">] = 4;
    self[v<"Poison">] = 3;
}
ZVS_METHOD(CardAddBlockApplyPoisonToAll, Stats) {
    return Call(script<"array_add">, ndfa::Spell(self, v<"Block">).Call(v<"GetDrawVar">, self[v<"Block">]),
                ndfa::Spell(self, v<"Poison">).Call(v<"GetDrawVar">, self[v<"Poison">]));
}
ZVS_METHOD(CardAddBlockApplyPoisonToAll, TextStats) {
    return Value(ndfa::Spell(self, v<"Block">).Call(v<"Text">)).String() + Value(ndfa::Spell(self, v<"Poison">).Call(v<"Text">)).String();
}
// The block after the last poison.
ZVS_METHOD(CardAddBlockApplyPoisonToAll, Play) {
    const Value poison = ndfa::Spell(self, v<"Poison">);
    for (Value fighter : ndfa::Everyone().Elements()) poison.Call(v<"Play">, fighter, self[v<"Poison">]);
    ndfa::Spell(self, v<"Block">).Call(v<"Play">, self[v<"Block">]);
}

// --- CardAttackUpMaimForAll: Maim on every fighter, then AttackUp for Time seconds ---

ZVS_CONSTRUCTOR(CardAttackUpMaimForAll) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
    self[v<"AttackUp">] = 2;
    self[v<"Maim">] = 2;
}
ZVS_METHOD(CardAttackUpMaimForAll, Stats) {
    return Call(script<"array_add">, ndfa::Spell(self, v<"AttackAdd">).Call(v<"GetDrawVar">, self[v<"AttackUp">]),
                ndfa::Spell(self, v<"Maim">).Call(v<"GetDrawVar">, self[v<"Maim">]));
}
ZVS_METHOD(CardAttackUpMaimForAll, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUpMaimForAll, Play) {
    const Value maim = ndfa::Spell(self, v<"Maim">);
    for (Value fighter : ndfa::Everyone().Elements()) maim.Call(v<"Play">, fighter, self[v<"Maim">]);
    ndfa::Spell(self, v<"AttackAdd">).Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
}

// --- CardAttackPoisonous: for Time seconds the hero's attacks keep only their random part and
// each poisons every fighter by 1 ---

ZVS_FUNCTION_OF(CardAttackPoisonousBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttackPoisonousBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Percent">] = 0; }
// 1 each, whatever the card's Poison (that is its text's number only).
ZVS_FUNCTION_OF(CardAttackPoisonousBuff, PostAttack) {
    const Value poison = self[v<"Owner">][v<"Spell">][v<"Poison">];
    for (Value fighter : ndfa::Everyone().Elements()) poison.Call(v<"Play">, fighter, 1);
}
ZVS_FUNCTION_OF(CardAttackPoisonousBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), ndfa::kPoisonIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttackPoisonous) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
    self[v<"Poison">] = 2;
}
ZVS_METHOD(CardAttackPoisonous, Stats) { return kit::Then(Call(fn<"array_create">, 0), ndfa::kTimeFace, self[v<"Time">]); }
ZVS_METHOD(CardAttackPoisonous, GetNum) { return kit::Numbers(*this, {self[v<"Poison">]}); }
ZVS_METHOD(CardAttackPoisonous, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "PoisonAttacks";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttackPoisonousBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardAttackPoisonousBuff::Update, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttackPoisonousBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttackPoisonousBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSpdDownDrawCards: two cards, then a slower attack on the hero for Time seconds ---

ZVS_CONSTRUCTOR(CardSpdDownDrawCards) {
    Inherit(script<"StructCard">);
    self[v<"CountCard">] = 2;
    self[v<"SpdDown">] = 4;
    self[v<"Time">] = 4;
}
ZVS_METHOD(CardSpdDownDrawCards, Stats) {
    return Call(script<"array_add">, ndfa::Spell(self, v<"AttackSpeedDown">).Call(v<"GetDrawVar">, self[v<"SpdDown">]),
                ndfa::Spell(self, v<"Draw">).Call(v<"GetDrawVar">, self[v<"CountCard">]));
}
ZVS_METHOD(CardSpdDownDrawCards, GetNum) { return Value(self[v<"Time">]); }
// Two draws whatever CountCard says (that is the face's number only).
ZVS_METHOD(CardSpdDownDrawCards, Play) {
    for (int32_t i = 0; i < ndfa::kDraws; ++i) ndfa::Spell(self, v<"Draw">).Call(v<"Play">);
    ndfa::Spell(self, v<"AttackSpeedDown">).Call(v<"Play">, self[v<"Hero">], self[v<"SpdDown">], self[v<"Time">], true);
}

// --- CardSpdDownBlock: Block, then a slower attack on the hero for Time seconds ---

ZVS_CONSTRUCTOR(CardSpdDownBlock) {
    Inherit(script<"StructCard">);
    self[v<"Block">] = 4;
    self[v<"SpdDown">] = 4;
    self[v<"Time">] = 4;
}
ZVS_METHOD(CardSpdDownBlock, Stats) {
    return Call(script<"array_add">, ndfa::Spell(self, v<"AttackSpeedDown">).Call(v<"GetDrawVar">, self[v<"SpdDown">]),
                ndfa::Spell(self, v<"Block">).Call(v<"GetDrawVar">, self[v<"Block">]));
}
ZVS_METHOD(CardSpdDownBlock, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardSpdDownBlock, Play) {
    ndfa::Spell(self, v<"Block">).Call(v<"Play">, self[v<"Block">]);
    ndfa::Spell(self, v<"AttackSpeedDown">).Call(v<"Play">, self[v<"Hero">], self[v<"SpdDown">], self[v<"Time">], true);
}

// --- CardNegativeAttackSpeed: the attack-speed card, twice as fast for a shorter while ---

ZVS_CONSTRUCTOR(CardNegativeAttackSpeed) {
    Inherit(script<"CardAttackSpeed">);
    self[v<"Time">] = 4;
    self[v<"SpdUp">] = 1;
}

// --- CardCloneDebuffs: the hero's debuffs moved onto its target, restarted there ---

ZVS_CONSTRUCTOR(CardCloneDebuffs) {
    Inherit(script<"StructCard">);
    self[v<"new_debuff">] = noone;
    self[v<"old_buff">] = noone;
}
// Without a target to take them the debuffs stay where they are.
ZVS_METHOD(CardCloneDebuffs, Play) {
    const Value hero = self[v<"Hero">];
    const Value target = hero[v<"Target">];
    if (!target.IsStruct()) return;
    const Value active = Value(hero[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
    for (Value buff : active.Elements()) {
        if (!ndfa::IsDebuff(buff)) continue;
        buff.Call(v<"Clear">);
        buff.Call(v<"Init">, buff[v<"Creator">], target);
    }
}

// --- CardIncreaseBlock: every block the hero gains is BlockAdd higher until the fight ends ---

ZVS_FUNCTION_OF(CardIncreaseBlockBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardIncreaseBlockBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Block">][v<"ExtraAdd">] += self[v<"Creator">][v<"BlockAdd">]; }
ZVS_FUNCTION_OF(CardIncreaseBlockBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), ndfa::kBlockIcon, self[v<"Creator">][v<"BlockAdd">]);
}

ZVS_CONSTRUCTOR(CardIncreaseBlock) {
    Inherit(script<"StructCard">);
    self[v<"BlockAdd">] = 1;
}
ZVS_METHOD(CardIncreaseBlock, GetNum) { return Value(self[v<"BlockAdd">]); }
ZVS_METHOD(CardIncreaseBlock, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "IncreaseBlock";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardIncreaseBlockBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardIncreaseBlockBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardIncreaseBlockBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardBlockPoisonForAll: for Time seconds every blocked hit poisons every fighter by Poison ---

ZVS_FUNCTION_OF(CardBlockPoisonForAllBuff, Activate) {
    self.Call(v<"SubBlockDamage">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardBlockPoisonForAllBuff, BlockDamage) {
    const Value poison = self[v<"Owner">][v<"Spell">][v<"Poison">];
    for (Value fighter : ndfa::Everyone().Elements()) poison.Call(v<"Play">, fighter, self[v<"Creator">][v<"Poison">]);
}
ZVS_FUNCTION_OF(CardBlockPoisonForAllBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), ndfa::kPoisonIcon, self[v<"Creator">][v<"Poison">]);
}

ZVS_CONSTRUCTOR(CardBlockPoisonForAll) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 3;
    self[v<"Time">] = 3;
}
ZVS_METHOD(CardBlockPoisonForAll, GetNum) { return kit::Numbers(*this, {self[v<"Poison">], self[v<"Time">]}); }
// The spell's own default amount on the face, not the card's.
ZVS_METHOD(CardBlockPoisonForAll, Stats) { return ndfa::Spell(self, v<"Poison">).Call(v<"GetDrawVar">); }
ZVS_METHOD(CardBlockPoisonForAll, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "BlockPoisonForAll";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardBlockPoisonForAllBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::CardBlockPoisonForAllBuff::BlockDamage, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardBlockPoisonForAllBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card

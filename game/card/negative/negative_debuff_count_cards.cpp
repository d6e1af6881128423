// The negative hero's cards that live on debuffs: attack, attack speed, block, blows and draws
// that grow with the debuffs on the hero (or its health, or its own maim), debuffs spread over
// every fighter, doubled or traded poison for maim, and the target's positive buffs taken for a
// while.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace negative_debuff_count_cards_cpp {
constexpr int32_t kMaimIcon = 24;
Value Everyone() { return Value(Fight[v<"Fighters">]).Call(v<"GetArray">); }
Value ActiveOf(const Value& fighter) { return Value(fighter[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">); }
bool IsDebuff(const Value& buff) { return Value(buff[v<"Type">]) == 2; }
Value Spell(const Value& card, const VarName& name) { return card[v<"Hero">][v<"Spell">][name]; }
// The debuffs on the card's hero, counted into its DebuffCount.
Value CountDebuffs(const Value& card) {
    Value counted = card;
    counted[v<"DebuffCount">] = 0;
    for (Value buff : ActiveOf(card[v<"Hero">]).Elements())
        if (IsDebuff(buff)) counted[v<"DebuffCount">] += 1;
    return Value(counted[v<"DebuffCount">]);
}
// The stacks of the hero's buff of that name; 0 without one.
Value StacksOf(const Value& card, const char* name) {
    const Value buff = card[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, name);
    return buff == noone ? Value(0) : Value(buff[v<"Stack">]);
}
}  // namespace negative_debuff_count_cards_cpp

namespace ndc = negative_debuff_count_cards_cpp;

// --- CardAttackUpForDebuff: for Time seconds AtckUp more attack per debuff on the hero, counted
// every frame ---

ZVS_CONSTRUCTOR(CardAttackUpForDebuff) {
    Inherit(script<"StructCard">);
    self[v<"AtckUp">] = 2;
    self[v<"Time">] = 6;
    self[v<"DebuffCount">] = 0;
}
ZVS_METHOD(CardAttackUpForDebuff, AttackUp) { return self.Call(v<"Count">) * self[v<"AtckUp">]; }
ZVS_METHOD(CardAttackUpForDebuff, GetNum) { return kit::Numbers(*this, {self[v<"AtckUp">], self[v<"Time">]}); }
ZVS_METHOD(CardAttackUpForDebuff, Count) { return ndc::CountDebuffs(self); }
ZVS_METHOD(CardAttackUpForDebuff, Stats) { return ndc::Spell(self, v<"AttackAdd">).Call(v<"GetDrawVar">, self.Call(v<"AttackUp">)); }
ZVS_METHOD(CardAttackUpForDebuff, Play) {
    ndc::Spell(self, v<"AttackAdd">).Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
}

// --- CardAttacksApplyMaimForAll: for Time seconds every attack of the hero maims every fighter
// by 1 ---

ZVS_FUNCTION_OF(CardAttacksApplyMaimForAllBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttacksApplyMaimForAllBuff, PostAttack) {
    const Value maim = self[v<"Owner">][v<"Spell">][v<"Maim">];
    for (Value fighter : ndc::Everyone().Elements()) maim.Call(v<"Play">, fighter, 1);
}
ZVS_FUNCTION_OF(CardAttacksApplyMaimForAllBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), ndc::kMaimIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttacksApplyMaimForAll) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 5;
}
ZVS_METHOD(CardAttacksApplyMaimForAll, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttacksApplyMaimForAll, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksMaim";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksApplyMaimForAllBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksApplyMaimForAllBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksApplyMaimForAllBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSpdUpForHp: for Time seconds SpdUp on the attack time's divisor per whole HpToSpdUp
// health the hero has, counted every frame ---

ZVS_CONSTRUCTOR(CardSpdUpForHp) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10;
    self[v<"SpdUp">] = 0.25;
    self[v<"HpToSpdUp">] = 10;
}
ZVS_METHOD(CardSpdUpForHp, AttackSpeedUp) { return self[v<"SpdUp">] * self.Call(v<"Count">); }
// Whole numbers divided as whole numbers: 59 health gives 5.
ZVS_METHOD(CardSpdUpForHp, Count) {
    const double hp = std::trunc(Value(self[v<"Hero">][v<"Stat">][v<"Hp">].Call(v<"Get">)).AsReal());
    const double step = std::trunc(Value(self[v<"HpToSpdUp">]).AsReal());
    return std::trunc(hp / step);
}
ZVS_METHOD(CardSpdUpForHp, Stats) { return ndc::Spell(self, v<"AttackSpeedUp">).Call(v<"GetDrawVar">, self.Call(v<"AttackSpeedUp">)); }
ZVS_METHOD(CardSpdUpForHp, GetNum) {
    return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"SpdUp">]), self[v<"HpToSpdUp">], self[v<"Time">]});
}
ZVS_METHOD(CardSpdUpForHp, Play) { ndc::Spell(self, v<"AttackSpeedUp">).Call(v<"Play">, self[v<"AttackSpeedUp">], self[v<"Time">], true); }

// --- CardSpdUpForSelfMaim: for Time seconds SpdUp per maim stack on the hero, counted every
// frame ---

ZVS_CONSTRUCTOR(CardSpdUpForSelfMaim) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6;
    self[v<"SpdUp">] = 0.5;
}
ZVS_METHOD(CardSpdUpForSelfMaim, AttackSpeedUp) { return self[v<"SpdUp">] * self.Call(v<"Count">); }
ZVS_METHOD(CardSpdUpForSelfMaim, Count) { return ndc::StacksOf(self, "Maim"); }
ZVS_METHOD(CardSpdUpForSelfMaim, Stats) {
    return ndc::Spell(self, v<"AttackSpeedUp">).Call(v<"GetDrawVar">, self.Call(v<"AttackSpeedUp">));
}
ZVS_METHOD(CardSpdUpForSelfMaim, GetNum) { return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"SpdUp">]), self[v<"Time">]}); }
ZVS_METHOD(CardSpdUpForSelfMaim, Play) {
    ndc::Spell(self, v<"AttackSpeedUp">).Call(v<"Play">, self[v<"AttackSpeedUp">], self[v<"Time">], true);
}

// --- CardClearDrawCards: a card per debuff on the hero, then those debuffs end ---

ZVS_CONSTRUCTOR(CardClearDrawCards) {
    Inherit(script<"StructCard">);
    self[v<"DebuffCount">] = 0;
}
ZVS_METHOD(CardClearDrawCards, Count) { return ndc::CountDebuffs(self); }
ZVS_METHOD(CardClearDrawCards, Stats) { return ndc::Spell(self, v<"Draw">).Call(v<"GetDrawVar">, self.Call(v<"Count">)); }
// The draws first: as many as the debuffs before any ends.
ZVS_METHOD(CardClearDrawCards, Play) {
    const int64_t draws = static_cast<int64_t>(Value(self.Call(v<"Count">)).AsReal());
    for (int64_t i = 0; i < draws; ++i) ndc::Spell(self, v<"Draw">).Call(v<"Play">);
    for (Value buff : ndc::ActiveOf(self[v<"Hero">]).Elements())
        if (ndc::IsDebuff(buff)) buff.Call(v<"End">);
}

// --- CardMaimForPoisonAndPoisonForMaim: every fighter poisoned by the hero's maim and maimed by
// its poison times Poison, both taken before the walk ---

ZVS_CONSTRUCTOR(CardMaimForPoisonAndPoisonForMaim) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 3;
    self[v<"Maim">] = 1;
    self[v<"PoisonNum">] = 0;
    self[v<"MaimNum">] = 0;
}
ZVS_METHOD(CardMaimForPoisonAndPoisonForMaim, GetNum) { return kit::Numbers(*this, {self[v<"Poison">]}); }
ZVS_METHOD(CardMaimForPoisonAndPoisonForMaim, CountMaim) { return ndc::StacksOf(self, "Maim"); }
ZVS_METHOD(CardMaimForPoisonAndPoisonForMaim, CountPoison) { return ndc::StacksOf(self, "Poison") * self[v<"Poison">]; }
ZVS_METHOD(CardMaimForPoisonAndPoisonForMaim, Stats) {
    return Call(script<"array_add">, ndc::Spell(self, v<"Maim">).Call(v<"GetDrawVar">, self.Call(v<"CountPoison">)),
                ndc::Spell(self, v<"Poison">).Call(v<"GetDrawVar">, self.Call(v<"CountMaim">)));
}
ZVS_METHOD(CardMaimForPoisonAndPoisonForMaim, TextStats) {
    return Value(ndc::Spell(self, v<"Maim">).Call(v<"Text">)).String() + Value(ndc::Spell(self, v<"Poison">).Call(v<"Text">)).String();
}
ZVS_METHOD(CardMaimForPoisonAndPoisonForMaim, Play) {
    self[v<"PoisonNum">] = self.Call(v<"CountPoison">);
    self[v<"MaimNum">] = self.Call(v<"CountMaim">);
    const Value poison = ndc::Spell(self, v<"Poison">);
    const Value maim = ndc::Spell(self, v<"Maim">);
    for (Value fighter : ndc::Everyone().Elements()) {
        poison.Call(v<"Play">, fighter, self[v<"MaimNum">]);
        maim.Call(v<"Play">, fighter, self[v<"PoisonNum">]);
    }
}

// --- CardBlockIfClear: Block while the hero carries no debuff, else nothing ---

ZVS_CONSTRUCTOR(CardBlockIfClear) {
    Inherit(script<"StructCard">);
    self[v<"Block">] = 6;
    self[v<"DebuffCount">] = 0;
}
ZVS_METHOD(CardBlockIfClear, BlockAdd) { return self.Call(v<"Count">) == 0 ? Value(self[v<"Block">]) : Value(0); }
ZVS_METHOD(CardBlockIfClear, Count) { return ndc::CountDebuffs(self); }
ZVS_METHOD(CardBlockIfClear, Stats) { return ndc::Spell(self, v<"Block">).Call(v<"GetDrawVar">, self.Call(v<"BlockAdd">)); }
ZVS_METHOD(CardBlockIfClear, Play) { ndc::Spell(self, v<"Block">).Call(v<"Play">, self.Call(v<"BlockAdd">)); }

// --- CardAttackForDebuff: one attack per debuff on the hero, a debuff of stacks counting each ---

ZVS_CONSTRUCTOR(CardAttackForDebuff) {
    Inherit(script<"StructCard">);
    self[v<"DebuffCount">] = 0;
}
ZVS_METHOD(CardAttackForDebuff, AttackCount) { return self.Call(v<"Count">); }
ZVS_METHOD(CardAttackForDebuff, Count) {
    self[v<"DebuffCount">] = 0;
    for (Value buff : ndc::ActiveOf(self[v<"Hero">]).Elements())
        if (ndc::IsDebuff(buff)) self[v<"DebuffCount">] += Call(fn<"max">, buff[v<"Stack">], 1);
    return Value(self[v<"DebuffCount">]);
}
ZVS_METHOD(CardAttackForDebuff, Stats) {
    return ndc::Spell(self, v<"Attack">).Call(v<"GetDrawVar">, self.Call(v<"GetHeroTarget">), self.Call(v<"AttackCount">));
}
ZVS_METHOD(CardAttackForDebuff, Play) {
    ndc::Spell(self, v<"Attack">).Call(v<"Play">, self.Call(v<"GetTarget">), self.Call(v<"AttackCount">), false);
}

// --- CardDebuffsForAll: maim, mark, poison, accuracy, radiation and death of 1 on every fighter,
// all six on one before the next ---

ZVS_CONSTRUCTOR(CardDebuffsForAll) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDebuffsForAll, Play) {
    const Value spells = self[v<"Hero">][v<"Spell">];
    const VarName* const kinds[] = {&v<"Maim">, &v<"Mark">, &v<"Poison">, &v<"Accurate">, &v<"Radiation">, &v<"Death">};
    for (Value fighter : ndc::Everyone().Elements())
        for (const VarName* kind : kinds) Value(spells[*kind]).Call(v<"Play">, fighter, 1);
}

// --- CardDoubleDebuffs: every debuff's stacks doubled, on every fighter ---

ZVS_CONSTRUCTOR(CardDoubleDebuffs) {
    Inherit(script<"StructCard">);
    self[v<"fighter">] = noone;
}
// A plain product: no event, no spell.
ZVS_METHOD(CardDoubleDebuffs, Play) {
    for (Value fighter : ndc::Everyone().Elements()) {
        self[v<"fighter">] = fighter;
        for (Value buff : ndc::ActiveOf(fighter).Elements())
            if (ndc::IsDebuff(buff)) buff[v<"Stack">] = buff[v<"Stack">] * 2;
    }
}

// --- CardStealBuffs: the target's positive buffs work for the hero for Time seconds, then end ---

ZVS_FUNCTION_OF(CardStealBuffsBuff, Activate) { self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]); }
ZVS_FUNCTION_OF(CardStealBuffsBuff, PreClear) {
    for (Value taken : Value(self[v<"array_buff">]).Elements()) taken.Call(v<"End">);
}
// The fight's end does not end it: only its time.
ZVS_FUNCTION_OF(CardStealBuffsBuff, FightEnd) {}

ZVS_CONSTRUCTOR(CardStealBuffs) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10;
}
ZVS_METHOD(CardStealBuffs, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardStealBuffs, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    Value taken = Call(fn<"array_create">, 0);
    buff[v<"array_buff">] = taken;
    buff[v<"Activate">] = Method(m::CardStealBuffsBuff::Activate, buff.Object());
    buff[v<"PreClear">] = Method(m::CardStealBuffsBuff::PreClear, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardStealBuffsBuff::FightEnd, buff.Object());
    const Value hero = self[v<"Hero">];
    const Value target = self.Call(v<"GetTarget">);
    if (target.IsStruct()) {
        for (Value stolen : ndc::ActiveOf(target).Elements()) {
            if (Value(stolen[v<"Type">]) != 1) continue;
            stolen.Call(v<"Clear">);
            stolen.Call(v<"Init">, stolen[v<"Creator">], hero);
            Value(buff[v<"array_buff">]).Push(stolen);
        }
    }
    buff.Call(v<"Init">, self, hero);
}

}  // namespace card

// The bow hero's cards whose numbers change while they are used: an attack bonus that ramps up
// with every second it has run, a dodge that lengthens with the hero's critical attacks of the
// fight (counted by a passive buff each card object sets up when it is built), and a draw of one
// ethereal card for every PoisonNeed poison on the enemies.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// --- CardAttackUpTime: for Time seconds, AttackAdd more attack for every second begun ---

// The attack-up spell's buff asks this of the card's buff every frame, in place of a number.

ZVS_FUNCTION_OF(CardAttackUpTimeBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubTime">, self[v<"Time">]);
    self[v<"Owner">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, Value(self[v<"AttackUp">]), self[v<"Time">], true);
}
// The seconds begun since the play, times the card's AttackAdd as it is now.
ZVS_FUNCTION_OF(CardAttackUpTimeBuff, AttackUp) {
    const double run = (Value(self[v<"SetTime">]) - Value(self[v<"Time">])).AsReal();
    return Value(std::ceil(run)) * Value(self[v<"Creator">][v<"AttackAdd">]);
}

ZVS_CONSTRUCTOR(CardAttackUpTime) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10.0;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"AttackAdd">] = 1.0;
}
ZVS_METHOD(CardAttackUpTime, Text) { return Call(script<"GetTextCard">, "AttackUpTime", self[v<"AttackAdd">], self[v<"Time">]); }
ZVS_METHOD(CardAttackUpTime, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttackUpTimeBuff::Activate, buff.Object());
    buff[v<"AttackUp">] = Method(m::CardAttackUpTimeBuff::AttackUp, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardDodgeForCrit: DodgeBase seconds of dodge, DodgeAdd more for every crit of this fight ---

// The counter lives on the card object: each copy counts the crits since its own build.
ZVS_FUNCTION_OF(CardDodgeForCritCounter, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CardDodgeForCritCounter, PostAttack) {
    self[v<"Creator">][v<"CritNum">] += Value(self[v<"Owner">][v<"attack_crit">]).AsBool() ? 1 : 0;
}
// The fight's end restarts the count and leaves the counter running.
ZVS_FUNCTION_OF(CardDodgeForCritCounter, FightEnd) { self[v<"Creator">][v<"CritNum">] = 0.0; }

ZVS_CONSTRUCTOR(CardDodgeForCrit) {
    Inherit(script<"StructCard">);
    self[v<"DodgeBase">] = 4.0;
    self[v<"CritNum">] = 0.0;
    self[v<"DodgeAdd">] = 4.0;
}
ZVS_METHOD(CardDodgeForCrit, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"PassiveCardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardDodgeForCritCounter::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardDodgeForCritCounter::PostAttack, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardDodgeForCritCounter::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}
ZVS_METHOD(CardDodgeForCrit, DodgeTime) { return self[v<"DodgeBase">] + self[v<"CritNum">] * self[v<"DodgeAdd">]; }
ZVS_METHOD(CardDodgeForCrit, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"GetDrawVar">, self.Call(v<"DodgeTime">));
}
ZVS_METHOD(CardDodgeForCrit, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Text">); }
ZVS_METHOD(CardDodgeForCrit, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"DodgeBase">]);
    numbers.Push(self[v<"DodgeAdd">]);
    return numbers;
}
ZVS_METHOD(CardDodgeForCrit, Play) { self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Play">, self.Call(v<"DodgeTime">)); }

// --- CardDrawForPoison: one ethereal card for every PoisonNeed poison on the enemies ---

ZVS_CONSTRUCTOR(CardDrawForPoison) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"list_cards">] = New(script<"List">);
    self[v<"PoisonNeed">] = 3.0;
}
// Whole stacks only: the sum and the need are cut towards 0 before the division.
ZVS_METHOD(CardDrawForPoison, CountDraw) {
    const Value enemies = objects::Fight[v<"Enemies">];
    double sum = 0;
    const int64_t count = static_cast<int64_t>(enemies.Call(v<"Length">).AsReal());
    for (int64_t i = 0; i < count; ++i) {
        const Value poison = enemies.Call(v<"Find">, kit::Int64(i))[v<"Buffs">].Call(v<"FindByName">, "Poison");
        if (poison.IsInstanceof(script<"Buff">)) sum += Value(poison[v<"Stack">]).AsReal();
    }
    const auto need = static_cast<int64_t>(std::trunc(Value(self[v<"PoisonNeed">]).AsReal()));
    return kit::Int64(static_cast<int64_t>(std::trunc(sum)) / need);
}
ZVS_METHOD(CardDrawForPoison, Stats) {
    return spell::kit::Face(Call(fn<"array_create">, 0), kit::kDrawIcon, self.Call(v<"CountDraw">));
}
ZVS_METHOD(CardDrawForPoison, TextStats) { return Call(script<"GetTextKeyWord">, "Ethereal"); }
ZVS_METHOD(CardDrawForPoison, GetNum) { return Value(self[v<"PoisonNeed">]); }
// Never a card of its own entry; an empty list deals the neutral attack, made ethereal too.
ZVS_METHOD(CardDrawForPoison, Play) {
    const Value list = New(script<"List">);
    self[v<"list_cards">] = list;
    const Value pool = Global()[v<"StaffControl">][v<"Cards">];
    const Value own = self[v<"MetaCard">];
    for (Value entry : pool.Call(v<"GetArray">).Elements())
        if (entry != own) list.Call(v<"Add">, entry);
    const int64_t count = static_cast<int64_t>(self.Call(v<"CountDraw">).AsReal());
    for (int64_t i = 0; i < count; ++i) self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"Play">, list).Call(v<"SubEthereal">);
    list.Call(v<"Clear">);
}

}  // namespace card

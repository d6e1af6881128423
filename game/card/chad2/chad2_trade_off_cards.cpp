// The chad hero's second stock, its trade-off cards: much block now for one card fewer at the next
// reward, a card for every HpForCard hit points above one with the hero left at one, attack that
// grows with every attack this fight, and a minute of strength paid with a weakness that stays.
#include "game/card/card_kit.h"
#include "game/card/chad/chad_steroids.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace chad2_trade_off_cards_cpp {
constexpr int32_t kCardTakeIcon = 23;
constexpr int32_t kAttackGrowsIcon = 3;
constexpr int32_t kSteroidsIcon = 28;
constexpr int32_t kDormantIcon = 0;
constexpr int64_t kAttackUpFace = 3;
constexpr double kMostDraws = 100.0;
// The steroids count frames of normal game speed.
constexpr double kFramesPerSecond = 60.0;
Value SpellOf(const Value& card, const VarName& spell) { return card[v<"Hero">][v<"Spell">][spell]; }
int64_t Whole(const Value& n) { return static_cast<int64_t>(n.AsReal()); }
bool SteroidsOn(const Value& fighter) { return fighter[v<"Buffs">].Call(v<"FindByName">, "Steroids") != noone; }
}  // namespace chad2_trade_off_cards_cpp

namespace c2to = chad2_trade_off_cards_cpp;

// --- CardBlockReduceCardTake: Block block; one card fewer (Reduce) to take until the next fight
// starts ---

ZVS_FUNCTION_OF(CardBlockReduceCardTakeDebuff, Activate) {
    self.Call(v<"SubFightStart">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardBlockReduceCardTakeDebuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"CardTake">][v<"Extra">] -= self[v<"Creator">][v<"Reduce">];
}
ZVS_FUNCTION_OF(CardBlockReduceCardTakeDebuff, FightStart) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(CardBlockReduceCardTakeDebuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), c2to::kCardTakeIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardBlockReduceCardTake) {
    Inherit(script<"StructCard">);
    self[v<"Block">] = 20.0;
    self[v<"Reduce">] = 1.0;
}
ZVS_METHOD(CardBlockReduceCardTake, Stats) { return c2to::SpellOf(self, v<"Block">).Call(v<"GetDrawVar">, self[v<"Block">]); }
// The debuff outlives the fight's end, to reach the reward after it.
ZVS_METHOD(CardBlockReduceCardTake, Play) {
    c2to::SpellOf(self, v<"Block">).Call(v<"Play">, self[v<"Block">]);
    const Value debuff = New(script<"Buff">);
    self[v<"CardDebuff">] = debuff;
    debuff[v<"Type">] = kit::Int64(kit::kDebuff);
    debuff[v<"Activate">] = Method(m::CardBlockReduceCardTakeDebuff::Activate, debuff.Object());
    debuff[v<"Update">] = Method(m::CardBlockReduceCardTakeDebuff::Update, debuff.Object());
    debuff[v<"FightStart">] = Method(m::CardBlockReduceCardTakeDebuff::FightStart, debuff.Object());
    debuff[v<"GetDrawVar">] = Method(m::CardBlockReduceCardTakeDebuff::GetDrawVar, debuff.Object());
    debuff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardReduceHpDrawCards: a card for every HpForCard hit points above one (100 at most), then
// the hero's hit points set to HpSet ---

ZVS_CONSTRUCTOR(CardReduceHpDrawCards) {
    Inherit(script<"StructCard">);
    self[v<"HpSet">] = 1.0;
    self[v<"HpForCard">] = 4.0;
}
ZVS_METHOD(CardReduceHpDrawCards, Count) {
    const Value hp = self[v<"Hero">][v<"Stat">][v<"Hp">].Call(v<"Get">);
    const int64_t cards = c2to::Whole(hp - 1) / c2to::Whole(self[v<"HpForCard">]);
    return Call(fn<"min">, c2to::kMostDraws, static_cast<double>(cards));
}
ZVS_METHOD(CardReduceHpDrawCards, GetNum) { return kit::Numbers(*this, {self[v<"HpSet">], self[v<"HpForCard">]}); }
ZVS_METHOD(CardReduceHpDrawCards, Stats) { return c2to::SpellOf(self, v<"Draw">).Call(v<"GetDrawVar">, self.Call(v<"Count">)); }
// Set, not hurt: no damage trigger, and the hero cannot die of it.
ZVS_METHOD(CardReduceHpDrawCards, Play) {
    const int64_t draws = c2to::Whole(self.Call(v<"Count">));
    for (int64_t i = 0; i < draws; ++i) c2to::SpellOf(self, v<"Draw">).Call(v<"Play">);
    self.Call(v<"GetHero">)[v<"Stat">][v<"Hp">].Call(v<"Set">, self[v<"HpSet">]);
}

// --- CardAttackAttackUp: every attack of the hero this fight raises its attack by one more ---

ZVS_FUNCTION_OF(CardAttackAttackUpBuff, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    self[v<"AttackUp">] = 0;
}
ZVS_FUNCTION_OF(CardAttackAttackUpBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"AttackUp">]; }
ZVS_FUNCTION_OF(CardAttackAttackUpBuff, PostAttack) { self[v<"AttackUp">] += 1; }
ZVS_FUNCTION_OF(CardAttackAttackUpBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), c2to::kAttackGrowsIcon, self[v<"AttackUp">]);
}

ZVS_CONSTRUCTOR(CardAttackAttackUp) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackAttackUp, Stats) { return kit::Then(Call(fn<"array_create">, 0), c2to::kAttackUpFace); }
ZVS_METHOD(CardAttackAttackUp, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardAttackAttackUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardAttackAttackUpBuff::Update, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttackAttackUpBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttackAttackUpBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardSteroidsTwo: Time seconds of Up more attack, attack speed and maximum health, with a
// heal; then Dwn less of each, for good ---

// Counts its own frames, across fights: neither timed nor ended by a fight's end.
ZVS_FUNCTION_OF(CardSteroidsTwoBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"Time">] = self[v<"Creator">][v<"Time">] * c2to::kFramesPerSecond;
    self[v<"Healed">] = false;
}
ZVS_FUNCTION_OF(CardSteroidsTwoBuff, Update) {
    chad::SteroidsBoost(self);
    self[v<"Time">] -= Global()[v<"TimeCoefficient">];
    if (Value(self[v<"Time">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CardSteroidsTwoBuff, GetDrawVar) {
    const int64_t seconds = c2to::Whole(self[v<"Time">]) / static_cast<int64_t>(c2to::kFramesPerSecond);
    return spell::kit::Icon(Call(fn<"array_create">, 0), c2to::kSteroidsIcon, Value(static_cast<double>(seconds)));
}
// The card's debuff of the moment starts as the strength ends.
ZVS_FUNCTION_OF(CardSteroidsTwoBuff, PreClear) {
    const Value creator = self[v<"Creator">];
    creator[v<"CardDebuff">].Call(v<"Init">, creator, self[v<"Owner">]);
}
// Dormant, and nameless so the row shows no tooltip, while any steroids run.
ZVS_FUNCTION_OF(CardSteroidsTwoDebuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardSteroidsTwoDebuff, Update) {
    const Value owner = self[v<"Owner">];
    if (c2to::SteroidsOn(owner)) {
        self[v<"Name">] = "";
        return;
    }
    self[v<"Name">] = "SteroidsDebuff";
    const Value stat = owner[v<"Stat">];
    const Value down = self[v<"Creator">][v<"Dwn">];
    Value(stat[v<"Attack">])[v<"PercentDown">] += down;
    Value(stat[v<"AttackTime">])[v<"PercentUp">] += down;
    Value(stat[v<"MaxHp">])[v<"PercentDown">] += down;
}
ZVS_FUNCTION_OF(CardSteroidsTwoDebuff, GetDrawVar) {
    const int32_t frame = c2to::SteroidsOn(self[v<"Owner">]) ? c2to::kDormantIcon : c2to::kCardTakeIcon;
    return spell::kit::Icon(Call(fn<"array_create">, 0), frame, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardSteroidsTwo) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 60.0;
    self[v<"Up">] = 0.5;
    self[v<"Dwn">] = 0.5;
}
ZVS_METHOD(CardSteroidsTwo, GetNum) {
    return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"Up">]), self[v<"Time">], Call(script<"get_percent">, self[v<"Dwn">])});
}
// Each play's debuff replaces the card's last; only the steroids' end starts one.
ZVS_METHOD(CardSteroidsTwo, Play) {
    const Value buff = New(script<"Buff">);
    const Value debuff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    self[v<"CardDebuff">] = debuff;
    buff[v<"Name">] = "Steroids";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardSteroidsTwoBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardSteroidsTwoBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardSteroidsTwoBuff::GetDrawVar, buff.Object());
    buff[v<"PreClear">] = Method(m::CardSteroidsTwoBuff::PreClear, buff.Object());
    debuff[v<"Name">] = "SteroidsDebuff";
    debuff[v<"Type">] = kit::Int64(kit::kDebuff);
    debuff[v<"Activate">] = Method(m::CardSteroidsTwoDebuff::Activate, debuff.Object());
    debuff[v<"Update">] = Method(m::CardSteroidsTwoDebuff::Update, debuff.Object());
    debuff[v<"GetDrawVar">] = Method(m::CardSteroidsTwoDebuff::GetDrawVar, debuff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card

// The summoner's cards on fallen fighters: one fallen fighter of the hero's side brought back
// with doubled strength, and two companions for a play made just after a fighter of the side
// was killed (a passive buff of each card object keeps the window).
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace summoner_fallen_cards_cpp {
constexpr int64_t kSummonFace = 30;
// The window stays open half a second longer than the card's Time.
constexpr double kWindowMargin = 0.5;
}  // namespace summoner_fallen_cards_cpp

// --- CardResurrectBuddyIncreaseStats: a random fallen fighter of the side back, doubled ---

// Its strength as it came back, added once to the stats' values.
ZVS_FUNCTION_OF(ResurrectedDoubleBuff, Activate) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    self[v<"buffHp">] = stat[v<"MaxHp">].Call(v<"Get">);
    self[v<"buffAttack">] = stat[v<"Attack">].Call(v<"Get">);
    stat[v<"MaxHp">].Call(v<"Add">, self[v<"buffHp">]);
    stat[v<"Hp">].Call(v<"Add">, self[v<"buffHp">]);
    stat[v<"Attack">].Call(v<"Add">, self[v<"buffAttack">]);
}

ZVS_CONSTRUCTOR(CardResurrectBuddyIncreaseStats) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardResurrectBuddyIncreaseStats, Stats) {
    return spell::kit::Face(Call(fn<"array_create">, 0), summoner_fallen_cards_cpp::kSummonFace, kit::kNoFigure);
}
ZVS_METHOD(CardResurrectBuddyIncreaseStats, Play) {
    const Value side = self[v<"Hero">][v<"Side">];
    const Value fallen = New(script<"List">);
    for (Value dead : Value(objects::Fight[v<"Deads">]).Call(v<"GetArray">).Elements())
        if (Value(dead[v<"Side">]) == side) fallen.Call(v<"Add">, dead);
    if (fallen.Call(v<"Length">) == 0) return;
    const Value fighter = fallen.Call(v<"FindRandom">);
    fighter[v<"Spell">][v<"Rebirth">].Call(v<"Play">, fighter[v<"Stat">][v<"MaxHp">].Call(v<"Get">));
    const Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ResurrectedDoubleBuff::Activate, buff.Object());
    buff.Call(v<"Init">, fighter);
}

// --- CardSummonCompanionIfBuddyDead: SummonGoal companions while a death's window is open ---

ZVS_FUNCTION_OF(CompanionWindowBuff, Activate) {
    self.Call(v<"SubDeadInBattle">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">] + summoner_fallen_cards_cpp::kWindowMargin);
    self[v<"Time">] = 0;
}
// Only a fighter of the side that something killed; another death starts the window again.
ZVS_FUNCTION_OF(CompanionWindowBuff, DeadInBattle) {
    const Value fighter = Arg(0);
    if (Value(fighter[v<"Side">]) != Value(self[v<"Owner">][v<"Side">]) || Value(fighter[v<"killedBy">]) == noone) return;
    self[v<"Creator">][v<"SummonCount">] = Value(self[v<"Creator">][v<"SummonGoal">]);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Heard on every frame of a closed window too; the buff itself never ends.
ZVS_FUNCTION_OF(CompanionWindowBuff, TimeEnd) { self[v<"Creator">][v<"SummonCount">] = 0.0; }
ZVS_FUNCTION_OF(CompanionWindowBuff, FightEnd) { self[v<"Creator">][v<"SummonCount">] = 0.0; }

ZVS_CONSTRUCTOR(CardSummonCompanionIfBuddyDead) {
    Inherit(script<"StructCard">);
    self[v<"SummonCount">] = 0.0;
    self[v<"SummonGoal">] = 2.0;
    self[v<"Time">] = 1.0;
}
ZVS_METHOD(CardSummonCompanionIfBuddyDead, GetNum) { return Value(self[v<"SummonGoal">]); }
ZVS_METHOD(CardSummonCompanionIfBuddyDead, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"GetDrawVar">, self[v<"SummonCount">]);
}
ZVS_METHOD(CardSummonCompanionIfBuddyDead, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"PassiveCardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CompanionWindowBuff::Activate, buff.Object());
    buff[v<"DeadInBattle">] = Method(m::CompanionWindowBuff::DeadInBattle, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CompanionWindowBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CompanionWindowBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}
// Each companion its own random choice of the three.
ZVS_METHOD(CardSummonCompanionIfBuddyDead, Play) {
    const auto count = static_cast<int64_t>(std::trunc(Value(self[v<"SummonCount">]).AsReal()));
    for (int64_t i = 0; i < count; ++i) {
        const Value misha = New(script<"MobMisha">);
        const Value wolf = New(script<"MobWolf">);
        const Value coffee = New(script<"MobCoffee">);
        self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, Call(fn<"choose">, misha, wolf, coffee));
    }
}

}  // namespace card

// The summoner's last cards: a frenzy that doubles the attack of the rest of the side but lets
// each die at the first hit it takes, squirrels for every fallen fighter of the side for the
// rest of the fight, and an enemy turned to the hero's side for 30 seconds.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace summoner_frenzy_turncoat_cards_cpp {
constexpr int32_t kFrenzyIcon = 3;
// The ability icon sheet serves as the turncoat's sheet.
constexpr int32_t kTurncoatIcons = 1093;
constexpr int32_t kTurncoatFrame = 2;
constexpr int32_t kSummonEffect = 378;
constexpr double kTurncoatTime = 30.0;
// The side change as the change record keys it: [fighter, "Side"].
}  // namespace summoner_frenzy_turncoat_cards_cpp

// The side change as the change record keys it: [fighter, "Side"].
template <class Context>
Value SideKey(Context& context, const Value& fighter) {
    Value key = context.Call(fn<"array_create">, 0);
    key.Push(fighter);
    key.Push("Side");
    return key;
}

// --- CardDoubleSummonAttackDeadByHit: twice the attack for the rest of the side, dead at a hit ---

ZVS_FUNCTION_OF(FrenzyBuff, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(FrenzyBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"PercentUp">] += 1; }
// Any hit that lands, whatever armour keeps of it.
ZVS_FUNCTION_OF(FrenzyBuff, GetDamage) { self[v<"Owner">].Call(v<"Died">); }
ZVS_FUNCTION_OF(FrenzyBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), summoner_frenzy_turncoat_cards_cpp::kFrenzyIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardDoubleSummonAttackDeadByHit) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDoubleSummonAttackDeadByHit, Play) {
    for (Value fighter : self[v<"Hero">].Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements()) {
        const Value buff = New(script<"Buff">);
        buff[v<"Name">] = "AttackUp";
        buff[v<"Activate">] = Method(m::FrenzyBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::FrenzyBuff::Update, buff.Object());
        buff[v<"GetDamage">] = Method(m::FrenzyBuff::GetDamage, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::FrenzyBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, fighter);
    }
}

// --- CardDeathRattleSummonSquirrels: Squirrels squirrels for every fallen non-squirrel ally ---

ZVS_FUNCTION_OF(SquirrelRattleBuff, Activate) {
    self.Call(v<"SubDeadInBattle">);
    self.Call(v<"SubFightEnd">);
}
// A fallen squirrel brings none, or the squirrels would never stop.
ZVS_FUNCTION_OF(SquirrelRattleBuff, DeadInBattle) {
    const Value fighter = Arg(0);
    const Value owner = self[v<"Owner">];
    if (Value(fighter[v<"Side">]) != Value(owner[v<"Side">])) return;
    if (fighter.IsInstanceof(script<"MobSquirrel">)) return;
    const auto count = static_cast<int64_t>(std::trunc(Value(self[v<"Creator">][v<"Squirrels">]).AsReal()));
    for (int64_t i = 0; i < count; ++i) owner[v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobSquirrel">));
}

ZVS_CONSTRUCTOR(CardDeathRattleSummonSquirrels) {
    Inherit(script<"StructCard">);
    self[v<"Squirrels">] = 2.0;
}
ZVS_METHOD(CardDeathRattleSummonSquirrels, GetNum) { return Value(self[v<"Squirrels">]); }
ZVS_METHOD(CardDeathRattleSummonSquirrels, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::SquirrelRattleBuff::Activate, buff.Object());
    buff[v<"DeadInBattle">] = Method(m::SquirrelRattleBuff::DeadInBattle, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardEnemyIsBro: an enemy that is no boss fights for the hero for 30 seconds ---

ZVS_FUNCTION_OF(TurncoatBuff, Activate) {
    const Value target = self[v<"Owner">];
    self[v<"Target">] = target;
    self[v<"ChangeIndex">] = Value(Global()[v<"ChangeVar">])
                                 .Call(v<"Set">, SideKey(*this, target),
                                       Value(self[v<"Creator">][v<"Hero">][v<"Side">]));
    Call(script<"RemoveFighter">, target);
    Call(script<"AddFighter">, target);
    Call(script<"AddTaunt">, target);
    Call(script<"ChangeTargets">, target);
    target.Call(v<"ChooseTarget">);
    self.Call(v<"SubTime">, summoner_frenzy_turncoat_cards_cpp::kTurncoatTime);
    target[v<"Draw">].Call(v<"AddEffect">, summoner_frenzy_turncoat_cards_cpp::kSummonEffect);
    self.Call(v<"SubDraw">);
}
// Back to its old side, with no taunt.
ZVS_FUNCTION_OF(TurncoatBuff, TimeEnd) {
    const Value target = self[v<"Target">];
    Value(Global()[v<"ChangeVar">]).Call(v<"Back">, SideKey(*this, target), self[v<"ChangeIndex">]);
    Call(script<"RemoveFighter">, target);
    Call(script<"AddFighter">, target);
    Call(script<"ChangeTargets">, target);
    target.Call(v<"ChooseTarget">);
    self.Call(v<"End">);
}
// The fight's end neither turns it back nor ends the buff.
ZVS_FUNCTION_OF(TurncoatBuff, FightEnd) {}
ZVS_FUNCTION_OF(TurncoatBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), summoner_frenzy_turncoat_cards_cpp::kTurncoatFrame, self[v<"Time">],
                            summoner_frenzy_turncoat_cards_cpp::kTurncoatIcons);
}

ZVS_CONSTRUCTOR(CardEnemyIsBro) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardEnemyIsBro, Play) {
    if (Value(self[v<"Hero">][v<"Target">][v<"Type">]) == Value("Boss")) return;
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "EnemyIsBro";
    buff[v<"Activate">] = Method(m::TurncoatBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::TurncoatBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::TurncoatBuff::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::TurncoatBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetTarget">));
}

}  // namespace card

// The gold quests met within a run: the church won in time, the town won by the gunner, a win
// by the exhaust hero with nothing exhausted, the candy pages, the dungeon won unhurt, five
// artifacts held; and those whose best or sum carries over runs: the hungry hero's maximum hit
// points, neutral events left, cards gained in them, radiation stacks at a fight's start.
#include <cstring>

#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace gold_run_quests_cpp {
constexpr int32_t kUpdatesPerSecond = 60;
constexpr int32_t kHungryGuy = 1, kGunGuy = 4, kExhaustGuy = 5;
constexpr int32_t kChurchMinutes = 4;
constexpr int32_t kCandyGold = 50;
}  // namespace gold_run_quests_cpp

#define LEVEL_OPEN(Quest, Level) \
    ZVS_FUNCTION_OF(Quest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<#Level>][v<"Available">]) == kit::kOpen); }
#define HERO_OPEN(Quest, Hero) \
    ZVS_FUNCTION_OF(Quest, ShowFunc) { return Value(Value(Meta[v<"Heroes">][v<#Hero>][v<"Available">]) == kit::kOpen); }
#define RUN_NAMED(Quest, Level) \
    ZVS_FUNCTION_OF(Quest, ActivateCheckFunc) { return Value(Value(LevelControl[v<"Level">]).Call(v<"toString">) == text<#Level>); }
#define RUN_CHOSEN(Quest, Level) \
    ZVS_FUNCTION_OF(Quest, ActivateCheckFunc) { return Value(Value(Meta[v<"LevelStructChosen">]) == Value(Meta[v<"Levels">][v<#Level>])); }

ZVS_FUNCTION_OF(GoldRunQuest, SubLevelWin) { self.Call(v<"SubLevelWin">); }
ZVS_FUNCTION_OF(GoldRunQuest, SubEventUpdate) { self.Call(v<"SubEventUpdate">); }
ZVS_FUNCTION_OF(GoldRunQuest, SetOne) { self[v<"Creator">].Call(v<"Set">, 1); }
ZVS_FUNCTION_OF(GoldRunQuest, GetNum) { return Value(self[v<"NumGoal">]); }

// GoldWinChurchForTime: a countdown of fight updates; run out, it ends and no win counts.
LEVEL_OPEN(GoldWinChurchForTimeQuest, Church)
RUN_CHOSEN(GoldWinChurchForTimeQuest, Church)
ZVS_FUNCTION_OF(GoldWinChurchForTimeQuest, GetNum) { return Value(gold_run_quests_cpp::kChurchMinutes); }
ZVS_FUNCTION_OF(GoldWinChurchForTimeQuest, Activate) {
    self.Call(v<"SubEventUpdate">);
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]) * gold_run_quests_cpp::kUpdatesPerSecond;
    self.Call(v<"SubLevelWin">);
}
ZVS_FUNCTION_OF(GoldWinChurchForTimeQuest, EventUpdate) {
    self[v<"Time">] -= 1;
    if (Value(self[v<"Time">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(GoldWinChurchForTimeQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldWinChurchForTimeQuest::Activate},
               {&v<"EventUpdate">, &m::GoldWinChurchForTimeQuest::EventUpdate},
               {&v<"LevelWin">, &m::GoldRunQuest::SetOne}});
}

// GoldForWinTownByGunGuy: the town won with the gunner.
HERO_OPEN(GoldForWinTownByGunGuyQuest, GunGuy)
RUN_NAMED(GoldForWinTownByGunGuyQuest, Town)
ZVS_FUNCTION_OF(GoldForWinTownByGunGuyQuest, LevelWin) {
    if (Value(Meta[v<"HeroChosen">]) == gold_run_quests_cpp::kGunGuy) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(GoldForWinTownByGunGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldRunQuest::SubLevelWin}, {&v<"LevelWin">, &m::GoldForWinTownByGunGuyQuest::LevelWin}});
}

// GoldForSaveDeckExhaustGuy: a win by the exhaust hero with the run's exhausted pile empty.
HERO_OPEN(GoldForSaveDeckExhaustGuyQuest, ExhaustGuy)
ZVS_FUNCTION_OF(GoldForSaveDeckExhaustGuyQuest, LevelWin) {
    if (Value(Meta[v<"HeroChosen">]) == gold_run_quests_cpp::kExhaustGuy &&
        Value(Global()[v<"StaffControl">][v<"Exhausted">]).Call(v<"Length">) == 0)
        self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(GoldForSaveDeckExhaustGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldRunQuest::SubLevelWin}, {&v<"LevelWin">, &m::GoldForSaveDeckExhaustGuyQuest::LevelWin}});
}

// GoldEatCandy: three pages of the candy trap in a church run.
LEVEL_OPEN(GoldEatCandyQuest, Church)
RUN_NAMED(GoldEatCandyQuest, Church)
ZVS_FUNCTION_OF(GoldEatCandyQuest, SubEventChoice) { self.Call(v<"SubEventChoice">); }
ZVS_FUNCTION_OF(GoldEatCandyQuest, EventChoice) {
    const Value key = Arg(0)[v<"Text">];
    if (key == text<"CandyTrap1"> || key == text<"CandyTrap2"> || key == text<"CandyTrap6">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(GoldEatCandyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldEatCandyQuest::SubEventChoice}, {&v<"EventChoice">, &m::GoldEatCandyQuest::EventChoice}});
}
ZVS_FUNCTION_OF(GoldEatCandyQuest, AwardFunc) { Global()[v<"Gold">] += gold_run_quests_cpp::kCandyGold; }

// GoldDungeonNoDamage: the dungeon won with no hit point lost.
LEVEL_OPEN(GoldDungeonNoDamageQuest, Dungeon)
RUN_NAMED(GoldDungeonNoDamageQuest, Dungeon)
ZVS_FUNCTION_OF(GoldDungeonNoDamageQuest, LevelWin) {
    if (Value(Fight[v<"Hero">][v<"Stat">][v<"Hp">][v<"lost">]) == 0) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(GoldDungeonNoDamageQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldRunQuest::SubLevelWin}, {&v<"LevelWin">, &m::GoldDungeonNoDamageQuest::LevelWin}});
}

// GoldManyArtifacts: the run's first hero holding enough artifacts on one of its updates.
LEVEL_OPEN(GoldManyArtifactsQuest, Graveyard)
ZVS_FUNCTION_OF(GoldManyArtifactsQuest, GetNum) { return Value(self[v<"NeedArtifact">]); }
ZVS_FUNCTION_OF(GoldManyArtifactsQuest, Activate) { self.Call(v<"SubUpdate">, Fight[v<"Hero">]); }
ZVS_FUNCTION_OF(GoldManyArtifactsQuest, Update) {
    const Value quest = self[v<"Creator">];
    if (Value(Fight[v<"Hero">][v<"ListArtifacts">]).Call(v<"Length">) >= Value(quest[v<"NeedArtifact">])) quest.Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(GoldManyArtifactsQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldManyArtifactsQuest::Activate}, {&v<"Update">, &m::GoldManyArtifactsQuest::Update}});
}

// GoldHungryBigHp: the hungry hero's highest maximum hit points on a fight update.
HERO_OPEN(GoldHungryBigHpQuest, HungryGuy)
ZVS_FUNCTION_OF(GoldHungryBigHpQuest, EventUpdate) {
    if (Value(Meta[v<"HeroChosen">]) == gold_run_quests_cpp::kHungryGuy)
        self[v<"Creator">].Call(v<"Set">, Fight[v<"Hero">][v<"Stat">][v<"MaxHp">].Call(v<"Get">));
}
ZVS_FUNCTION_OF(GoldHungryBigHpQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldRunQuest::SubEventUpdate}, {&v<"EventUpdate">, &m::GoldHungryBigHpQuest::EventUpdate}});
}

// CompleteEvents: each neutral event left.
LEVEL_OPEN(CompleteEventsQuest, BigCages)
ZVS_FUNCTION_OF(CompleteEventsQuest, SubStateEnd) { self.Call(v<"SubStateEnd">); }
ZVS_FUNCTION_OF(CompleteEventsQuest, StateEnd) {
    if (Arg(0) == Value(oControl[v<"State">][v<"Neutral">])) self[v<"Creator">].Call(v<"Add">, 1);
}
ZVS_FUNCTION_OF(CompleteEventsQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::CompleteEventsQuest::SubStateEnd}, {&v<"StateEnd">, &m::CompleteEventsQuest::StateEnd}});
}

// DrawCardEvents: cards the run's first hero gains while the run is in a neutral event.
LEVEL_OPEN(DrawCardEventsQuest, BigCages)
ZVS_FUNCTION_OF(DrawCardEventsQuest, Activate) { self.Call(v<"SubDrawCard">, Fight[v<"Hero">]); }
ZVS_FUNCTION_OF(DrawCardEventsQuest, DrawCard) {
    const Value state = oControl[v<"State">];
    if (Value(state[v<"Current">]) == Value(state[v<"Neutral">])) self[v<"Creator">].Call(v<"Add">, 1);
}
ZVS_FUNCTION_OF(DrawCardEventsQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::DrawCardEventsQuest::Activate}, {&v<"DrawCard">, &m::DrawCardEventsQuest::DrawCard}});
}

// Radiation: the hero's radiation stacks at a fight's start in a sewers run, the best kept.
LEVEL_OPEN(RadiationQuest, Sewers)
RUN_CHOSEN(RadiationQuest, Sewers)
ZVS_FUNCTION_OF(RadiationQuest, SubEventFightStart) { self.Call(v<"SubEventFightStart">); }
ZVS_FUNCTION_OF(RadiationQuest, EventFightStart) {
    const Value radiation = Fight[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, text<"Radiation">);
    if (radiation != noone) self[v<"Creator">].Call(v<"Set">, radiation[v<"Stack">]);
}
ZVS_FUNCTION_OF(RadiationQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::RadiationQuest::SubEventFightStart}, {&v<"EventFightStart">, &m::RadiationQuest::EventFightStart}});
}

#undef LEVEL_OPEN
#undef HERO_OPEN
#undef RUN_NAMED
#undef RUN_CHOSEN

// The callbacks each quest binds, in the catalogue's order (the gold award is added after them
// where the quest binds none of its own).
const kit::QuestBindings* BindGoldRunQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace g = m::GoldRunQuest;
    static const kit::QuestBindings kQuests[] = {
        {"GoldWinChurchForTime",
         {{&v<"ShowFunc">, &m::GoldWinChurchForTimeQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::GoldWinChurchForTimeQuest::ActivateCheckFunc},
          {&v<"GetNum">, &m::GoldWinChurchForTimeQuest::GetNum},
          {&v<"CompleteFunc">, &m::GoldWinChurchForTimeQuest::CompleteFunc}}},
        {"GoldForWinTownByGunGuy",
         {{&v<"ShowFunc">, &m::GoldForWinTownByGunGuyQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::GoldForWinTownByGunGuyQuest::ActivateCheckFunc},
          {&v<"CompleteFunc">, &m::GoldForWinTownByGunGuyQuest::CompleteFunc}}},
        {"GoldForSaveDeckExhaustGuy",
         {{&v<"ShowFunc">, &m::GoldForSaveDeckExhaustGuyQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::GoldForSaveDeckExhaustGuyQuest::CompleteFunc}}},
        {"GoldEatCandy",
         {{&v<"ShowFunc">, &m::GoldEatCandyQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::GoldEatCandyQuest::ActivateCheckFunc},
          {&v<"CompleteFunc">, &m::GoldEatCandyQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::GoldEatCandyQuest::AwardFunc}}},
        {"GoldDungeonNoDamage",
         {{&v<"ShowFunc">, &m::GoldDungeonNoDamageQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::GoldDungeonNoDamageQuest::ActivateCheckFunc},
          {&v<"CompleteFunc">, &m::GoldDungeonNoDamageQuest::CompleteFunc}}},
        {"GoldManyArtifacts",
         {{&v<"ShowFunc">, &m::GoldManyArtifactsQuest::ShowFunc},
          {&v<"GetNum">, &m::GoldManyArtifactsQuest::GetNum},
          {&v<"CompleteFunc">, &m::GoldManyArtifactsQuest::CompleteFunc}}},
        {"GoldHungryBigHp",
         {{&v<"ShowFunc">, &m::GoldHungryBigHpQuest::ShowFunc},
          {&v<"GetNum">, &g::GetNum},
          {&v<"CompleteFunc">, &m::GoldHungryBigHpQuest::CompleteFunc}}},
        {"CompleteEvents",
         {{&v<"GetNum">, &g::GetNum},
          {&v<"ShowFunc">, &m::CompleteEventsQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::CompleteEventsQuest::CompleteFunc}}},
        {"DrawCardEvents",
         {{&v<"GetNum">, &g::GetNum},
          {&v<"ShowFunc">, &m::DrawCardEventsQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::DrawCardEventsQuest::CompleteFunc}}},
        {"Radiation",
         {{&v<"GetNum">, &g::GetNum},
          {&v<"ShowFunc">, &m::RadiationQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::RadiationQuest::ActivateCheckFunc},
          {&v<"CompleteFunc">, &m::RadiationQuest::CompleteFunc}}},
    };
    return kit::BindFrom(f, kQuests, member, quest);
}

}  // namespace quest

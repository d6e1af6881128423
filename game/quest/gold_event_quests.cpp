// The gold quests of the later levels: pages of their neutral events reached (and then a level
// won), curse and parasite cards played, flesh killed in a won run, cards of other heroes in the
// pool at a win, the tower won in time. The casino's bet sets its quest from the event itself.
// Each counter is the buff's, so a run's best is what counts.
#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace gold_event_quests_cpp {
constexpr int32_t kUpdatesPerSecond = 60;
}  // namespace gold_event_quests_cpp

#define LEVEL_OPEN(Quest, Level) \
    ZVS_FUNCTION_OF(Quest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<#Level>][v<"Available">]) == kit::kOpen); }
#define RUN_CHOSEN(Quest, Level) \
    ZVS_FUNCTION_OF(Quest, ActivateCheckFunc) { return Value(Value(Meta[v<"LevelStructChosen">]) == Value(Meta[v<"Levels">][v<#Level>])); }

ZVS_FUNCTION_OF(GoldEventQuest, GetNum) { return Value(self[v<"NumGoal">]); }
ZVS_FUNCTION_OF(GoldEventQuest, SetOne) { self[v<"Creator">].Call(v<"Set">, 1); }

// Casino: the bet's jackpot sets it; tracked in town runs.
LEVEL_OPEN(CasinoQuest, Town)
RUN_CHOSEN(CasinoQuest, Town)

// SomeoneElseDeck: at a level win, the pool's cards of heroes other than the chosen one.
LEVEL_OPEN(SomeoneElseDeckQuest, Nursery)
ZVS_FUNCTION_OF(SomeoneElseDeckQuest, Activate) {
    self.Call(v<"SubLevelWin">);
    self[v<"otherCards">] = 0;
}
ZVS_FUNCTION_OF(SomeoneElseDeckQuest, LevelWin) {
    const Value chosen = Meta[v<"HeroChosen">];
    for (Value entry : Value(Value(Global()[v<"StaffControl">][v<"Cards">]).Call(v<"GetArray">)).Elements())
        if (!Call(script<"check_val">, entry[v<"Class">][v<"Class">], chosen).AsBool()) self[v<"otherCards">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"otherCards">]);
}
ZVS_FUNCTION_OF(SomeoneElseDeckQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::SomeoneElseDeckQuest::Activate}, {&v<"LevelWin">, &m::SomeoneElseDeckQuest::LevelWin}});
}

// Bloodsucker3000: one page of its event.
LEVEL_OPEN(Bloodsucker3000Quest, Nursery)
ZVS_FUNCTION_OF(Bloodsucker3000Quest, SubEventChoice) { self.Call(v<"SubEventChoice">); }
ZVS_FUNCTION_OF(Bloodsucker3000Quest, EventChoice) {
    if (Arg(0)[v<"Text">] == text<"Bloodsucker30007">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(Bloodsucker3000Quest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::Bloodsucker3000Quest::SubEventChoice}, {&v<"EventChoice">, &m::Bloodsucker3000Quest::EventChoice}});
}

// ChangeBody and BreakingLegs: a page reached, then the level won in the same run.
LEVEL_OPEN(ChangeBodyQuest, BigCages)
ZVS_FUNCTION_OF(ChangeBodyQuest, Activate) {
    self.Call(v<"SubEventChoice">);
    self.Call(v<"SubLevelWin">);
    self[v<"Swap">] = false;
}
ZVS_FUNCTION_OF(ChangeBodyQuest, EventChoice) {
    if (Arg(0)[v<"Text">] == text<"BigCage3">) self[v<"Swap">] = true;
}
ZVS_FUNCTION_OF(ChangeBodyQuest, LevelWin) {
    if (Value(self[v<"Swap">]).AsBool()) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(ChangeBodyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::ChangeBodyQuest::Activate},
               {&v<"EventChoice">, &m::ChangeBodyQuest::EventChoice},
               {&v<"LevelWin">, &m::ChangeBodyQuest::LevelWin}});
}
LEVEL_OPEN(BreakingLegsQuest, Lab)
ZVS_FUNCTION_OF(BreakingLegsQuest, Activate) {
    self.Call(v<"SubEventChoice">);
    self.Call(v<"SubLevelWin">);
    self[v<"Break">] = false;
}
ZVS_FUNCTION_OF(BreakingLegsQuest, EventChoice) {
    if (Arg(0)[v<"Text">] == text<"NoDoors4">) self[v<"Break">] = true;
}
ZVS_FUNCTION_OF(BreakingLegsQuest, LevelWin) {
    if (Value(self[v<"Break">]).AsBool()) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(BreakingLegsQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::BreakingLegsQuest::Activate},
               {&v<"EventChoice">, &m::BreakingLegsQuest::EventChoice},
               {&v<"LevelWin">, &m::BreakingLegsQuest::LevelWin}});
}

// CursePlay and KillParasite: cards of a kind played in one run.
LEVEL_OPEN(CursePlayQuest, Lab)
ZVS_FUNCTION_OF(CursePlayQuest, Activate) {
    self.Call(v<"SubCardPlay">);
    self[v<"Curse">] = 0;
}
ZVS_FUNCTION_OF(CursePlayQuest, CardPlay) {
    if (Value(Arg(0)[v<"Curse">]).AsBool()) self[v<"Curse">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Curse">]);
}
ZVS_FUNCTION_OF(CursePlayQuest, CompleteFunc) {
    kit::Hook(*this, Value(self), {{&v<"Activate">, &m::CursePlayQuest::Activate}, {&v<"CardPlay">, &m::CursePlayQuest::CardPlay}});
}
LEVEL_OPEN(KillParasiteQuest, Lab)
ZVS_FUNCTION_OF(KillParasiteQuest, Activate) {
    self.Call(v<"SubCardPlay">);
    self[v<"Parasite">] = 0;
}
ZVS_FUNCTION_OF(KillParasiteQuest, CardPlay) {
    if (Value(Arg(0)).IsInstanceof(script<"CardParasite">)) self[v<"Parasite">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Parasite">]);
}
ZVS_FUNCTION_OF(KillParasiteQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::KillParasiteQuest::Activate}, {&v<"CardPlay">, &m::KillParasiteQuest::CardPlay}});
}

// KillFlesh: flesh killed, counted when the run's level is won.
LEVEL_OPEN(KillFleshQuest, Bridge)
ZVS_FUNCTION_OF(KillFleshQuest, Activate) {
    self.Call(v<"SubDeadInBattle">);
    self.Call(v<"SubLevelWin">);
    self[v<"Flesh">] = 0;
}
ZVS_FUNCTION_OF(KillFleshQuest, DeadInBattle) {
    if (Arg(0)[v<"Name">] == text<"Flesh">) self[v<"Flesh">] += 1;
}
ZVS_FUNCTION_OF(KillFleshQuest, LevelWin) { self[v<"Creator">].Call(v<"Set">, self[v<"Flesh">]); }
ZVS_FUNCTION_OF(KillFleshQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::KillFleshQuest::Activate},
               {&v<"DeadInBattle">, &m::KillFleshQuest::DeadInBattle},
               {&v<"LevelWin">, &m::KillFleshQuest::LevelWin}});
}

// ChooseReroll: the tower events' reroll pages, each opening counted.
LEVEL_OPEN(ChooseRerollQuest, Tower)
ZVS_FUNCTION_OF(ChooseRerollQuest, Activate) {
    self.Call(v<"SubEventChoice">);
    self[v<"Roll">] = 0;
}
ZVS_FUNCTION_OF(ChooseRerollQuest, EventChoice) {
    const Value key = Arg(0)[v<"Text">];
    if (key == text<"TowerTwo2"> || key == text<"TowerFree2"> || key == text<"TowerFour1"> || key == text<"TowerFive1"> ||
        key == text<"TowerSix1"> || key == text<"TowerSeven1">)
        self[v<"Roll">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Roll">]);
}
ZVS_FUNCTION_OF(ChooseRerollQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::ChooseRerollQuest::Activate}, {&v<"EventChoice">, &m::ChooseRerollQuest::EventChoice}});
}

// SpeedrunTower: the tower won before a countdown of fight updates runs out.
LEVEL_OPEN(SpeedrunTowerQuest, Tower)
RUN_CHOSEN(SpeedrunTowerQuest, Tower)
ZVS_FUNCTION_OF(SpeedrunTowerQuest, GetNum) { return Value(self[v<"Time">]); }
ZVS_FUNCTION_OF(SpeedrunTowerQuest, Activate) {
    self.Call(v<"SubEventUpdate">);
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]) * gold_event_quests_cpp::kUpdatesPerSecond;
    self.Call(v<"SubLevelWin">);
}
ZVS_FUNCTION_OF(SpeedrunTowerQuest, EventUpdate) {
    self[v<"Time">] -= 1;
    if (Value(self[v<"Time">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(SpeedrunTowerQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::SpeedrunTowerQuest::Activate},
               {&v<"EventUpdate">, &m::SpeedrunTowerQuest::EventUpdate},
               {&v<"LevelWin">, &m::GoldEventQuest::SetOne}});
}

#undef LEVEL_OPEN
#undef RUN_CHOSEN

// The callbacks each quest binds, in the catalogue's order (the gold award is added after them).
const kit::QuestBindings* BindGoldEventQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace g = m::GoldEventQuest;
    static const kit::QuestBindings kQuests[] = {
        {"Casino", {{&v<"ShowFunc">, &m::CasinoQuest::ShowFunc}, {&v<"ActivateCheckFunc">, &m::CasinoQuest::ActivateCheckFunc}}},
        {"SomeoneElseDeck",
         {{&v<"ShowFunc">, &m::SomeoneElseDeckQuest::ShowFunc}, {&v<"CompleteFunc">, &m::SomeoneElseDeckQuest::CompleteFunc}}},
        {"Bloodsucker3000",
         {{&v<"ShowFunc">, &m::Bloodsucker3000Quest::ShowFunc}, {&v<"CompleteFunc">, &m::Bloodsucker3000Quest::CompleteFunc}}},
        {"ChangeBody", {{&v<"ShowFunc">, &m::ChangeBodyQuest::ShowFunc}, {&v<"CompleteFunc">, &m::ChangeBodyQuest::CompleteFunc}}},
        {"BreakingLegs", {{&v<"ShowFunc">, &m::BreakingLegsQuest::ShowFunc}, {&v<"CompleteFunc">, &m::BreakingLegsQuest::CompleteFunc}}},
        {"CursePlay",
         {{&v<"GetNum">, &g::GetNum}, {&v<"ShowFunc">, &m::CursePlayQuest::ShowFunc}, {&v<"CompleteFunc">, &m::CursePlayQuest::CompleteFunc}}},
        {"KillParasite",
         {{&v<"GetNum">, &g::GetNum},
          {&v<"ShowFunc">, &m::KillParasiteQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::KillParasiteQuest::CompleteFunc}}},
        {"KillFlesh",
         {{&v<"GetNum">, &g::GetNum}, {&v<"ShowFunc">, &m::KillFleshQuest::ShowFunc}, {&v<"CompleteFunc">, &m::KillFleshQuest::CompleteFunc}}},
        {"ChooseReroll", {{&v<"ShowFunc">, &m::ChooseRerollQuest::ShowFunc}, {&v<"CompleteFunc">, &m::ChooseRerollQuest::CompleteFunc}}},
        {"SpeedrunTower",
         {{&v<"ShowFunc">, &m::SpeedrunTowerQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::SpeedrunTowerQuest::ActivateCheckFunc},
          {&v<"GetNum">, &m::SpeedrunTowerQuest::GetNum},
          {&v<"CompleteFunc">, &m::SpeedrunTowerQuest::CompleteFunc}}},
    };
    return kit::BindFrom(f, kQuests, member, quest);
}

}  // namespace quest

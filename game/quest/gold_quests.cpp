// The mode quest and the gold quests. The mode opens with a win of the meat pit (its award opens
// new-game-plus and notices when that was lost); each gold quest's award adds its reward number
// to the purse. Their progress: fighters that die, goblins that die, the hero's attack damage at
// each level win.
#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

ZVS_FUNCTION_OF(GoldQuest, AwardFunc) { Global()[v<"Gold">] += self[v<"ShowNum">]; }
ZVS_FUNCTION_OF(GoldQuest, GetNum) { return Value(self[v<"NumGoal">]); }
ZVS_FUNCTION_OF(GoldQuest, Shown) { return Value(true); }
ZVS_FUNCTION_OF(GoldQuest, SubLevelWin) { self.Call(v<"SubLevelWin">); }
ZVS_FUNCTION_OF(GoldQuest, SubDeadInBattle) { self.Call(v<"SubDeadInBattle">); }

// NewGamePlus: shown once the meat pit is open; its win, in a run or seen in the hub.
ZVS_FUNCTION_OF(NewGamePlusQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"MeatPit">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(NewGamePlusQuest, HubFunc) {
    if (Value(Meta[v<"Levels">][v<"MeatPit">][v<"Completed">]).AsBool()) self.Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(NewGamePlusQuest, LevelWin) {
    if (Value(Meta[v<"LevelStructChosen">]) == Value(Meta[v<"Levels">][v<"MeatPit">])) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(NewGamePlusQuest, CompleteFunc) {
    kit::Hook(*this, Value(self), {{&v<"Activate">, &m::GoldQuest::SubLevelWin}, {&v<"LevelWin">, &m::NewGamePlusQuest::LevelWin}});
}
// The mode opens; whether it is played stays the player's choice.
ZVS_FUNCTION_OF(NewGamePlusQuest, AwardFunc) { Meta[v<"PlusOpen">] = true; }
ZVS_FUNCTION_OF(NewGamePlusQuest, ConditionAward) { return Value(Meta[v<"PlusOpen">]); }

// GoldForEnemies: every fighter that dies in a fight, of either side.
ZVS_FUNCTION_OF(GoldForEnemiesQuest, DeadInBattle) { self[v<"Creator">].Call(v<"Add">, 1); }
ZVS_FUNCTION_OF(GoldForEnemiesQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::GoldForEnemiesQuest::DeadInBattle}});
}

// GoldForGoblins: shown once the jungle is open; goblins that die.
ZVS_FUNCTION_OF(GoldForGoblinsQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"Jungle">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(GoldForGoblinsQuest, DeadInBattle) {
    if (Arg(0)[v<"Archetype">] == text<"Gobbo">) self[v<"Creator">].Call(v<"Add">, 1);
}
ZVS_FUNCTION_OF(GoldForGoblinsQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GoldQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::GoldForGoblinsQuest::DeadInBattle}});
}

// GoldMetaDamage: shown once the graveyard is open; the hero's attack damage of a run, counted
// only when a level is won.
ZVS_FUNCTION_OF(GoldMetaDamageQuest, ShowFunc) {
    return Value(Value(Meta[v<"Levels">][v<"Graveyard">][v<"Available">]) == kit::kOpen);
}
ZVS_FUNCTION_OF(GoldMetaDamageQuest, LevelWin) {
    self[v<"Creator">].Call(v<"Add">, Fight[v<"Hero">][v<"Stat">][v<"Attack">][v<"damageDealt">]);
}
ZVS_FUNCTION_OF(GoldMetaDamageQuest, CompleteFunc) {
    kit::Hook(*this, Value(self), {{&v<"Activate">, &m::GoldQuest::SubLevelWin}, {&v<"LevelWin">, &m::GoldMetaDamageQuest::LevelWin}});
}


// The callbacks each quest of the mode and gold families binds, in the catalogue's order; the
// gold award closes the list of a gold quest that binds no award of its own.
void BindGoldQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace g = m::GoldQuest;
    static const kit::QuestBindings kQuests[] = {
        {"NewGamePlus",
         {{&v<"ShowFunc">, &m::NewGamePlusQuest::ShowFunc},
          {&v<"HubFunc">, &m::NewGamePlusQuest::HubFunc},
          {&v<"CompleteFunc">, &m::NewGamePlusQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::NewGamePlusQuest::AwardFunc},
          {&v<"ConditionAward">, &m::NewGamePlusQuest::ConditionAward}}},
        {"GoldForEnemies",
         {{&v<"ShowFunc">, &g::Shown},
          {&v<"GetNum">, &g::GetNum},
          {&v<"CompleteFunc">, &m::GoldForEnemiesQuest::CompleteFunc}}},
        {"GoldForGoblins",
         {{&v<"ShowFunc">, &m::GoldForGoblinsQuest::ShowFunc},
          {&v<"GetNum">, &g::GetNum},
          {&v<"CompleteFunc">, &m::GoldForGoblinsQuest::CompleteFunc}}},
        {"GoldMetaDamage",
         {{&v<"ShowFunc">, &m::GoldMetaDamageQuest::ShowFunc},
          {&v<"GetNum">, &g::GetNum},
          {&v<"CompleteFunc">, &m::GoldMetaDamageQuest::CompleteFunc}}},
    };
    const kit::QuestBindings* entry = kit::BindFrom(f, kQuests, member, quest);
    if (!entry) entry = BindGoldRunQuest(f, member, quest);
    if (!entry) entry = BindGoldEventQuest(f, member, quest);
    // A quest bound nowhere keeps the defaults; every other gold quest pays its reward number.
    if (entry && !kit::Binds(*entry, v<"AwardFunc">)) kit::Bind(f, quest, v<"AwardFunc">, g::AwardFunc);
}

}  // namespace quest

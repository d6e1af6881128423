// The first potion quests: the card potion's unlock (a boss in a town run, or the town
// completed), its two upgrades (cards played in one fight, self-hitting cards in one run on the
// dark tutorial), the reborn potion's unlock (a level won after the hero died) and its upgrade
// (the hero's deaths in a winning run). Each shows once the step before it is awarded.
#include "game/meta/saved_limits.h"
#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace potion_quests_cpp {
constexpr int32_t kUnlocked = meta::kPotionUnlocked;
constexpr int32_t kSecondLevel = 2, kThirdLevel = 3;
}  // namespace potion_quests_cpp

ZVS_FUNCTION_OF(PotionQuest, GetNum) { return Value(self[v<"NumGoal">]); }

// CardPotion: shown once the town is open, armed in town runs.
ZVS_FUNCTION_OF(CardPotionQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"Town">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(CardPotionQuest, ActivateCheckFunc) {
    return Value(Value(LevelControl[v<"Level">]).Call(v<"toString">) == text<"Town">);
}
ZVS_FUNCTION_OF(CardPotionQuest, HubFunc) {
    if (Value(Meta[v<"Levels">][v<"Town">][v<"Completed">]).AsBool()) self.Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(CardPotionQuest, SubDeadInBattle) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(CardPotionQuest, DeadInBattle) {
    if (Arg(0)[v<"Type">] == text<"Boss">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(CardPotionQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::CardPotionQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::CardPotionQuest::DeadInBattle}});
}
// The potions come on with their first potion.
ZVS_FUNCTION_OF(CardPotionQuest, AwardFunc) {
    Meta[v<"Potion">] = true;
    Meta[v<"Potions">][v<"CardPotion">][v<"Available">] = Call(fn<"int64">, potion_quests_cpp::kUnlocked);
}

// CardPotionUpgrade: cards played within one fight, the best fight kept.
ZVS_FUNCTION_OF(CardPotionUpgradeQuest, ShowFunc) {
    return Value(Value(Meta[v<"Potions">][v<"CardPotion">][v<"Available">]) == potion_quests_cpp::kUnlocked);
}
ZVS_FUNCTION_OF(CardPotionUpgradeQuest, Activate) {
    self[v<"Count">] = 0;
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CardPotionUpgradeQuest, CardPlay) {
    self[v<"Count">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Count">]);
}
// A new fight counts afresh; the buff itself stays for the run.
ZVS_FUNCTION_OF(CardPotionUpgradeQuest, FightEnd) { self[v<"Count">] = 0; }
ZVS_FUNCTION_OF(CardPotionUpgradeQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::CardPotionUpgradeQuest::Activate},
               {&v<"CardPlay">, &m::CardPotionUpgradeQuest::CardPlay},
               {&v<"FightEnd">, &m::CardPotionUpgradeQuest::FightEnd}});
}
ZVS_FUNCTION_OF(CardPotionUpgradeQuest, AwardFunc) { Meta[v<"Potions">][v<"CardPotion">][v<"Lvl">] = potion_quests_cpp::kSecondLevel; }

// CardPotionSecondUpgrade: self-hitting cards played in one dark tutorial run.
ZVS_FUNCTION_OF(CardPotionSecondUpgradeQuest, ShowFunc) {
    return Value(Value(Meta[v<"Potions">][v<"CardPotion">][v<"Lvl">]) == potion_quests_cpp::kSecondLevel);
}
ZVS_FUNCTION_OF(CardPotionSecondUpgradeQuest, ActivateCheckFunc) {
    return Value(Value(LevelControl[v<"Level">]).Call(v<"toString">) == text<"DarkTutorial">);
}
ZVS_FUNCTION_OF(CardPotionSecondUpgradeQuest, Activate) {
    self[v<"Count">] = 0;
    self.Call(v<"SubCardPlay">);
}
ZVS_FUNCTION_OF(CardPotionSecondUpgradeQuest, CardPlay) {
    if (!Value(Arg(0)).IsInstanceof(script<"CardHitSelf">)) return;
    self[v<"Count">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Count">]);
}
ZVS_FUNCTION_OF(CardPotionSecondUpgradeQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::CardPotionSecondUpgradeQuest::Activate}, {&v<"CardPlay">, &m::CardPotionSecondUpgradeQuest::CardPlay}});
}
ZVS_FUNCTION_OF(CardPotionSecondUpgradeQuest, AwardFunc) { Meta[v<"Potions">][v<"CardPotion">][v<"Lvl">] = potion_quests_cpp::kThirdLevel; }

// RebornPotion: a level won in a run in which the hero died.
ZVS_FUNCTION_OF(RebornPotionQuest, ShowFunc) { return Value(Value(Meta[v<"Potion">]) == true); }
ZVS_FUNCTION_OF(RebornPotionQuest, Activate) {
    self[v<"Dead">] = false;
    self.Call(v<"SubDie">, Fight[v<"Hero">]);
    self.Call(v<"SubLevelWin">);
}
// The hero died: noted, and the buff stays (the default would end it).
ZVS_FUNCTION_OF(RebornPotionQuest, Die) { self[v<"Dead">] = true; }
ZVS_FUNCTION_OF(RebornPotionQuest, LevelWin) {
    if (Value(self[v<"Dead">]).AsBool()) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(RebornPotionQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::RebornPotionQuest::Activate},
               {&v<"Die">, &m::RebornPotionQuest::Die},
               {&v<"LevelWin">, &m::RebornPotionQuest::LevelWin}});
}
ZVS_FUNCTION_OF(RebornPotionQuest, AwardFunc) {
    Meta[v<"Potions">][v<"RebornPotion">][v<"Available">] = Call(fn<"int64">, potion_quests_cpp::kUnlocked);
}

// RebornPotionUpgrade: the hero's deaths in a run, counted when it wins a level.
ZVS_FUNCTION_OF(RebornPotionUpgradeQuest, ShowFunc) {
    return Value(Value(Meta[v<"Potions">][v<"RebornPotion">][v<"Available">]) == potion_quests_cpp::kUnlocked);
}
ZVS_FUNCTION_OF(RebornPotionUpgradeQuest, Activate) {
    self[v<"Dead">] = 0;
    self.Call(v<"SubDie">, Fight[v<"Hero">]);
    self.Call(v<"SubLevelWin">);
}
ZVS_FUNCTION_OF(RebornPotionUpgradeQuest, Die) { self[v<"Dead">] += 1; }
ZVS_FUNCTION_OF(RebornPotionUpgradeQuest, LevelWin) { self[v<"Creator">].Call(v<"Set">, self[v<"Dead">]); }
ZVS_FUNCTION_OF(RebornPotionUpgradeQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::RebornPotionUpgradeQuest::Activate},
               {&v<"Die">, &m::RebornPotionUpgradeQuest::Die},
               {&v<"LevelWin">, &m::RebornPotionUpgradeQuest::LevelWin}});
}
ZVS_FUNCTION_OF(RebornPotionUpgradeQuest, AwardFunc) { Meta[v<"Potions">][v<"RebornPotion">][v<"Lvl">] = potion_quests_cpp::kSecondLevel; }

// The callbacks each potion quest binds, in the catalogue's order; the later quests are bound by
// their own files' tables.
void BindPotionQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace p = m::PotionQuest;
    static const kit::QuestBindings kQuests[] = {
        {"CardPotion",
         {{&v<"ShowFunc">, &m::CardPotionQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::CardPotionQuest::ActivateCheckFunc},
          {&v<"HubFunc">, &m::CardPotionQuest::HubFunc},
          {&v<"CompleteFunc">, &m::CardPotionQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::CardPotionQuest::AwardFunc}}},
        {"CardPotionUpgrade",
         {{&v<"ShowFunc">, &m::CardPotionUpgradeQuest::ShowFunc},
          {&v<"GetNum">, &p::GetNum},
          {&v<"CompleteFunc">, &m::CardPotionUpgradeQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::CardPotionUpgradeQuest::AwardFunc}}},
        {"CardPotionSecondUpgrade",
         {{&v<"ShowFunc">, &m::CardPotionSecondUpgradeQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::CardPotionSecondUpgradeQuest::ActivateCheckFunc},
          {&v<"CompleteFunc">, &m::CardPotionSecondUpgradeQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::CardPotionSecondUpgradeQuest::AwardFunc}}},
        {"RebornPotion",
         {{&v<"ShowFunc">, &m::RebornPotionQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::RebornPotionQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::RebornPotionQuest::AwardFunc}}},
        {"RebornPotionUpgrade",
         {{&v<"ShowFunc">, &m::RebornPotionUpgradeQuest::ShowFunc},
          {&v<"GetNum">, &p::GetNum},
          {&v<"CompleteFunc">, &m::RebornPotionUpgradeQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::RebornPotionUpgradeQuest::AwardFunc}}},
    };
    if (!kit::BindFrom(f, kQuests, member, quest) && !BindPotionUnlockQuest(f, member, quest)) BindPotionTicketQuest(f, member, quest);
}

}  // namespace quest

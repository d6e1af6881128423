// The middle potion quests: the reborn potion's last upgrade (set by an event), the event
// potion (the corpse's death) and its upgrade (the selling-soul page), the damage potion (the
// ticket count), its upgrades (set by an event; the hero dying with a curse last played), the
// earn potion (gold spent in the shop), the reroll potion (the maintenance won), the robot
// potion (the philosopher's page) and its upgrade (the hero's summons), the bullet-time potion
// (tickets once the feature is bought) and the artifact-pull potion (heroes unlocked).
#include "game/meta/saved_limits.h"
#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace potion_unlock_quests_cpp {
constexpr int32_t kUnlocked = meta::kPotionUnlocked;
constexpr int32_t kSecondLevel = 2, kThirdLevel = 3;
constexpr int32_t kBulletTimeTickets = 10;

Value Potion(ScriptFrame& f, const char* name) { return f.Call(fn<"variable_struct_get">, Meta[v<"Potions">], name); }
void Unlock(ScriptFrame& f, const char* name) { Potion(f, name)[v<"Available">] = f.Call(fn<"int64">, kUnlocked); }
bool Unlocked(ScriptFrame& f, const char* name) { return Value(Potion(f, name)[v<"Available">]) == kUnlocked; }
bool AtLevel(ScriptFrame& f, const char* name, int32_t lvl) { return Value(Potion(f, name)[v<"Lvl">]) == lvl; }
bool LevelOpen(ScriptFrame& f, const char* level) {
    return Value(f.Call(fn<"variable_struct_get">, Meta[v<"Levels">], level)[v<"Available">]) == kit::kOpen;
}
bool PotionsOn() { return Value(Meta[v<"Potion">]) == true; }
}  // namespace potion_unlock_quests_cpp

namespace pu = potion_unlock_quests_cpp;

// Handlers several quests share: the subscriptions, and the progress following the tickets.
ZVS_FUNCTION_OF(PotionUnlockQuest, SubDeadInBattle) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(PotionUnlockQuest, SubEventChoice) { self.Call(v<"SubEventChoice">); }
ZVS_FUNCTION_OF(PotionUnlockQuest, SubLevelWin) { self.Call(v<"SubLevelWin">); }
ZVS_FUNCTION_OF(PotionUnlockQuest, FollowTickets) { self.Call(v<"Set">, Meta[v<"Tickets">]); }
ZVS_FUNCTION_OF(PotionUnlockQuest, BuffFollowTickets) { self[v<"Creator">].Call(v<"Set">, Meta[v<"Tickets">]); }
ZVS_FUNCTION_OF(PotionUnlockQuest, TicketHook) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::PotionUnlockQuest::SubLevelWin}, {&v<"LevelWin">, &m::PotionUnlockQuest::BuffFollowTickets}});
}
ZVS_FUNCTION_OF(PotionUnlockQuest, GetNum) { return Value(self[v<"NumGoal">]); }
ZVS_FUNCTION_OF(PotionUnlockQuest, PotionsOn) { return Value(pu::PotionsOn()); }

// RebornPotionSecondUpgrade: set from the forest event; shown at the reborn potion's level 2.
ZVS_FUNCTION_OF(RebornPotionSecondUpgradeQuest, ShowFunc) { return Value(pu::AtLevel(*this, "RebornPotion", pu::kSecondLevel)); }
ZVS_FUNCTION_OF(RebornPotionSecondUpgradeQuest, AwardFunc) { pu::Potion(*this, "RebornPotion")[v<"Lvl">] = pu::kThirdLevel; }

// EventPotion: the corpse dies in a run, with the potions on and the dungeon open.
ZVS_FUNCTION_OF(EventPotionQuest, ShowFunc) { return Value(pu::PotionsOn() && pu::LevelOpen(*this, "Dungeon")); }
ZVS_FUNCTION_OF(EventPotionQuest, DeadInBattle) {
    if (Arg(0)[v<"Name">] == text<"Corpse">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(EventPotionQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::PotionUnlockQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::EventPotionQuest::DeadInBattle}});
}
ZVS_FUNCTION_OF(EventPotionQuest, AwardFunc) { pu::Unlock(*this, "EventPotion"); }

// EventPotionUpgrade: the selling-soul page, once the dark tutorial heads the level list.
ZVS_FUNCTION_OF(EventPotionUpgradeQuest, ShowFunc) {
    const Value levels = Meta[v<"Levels">];
    return Value(Value(levels[v<"All">]).Call(v<"Find">, 0) == Value(levels[v<"DarkTutorial">]));
}
ZVS_FUNCTION_OF(EventPotionUpgradeQuest, EventChoice) {
    if (Arg(0)[v<"Text">] == text<"SellingSoul1">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(EventPotionUpgradeQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::PotionUnlockQuest::SubEventChoice}, {&v<"EventChoice">, &m::EventPotionUpgradeQuest::EventChoice}});
}
ZVS_FUNCTION_OF(EventPotionUpgradeQuest, AwardFunc) { pu::Potion(*this, "EventPotion")[v<"Lvl">] = pu::kSecondLevel; }

// DamagePotion: the ticket count, with the potions on.
ZVS_FUNCTION_OF(DamagePotionQuest, AwardFunc) { pu::Unlock(*this, "DamagePotion"); }

// DamagePotionUpgrade: set from the candy man's answer; shown with the nursery open and the
// potion unlocked.
ZVS_FUNCTION_OF(DamagePotionUpgradeQuest, ShowFunc) {
    return Value(pu::LevelOpen(*this, "Nursery") && pu::Unlocked(*this, "DamagePotion"));
}
ZVS_FUNCTION_OF(DamagePotionUpgradeQuest, AwardFunc) { pu::Potion(*this, "DamagePotion")[v<"Lvl">] = pu::kSecondLevel; }

// DamagePotionSecondUpgrade: the hero dies while the last card played in the run was a curse.
ZVS_FUNCTION_OF(DamagePotionSecondUpgradeQuest, ShowFunc) { return Value(pu::AtLevel(*this, "DamagePotion", pu::kSecondLevel)); }
ZVS_FUNCTION_OF(DamagePotionSecondUpgradeQuest, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDeadInBattle">);
    self[v<"last_curse">] = false;
}
ZVS_FUNCTION_OF(DamagePotionSecondUpgradeQuest, CardPlay) { self[v<"last_curse">] = Value(Value(Arg(0)[v<"Curse">]) == true); }
ZVS_FUNCTION_OF(DamagePotionSecondUpgradeQuest, DeadInBattle) {
    if (Value(Arg(0)) == Value(Fight[v<"Hero">]) && Value(self[v<"last_curse">]) == true) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(DamagePotionSecondUpgradeQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::DamagePotionSecondUpgradeQuest::Activate},
               {&v<"CardPlay">, &m::DamagePotionSecondUpgradeQuest::CardPlay},
               {&v<"DeadInBattle">, &m::DamagePotionSecondUpgradeQuest::DeadInBattle}});
}
ZVS_FUNCTION_OF(DamagePotionSecondUpgradeQuest, ConditionAward) { return Value(pu::AtLevel(*this, "DamagePotion", pu::kThirdLevel)); }
ZVS_FUNCTION_OF(DamagePotionSecondUpgradeQuest, AwardFunc) { pu::Potion(*this, "DamagePotion")[v<"Lvl">] = pu::kThirdLevel; }

// EarnPotion: the shop adds what is spent on gear and features.
ZVS_FUNCTION_OF(EarnPotionQuest, AwardFunc) { pu::Unlock(*this, "EarnPotion"); }

// RerollPotion: the maintenance won, armed only in its runs.
ZVS_FUNCTION_OF(RerollPotionQuest, ShowFunc) { return Value(pu::LevelOpen(*this, "Maintenance")); }
ZVS_FUNCTION_OF(RerollPotionQuest, ActivateCheckFunc) {
    return Value(Value(Meta[v<"LevelStructChosen">]) == Value(Meta[v<"Levels">][v<"Maintenance">]));
}
ZVS_FUNCTION_OF(RerollPotionQuest, HubFunc) { self.Call(v<"Set">, Meta[v<"Levels">][v<"Maintenance">][v<"Completed">]); }
ZVS_FUNCTION_OF(RerollPotionQuest, LevelWin) { self[v<"Creator">].Call(v<"Set">, 1); }
ZVS_FUNCTION_OF(RerollPotionQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::PotionUnlockQuest::SubLevelWin}, {&v<"LevelWin">, &m::RerollPotionQuest::LevelWin}});
}
ZVS_FUNCTION_OF(RerollPotionQuest, AwardFunc) { pu::Unlock(*this, "RerollPotion"); }

// RoboPotion: the living philosopher's first page, with the lab open.
ZVS_FUNCTION_OF(RoboPotionQuest, ShowFunc) { return Value(pu::LevelOpen(*this, "Lab")); }
ZVS_FUNCTION_OF(RoboPotionQuest, EventChoice) {
    if (Arg(0)[v<"Text">] == text<"RobotPhilosopherAlived0">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(RoboPotionQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::PotionUnlockQuest::SubEventChoice}, {&v<"EventChoice">, &m::RoboPotionQuest::EventChoice}});
}
ZVS_FUNCTION_OF(RoboPotionQuest, AwardFunc) { pu::Unlock(*this, "RoboPotion"); }

// RoboPotionUpgrade: every summon the hero casts, over all runs.
ZVS_FUNCTION_OF(RoboPotionUpgradeQuest, ShowFunc) { return Value(pu::Unlocked(*this, "RoboPotion")); }
ZVS_FUNCTION_OF(RoboPotionUpgradeQuest, Activate) { self.Call(v<"SubSpellSummon">, Fight[v<"Hero">]); }
ZVS_FUNCTION_OF(RoboPotionUpgradeQuest, SpellSummon) { self[v<"Creator">].Call(v<"Add">, 1); }
ZVS_FUNCTION_OF(RoboPotionUpgradeQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::RoboPotionUpgradeQuest::Activate}, {&v<"SpellSummon">, &m::RoboPotionUpgradeQuest::SpellSummon}});
}
ZVS_FUNCTION_OF(RoboPotionUpgradeQuest, ConditionAward) { return Value(pu::AtLevel(*this, "RoboPotion", pu::kSecondLevel)); }
ZVS_FUNCTION_OF(RoboPotionUpgradeQuest, AwardFunc) { pu::Potion(*this, "RoboPotion")[v<"Lvl">] = pu::kSecondLevel; }

// BulletTimePotion: the ticket count, once ten are won and bullet time is bought.
ZVS_FUNCTION_OF(BulletTimePotionQuest, ShowFunc) {
    return Value(Value(Meta[v<"Tickets">]) >= pu::kBulletTimeTickets && Value(Meta[v<"BulletTime">]) == true);
}
ZVS_FUNCTION_OF(BulletTimePotionQuest, AwardFunc) { pu::Unlock(*this, "BulletTimePotion"); }
ZVS_FUNCTION_OF(BulletTimePotionQuest, ConditionAward) { return Value(pu::Unlocked(*this, "BulletTimePotion")); }

// ArtifactsPullPotion: the heroes unlocked, counted in the hub; shown one short of the goal.
ZVS_FUNCTION_OF(ArtifactsPullPotionQuest, CountHeroes) {
    self[v<"count_hero">] = 0;
    for (Value hero : Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">).Elements())
        if (Value(hero[v<"Available">]) == kit::kOpen) self[v<"count_hero">] += 1;
    return Value(self[v<"count_hero">]);
}
ZVS_FUNCTION_OF(ArtifactsPullPotionQuest, ShowFunc) {
    if (!pu::PotionsOn()) return Value(false);
    return Value(self.Call(v<"CountHeroes">) >= Value(self[v<"NumGoal">]) - 1);
}
ZVS_FUNCTION_OF(ArtifactsPullPotionQuest, HubFunc) { self.Call(v<"Set">, self.Call(v<"CountHeroes">)); }
ZVS_FUNCTION_OF(ArtifactsPullPotionQuest, AwardFunc) { pu::Unlock(*this, "ChangeArtifactsPullPotion"); }
ZVS_FUNCTION_OF(ArtifactsPullPotionQuest, ConditionAward) { return Value(pu::Unlocked(*this, "ChangeArtifactsPullPotion")); }

// The callbacks each quest binds, in the catalogue's order.
const kit::QuestBindings* BindPotionUnlockQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace p = m::PotionUnlockQuest;
    static const kit::QuestBindings kQuests[] = {
        {"RebornPotionSecondUpgrade",
         {{&v<"ShowFunc">, &m::RebornPotionSecondUpgradeQuest::ShowFunc}, {&v<"AwardFunc">, &m::RebornPotionSecondUpgradeQuest::AwardFunc}}},
        {"EventPotion",
         {{&v<"ShowFunc">, &m::EventPotionQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::EventPotionQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::EventPotionQuest::AwardFunc}}},
        {"EventPotionUpgrade",
         {{&v<"ShowFunc">, &m::EventPotionUpgradeQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::EventPotionUpgradeQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::EventPotionUpgradeQuest::AwardFunc}}},
        {"DamagePotion",
         {{&v<"GetNum">, &p::GetNum},
          {&v<"ShowFunc">, &p::PotionsOn},
          {&v<"HubFunc">, &p::FollowTickets},
          {&v<"CompleteFunc">, &p::TicketHook},
          {&v<"AwardFunc">, &m::DamagePotionQuest::AwardFunc}}},
        {"DamagePotionUpgrade",
         {{&v<"ShowFunc">, &m::DamagePotionUpgradeQuest::ShowFunc}, {&v<"AwardFunc">, &m::DamagePotionUpgradeQuest::AwardFunc}}},
        {"DamagePotionSecondUpgrade",
         {{&v<"ShowFunc">, &m::DamagePotionSecondUpgradeQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::DamagePotionSecondUpgradeQuest::CompleteFunc},
          {&v<"ConditionAward">, &m::DamagePotionSecondUpgradeQuest::ConditionAward},
          {&v<"AwardFunc">, &m::DamagePotionSecondUpgradeQuest::AwardFunc}}},
        {"EarnPotion",
         {{&v<"GetNum">, &p::GetNum}, {&v<"ShowFunc">, &p::PotionsOn}, {&v<"AwardFunc">, &m::EarnPotionQuest::AwardFunc}}},
        {"RerollPotion",
         {{&v<"ShowFunc">, &m::RerollPotionQuest::ShowFunc},
          {&v<"ActivateCheckFunc">, &m::RerollPotionQuest::ActivateCheckFunc},
          {&v<"HubFunc">, &m::RerollPotionQuest::HubFunc},
          {&v<"CompleteFunc">, &m::RerollPotionQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::RerollPotionQuest::AwardFunc}}},
        {"RoboPotion",
         {{&v<"ShowFunc">, &m::RoboPotionQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::RoboPotionQuest::CompleteFunc},
          {&v<"AwardFunc">, &m::RoboPotionQuest::AwardFunc}}},
        {"RoboPotionUpgrade",
         {{&v<"GetNum">, &p::GetNum},
          {&v<"ShowFunc">, &m::RoboPotionUpgradeQuest::ShowFunc},
          {&v<"CompleteFunc">, &m::RoboPotionUpgradeQuest::CompleteFunc},
          {&v<"ConditionAward">, &m::RoboPotionUpgradeQuest::ConditionAward},
          {&v<"AwardFunc">, &m::RoboPotionUpgradeQuest::AwardFunc}}},
        {"BulletTimePotion",
         {{&v<"GetNum">, &p::GetNum},
          {&v<"ShowFunc">, &m::BulletTimePotionQuest::ShowFunc},
          {&v<"HubFunc">, &p::FollowTickets},
          {&v<"CompleteFunc">, &p::TicketHook},
          {&v<"AwardFunc">, &m::BulletTimePotionQuest::AwardFunc},
          {&v<"ConditionAward">, &m::BulletTimePotionQuest::ConditionAward}}},
        {"ArtifactsPullPotion",
         {{&v<"GetNum">, &p::GetNum},
          {&v<"ShowFunc">, &m::ArtifactsPullPotionQuest::ShowFunc},
          {&v<"CountHeroes">, &m::ArtifactsPullPotionQuest::CountHeroes},
          {&v<"HubFunc">, &m::ArtifactsPullPotionQuest::HubFunc},
          {&v<"AwardFunc">, &m::ArtifactsPullPotionQuest::AwardFunc},
          {&v<"ConditionAward">, &m::ArtifactsPullPotionQuest::ConditionAward}}},
    };
    // A method of this quest alone, bound from the table rather than by a written assignment.
    detail::NoteWritten<"CountHeroes">();
    return kit::BindFrom(f, kQuests, member, quest);
}

}  // namespace quest

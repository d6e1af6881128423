// The hero unlock quests: each unlocks the hero entry of its own name (Available 3) and notices
// a lost unlock. Their progress: the caged archer freed with the key, bosses that die, the fractal's or the frog's death, the dark
// town won, a boss fight won in a second and a half, the ticket count, the largest landed hit;
// or a level completed, seen in the hub. Two hidden ones are set from outside (a level, an event).
#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace hero_quests_cpp {
constexpr double kExhaustWindow = 1.5;
constexpr int32_t kBossStage = 2;
constexpr int32_t kPetGuyTickets = 10, kSummonerGuyTickets = 5, kEngineerGuyTickets = 20;
constexpr double kCageChancePerLevel = 0.05;
}  // namespace hero_quests_cpp

// Shared by every hero quest: the hero entry named as the quest.
ZVS_FUNCTION_OF(HeroQuest, AwardFunc) {
    const Value hero = Call(fn<"variable_struct_get">, Meta[v<"Heroes">], self[v<"Name">]);
    hero[v<"Available">] = Call(fn<"int64">, kit::kOpen);
}
ZVS_FUNCTION_OF(HeroQuest, ConditionAward) {
    const Value hero = Call(fn<"variable_struct_get">, Meta[v<"Heroes">], self[v<"Name">]);
    return Value(Value(hero[v<"Available">]) == kit::kOpen);
}
ZVS_FUNCTION_OF(HeroQuest, GetNum) { return Value(self[v<"NumGoal">]); }
// The progress follows the ticket count (it never falls: Set keeps the larger).
ZVS_FUNCTION_OF(HeroQuest, FollowTickets) { self.Call(v<"Set">, Meta[v<"Tickets">]); }
ZVS_FUNCTION_OF(HeroQuest, BuffFollowTickets) { self[v<"Creator">].Call(v<"Set">, Meta[v<"Tickets">]); }
ZVS_FUNCTION_OF(HeroQuest, SubLevelWin) { self.Call(v<"SubLevelWin">); }
ZVS_FUNCTION_OF(HeroQuest, SubDeadInBattle) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(HeroQuest, TicketHook) {
    kit::Hook(*this, Value(self), {{&v<"Activate">, &m::HeroQuest::SubLevelWin}, {&v<"LevelWin">, &m::HeroQuest::BuffFollowTickets}});
}

// HungryGuy: every boss that dies counts; the graveyard completed completes it.
ZVS_FUNCTION_OF(HungryGuyQuest, HubFunc) {
    if (Value(Meta[v<"Levels">][v<"Graveyard">][v<"Completed">]).AsBool()) self.Call(v<"Set">, 5);
}
ZVS_FUNCTION_OF(HungryGuyQuest, DeadInBattle) {
    if (Arg(0)[v<"Type">] == text<"Boss">) self[v<"Creator">].Call(v<"Add">, 1);
}
ZVS_FUNCTION_OF(HungryGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::HeroQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::HungryGuyQuest::DeadInBattle}});
}

// BowGuy: shown once the jungle is won. A fight start rolls (the later the level in the
// catalogue, the likelier); on success the next card reward offers the key and the level's last
// stage holds the cage, and the buff ends: one cage a run at most. The key card sets the progress.
ZVS_FUNCTION_OF(BowGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"Jungle">][v<"Completed">]) == true); }
ZVS_FUNCTION_OF(BowGuyQuest, SubEventFightStart) { self.Call(v<"SubEventFightStart">); }
ZVS_FUNCTION_OF(BowGuyQuest, EventFightStart) {
    if (!Call(script<"check_chance">, Value(Meta[v<"LevelChosen">]) * hero_quests_cpp::kCageChancePerLevel).AsBool()) return;
    oCardGiver[v<"Cards">].Call(v<"Add">, Call(script<"CreateCard">, Meta[v<"Cards">][v<"NeutralKey">]));
    const Value floors = Global()[v<"ThisLevel">][v<"ArrayEvents">];
    // A level without a floor, a stage or a stage list of enemies gets no cage.
    if (floors.Kind() == VALUE_ARRAY && floors.Length() > 0) {
        const Value stages = floors[floors.Length() - 1];
        const Value count = stages.Call(v<"Length">);
        if (count > 0) {
            const Value enemies = stages.Call(v<"Find">, count - 1)[v<"Enemies">];
            if (enemies.IsStruct()) enemies.Call(v<"Add">, New(script<"EnemyCellBowGuy">));
        }
    }
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(BowGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::BowGuyQuest::SubEventFightStart}, {&v<"EventFightStart">, &m::BowGuyQuest::EventFightStart}});
}

// VidezariViv: shown once the dungeon is open; the big fractal's death, or the dungeon completed.
ZVS_FUNCTION_OF(VidezariVivQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"Dungeon">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(VidezariVivQuest, HubFunc) {
    if (Value(Meta[v<"Levels">][v<"Dungeon">][v<"Completed">]).AsBool()) self.Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(VidezariVivQuest, DeadInBattle) {
    if (Arg(0)[v<"Name">] == text<"BigFractal">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(VidezariVivQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::HeroQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::VidezariVivQuest::DeadInBattle}});
}

// GunGuy: shown once the big cages are open, armed in town runs only; the dark town won.
ZVS_FUNCTION_OF(GunGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"BigCages">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(GunGuyQuest, ActivateCheckFunc) {
    return Value(Value(Meta[v<"LevelStructChosen">]) == Value(Meta[v<"Levels">][v<"Town">]));
}
ZVS_FUNCTION_OF(GunGuyQuest, LevelWin) {
    if (Value(Global()[v<"ThisLevel">]).Call(v<"toString">) == text<"DarkTown">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(GunGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self), {{&v<"Activate">, &m::HeroQuest::SubLevelWin}, {&v<"LevelWin">, &m::GunGuyQuest::LevelWin}});
}

// ExhaustGuy: a boss fight won while the window its start opened is still open. The timer runs
// on the hero's timed list and stands still (Time 0) until a boss stage's fight starts.
ZVS_FUNCTION_OF(ExhaustGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"Church">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(ExhaustGuyQuest, Activate) {
    self.Call(v<"SubEventFightStart">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubTime">, hero_quests_cpp::kExhaustWindow, Fight[v<"Hero">], false);
    self[v<"Boss">] = false;
    self[v<"Time">] = 0;
}
ZVS_FUNCTION_OF(ExhaustGuyQuest, EventFightStart) {
    if (Value(LevelControl[v<"CurrentEvent">][v<"Type">]) == hero_quests_cpp::kBossStage) {
        self[v<"Time">] = self[v<"SetTime">];
        self[v<"Boss">] = true;
    }
}
ZVS_FUNCTION_OF(ExhaustGuyQuest, FightEnd) {
    if (Value(self[v<"Time">]) > 0 && Value(Fight[v<"Enemies">]).Call(v<"Length">) == 0 && Value(self[v<"Boss">]).AsBool())
        self[v<"Creator">].Call(v<"Set">, 1);
    self[v<"Boss">] = false;
}
// The window ran out: the buff stays for the next boss fight (the default would end it).
ZVS_FUNCTION_OF(ExhaustGuyQuest, TimeEnd) {}
ZVS_FUNCTION_OF(ExhaustGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::ExhaustGuyQuest::Activate},
               {&v<"EventFightStart">, &m::ExhaustGuyQuest::EventFightStart},
               {&v<"FightEnd">, &m::ExhaustGuyQuest::FightEnd},
               {&v<"TimeEnd">, &m::ExhaustGuyQuest::TimeEnd}});
}

// The ticket quests: shown from a number of tickets on.
ZVS_FUNCTION_OF(PetGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Tickets">]) >= hero_quests_cpp::kPetGuyTickets); }
ZVS_FUNCTION_OF(SummonerGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Tickets">]) >= hero_quests_cpp::kSummonerGuyTickets); }
ZVS_FUNCTION_OF(EngineerGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Tickets">]) >= hero_quests_cpp::kEngineerGuyTickets); }

// MageGuy: shown once the nursery is open; each enemy present at a fight's start carries a buff
// that reports every landed hit, and Set keeps the largest.
ZVS_FUNCTION_OF(MageGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"Nursery">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(MageGuyQuest, EnemyActivate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(MageGuyQuest, EnemyGetDamage) { self[v<"Creator">].Call(v<"Set">, self[v<"Owner">][v<"sourceGetDamage">]); }
ZVS_FUNCTION_OF(MageGuyQuest, EventFightStart) {
    const Value quest = self[v<"Creator">];
    for (Value enemy : Value(Value(Fight[v<"Enemies">]).Call(v<"GetArray">)).Elements()) {
        const Value buff = New(script<"Buff">);
        buff[v<"Activate">] = Method(m::MageGuyQuest::EnemyActivate, buff.Object());
        buff[v<"GetDamage">] = Method(m::MageGuyQuest::EnemyGetDamage, buff.Object());
        buff.Call(v<"Init">, quest, enemy);
    }
}
ZVS_FUNCTION_OF(MageGuyQuest, SubEventFightStart) { self.Call(v<"SubEventFightStart">); }
ZVS_FUNCTION_OF(MageGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::MageGuyQuest::SubEventFightStart}, {&v<"EventFightStart">, &m::MageGuyQuest::EventFightStart}});
}

// StanceGuy: shown once the tower is open; the frog's death, or the tower completed.
ZVS_FUNCTION_OF(StanceGuyQuest, ShowFunc) { return Value(Value(Meta[v<"Levels">][v<"Tower">][v<"Available">]) == kit::kOpen); }
ZVS_FUNCTION_OF(StanceGuyQuest, HubFunc) {
    if (Value(Meta[v<"Levels">][v<"Tower">][v<"Completed">]).AsBool()) self.Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(StanceGuyQuest, DeadInBattle) {
    if (Arg(0)[v<"Name">] == text<"Frog">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(StanceGuyQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::HeroQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::StanceGuyQuest::DeadInBattle}});
}


// The callbacks each hero quest binds, in the catalogue's order; the award and its condition
// close every list.
void BindHeroQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace h = m::HeroQuest;
    static const kit::QuestBindings kQuests[] = {
        {"HungryGuy", {{&v<"GetNum">, &h::GetNum}, {&v<"HubFunc">, &m::HungryGuyQuest::HubFunc}, {&v<"CompleteFunc">, &m::HungryGuyQuest::CompleteFunc}}},
        {"BowGuy", {{&v<"ShowFunc">, &m::BowGuyQuest::ShowFunc}, {&v<"CompleteFunc">, &m::BowGuyQuest::CompleteFunc}}},
        {"VidezariViv",
         {{&v<"ShowFunc">, &m::VidezariVivQuest::ShowFunc}, {&v<"HubFunc">, &m::VidezariVivQuest::HubFunc},
          {&v<"CompleteFunc">, &m::VidezariVivQuest::CompleteFunc}}},
        {"GunGuy",
         {{&v<"ShowFunc">, &m::GunGuyQuest::ShowFunc}, {&v<"ActivateCheckFunc">, &m::GunGuyQuest::ActivateCheckFunc},
          {&v<"CompleteFunc">, &m::GunGuyQuest::CompleteFunc}}},
        {"ExhaustGuy",
         {{&v<"ShowFunc">, &m::ExhaustGuyQuest::ShowFunc}, {&v<"GetNum">, &h::GetNum}, {&v<"CompleteFunc">, &m::ExhaustGuyQuest::CompleteFunc}}},
        {"PetGuy",
         {{&v<"GetNum">, &h::GetNum}, {&v<"ShowFunc">, &m::PetGuyQuest::ShowFunc}, {&v<"HubFunc">, &h::FollowTickets},
          {&v<"CompleteFunc">, &h::TicketHook}}},
        {"MageGuy",
         {{&v<"GetNum">, &h::GetNum}, {&v<"ShowFunc">, &m::MageGuyQuest::ShowFunc}, {&v<"CompleteFunc">, &m::MageGuyQuest::CompleteFunc}}},
        {"SummonerGuy",
         {{&v<"GetNum">, &h::GetNum}, {&v<"ShowFunc">, &m::SummonerGuyQuest::ShowFunc}, {&v<"HubFunc">, &h::FollowTickets},
          {&v<"CompleteFunc">, &h::TicketHook}}},
        {"EngineerGuy",
         {{&v<"GetNum">, &h::GetNum}, {&v<"ShowFunc">, &m::EngineerGuyQuest::ShowFunc}, {&v<"HubFunc">, &h::FollowTickets},
          {&v<"CompleteFunc">, &h::TicketHook}}},
        {"NegativeGuy", {}},
        {"BombGuy", {}},
        {"StanceGuy",
         {{&v<"ShowFunc">, &m::StanceGuyQuest::ShowFunc}, {&v<"HubFunc">, &m::StanceGuyQuest::HubFunc},
          {&v<"CompleteFunc">, &m::StanceGuyQuest::CompleteFunc}}},
    };
    if (!kit::BindFrom(f, kQuests, member, quest)) return;
    kit::Bind(f, quest, v<"AwardFunc">, h::AwardFunc);
    kit::Bind(f, quest, v<"ConditionAward">, h::ConditionAward);
}

}  // namespace quest

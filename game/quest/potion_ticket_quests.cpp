// The last potion quests: the sheep potion (the sheep event's second page), the secret zevivu
// potion (the dark tutorial won with the hero of class 3) and four that follow the ticket
// count, each shown from its own number of tickets on. Each award unlocks its own potion.
#include "game/meta/saved_limits.h"
#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace potion_ticket_quests_cpp {
constexpr int32_t kUnlocked = meta::kPotionUnlocked;
constexpr int32_t kZevivuHero = 3;
constexpr int32_t kEquipTickets = 20, kPetTickets = 30, kTimeSpeedTickets = 40, kChangeHeroTickets = 50;

// The potion entry named as the quest.
void UnlockOwn(ScriptFrame& f, const Value& quest) {
    f.Call(fn<"variable_struct_get">, Meta[v<"Potions">], quest[v<"Name">])[v<"Available">] = f.Call(fn<"int64">, kUnlocked);
}
bool Tickets(int32_t at_least) { return Value(Meta[v<"Tickets">]) >= at_least; }
}  // namespace potion_ticket_quests_cpp

namespace pt = potion_ticket_quests_cpp;

ZVS_FUNCTION_OF(PotionTicketQuest, AwardFunc) { pt::UnlockOwn(*this, Value(self)); }
ZVS_FUNCTION_OF(PotionTicketQuest, GetNum) { return Value(self[v<"NumGoal">]); }
ZVS_FUNCTION_OF(PotionTicketQuest, SubLevelWin) { self.Call(v<"SubLevelWin">); }
ZVS_FUNCTION_OF(PotionTicketQuest, FollowTickets) { self.Call(v<"Set">, Meta[v<"Tickets">]); }
// Tickets are recounted before the win is announced, so that win counts already.
ZVS_FUNCTION_OF(PotionTicketQuest, BuffFollowTickets) { self[v<"Creator">].Call(v<"Set">, Meta[v<"Tickets">]); }
ZVS_FUNCTION_OF(PotionTicketQuest, TicketHook) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::PotionTicketQuest::SubLevelWin}, {&v<"LevelWin">, &m::PotionTicketQuest::BuffFollowTickets}});
}

// SheepPotion: the sheep event's page 1, with the potions on and the town open.
ZVS_FUNCTION_OF(SheepPotionQuest, ShowFunc) {
    if (!(Value(Meta[v<"Potion">]) == true)) return Value(false);
    return Value(Value(Meta[v<"Levels">][v<"Town">][v<"Available">]) == kit::kOpen);
}
ZVS_FUNCTION_OF(SheepPotionQuest, SubEventChoice) { self.Call(v<"SubEventChoice">); }
ZVS_FUNCTION_OF(SheepPotionQuest, EventChoice) {
    if (Arg(0)[v<"Text">] == text<"Sheeps1">) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(SheepPotionQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::SheepPotionQuest::SubEventChoice}, {&v<"EventChoice">, &m::SheepPotionQuest::EventChoice}});
}

// ZevivuPotion: armed only in dark tutorial runs of the hero of class 3; an earlier such win
// counts in the hub.
ZVS_FUNCTION_OF(ZevivuPotionQuest, ActivateCheckFunc) {
    if (!(Value(Meta[v<"LevelStructChosen">]) == Value(Meta[v<"Levels">][v<"DarkTutorial">]))) return Value(false);
    return Value(Value(Meta[v<"HeroChosen">]) == pt::kZevivuHero);
}
ZVS_FUNCTION_OF(ZevivuPotionQuest, ShowFunc) {
    return Value(Value(Meta[v<"Levels">][v<"DarkTutorial">][v<"Available">]) == kit::kOpen);
}
ZVS_FUNCTION_OF(ZevivuPotionQuest, HubFunc) {
    self.Call(v<"Set">, Value(Meta[v<"Levels">][v<"DarkTutorial">][v<"CompletedByHero">])[pt::kZevivuHero]);
}
ZVS_FUNCTION_OF(ZevivuPotionQuest, LevelWin) { self[v<"Creator">].Call(v<"Set">, 1); }
ZVS_FUNCTION_OF(ZevivuPotionQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::PotionTicketQuest::SubLevelWin}, {&v<"LevelWin">, &m::ZevivuPotionQuest::LevelWin}});
}

// The ticket quests: shown from their own threshold on.
ZVS_FUNCTION_OF(EquipPotionQuest, ShowFunc) { return Value(pt::Tickets(pt::kEquipTickets)); }
ZVS_FUNCTION_OF(PetPotionQuest, ShowFunc) { return Value(pt::Tickets(pt::kPetTickets)); }
ZVS_FUNCTION_OF(TimeSpeedPotionQuest, ShowFunc) { return Value(pt::Tickets(pt::kTimeSpeedTickets)); }
ZVS_FUNCTION_OF(ChangeHeroPotionQuest, ShowFunc) { return Value(pt::Tickets(pt::kChangeHeroTickets)); }

// The callbacks each quest binds, in the catalogue's order.
const kit::QuestBindings* BindPotionTicketQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace p = m::PotionTicketQuest;
    static const kit::QuestBindings kQuests[] = {
        {"SheepPotion",
         {{&v<"ShowFunc">, &m::SheepPotionQuest::ShowFunc}, {&v<"CompleteFunc">, &m::SheepPotionQuest::CompleteFunc}, {&v<"AwardFunc">, &p::AwardFunc}}},
        {"ZevivuPotion",
         {{&v<"ActivateCheckFunc">, &m::ZevivuPotionQuest::ActivateCheckFunc},
          {&v<"ShowFunc">, &m::ZevivuPotionQuest::ShowFunc},
          {&v<"HubFunc">, &m::ZevivuPotionQuest::HubFunc},
          {&v<"CompleteFunc">, &m::ZevivuPotionQuest::CompleteFunc},
          {&v<"AwardFunc">, &p::AwardFunc}}},
        {"EquipPotion",
         {{&v<"GetNum">, &p::GetNum}, {&v<"ShowFunc">, &m::EquipPotionQuest::ShowFunc}, {&v<"HubFunc">, &p::FollowTickets},
          {&v<"CompleteFunc">, &p::TicketHook}, {&v<"AwardFunc">, &p::AwardFunc}}},
        {"PetPotion",
         {{&v<"GetNum">, &p::GetNum}, {&v<"ShowFunc">, &m::PetPotionQuest::ShowFunc}, {&v<"HubFunc">, &p::FollowTickets},
          {&v<"CompleteFunc">, &p::TicketHook}, {&v<"AwardFunc">, &p::AwardFunc}}},
        {"TimeSpeedPotion",
         {{&v<"GetNum">, &p::GetNum}, {&v<"ShowFunc">, &m::TimeSpeedPotionQuest::ShowFunc}, {&v<"HubFunc">, &p::FollowTickets},
          {&v<"CompleteFunc">, &p::TicketHook}, {&v<"AwardFunc">, &p::AwardFunc}}},
        {"ChangeHeroPotion",
         {{&v<"GetNum">, &p::GetNum}, {&v<"ShowFunc">, &m::ChangeHeroPotionQuest::ShowFunc}, {&v<"HubFunc">, &p::FollowTickets},
          {&v<"CompleteFunc">, &p::TicketHook}, {&v<"AwardFunc">, &p::AwardFunc}}},
    };
    return kit::BindFrom(f, kQuests, member, quest);
}

}  // namespace quest

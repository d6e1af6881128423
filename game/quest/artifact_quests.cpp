// The artifact unlock quests: each shows once its hero is unlocked, keeps its artifact entry
// locked (Available 0) while it is open, opens it (3) as its award and notices when it was
// locked again. Their progress: the hero's best armour, the hero killing itself, the largest
// hand after a draw, plays of a card in one run, dynamite deaths or summons in one fight, a small card pool, kills by the
// sweety pet, "Nothing" copies in hand at a fight's start; the lag potion sets the bomb's.
#include "game/quest/quest_kit.h"

namespace quest {

using namespace zvs;
using namespace objects;

namespace artifact_quests_cpp {
constexpr int32_t kLocked = 0;
// The small-pool score: 125 at an empty pool, 4 less for each card.
constexpr double kPoolBase = 1.25, kPoolCards = 25, kPoolScale = 100;
}  // namespace artifact_quests_cpp

// The show test on the quest's hero, and the lock, award and its condition on its artifact.
#define ARTIFACT_QUEST(Quest, Hero, Artifact)                                                                     \
    ZVS_FUNCTION_OF(Quest, ShowFunc) { return Value(Value(Meta[v<"Heroes">][v<#Hero>][v<"Available">]) == kit::kOpen); } \
    ZVS_FUNCTION_OF(Quest, SetLock) {                                                                             \
        Meta[v<"Artifacts">][v<#Artifact>][v<"Available">] = Call(fn<"int64">, artifact_quests_cpp::kLocked);    \
    }                                                                                                             \
    ZVS_FUNCTION_OF(Quest, AwardFunc) { Meta[v<"Artifacts">][v<#Artifact>][v<"Available">] = Call(fn<"int64">, kit::kOpen); } \
    ZVS_FUNCTION_OF(Quest, ConditionAward) {                                                                      \
        return Value(Value(Meta[v<"Artifacts">][v<#Artifact>][v<"Available">]) == kit::kOpen);                   \
    }

ZVS_FUNCTION_OF(ArtifactQuest, GetNum) { return Value(self[v<"NumGoal">]); }
ZVS_FUNCTION_OF(ArtifactQuest, SubEventUpdate) { self.Call(v<"SubEventUpdate">); }
ZVS_FUNCTION_OF(ArtifactQuest, SubDeadInBattle) { self.Call(v<"SubDeadInBattle">); }

// KnightArtifact: the hero's highest armour on a fight update.
ARTIFACT_QUEST(KnightArtifactQuest, KnightGuy, KnightSaveArmor)
ZVS_FUNCTION_OF(KnightArtifactQuest, EventUpdate) {
    self[v<"Creator">].Call(v<"Set">, Fight[v<"Hero">][v<"Stat">][v<"Armor">].Call(v<"Get">));
}
ZVS_FUNCTION_OF(KnightArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::ArtifactQuest::SubEventUpdate}, {&v<"EventUpdate">, &m::KnightArtifactQuest::EventUpdate}});
}

// HungryArtifact: the hero dead by its own blow.
ARTIFACT_QUEST(HungryArtifactQuest, HungryGuy, HealDealDamage)
ZVS_FUNCTION_OF(HungryArtifactQuest, DeadInBattle) {
    const Value fighter = Arg(0);
    if (fighter == Value(Fight[v<"Hero">]) && Value(fighter[v<"killedBy">]) == fighter) self[v<"Creator">].Call(v<"Set">, 1);
}
ZVS_FUNCTION_OF(HungryArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::ArtifactQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::HungryArtifactQuest::DeadInBattle}});
}

// BowArtifact: the hand's size, copies counted, after each draw of the run's first hero.
ARTIFACT_QUEST(BowArtifactQuest, BowGuy, BowIncreaseDodge)
ZVS_FUNCTION_OF(BowArtifactQuest, Activate) { self.Call(v<"SubDrawCard">, Fight[v<"Hero">]); }
ZVS_FUNCTION_OF(BowArtifactQuest, DrawCard) { self[v<"Creator">].Call(v<"Set">, oHand.Call(v<"GetLen">)); }
ZVS_FUNCTION_OF(BowArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self), {{&v<"Activate">, &m::BowArtifactQuest::Activate}, {&v<"DrawCard">, &m::BowArtifactQuest::DrawCard}});
}

// MegachadArtifact: plays of the second steroids card within one run, the best run kept.
ARTIFACT_QUEST(MegachadArtifactQuest, VidezariViv, CardsUniversal)
ZVS_FUNCTION_OF(MegachadArtifactQuest, Activate) {
    self.Call(v<"SubCardPlay">);
    self[v<"Steroids">] = 0;
}
ZVS_FUNCTION_OF(MegachadArtifactQuest, CardPlay) {
    if (!Value(Arg(0)).IsInstanceof(script<"CardSteroidsTwo">)) return;
    self[v<"Steroids">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Steroids">]);
}
ZVS_FUNCTION_OF(MegachadArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::MegachadArtifactQuest::Activate}, {&v<"CardPlay">, &m::MegachadArtifactQuest::CardPlay}});
}

// GunArtifact: dynamite deaths within one fight, the best fight kept.
ARTIFACT_QUEST(GunArtifactQuest, GunGuy, DynamiteForKill)
ZVS_FUNCTION_OF(GunArtifactQuest, Activate) {
    self.Call(v<"SubDeadInBattle">);
    self.Call(v<"SubFightEnd">);
    self[v<"Dynamite">] = 0;
}
ZVS_FUNCTION_OF(GunArtifactQuest, DeadInBattle) {
    if (!Value(Arg(0)).IsInstanceof(script<"MobDynamite">)) return;
    self[v<"Dynamite">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Dynamite">]);
}
// A new fight counts afresh; the buff itself stays for the run.
ZVS_FUNCTION_OF(GunArtifactQuest, FightEnd) { self[v<"Dynamite">] = 0; }
ZVS_FUNCTION_OF(GunArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::GunArtifactQuest::Activate},
               {&v<"DeadInBattle">, &m::GunArtifactQuest::DeadInBattle},
               {&v<"FightEnd">, &m::GunArtifactQuest::FightEnd}});
}

// ExhaustArtifact: the smaller the run's card pool, the higher the score.
ARTIFACT_QUEST(ExhaustArtifactQuest, ExhaustGuy, UnexhaustGiveCardForSec)
ZVS_FUNCTION_OF(ExhaustArtifactQuest, EventUpdate) {
    using namespace artifact_quests_cpp;
    const Value cards = Value(Global()[v<"StaffControl">][v<"Cards">]).Call(v<"Length">);
    const Value score = (Value(kPoolBase) - cards / Value(kPoolCards)) * kPoolScale;
    self[v<"Creator">].Call(v<"Set">, Call(fn<"round">, score));
}
ZVS_FUNCTION_OF(ExhaustArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::ArtifactQuest::SubEventUpdate}, {&v<"EventUpdate">, &m::ExhaustArtifactQuest::EventUpdate}});
}

// PetArtifact: fighters killed by the sweety pet, summed over runs.
ARTIFACT_QUEST(PetArtifactQuest, PetGuy, PetguyPetEthereal)
ZVS_FUNCTION_OF(PetArtifactQuest, DeadInBattle) {
    if (Value(Arg(0)[v<"killedBy">]).IsInstanceof(script<"PetSweety">)) self[v<"Creator">].Call(v<"Add">, 1);
}
ZVS_FUNCTION_OF(PetArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::ArtifactQuest::SubDeadInBattle}, {&v<"DeadInBattle">, &m::PetArtifactQuest::DeadInBattle}});
}

// SummonerArtifact: the hero's summons within one fight, the best fight kept.
ARTIFACT_QUEST(SummonerArtifactQuest, SummonerGuy, TauntHero)
ZVS_FUNCTION_OF(SummonerArtifactQuest, Activate) {
    self.Call(v<"SubSpellSummon">, Fight[v<"Hero">]);
    self.Call(v<"SubFightEnd">);
    self[v<"Summon">] = 0;
}
ZVS_FUNCTION_OF(SummonerArtifactQuest, SpellSummon) {
    self[v<"Summon">] += 1;
    self[v<"Creator">].Call(v<"Set">, self[v<"Summon">]);
}
ZVS_FUNCTION_OF(SummonerArtifactQuest, FightEnd) { self[v<"Summon">] = 0; }
ZVS_FUNCTION_OF(SummonerArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::SummonerArtifactQuest::Activate},
               {&v<"SpellSummon">, &m::SummonerArtifactQuest::SpellSummon},
               {&v<"FightEnd">, &m::SummonerArtifactQuest::FightEnd}});
}

// MageArtifact: "Nothing" copies in hand when a fight starts.
ARTIFACT_QUEST(MageArtifactQuest, MageGuy, IncreaseTargetCastPassiveAdd)
ZVS_FUNCTION_OF(MageArtifactQuest, SubEventFightStart) { self.Call(v<"SubEventFightStart">); }
ZVS_FUNCTION_OF(MageArtifactQuest, EventFightStart) {
    self[v<"Len">] = 0;
    for (Value card : Value(Value(oHand.Call(v<"GetCards">)).Call(v<"GetArray">)).Elements())
        if (card.IsInstanceof(script<"CardNothing">)) self[v<"Len">] += card[v<"Number">];
    self[v<"Creator">].Call(v<"Set">, self[v<"Len">]);
}
ZVS_FUNCTION_OF(MageArtifactQuest, CompleteFunc) {
    kit::Hook(*this, Value(self),
              {{&v<"Activate">, &m::MageArtifactQuest::SubEventFightStart},
               {&v<"EventFightStart">, &m::MageArtifactQuest::EventFightStart}});
}

// BombArtifact: set by the lag potion; only its lock and award are its own.
ARTIFACT_QUEST(BombArtifactQuest, BombGuy, AttackDealPercentDamage)

#undef ARTIFACT_QUEST

// The callbacks each artifact quest binds, in the catalogue's order.
void BindArtifactQuest(ScriptFrame& f, const char* member, const Value& quest) {
    namespace a = m::ArtifactQuest;
#define ARTIFACT_BINDINGS(Quest, ...)                                                                              \
    {&v<"ShowFunc">, &m::Quest::ShowFunc}, __VA_ARGS__ {&v<"CompleteFunc">, &m::Quest::CompleteFunc},                \
        {&v<"SetLock">, &m::Quest::SetLock}, {&v<"AwardFunc">, &m::Quest::AwardFunc},                                \
        {&v<"ConditionAward">, &m::Quest::ConditionAward}
    static const kit::QuestBindings kQuests[] = {
        {"KnightArtifact", {ARTIFACT_BINDINGS(KnightArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"HungryArtifact", {ARTIFACT_BINDINGS(HungryArtifactQuest)}},
        {"BowArtifact", {ARTIFACT_BINDINGS(BowArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"MegachadArtifact", {ARTIFACT_BINDINGS(MegachadArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"GunArtifact", {ARTIFACT_BINDINGS(GunArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"ExhaustArtifact", {ARTIFACT_BINDINGS(ExhaustArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"PetArtifact", {ARTIFACT_BINDINGS(PetArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"SummonerArtifact", {ARTIFACT_BINDINGS(SummonerArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"MageArtifact", {ARTIFACT_BINDINGS(MageArtifactQuest, {&v<"GetNum">, &a::GetNum},)}},
        {"BombArtifact",
         {{&v<"SetLock">, &m::BombArtifactQuest::SetLock},
          {&v<"AwardFunc">, &m::BombArtifactQuest::AwardFunc},
          {&v<"ConditionAward">, &m::BombArtifactQuest::ConditionAward}}},
    };
#undef ARTIFACT_BINDINGS
    kit::BindFrom(f, kQuests, member, quest);
}

}  // namespace quest

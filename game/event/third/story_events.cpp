// The tower's story events, a few pages of talk each ending on a gift or a price: OldWorld (a hit,
// then an artifact or a card), RunExhausted (death stacks and draws, or a summoner's artifact),
// LivingTryDestroy (death stacks and draws, or dynamite), IsItReal (death stacks, then draws, an
// artifact or a drifting buff), NoDoors (curses and an artifact, draws, or hurting footsteps),
// HeyTutorial (a curse and an hp card, or draws), Memories (death, or the floor rewound) and
// EternalResistance (curses and an artifact, or draws).
#include <cmath>

#include "game/event/third/third_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace story_events_cpp {
constexpr int32_t kOldWorldId = 65;
constexpr int32_t kRunExhaustedId = 66;
constexpr int32_t kLivingTryDestroyId = 67;
constexpr int32_t kIsItRealId = 69;
constexpr int32_t kNoDoorsId = 70;
constexpr int32_t kHeyTutorialId = 71;
constexpr int32_t kMemoriesId = 72;
constexpr int32_t kEternalResistanceId = 74;
constexpr double kDriftSeconds = 5;
constexpr int32_t kDriftIcon = 0;
constexpr int32_t kHealIcon = 11;
constexpr int32_t kHealFights = 5;
// The frames of the run animation where a foot lands.
constexpr int32_t kStepFrames[] = {4, 9};
// The third floor's events after the rewind: VoiceInHead, RobotPhilosopher, ReligiousScientist,
// ChemicalStation.
constexpr int32_t kRewoundEvents[] = {61, 76, 77, 78};
constexpr int32_t kRewoundFloor = 2;
}  // namespace story_events_cpp

// Five death stacks and three draws (RunExhausted and LivingTryDestroy alike).
ZVS_FUNCTION_OF(EventStock, StoryDeathAndDraws) {
    third::OnHero(v<"Death">, 5);
    kit::Draw(3);
}
ZVS_FUNCTION_OF(EventStock, StoryThreeDraws) { kit::Draw(3); }

// --- OldWorld ---

ZVS_FUNCTION_OF(EventStock, OldWorldHit) { kit::Hero().Call(v<"GetDamage">, 1); }
ZVS_FUNCTION_OF(EventStock, OldWorldDrawMore) { kit::EquipArtifact(*this, "NeutralDrawMore"); }
ZVS_FUNCTION_OF(EventStock, OldWorldCard) { kit::GiveCard(*this, "AttackSelfKillEnemies"); }

ZVS_FUNCTION_OF(EventStock, BuildOldWorld) {
    using namespace third;
    const Value pages = third::Pages(*this, "OldWorld", 6, story_events_cpp::kOldWorldId);
    Links(*this, pages, 0, {{"OldWorld0_A1", 1}, {"OldWorld0_A2", 1}});
    Links(*this, pages, 1, {{"OldWorld1_A1", 2}, {"OldWorld1_A2", 2}});
    Links(*this, pages, 2, {{"OldWorld2_A1", 3}, {"OldWorld2_A2", kEnd}}, Method(m::EventStock::OldWorldHit));
    Click(pages, 2, 1, Method(m::EventStock::OldWorldDrawMore));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::OldWorldCard));
    self[v<"OldWorld">] = pages;
}

// --- RunExhausted ---

// The summoner's artifact alone: it summons its companion before each fight itself (the summon
// spell takes a fighter, not a list of summon cards).
ZVS_FUNCTION_OF(EventStock, RunExhaustedCompanion) { kit::EquipArtifact(*this, "FightStartCompanion"); }

// A five-fight count with nothing else to it; no answer leads to its page.
ZVS_FUNCTION_OF(EventHealCount, Activate) {
    self[v<"Turn">] = story_events_cpp::kHealFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EventHealCount, FightEnd) {
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) <= Value(0)) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(EventHealCount, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), story_events_cpp::kHealIcon, self[v<"Turn">]);
}
ZVS_FUNCTION_OF(EventStock, RunExhaustedHeal) {
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "Heal";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::EventHealCount::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::EventHealCount::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::EventHealCount::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, BuildRunExhausted) {
    using namespace third;
    const Value pages = third::Pages(*this, "RunExhausted", 6, story_events_cpp::kRunExhaustedId);
    Links(*this, pages, 0, {{"RunExhausted0_A1", 1}, {"RunExhausted0_A2", 2}});
    Links(*this, pages, 1, {{"KeepRunning", kEnd}}, Method(m::EventStock::StoryDeathAndDraws));
    ShowsDeath(*this, pages[1]);
    Links(*this, pages, 2, {{"RunExhausted2_A1", 3}, {"RunExhausted2_A2", 3}});
    Links(*this, pages, 3, {{"RunExhausted3_A1", 1}, {"RunExhausted3_A2", 4}});
    Links(*this, pages, 4, {{"RunExhausted4_A1", kEnd}}, Method(m::EventStock::RunExhaustedCompanion));
    Links(*this, pages, 5, {{"KeepRunning", kEnd}}, Method(m::EventStock::RunExhaustedHeal));
    self[v<"RunExhausted">] = pages;
}

// --- LivingTryDestroy ---

ZVS_FUNCTION_OF(EventStock, LivingDynamite) { third::GiveCards(*this, "SummonDynamite", 3); }

ZVS_FUNCTION_OF(EventStock, BuildLivingTryDestroy) {
    using namespace third;
    const Value pages = third::Pages(*this, "LivingTryDestroy", 6, story_events_cpp::kLivingTryDestroyId);
    Links(*this, pages, 0, {{"LivingTryDestroy0_A1", 1}, {"LivingTryDestroy0_A2", 1}});
    Links(*this, pages, 1, {{"LivingTryDestroy1_A1", 2}, {"LivingTryDestroy1_A2", 2}});
    Links(*this, pages, 2, {{"LivingTryDestroy2_A1", 3}, {"LivingTryDestroy2_A2", 4}});
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::StoryDeathAndDraws));
    ShowsDeath(*this, pages[3]);
    Links(*this, pages, 4, {{"KeepRunning", kEnd}}, Method(m::EventStock::LivingDynamite));
    self[v<"LivingTryDestroy">] = pages;
}

// --- IsItReal ---

ZVS_FUNCTION_OF(EventStock, IsItRealStacks) { third::OnHero(v<"Death">, 2); }
ZVS_FUNCTION_OF(EventStock, IsItRealArtifact) { kit::EquipArtifact(*this, "EventTripleOrNonePlayCard"); }

// For five seconds of fight time the hero's attack, hp and attack time wander by small random
// steps (the hp's never below nothing), a fight's end leaving it be.
ZVS_FUNCTION_OF(EventDrift, Activate) {
    self.Call(v<"SubTime">, story_events_cpp::kDriftSeconds);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"change_attack">] = 0;
    self[v<"change_hp">] = 0;
    self[v<"change_attime">] = 0;
    self[v<"change_maxhp">] = 0;
}
ZVS_FUNCTION_OF(EventDrift, Update) {
    self[v<"change_attack">] += Call(fn<"random_range">, -1, 1);
    self[v<"change_hp">] = Call(fn<"max">, 0, Value(self[v<"change_hp">]) + Call(fn<"random_range">, -1, 1));
    self[v<"change_attime">] += Call(fn<"random_range">, -0.1, 0.1);
    const Value stat = self[v<"Owner">][v<"Stat">];
    stat[v<"Hp">][v<"Extra">] += self[v<"change_hp">];
    stat[v<"MaxHp">][v<"Extra">] += self[v<"change_maxhp">];
    stat[v<"Attack">][v<"Extra">] += self[v<"change_attack">];
    stat[v<"AttackTime">][v<"Extra">] += self[v<"change_attime">];
}
ZVS_FUNCTION_OF(EventDrift, FightEnd) {}
ZVS_FUNCTION_OF(EventDrift, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), story_events_cpp::kDriftIcon, self[v<"Time">]);
}
ZVS_FUNCTION_OF(EventStock, IsItRealDrift) {
    const Value buff = New(script<"Buff">);
    buff[v<"Type">] = kit::Int64(spell::kit::kDebuff);
    buff[v<"Activate">] = Method(m::EventDrift::Activate, buff.Object());
    buff[v<"Update">] = Method(m::EventDrift::Update, buff.Object());
    buff[v<"FightEnd">] = Method(m::EventDrift::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::EventDrift::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, BuildIsItReal) {
    using namespace third;
    const Value pages = third::Pages(*this, "IsItReal", 6, story_events_cpp::kIsItRealId);
    Links(*this, pages, 0, {{"IsItReal0_A1", 1}, {"IsItReal0_A2", 1}, {"IsItReal0_A3", 1}});
    Links(*this, pages, 1, {{"IsItReal1_A1", 2}, {"IsItReal1_A2", 3}, {"KeepRunning", kEnd}}, Method(m::EventStock::IsItRealStacks));
    Click(pages, 1, 2, Method(m::EventStock::StoryThreeDraws));
    ShowsDeath(*this, pages[1]);
    Links(*this, pages, 2, {{"KeepRunning", kEnd}}, Method(m::EventStock::IsItRealArtifact));
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::IsItRealDrift));
    self[v<"IsItReal">] = pages;
}

// --- NoDoors ---

ZVS_FUNCTION_OF(EventStock, NoDoorsCurses) {
    third::Curses(3);
    kit::EquipArtifact(*this, "EventGetDamageAttackUp");
}

// Each footstep of the running hero hurts by 1, once however long its frame lasts, until the
// level is won.
ZVS_FUNCTION_OF(EventFootsteps, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubLevelWin">);
    self[v<"damaged">] = false;
}
ZVS_FUNCTION_OF(EventFootsteps, Update) {
    const Value owner = self[v<"Owner">];
    const Value draw = owner[v<"Draw">];
    if (!(Value(draw[v<"State">]) == Value("Run"))) return;
    const double frames = Call(fn<"sprite_get_number">, draw[v<"SpriteRun">]).AsReal();
    const double at = std::fmod(Value(draw[v<"run_index">]).AsReal(), frames);
    const int32_t frame = Call(fn<"round">, at).AsInt32();
    bool step = false;
    for (int32_t landing : story_events_cpp::kStepFrames) step = step || frame == landing;
    if (!step) {
        self[v<"damaged">] = false;
        return;
    }
    if (Value(self[v<"damaged">]).AsBool()) return;
    owner.Call(v<"GetDamage">, 1);
    self[v<"damaged">] = true;
}
ZVS_FUNCTION_OF(EventFootsteps, LevelWin) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(EventStock, NoDoorsFootsteps) {
    const Value buff = New(script<"Buff">);
    buff[v<"Type">] = kit::Int64(spell::kit::kDebuff);
    buff[v<"Activate">] = Method(m::EventFootsteps::Activate, buff.Object());
    buff[v<"Update">] = Method(m::EventFootsteps::Update, buff.Object());
    buff[v<"LevelWin">] = Method(m::EventFootsteps::LevelWin, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, BuildNoDoors) {
    using namespace third;
    const Value pages = third::Pages(*this, "NoDoors", 6, story_events_cpp::kNoDoorsId);
    Links(*this, pages, 0, {{"...", 1}});
    Links(*this, pages, 1, {{"NoDoors1_A1", 2}, {"...", 3}});
    Links(*this, pages, 2, {{"...", kEnd}}, Method(m::EventStock::NoDoorsCurses));
    Links(*this, pages, 3, {{"NoDoors3_A1", 4}, {"NoDoors3_A2", 4}, {"...", kEnd}});
    Click(pages, 3, 2, Method(m::EventStock::StoryThreeDraws));
    Links(*this, pages, 4, {{"...", kEnd}}, Method(m::EventStock::NoDoorsFootsteps));
    self[v<"NoDoors">] = pages;
}

// --- HeyTutorial ---

ZVS_FUNCTION_OF(EventStock, HeyTutorialCards) {
    kit::GiveCard(*this, "CursedOneHp");
    kit::GiveCard(*this, "HpUpDiscardAll");
}

ZVS_FUNCTION_OF(EventStock, BuildHeyTutorial) {
    using namespace third;
    const Value pages = third::Pages(*this, "HeyTutorial", 6, story_events_cpp::kHeyTutorialId);
    Links(*this, pages, 0, {{"HeyTutorial0_A1", 1}});
    Links(*this, pages, 1, {{"HeyTutorial1_A1", 2}, {"HeyTutorial1_A2", 2}});
    Links(*this, pages, 2, {{"HeyTutorial2_A1", 3}, {"HeyTutorial2_A2", 3}});
    Links(*this, pages, 3, {{"HeyTutorial3_A1", kEnd}, {"...", kEnd}});
    Click(pages, 3, 0, Method(m::EventStock::HeyTutorialCards));
    Click(pages, 3, 1, Method(m::EventStock::StoryThreeDraws));
    self[v<"HeyTutorial">] = pages;
}

// --- Memories ---

ZVS_FUNCTION_OF(EventStock, MemoriesDie) { kit::Hero().Call(v<"Died">); }
// The level built anew and the run sent to its next floor, one floor back from where it was
// (never before the first), the third floor's events those of the voices and the robots.
ZVS_FUNCTION_OF(EventStock, MemoriesRewind) {
    using namespace story_events_cpp;
    const int32_t was = Value(Global()[v<"ThisLevel">][v<"Floor">]).AsInt32();
    LevelControl.Call(v<"Init">);
    const Value state = oControl[v<"State">];
    state.Call(v<"Change">, state[v<"NextFloor">]);
    const Value level = Global()[v<"ThisLevel">];
    level[v<"Floor">] = was - 1 < 0 ? 0 : was - 1;
    level[v<"DrawFloor">] = level[v<"Floor">];
    level[v<"Events">] = Value(level[v<"ArrayEvents">])[Value(level[v<"Floor">]).AsInt32()];
    Value ids = Call(fn<"array_create">, 0);
    for (int32_t id : kRewoundEvents) ids.Push(id);
    Value floors = level[v<"events_array">];
    floors[kRewoundFloor] = ids;
    level[v<"events_array">] = floors;
}

ZVS_FUNCTION_OF(EventStock, BuildMemories) {
    using namespace third;
    const Value pages = third::Pages(*this, "Memories", 6, story_events_cpp::kMemoriesId);
    Links(*this, pages, 0, {{"...", 1}, {"Memories0_A1", 1}});
    Links(*this, pages, 1, {{"Memories1_A1", 2}, {"...", 3}, {"Memories1_A2", 3}});
    Links(*this, pages, 2, {{"Memories2_A1", kEnd}, {"Memories2_A2", 1}});
    Click(pages, 2, 0, Method(m::EventStock::MemoriesDie));
    Links(*this, pages, 3, {{"...", kEnd}});
    Click(pages, 3, 0, Method(m::EventStock::MemoriesRewind));
    self[v<"Memories">] = pages;
}

// --- EternalResistance ---

ZVS_FUNCTION_OF(EventStock, EternalCurses) {
    third::GiveCards(*this, "CursedVulnerability", 3);
    kit::EquipArtifact(*this, "EventSpdDownAttackUp");
}

// Its last page shows the text of "..." rather than its own key.
ZVS_FUNCTION_OF(EventStock, BuildEternalResistance) {
    using namespace third;
    const Value pages = third::Pages(*this, "EternalResistance", 6, story_events_cpp::kEternalResistanceId);
    Links(*this, pages, 0, {{"EternalResistance0_A1", 1}, {"EternalResistance0_A2", 1}});
    Links(*this, pages, 1, {{"EternalResistance1_A1", 2}, {"EternalResistance1_A2", 3}});
    Links(*this, pages, 2, {{"...", kEnd}}, Method(m::EventStock::EternalCurses));
    Links(*this, pages, 3, {{"...", kEnd}}, Method(m::EventStock::StoryThreeDraws));
    pages[3][v<"Text">] = "...";
    self[v<"EternalResistance">] = pages;
}

}  // namespace event

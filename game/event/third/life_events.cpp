// The events of lives and voices: VoiceInHead (two revivals and a death, a curse of random card
// plays, two artifacts picked by themselves, or a hit that grows at each try), AfterDeath (two
// revivals, for death stacks or not), CriminalBunch and VoiceInHeadAgain (the bullet-time attack
// buff, or a card), with the buffs more than one event gives: the revival, the bullet-time attack
// and the death key word at the bottom of a page.
#include "game/event/third/third_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace life_events_cpp {
constexpr int32_t kVoiceInHeadId = 61;
constexpr int32_t kAfterDeathId = 68;
constexpr int32_t kCriminalBunchId = 73;
constexpr int32_t kVoiceInHeadAgainId = 75;
constexpr int32_t kCurseIcon = 19;
constexpr int32_t kChillIcon = 3;
constexpr double kChill = 3;
constexpr double kChillSlowed = -1;
constexpr int32_t kRandomPlayFights = 4;
constexpr double kRandomPlayOdds = 0.01;
constexpr double kPageSixOdds = 0.1;
}  // namespace life_events_cpp

// --- the shared buffs ---

// The revival's handlers are the first events' own (grave_events.cpp): the fight controller finds
// it by its name on a dead hero, ends it and brings him back at his maximum hit points then.
ZVS_DECLARE_METHOD(EventRebirth, Activate);
ZVS_DECLARE_METHOD(EventRebirth, GetHp);
ZVS_DECLARE_METHOD(EventRebirth, GetDrawVar);

// ThirdRebirth(): one revival given to the hero; the buff.
ZVS_FUNCTION_OF(EventStock, ThirdRebirth) {
    const Value buff = New(script<"Buff">);
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::EventRebirth::Activate, buff.Object());
    buff[v<"GetHp">] = Method(m::EventRebirth::GetHp, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::EventRebirth::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
    return buff;
}

// Three more attack, or one less while time is slowed; set anew at each update, as the stat's
// extra clears at its own.
ZVS_FUNCTION_OF(EventChill, Activate) {
    self[v<"AttackChange">] = life_events_cpp::kChill;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EventChill, Update) {
    self[v<"AttackChange">] = Value(oTime[v<"Slowdown">]).AsBool() ? life_events_cpp::kChillSlowed : life_events_cpp::kChill;
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"AttackChange">];
}
ZVS_FUNCTION_OF(EventChill, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), life_events_cpp::kChillIcon, self[v<"AttackChange">]);
}
ZVS_FUNCTION_OF(EventStock, ThirdChill) {
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "Chill";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::EventChill::Activate, buff.Object());
    buff[v<"Update">] = Method(m::EventChill::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::EventChill::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, ThirdDeathText) { return Call(script<"GetTextKeyWord">, "Death"); }

// --- VoiceInHead ---

ZVS_FUNCTION_OF(EventStock, VoiceDie) {
    for (int32_t i = 0; i < 2; ++i) self[v<"RebirthBuff">] = Call(m::EventStock::ThirdRebirth);
    kit::Hero().Call(v<"Died">);
}

// Now and then, in a fight, a card of the hand plays itself; for four fights.
ZVS_FUNCTION_OF(EventRandomCardPlay, Activate) {
    self[v<"Turn">] = life_events_cpp::kRandomPlayFights;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EventRandomCardPlay, Update) {
    if (!Call(script<"check_chance">, life_events_cpp::kRandomPlayOdds).AsBool()) return;
    const Value state = oControl[v<"State">];
    if (!(state[v<"Current">] == state[v<"Fighting">])) return;
    const Value cards = oHand[v<"Cards">];
    if (!(cards.Call(v<"Length">) > Value(0))) return;
    Value(oHand[v<"Selector">]).Call(v<"PlayCard">, cards.Call(v<"FindRandom">));
}
ZVS_FUNCTION_OF(EventRandomCardPlay, FightEnd) {
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) <= Value(0)) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(EventRandomCardPlay, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), life_events_cpp::kCurseIcon, self[v<"Turn">]);
}
ZVS_FUNCTION_OF(EventStock, VoiceRandomPlays) {
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "RandomCardPlay";
    buff[v<"Type">] = kit::Int64(spell::kit::kDebuff);
    buff[v<"Activate">] = Method(m::EventRandomCardPlay::Activate, buff.Object());
    buff[v<"Update">] = Method(m::EventRandomCardPlay::Update, buff.Object());
    buff[v<"FightEnd">] = Method(m::EventRandomCardPlay::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::EventRandomCardPlay::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
    kit::Draw(10);
}

// The next artifact reward takes two of its offers by itself (the same one may come twice).
ZVS_FUNCTION_OF(EventChosenArtefact, Activate) {
    self.Call(v<"SubTakeArtifact">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EventChosenArtefact, TakeArtifact) {
    if (Value(oArtifactGiver[v<"Active">]).AsBool()) {
        const Value selected = oArtifactGiver[v<"Selected">];
        for (int32_t i = 0; i < 2; ++i) selected.Call(v<"Add">, Value(oArtifactGiver[v<"Artifacts">]).Call(v<"FindRandom">));
        oArtifactGiver.Call(v<"Loot">);
    }
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(EventChosenArtefact, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), life_events_cpp::kCurseIcon, spell::kit::kNoFigure);
}
ZVS_FUNCTION_OF(EventStock, VoiceChosenArtefact) {
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "ChosenArtefact";
    buff[v<"Type">] = kit::Int64(spell::kit::kDebuff);
    buff[v<"Activate">] = Method(m::EventChosenArtefact::Activate, buff.Object());
    buff[v<"TakeArtifact">] = Method(m::EventChosenArtefact::TakeArtifact, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::EventChosenArtefact::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
    kit::Draw(2);
}

// The hit grows at every try and is never reset; a try in ten moves on to the page that draws
// as many cards as the next hit would deal.
ZVS_FUNCTION_OF(EventStock, VoiceGrowingHit) {
    const Value pages = self[v<"VoiceInHead">];
    const Value page = pages[5];
    kit::Hero().Call(v<"GetDamage">, page[v<"Damage">]);
    page[v<"Damage">] += 1;
    if (Call(script<"check_chance">, life_events_cpp::kPageSixOdds).AsBool()) oNeutral.Call(v<"Activate">, Value(pages[6]));
}
ZVS_FUNCTION_OF(EventStock, VoiceRewardDraw) {
    kit::Draw(Call(fn<"floor">, Value(self[v<"VoiceInHead">])[5][v<"Damage">]).AsInt32());
}

ZVS_FUNCTION_OF(EventStock, BuildVoiceInHead) {
    using namespace third;
    const Value pages = third::Pages(*this, "VoiceInHead", 9, life_events_cpp::kVoiceInHeadId);
    Links(*this, pages, 0, {{"VoiceInHead0_A1", 1}, {"VoiceInHead0_A2", 2}});
    Links(*this, pages, 1, {{"KeepRunning", kEnd}}, Method(m::EventStock::VoiceDie));
    Links(*this, pages, 2, {{"VoiceInHead2_A1", 3}, {"VoiceInHead2_A2", 4}, {"VoiceInHead2_A3", 5}});
    Links(*this, pages, 3, {{"KeepRunning", kEnd}}, Method(m::EventStock::VoiceRandomPlays));
    Links(*this, pages, 4, {{"KeepRunning", kEnd}}, Method(m::EventStock::VoiceChosenArtefact));
    Links(*this, pages, 5, {{"VoiceInHead2_A1", 3}, {"VoiceInHead2_A2", 4}, {"VoiceInHead2_A3", 5}},
          Method(m::EventStock::VoiceGrowingHit));
    pages[5][v<"Damage">] = 1;
    Links(*this, pages, 6, {{"KeepRunning", kEnd}}, Method(m::EventStock::VoiceRewardDraw));
    self[v<"VoiceInHead">] = pages;
}

// --- AfterDeath ---

ZVS_FUNCTION_OF(EventStock, AfterDeathStacks) { third::OnHero(v<"Death">, 3); }
ZVS_FUNCTION_OF(EventStock, AfterDeathLives) {
    for (int32_t i = 0; i < 2; ++i) self[v<"RebirthBuff">] = Call(m::EventStock::ThirdRebirth);
}

ZVS_FUNCTION_OF(EventStock, BuildAfterDeath) {
    using namespace third;
    const Value pages = third::Pages(*this, "AfterDeath", 6, life_events_cpp::kAfterDeathId);
    Links(*this, pages, 0, {{"AfterDeath0_A1", 1}, {"AfterDeath0_A2", 1}, {"AfterDeath0_A3", 1}});
    Click(pages, 0, 1, Method(m::EventStock::AfterDeathStacks));
    Click(pages, 0, 2, Method(m::EventStock::AfterDeathStacks));
    Links(*this, pages, 1, {{"AfterDeath1_A1", kEnd}}, Method(m::EventStock::AfterDeathLives));
    ShowsDeath(*this, pages[1]);
    self[v<"AfterDeath">] = pages;
}

// --- CriminalBunch ---

ZVS_FUNCTION_OF(EventStock, CriminalBunchChill) { Call(m::EventStock::ThirdChill); }
ZVS_FUNCTION_OF(EventStock, CriminalBunchCard) { kit::GiveCard(*this, "AttackSelfKillEnemies"); }

ZVS_FUNCTION_OF(EventStock, BuildCriminalBunch) {
    using namespace third;
    const Value pages = third::Pages(*this, "CriminalBunch", 6, life_events_cpp::kCriminalBunchId);
    Links(*this, pages, 0, {{"CriminalBunch0_A1", 1}, {"CriminalBunch0_A2", 1}});
    Links(*this, pages, 1, {{"CriminalBunch1_A1", 2}, {"...", 2}});
    Links(*this, pages, 2, {{"CriminalBunch2_A1", 3}, {"CriminalBunch2_A2", 4}});
    Links(*this, pages, 3, {{"CriminalBunch3_A1", kEnd}}, Method(m::EventStock::CriminalBunchChill));
    Links(*this, pages, 4, {{"...", kEnd}}, Method(m::EventStock::CriminalBunchCard));
    self[v<"CriminalBunch">] = pages;
}

// --- VoiceInHeadAgain ---

ZVS_FUNCTION_OF(EventStock, VoiceAgainChill) { Call(m::EventStock::ThirdChill); }
// A parasite, and an artifact that takes a twentieth of its target's health before each attack.
ZVS_FUNCTION_OF(EventStock, VoiceAgainParasite) {
    kit::GiveCard(*this, "Parasite");
    const Value artifact = Call(script<"CreateArtifact">, kit::EntryOf(*this, v<"Artifacts">, "AttackDealPercentDamage"));
    artifact[v<"Percent">] = 0.05;
    artifact.Call(v<"Equip">);
}

ZVS_FUNCTION_OF(EventStock, BuildVoiceInHeadAgain) {
    using namespace third;
    const Value pages = third::Pages(*this, "VoiceInHeadAgain", 6, life_events_cpp::kVoiceInHeadAgainId);
    Links(*this, pages, 0, {{"...", 1}});
    Links(*this, pages, 1, {{"...", 2}, {"VoiceInHeadAgain1_A1", 5}});
    Links(*this, pages, 2, {{"...", 3}, {"VoiceInHeadAgain1_A1", 5}});
    Links(*this, pages, 3, {{"...", 4}, {"VoiceInHeadAgain3_A1", 5}});
    Links(*this, pages, 4, {{"...", kEnd}}, Method(m::EventStock::VoiceAgainChill));
    Links(*this, pages, 5, {{"VoiceInHeadAgain5_A1", kEnd}}, Method(m::EventStock::VoiceAgainParasite));
    self[v<"VoiceInHeadAgain">] = pages;
}

}  // namespace event

// The events that change the level ahead: NFT (the hand handed over for a follow-up at the head of
// the next floor, NFTLoot paying each card back three times or NFTScam paying nothing), Bandits
// (two cards taken, two drawn, or a bandit fight next and BanditDefeated's artifact after it),
// Pursuit (a monkey fight next, bananas when it ends), SpeedRunner (the floor's stages up to its
// boss gone for an epic card), BumCage (a bum for the next fight, three for the next boss, or
// cards and a thief fight next) and DarkTown (a companion whose death is the hero's, and the run
// moved to another level).
#include "game/event/second/second_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace level_events_cpp {
constexpr int32_t kNftId = 25;
constexpr int32_t kBanditsId = 32;
constexpr int32_t kPursuitId = 36;
constexpr int32_t kSpeedRunnerId = 49;
constexpr int32_t kBumCageId = 52;
constexpr int32_t kBoss = 2;
constexpr int32_t kGunGuyClass = 4;
constexpr int32_t kEpic = 4;

Value Factory() { return Value(LevelControl[v<"EventFactory">]); }
Value FirstPage(const VarName& event) { return Value(Value(Factory()[event])[0]); }
}  // namespace level_events_cpp

// --- NFT, NFTLoot, NFTScam ---

// The follow-up, settled now, opens the next floor; the hand waits in NFTLoot's list. On the last
// floor there is no next one: the follow-up comes right after this stage instead.
ZVS_FUNCTION_OF(EventStock, NftHandOver) {
    using namespace level_events_cpp;
    const Value page = Call(fn<"choose">, FirstPage(v<"NFTLoot">), FirstPage(v<"NFTScam">));
    const Value level = Global()[v<"ThisLevel">];
    const int32_t next = Value(level[v<"Floor">]).AsInt32() + 1;
    Value layout = level[v<"StageTypes">];
    if (next < layout.Length()) {
        Value row = layout[next];
        Call(fn<"array_insert">, row, 0, kit::kNeutral);
        layout[next] = row;
        level[v<"StageTypes">] = layout;
        const Value entry = Struct({});
        entry[v<"Neutral">] = page;
        entry[v<"Type">] = kit::kNeutral;
        Value(Value(level[v<"ArrayEvents">])[next]).Call(v<"Insert">, 0, entry);
    } else {
        kit::InsertStage(*this, 1, kit::kNeutral, page);
    }
    const Value stored = Value(Value(self[v<"NFTLoot">])[0])[v<"Cards">];
    stored.Call(v<"AddArray">, kit::Hand().Call(v<"GetArray">));
    kit::Hand().Call(v<"Clear">);
}
ZVS_FUNCTION_OF(EventStock, OneDraw) { kit::Draw(1); }
ZVS_FUNCTION_OF(EventStock, TwoDraws) { kit::Draw(2); }
ZVS_FUNCTION_OF(EventStock, ThreeDraws) { kit::Draw(3); }

// Three fresh cards of each stored card's entry; the stored cards stay where they are.
ZVS_FUNCTION_OF(EventStock, NftGiveBack) {
    const Value stored = Value(Value(self[v<"NFTLoot">])[0])[v<"Cards">];
    for (Value card : Value(stored.Call(v<"GetArray">)).Elements())
        for (int32_t i = 0; i < 3; ++i) kit::GiveCopy(*this, card);
}

ZVS_FUNCTION_OF(EventStock, BuildNFT) {
    const Value pages = kit::Pages(*this, "NFT", 3);
    Value(pages[0]).Call(v<"SetId">, level_events_cpp::kNftId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "NFT0_A1", pages[1]), kit::Answer(*this, "NFT0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::NftHandOver));
    kit::Init(*this, pages[2], {kit::Answer(*this, "NFT2_A1", pages[1]), kit::Answer(*this, "NFT2_A2", "End")},
              Method(m::EventStock::TwoDraws));
    self[v<"NFT">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildNFTLoot) {
    const Value pages = kit::Pages(*this, "NFTLoot", 1);
    kit::Init(*this, pages[0], {kit::KeepRunning(*this)});
    const Value page = pages[0];
    page[v<"Cards">] = New(script<"List">);
    page[v<"StartFunc">] = Method(m::EventStock::NftGiveBack);
    self[v<"NFTLoot">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildNFTScam) {
    const Value pages = kit::Pages(*this, "NFTScam", 1);
    kit::Init(*this, pages[0], {kit::KeepRunning(*this)});
    self[v<"NFTScam">] = pages;
}

// --- Bandits, BanditDefeated ---

// Three bandits next (each with an attack time of its own, drawn now), BanditDefeated after them.
ZVS_FUNCTION_OF(EventStock, BanditsAmbush) {
    Value bandits[3];
    for (Value& bandit : bandits)
        bandit = kit::Fighter(*this, v<"EnemyBandit">, Struct({{v<"hp">, 35}, {v<"at_time">, Call(fn<"random_range">, 1, 2).AsReal()}, {v<"attack">, 5}}));
    kit::FightNext(*this, kit::Enemies(*this, {bandits[0], bandits[1], bandits[2]}));
    kit::InsertStage(*this, 2, kit::kNeutral, level_events_cpp::FirstPage(v<"BanditDefeated">));
}
// Two copies taken, one at a time, from the hand's last card.
ZVS_FUNCTION_OF(EventStock, BanditsRobbery) {
    for (int32_t i = 0; i < 2; ++i)
        if (kit::Hand().Call(v<"Length">) > 0) oHand.Call(v<"RemoveCard">, kit::Hand().Call(v<"Last">));
}
ZVS_FUNCTION_OF(EventStock, BanditsReward) { kit::EquipArtifact(*this, "EventBandits"); }

ZVS_FUNCTION_OF(EventStock, BuildBandits) {
    const Value pages = kit::Pages(*this, "Bandits", 3);
    Value(pages[0]).Call(v<"SetId">, level_events_cpp::kBanditsId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "Bandits0_A1", pages[1]), kit::Answer(*this, "Bandits0_A2", pages[2]),
               kit::Answer(*this, "Bandits0_A3", "End", Method(m::EventStock::BanditsAmbush))});
    kit::Outcome(*this, pages[1], Method(m::EventStock::BanditsRobbery));
    kit::Outcome(*this, pages[2], Method(m::EventStock::TwoDraws));
    self[v<"Bandits">] = pages;
}
ZVS_FUNCTION_OF(EventStock, BuildBanditDefeated) {
    const Value pages = kit::Pages(*this, "BanditDefeated", 1);
    kit::Outcome(*this, pages[0], Method(m::EventStock::BanditsReward));
    self[v<"BanditDefeated">] = pages;
}

// --- Pursuit ---

// The bananas come when the next fight ends, once.
ZVS_FUNCTION_OF(PursuitReward, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(PursuitReward, FightEnd) {
    for (int32_t i = 0; i < 4; ++i) kit::GiveCard(*this, "NeutralBanana");
    self.Call(v<"End">);
}

ZVS_FUNCTION_OF(EventStock, PursuitChase) {
    kit::FightNext(*this, kit::Enemies(*this, {kit::Fighter(*this, v<"EnemyBigMonkey">, Struct({{v<"hp">, 40}, {v<"at_time">, 1.5}, {v<"attack">, 5}}))}));
    const Value buff = kit::NewBuff(*this, 0);
    kit::Handle(*this, buff, v<"Activate">, m::PursuitReward::Activate);
    kit::Handle(*this, buff, v<"FightEnd">, m::PursuitReward::FightEnd);
    kit::Given(buff);
}

ZVS_FUNCTION_OF(EventStock, BuildPursuit) {
    const Value pages = kit::Pages(*this, "Pursuit", 1);
    Value(pages[0]).Call(v<"SetId">, level_events_cpp::kPursuitId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "Pursuit0_A1", "End", Method(m::EventStock::PursuitChase))});
    self[v<"Pursuit">] = pages;
}

// --- SpeedRunner ---

// Every later stage but the bosses goes, from the row and the floor's list alike.
ZVS_FUNCTION_OF(EventStock, SpeedRunnerShortcut) {
    const Value level = kit::Level();
    const int32_t floor = Value(level[v<"Floor">]).AsInt32();
    Value layout = level[v<"StageTypes">];
    Value row = layout[floor];
    const Value records = level[v<"Events">];
    for (int32_t i = Value(level[v<"Stage">]).AsInt32() + 1; i < row.Length();) {
        if (Value(row[i]) == Value(level_events_cpp::kBoss)) {
            ++i;
            continue;
        }
        Call(fn<"array_delete">, row, i, 1);
        records.Call(v<"Remove">, records.Call(v<"Find">, i));
    }
    layout[floor] = row;
    level[v<"StageTypes">] = layout;
    Value chances = Global()[v<"ThisLevel">][v<"CardChances">];
    chances[level_events_cpp::kEpic] = Value(chances[level_events_cpp::kEpic]) + Value(4);
    Global()[v<"ThisLevel">][v<"CardChances">] = chances;
    kit::DrawFrom(v<"CardsEpic">, 1);
}

ZVS_FUNCTION_OF(EventStock, BuildSpeedRunner) {
    const Value pages = kit::Pages(*this, "SpeedRunner", 5);
    Value(pages[0]).Call(v<"SetId">, level_events_cpp::kSpeedRunnerId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "SpeedRunner0_A1", pages[1]), kit::Answer(*this, "SpeedRunner0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::SpeedRunnerShortcut));
    kit::Outcome(*this, pages[2], Method(m::EventStock::TwoDraws));
    self[v<"SpeedRunner">] = pages;
}

// --- BumCage ---

namespace level_events_cpp {
void SummonBum(ScriptFrame& f, const Value& owner, double attackTime) {
    Value(owner[v<"Spell">][v<"Summon">])
        .Call(v<"Play">, kit::Fighter(f, v<"EnemyBum">, f.Struct({{v<"hp">, 10}, {v<"at_time">, attackTime}, {v<"attack">, 3}, {v<"steal">, 0}})));
}
}  // namespace level_events_cpp

ZVS_FUNCTION_OF(BumAlly, Activate) { self.Call(v<"SubFightStart">); }
// The freed bum joins whatever fight comes next.
ZVS_FUNCTION_OF(BumAlly, FreedFightStart) {
    level_events_cpp::SummonBum(*this, self[v<"Owner">], 2.5);
    self.Call(v<"End">);
}
// The paid bums wait for a boss stage.
ZVS_FUNCTION_OF(BumAlly, PaidFightStart) {
    if (Value(LevelControl[v<"CurrentEvent">][v<"Type">]) != Value(level_events_cpp::kBoss)) return;
    for (int32_t i = 0; i < 3; ++i) level_events_cpp::SummonBum(*this, self[v<"Owner">], Call(fn<"random_range">, 2, 3).AsReal());
    self.Call(v<"End">);
}

namespace level_events_cpp {
void GiveBumAlly(ScriptFrame& f, const ScriptName& fightStart) {
    const Value buff = kit::NewBuff(f, 1);
    kit::Handle(f, buff, v<"Activate">, m::BumAlly::Activate);
    kit::Handle(f, buff, v<"FightStart">, fightStart);
    kit::Given(buff);
}
}  // namespace level_events_cpp

ZVS_FUNCTION_OF(EventStock, BumFreed) { level_events_cpp::GiveBumAlly(*this, m::BumAlly::FreedFightStart); }
// The price is taken with no check: the gold may go below zero.
ZVS_FUNCTION_OF(EventStock, BumPaid) {
    kit::AddGold(*this, -15);
    level_events_cpp::GiveBumAlly(*this, m::BumAlly::PaidFightStart);
}
ZVS_FUNCTION_OF(EventStock, BumThief) {
    kit::Draw(4);
    kit::FightNext(*this, kit::Enemies(*this, {kit::Fighter(*this, v<"EnemyBum">, Struct({{v<"hp">, 30}, {v<"at_time">, 2.5}, {v<"attack">, 3}, {v<"steal">, 3}}))}));
}

ZVS_FUNCTION_OF(EventStock, BuildBumCage) {
    const Value pages = kit::Pages(*this, "BumCage", 4);
    Value(pages[0]).Call(v<"SetId">, level_events_cpp::kBumCageId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "BumCage0_A1", pages[1]), kit::Answer(*this, "BumCage0_A2", pages[2]),
               kit::Answer(*this, "BumCage0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::BumFreed));
    kit::Outcome(*this, pages[2], Method(m::EventStock::BumPaid));
    kit::At(pages, 2)[v<"ShowGold">] = true;
    kit::Outcome(*this, pages[3], Method(m::EventStock::BumThief));
    self[v<"BumCage">] = pages;
}

// --- DarkTown ---

// The companion's death is the hero's: the fight reads its hero from here on.
ZVS_FUNCTION_OF(DarkTownBond, Activate) { self.Call(v<"SubDie">); }
ZVS_FUNCTION_OF(DarkTownBond, Die) { Fight[v<"Hero">] = Value(self[v<"Owner">]); }

ZVS_FUNCTION_OF(EventStock, DarkTownCompanion) {
    const Value hero = kit::Hero();
    const Value body = Call(script<"CreateHero">, level_events_cpp::kGunGuyClass);
    Value(hero[v<"Spell">][v<"Summon">]).Call(v<"Play">, body, hero[v<"Side">], false);
    Call(script<"AddTaunt">, body);
    const Value buff = kit::NewBuff(*this, 0);
    kit::Handle(*this, buff, v<"Activate">, m::DarkTownBond::Activate);
    kit::Handle(*this, buff, v<"Die">, m::DarkTownBond::Die);
    kit::Given(buff, body);
}
ZVS_FUNCTION_OF(EventStock, DarkTownLeave) {
    oControl[v<"new_level">] = Value(Global()[v<"LevelDarkTown">]);
    const Value machine = oControl[v<"State">];
    machine.Call(v<"Change">, Value(machine[v<"ChangeLevel">]));
}

ZVS_FUNCTION_OF(EventStock, BuildDarkTown) {
    const Value pages = kit::Pages(*this, "DarkTown", 3);
    kit::Init(*this, pages[0], {kit::Answer(*this, "DarkTown0_A1", pages[1]), kit::Answer(*this, "DarkTown0_A2", pages[2])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "KeepRunning", "End", Method(m::EventStock::DarkTownLeave))},
              Method(m::EventStock::DarkTownCompanion));
    kit::Init(*this, pages[2], {kit::KeepRunning(*this)});
    self[v<"DarkTown">] = pages;
}

}  // namespace event

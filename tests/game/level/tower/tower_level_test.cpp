// The tower as the level builder makes it from the catalogue's entry: seven floors of a fight, an
// event and a boss, its art and music by floor, its gobbo pools against their tables (the third
// floor's group put together by chance), the deal that takes each floor's fight and event for good,
// and the guardians of each floor.
#include <map>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {
namespace tower_level_test {

using namespace zvs;

constexpr int32_t kFloorCount = 7;

// Floor 2 is left out: chance puts its group together (kThirdFloorPairings).
const PoolLevel::Table kFloors[kFloorCount] = {
    {{"EnemyGobbo2 hp=20 attack=8 armor_up=10"}, {"EnemyGobbo hp=20 at_time=1 attack=1 attack_max_range=5"}},
    {{"EnemyGobbo hp=25 at_time=1 attack=1 attack_max_range=5", "EnemyGobboHealer hp=10 at_time=2 heal=4"},
     {"EnemyGobbo2 hp=25 attack=8 armor_up=15", "EnemyGobboHealer hp=10 at_time=2 heal=4"}},
    {},
    {{"EnemyGobbo hp=100 at_time=1 attack=5 attack_max_range=15", "EnemyGobboAxe hp=80 at_time=2 attack=12",
      "EnemyGobboReborn hp=50 at_time=3"}},
    {{"EnemyGobbo2 hp=150 attack=40 armor_up=40", "EnemyGobbo hp=100 at_time=1 attack=5 attack_max_range=15",
      "EnemyGobboHex hp=60 at_time=2.5 hex=1"}},
    {{"EnemyGobbo hp=100 at_time=1 attack=5 attack_max_range=15", "EnemyGobbo2 hp=250 attack=50 armor_up=50",
      "EnemyGobboAxe hp=150 at_time=1.5 attack=30", "EnemyGobboPickaxe hp=200 at_time=2 attack=15 stun=2",
      "EnemyGobboHealer hp=90 at_time=1..2 heal=10..20"}},
    {{"EnemyGobboHex hp=150 at_time=2 hex=1", "EnemyGobbo hp=200 at_time=0.5 attack=10 attack_max_range=35",
      "EnemyGobboHex hp=150 at_time=1 hex=0.5", "EnemyGobboReborn hp=100 at_time=3"}},
};
const char* const kShield = "EnemyGobbo2 hp=40..60 attack=20..30 armor_up=20..30";
const char* const kPickaxe = "EnemyGobboPickaxe hp=40..60 at_time=2 attack=8..12 stun=2";
const char* const kGobbo = "EnemyGobbo hp=40..60 at_time=1 attack=3..5 attack_max_range=7..10";
const char* const kAxe = "EnemyGobboAxe hp=40..60 at_time=2 attack=8..12";
const char* const kHealer = "EnemyGobboHealer hp=20..30 at_time=1..2 heal=6..12";
const PoolLevel::Table kThirdFloorPairings[] = {
    {{kShield, kGobbo, kHealer}}, {{kShield, kAxe, kHealer}}, {{kPickaxe, kGobbo, kHealer}}, {{kPickaxe, kAxe, kHealer}}};

const char* const kEvents = "[[83],[84],[85],[86],[87],[88],[89]]";
const char* const kBosses[kFloorCount] = {"EnemyLivingArmor", "EnemyGhost EnemyGhost EnemyGhost", "EnemyDeath",
                                      "EnemyStoneGolem1 EnemyStoneGolem1", "EnemyMagicBook", "EnemyMegaMirror", "EnemyFrog"};

class TowerLevel : public PoolLevel {
protected:
    void SetUp() override {
        PoolLevel::SetUp();
        if (HasFatalFailure()) return;
        Choose("Tower");
    }
    // Which of the four groups of the third floor the encounters are ("" when none or several fit).
    std::string ThirdFloorPairing(const std::vector<Value>& encounters) {
        std::string fits;
        for (const PoolLevel::Table& pairing : kThirdFloorPairings)
            if (Mismatch(encounters, pairing).empty()) fits += (fits.empty() ? "" : "|") + std::string(pairing[0][0]) + " + " + pairing[0][1];
        return fits.find('|') == std::string::npos ? fits : "";
    }
    // The pools against the tables, as Create leaves them (or with the fights taken, the fights
    // put back in).
    void ExpectPools(const std::vector<Value> (&fought)[kFloorCount]) {
        for (int32_t f = 0; f < kFloorCount; ++f) {
            SCOPED_TRACE("floor " + std::to_string(f));
            std::vector<Value> encounters = Entries(Pool(f));
            encounters.insert(encounters.end(), fought[f].begin(), fought[f].end());
            if (f == 2) {
                ASSERT_EQ(encounters.size(), 1u);
                EXPECT_NE(ThirdFloorPairing(encounters), "");
            } else {
                EXPECT_EQ(Mismatch(encounters, kFloors[f]), "");
            }
        }
    }
};

// The catalogue's entry makes the tower; its name, layout, art and music are its own, its reward
// weights and the run's choices the template's. Floors past a short list keep its last sprite.
TEST_F(TowerLevel, TheCataloguesEntryMakesTheLevelWithItsLayoutArtAndMusic) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTower">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == level);
    EXPECT_EQ(Text(level.String()), "Tower");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Shown(level[v<"StageTypes">]), "[[0,1,2],[0,1,2],[0,1,2],[0,1,2],[0,1,2],[0,1,2],[0,1,2]]");
    EXPECT_EQ(Shown(level[v<"Music">]), "[222,2,[46,164],[118,85],[231,159],[209,116],[128,234],[191,86],[142,219]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 20 0 -5 -3 0");
    EXPECT_FALSE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_FALSE(Value(level[v<"ChangePath">]).AsBool());
    const std::vector<std::vector<const char*>> art = {
        {"454", "736", "529", "999", "600", "548"},  {"922", "1014", "1122", "662", "843", "691"},
        {"284", "66", "332", "797", "333", "167"},   {"1017", "1096", "1075", "797", "394", "167"},
        {"430", "380", "1196", "797", "546", "167"}, {"769", "401", "981", "797", "757", "167"},
        {"1245", "851", "713", "797", "174", "167"},
    };
    for (int32_t f = 0; f < kFloorCount; ++f) ExpectRoomArt(f, art[size_t(f)]);
    ExpectRoomArt(9, art.back());
}

// Create's pools: seven, two encounters on each of the first two floors and one above, every
// enemy as its table says; the tower's events one per floor; no opening pool. Over many builds
// the shuffle makes either encounter of the first floor the one fought about half the time, and
// chance puts each of the four groups of the third floor together.
TEST_F(TowerLevel, CreateBuildsEveryFloorsPoolFromItsTableAndShufflesIt) {
    Build(5);
    const Value level = Level();
    std::map<std::string, int32_t> firstFought, pairings;
    constexpr int32_t kBuilds = 80;
    for (uint32_t seed = 1; seed <= uint32_t(kBuilds); ++seed) {
        SCOPED_TRACE(seed);
        NewBuild();
        Random_SetSeed(seed);
        level.Call(v<"Create">);
        ASSERT_EQ(Value(level[v<"enemies_array">]).Length(), kFloorCount);
        const int32_t sizes[kFloorCount] = {2, 2, 1, 1, 1, 1, 1};
        for (int32_t f = 0; f < kFloorCount; ++f) ASSERT_EQ(Pool(f).Length(), sizes[f]) << "floor " << f;
        if (seed <= 6) ExpectPools({});
        EXPECT_EQ(Shown(level[v<"events_array">]), kEvents);
        EXPECT_EQ(Value(Value(level[v<"events_array">])[3])[0].Kind(), uint32_t(VALUE_INT64));
        EXPECT_EQ(Opening().Length(), 0);
        ++firstFought[Constructors(Value(Pool(0))[1])];
        ++pairings[ThirdFloorPairing(Entries(Pool(2)))];
    }
    EXPECT_EQ(firstFought.size(), 2u);
    for (const auto& [enemy, count] : firstFought) {
        EXPECT_GT(count, kBuilds * 3 / 10) << enemy;
        EXPECT_LT(count, kBuilds * 7 / 10) << enemy;
    }
    EXPECT_EQ(pairings.count(""), 0u);
    EXPECT_EQ(pairings.size(), 4u);
    for (const auto& [pairing, count] : pairings) EXPECT_GT(count, kBuilds / 8) << pairing;
}

// Every stage is made with the level: each floor's fight takes the last encounter of its pool
// (what is left and what was fought are the table whole), its event the floor's one id, its boss
// the floor's guardians; afterwards every row of events is empty, so an event asked of any floor
// is NoEvent's.
TEST_F(TowerLevel, TheStagesTakeEachFloorsFightEventAndGuardians) {
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value level = Level();
        std::vector<Value> fought[kFloorCount];
        for (int32_t f = 0; f < kFloorCount; ++f) {
            SCOPED_TRACE("floor " + std::to_string(f));
            const Value stages = Value(level[v<"ArrayEvents">])[f];
            ASSERT_EQ(stages.Call(v<"Length">).AsInt32(), 3);
            for (int32_t s = 0; s < 3; ++s) EXPECT_EQ(Value(Stage(f, s)[v<"Type">]).AsInt32(), s);
            fought[f] = Fought(f);
            ASSERT_EQ(fought[f].size(), 1u);
            EXPECT_EQ(Pool(f).Length(), f < 2 ? 1 : 0);
            EXPECT_EQ(Value(Value(Stage(f, 1)[v<"Neutral">])[v<"Id">]).AsInt32(), 83 + f);
            EXPECT_EQ(Constructors(Stage(f, 2)[v<"Enemies">]), kBosses[f]);
        }
        ExpectPools(fought);
        EXPECT_EQ(Shown(level[v<"events_array">]), "[[],[],[],[],[],[],[]]");
        for (int32_t f = 0; f < kFloorCount; ++f) {
            EXPECT_EQ(Value(Value(level.Call(v<"SetNeutral">, f))[v<"Id">]).AsInt32(), 1) << f;
            EXPECT_EQ(Value(Value(level.Call(v<"SetNeutral">, f, 1))[v<"Id">]).AsInt32(), 1) << f;
        }
    }
}

// SetEnemies takes the last encounter of the floor's pool, with or without a stage (the first
// fight of the run too: the tower has no opening pool) and a group in its order; a second fight
// of the first two floors gets the other encounter, and an emptied pool, or a floor the tower has
// no pool for, a fight without enemies.
TEST_F(TowerLevel, SetEnemiesTakesTheFloorsEncountersUntilThePoolIsEmpty) {
    Build(9);
    const Value level = Level();
    level.Call(v<"Create">);
    struct Deal {
        int32_t floor, stage;  // no stage given: -1
    };
    const Deal deals[] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {2, 0}, {5, -1}, {6, 0}};
    for (const Deal& deal : deals) ExpectDealtFrom(deal.floor, deal.stage, std::to_string(deal.floor));
    for (const Deal& empty : {Deal{0, 0}, Deal{1, -1}, Deal{2, -1}, Deal{7, 0}, Deal{-1, -1}}) {
        const Value got = empty.stage < 0 ? level.Call(v<"SetEnemies">, empty.floor) : level.Call(v<"SetEnemies">, empty.floor, empty.stage);
        ASSERT_TRUE(got.IsInstanceof(script<"List">)) << empty.floor;
        EXPECT_EQ(got.Call(v<"Length">).AsInt32(), 0) << empty.floor;
    }
}

// The guardians: each floor's, made anew on each call and each one its own; none past the top.
TEST_F(TowerLevel, SetBossMakesEachFloorsGuardiansAnew) {
    Build(2);
    const Value level = Level();
    for (int32_t f = -1; f <= kFloorCount; ++f) {
        SCOPED_TRACE(f);
        const Value first = level.Call(v<"SetBoss">, f);
        const Value again = level.Call(v<"SetBoss">, f);
        const bool guarded = f >= 0 && f < kFloorCount;
        EXPECT_EQ(Constructors(first), guarded ? kBosses[f] : "");
        std::vector<Value> made;
        for (const Value& list : {first, again})
            for (Value boss : list.Call(v<"GetArray">).Elements()) made.push_back(boss);
        for (size_t i = 0; i < made.size(); ++i)
            for (size_t j = i + 1; j < made.size(); ++j) EXPECT_FALSE(made[i] == made[j]) << "a guardian made once for two places";
    }
}

// A second Create builds every floor anew: no encounter of the former pools is left, and the
// events are back.
TEST_F(TowerLevel, CreateAgainReplacesEveryPoolAndTheEvents) {
    Build(4);
    for (int32_t f = 0; f < kFloorCount; ++f) {
        SCOPED_TRACE(f);
        CreatedAgain(uint32_t(20 + f), f);
        EXPECT_EQ(Shown(Level()[v<"events_array">]), kEvents);
        EXPECT_EQ(Value(Level()[v<"enemies_array">]).Length(), kFloorCount);
    }
}

TEST_F(TowerLevel, TheWalkBringsEachStagesEnemiesIntoTheFight) {
    Build(6);
    ExpectWalk();
}

}  // namespace tower_level_test
}  // namespace game_test

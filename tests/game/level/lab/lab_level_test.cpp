// The lab level as the level builder makes it from the meta catalogue's entry: four floors with a
// neutral stage placed on each, its art and music, its shuffled pools dealt to the fights, its
// four bosses and the events each floor offers.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {
namespace lab_level_test {

using namespace zvs;

const PoolLevel::Table kOpening = {{"EnemySlimeLag hp=1"}};
const PoolLevel::Table kFloors[] = {
    {
        {"EnemyRobboChainsaw hp=25 at_time=2"},
        {"EnemyRobboChainsaw hp=20 at_time=4", "EnemyCoffeeMachine hp=10 at_time=3 spd_up=3"},
        {"EnemyMutant2 hp=30 at_time=2.5 attack=3"},
        {"EnemyMutant3 hp=30 at_time=2 attack=2"},
        {"EnemyScientist hp=30 at_time=3 attack=4"},
        {"EnemySheep hp=5 at_time=1~3 attack=1", "EnemyDumped hp=30 attack=1", "EnemySheep hp=5 at_time=1~3 attack=1",
         "EnemySheep hp=5 at_time=1~3 attack=1"},
        {"EnemyRobboTurret hp=10 at_time=0.3 attack=1"},
        {"EnemyMutatedCapsule hp=15 at_time=2 attack=5 lvl=1"},
        {"EnemyWitch hp=25 at_time=2.5 attack=2"},
    },
    {
        {"EnemyMutant2 hp=30 at_time=2.5 attack=3", "EnemyMutant3 hp=35 at_time=2 attack=2"},
        {"EnemyMutant1 hp=60 at_time=2.5 attack=5"},
        {"EnemyCultist hp=40 at_time=2.2 attack=3", "EnemyScientist hp=30 at_time=3 attack=4"},
        {"EnemyServer hp=200 at_time=1 attack=5 time=10"},
        {"EnemyRobboRocket hp=40 at_time=3 attack=4", "EnemyCoffeeMachine hp=10 at_time=2 spd_up=2"},
        {"EnemyRobboRocket hp=60 at_time=3 attack=6"},
        {"EnemyMutatedCapsule hp=15 at_time=2 attack=5 lvl=1", "EnemyHealBomb hp=25 time=6 heal=15"},
        {"EnemyWitch hp=50 at_time=2 attack=3"},
        {"EnemyFastBomb hp=25 time=5 attack=15", "EnemyRobboTurret hp=25 at_time=0.1 attack=1"},
    },
    {
        {"EnemyServer hp=200 at_time=1.5 attack=10 time=5", "EnemyRebornBomb hp=30 time=6"},
        {"EnemyFastBomb hp=25 time=3..6 attack=20", "EnemyDetonatorBomb hp=25 attack=20"},
        {"EnemyRobboTurret hp=40 at_time=0.1 attack=1", "EnemyHealBomb hp=40 time=3 heal=20"},
        {"EnemyRobboRocket hp=50 at_time=3 attack=6", "EnemyCoffeeMachine hp=30 at_time=1 spd_up=2"},
        {"EnemyMutatedCapsule hp=20 at_time=2 attack=8 lvl=2", "EnemyRebornBomb hp=60 time=8"},
        {"EnemyWitch hp=100 at_time=1 attack=1"},
        {"EnemyMutant1 hp=50 at_time=2~3 attack=5..10", "EnemyMutant1 hp=50 at_time=2~3 attack=5..10"},
        {"EnemyMutant3 hp=50 at_time=2 attack=5", "EnemyFastBomb hp=30 time=3..6 attack=20", "EnemyHealBomb hp=30 time=3..6 heal=20",
         "EnemyRebornBomb hp=30 time=6"},
        {"EnemyRobboChainsaw hp=80 at_time=1"},
        {"EnemyMutant3 hp=90 at_time=3 attack=6"},
    },
    {
        {"EnemyMutant1 hp=50..100 at_time=2~3 attack=5..10", "EnemyMutant2 hp=50..100 at_time=2~3 attack=5..10",
         "EnemyMutant3 hp=50..100 at_time=2~3 attack=5..10"},
        {"EnemyMutant2 hp=100 at_time=3 attack=15", "EnemyDetonatorBomb hp=50 attack=20"},
        {"EnemyMutant1 hp=100 at_time=3 attack=15", "EnemyFastBomb hp=40 time=2..3 attack=20", "EnemyHealBomb hp=50 time=1..2 heal=100"},
        {"EnemyServer hp=400 at_time=1.5 attack=10 time=8", "EnemyRebornBomb hp=100 time=10"},
        {"EnemyFastBomb hp=60 time=3 attack=20", "EnemyRebornBomb hp=60 time=4", "EnemyRebornBomb hp=60 time=5"},
        {"EnemyArmedShotgun hp=50 at_time=3 attack=4", "EnemyCoffeeMachine hp=100 at_time=1 spd_up=2"},
        {"EnemyWitch hp=100 at_time=1~3 attack=4", "EnemyWitch hp=100 at_time=1~3 attack=5"},
        {"EnemyRobboTurret hp=50 at_time=0.1 attack=2", "EnemyRobboRocket hp=80 at_time=3 attack=10", "EnemyRobboChainsaw hp=80 at_time=1"},
        {"EnemyRobboRocket hp=100 at_time=4 attack=10", "EnemyCoffeeMachine hp=50 at_time=1 spd_up=2",
         "EnemyCoffeeMachine hp=50 at_time=1 spd_up=2"},
        {"EnemyRobboTurret hp=100 at_time=0.1 attack=1", "EnemyHealBomb hp=50 time=4 heal=100", "EnemyFastBomb hp=60 time=7 attack=40"},
    },
};
const char* const kEvents = "[[70,71,73,77],[71,74,75],[61,76,77,78],[74,78,76]]";

class LabLevel : public PoolLevel {
protected:
    void SetUp() override {
        PoolLevel::SetUp();
        if (HasFatalFailure()) return;
        Choose("Lab");
    }
};

// The catalogue's entry makes the level; its name, art and music are its own, its reward weights
// the template's; each level made places one neutral stage on each floor at its third, fourth or
// fifth stage, drawn anew.
TEST_F(LabLevel, TheCataloguesEntryMakesTheLevelWithItsLayoutArtAndMusic) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    std::set<int32_t> placed[4];
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value layout = Level()[v<"StageTypes">];
        ASSERT_EQ(layout.Length(), 4);
        for (int32_t f = 0; f < 4; ++f) {
            const Value row = layout[f];
            ASSERT_EQ(row.Length(), f == 0 ? 9 : 8);
            int32_t neutral = -1, neutrals = 0;
            for (int32_t s = 0; s < row.Length(); ++s) {
                const int32_t type = Value(row[s]).AsInt32();
                EXPECT_EQ(type == 2, s == row.Length() - 1) << f << "/" << s;
                EXPECT_TRUE(type >= 0 && type <= 2) << f << "/" << s;
                if (type == 1) neutral = s, ++neutrals;
            }
            EXPECT_EQ(neutrals, 1) << f;
            EXPECT_TRUE(neutral >= 2 && neutral <= 4) << f;
            placed[f].insert(neutral);
            EXPECT_EQ(Value(Stage(f, neutral)[v<"Type">]).AsInt32(), 1);
        }
    }
    for (int32_t f = 0; f < 4; ++f) EXPECT_EQ(placed[f].size(), 3u) << "floor " << f << " places its event at one stage only";

    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelLab">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_EQ(Text(level.String()), "Lab");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Shown(level[v<"Music">]), "[48,15,[82,221],[38,143],[147,145],[227,119]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 20 0 -5 -3 0");
    ExpectRoomArt(0, {"321", "1079", "839", "999", "870", "548"});
    ExpectRoomArt(1, {"721", "951", "783", "662", "199", "691"});
    ExpectRoomArt(2, {"847", "608", "308", "797", "73", "167"});
    ExpectRoomArt(3, {"221", "222", "208", "797", "658", "167"});
    ExpectRoomArt(6, {"221", "222", "208", "797", "658", "167"});
}

// Every stage is made with the level: the first fight is the lag slime of the opening pool, the
// other fights of a floor take different encounters of its pool, so what was fought and what is
// left are the tables whole; the neutral stage holds an event of the floor's row, the boss stage
// the floor's boss.
TEST_F(LabLevel, TheStagesDealEachFloorsPoolWithoutRepeatsAndItsEventsAndBoss) {
    const std::set<int32_t> rows[] = {{70, 71, 73, 77}, {71, 74, 75}, {61, 76, 77, 78}, {74, 78, 76}};
    const char* bosses[] = {"EnemyDeathBot9000", "EnemyWallOfGuns", "EnemySlimeLag", "EnemyOmegamuculous"};
    const int32_t left[] = {3, 3, 4, 4};
    for (uint32_t seed : {3u, 8u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        EXPECT_EQ(Opening().Length(), 0);
        for (int32_t f = 0; f < 4; ++f) {
            SCOPED_TRACE(f);
            std::vector<Value> fought = Fought(f);
            ASSERT_EQ(fought.size(), f == 0 ? 7u : 6u);
            if (f == 0) {
                EXPECT_EQ(Mismatch({fought[0]}, kOpening), "");
                fought.erase(fought.begin());
            }
            std::vector<Value> pool = Entries(Pool(f));
            EXPECT_EQ(int32_t(pool.size()), left[f]);
            pool.insert(pool.end(), fought.begin(), fought.end());
            EXPECT_EQ(Mismatch(pool, kFloors[f]), "");
            const Value row = Value(Level()[v<"StageTypes">])[f];
            for (int32_t s = 0; s < row.Length(); ++s) {
                if (Value(row[s]) != 1) continue;
                EXPECT_EQ(rows[f].count(Value(Stage(f, s)[v<"Neutral">][v<"Id">]).AsInt32()), 1u);
            }
            EXPECT_EQ(Constructors(Stage(f, row.Length() - 1)[v<"Enemies">]), bosses[f]);
        }
    }
}

// The pools after Create: each the table whole (a second Create builds every enemy anew), four
// floor pools, in an order the seed draws; the one-encounter opening pool keeps its slime.
TEST_F(LabLevel, CreateBuildsThePoolsAnewInAShuffledOrder) {
    Build(5);
    const Value level = Level();
    std::set<std::string> orders;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        orders.insert(CreatedAgain(seed, 3));
        EXPECT_EQ(Value(level[v<"enemies_array">]).Length(), 4);
        EXPECT_EQ(Mismatch(Entries(Opening()), kOpening), "");
        for (int32_t f = 0; f < 4; ++f) EXPECT_EQ(Mismatch(Entries(Pool(f)), kFloors[f]), "") << "floor " << f;
        EXPECT_EQ(Shown(level[v<"events_array">]), kEvents);
    }
    EXPECT_GT(orders.size(), 1u) << "the pool's order does not follow the seed";
}

// SetEnemies takes the last entry of the pool it names and removes it; an emptied pool gives a
// fight without enemies.
TEST_F(LabLevel, SetEnemiesTakesTheLastEncounterOfTheNamedPool) {
    Build(9);
    const Value level = Level();
    level.Call(v<"Create">);
    struct Deal {
        int32_t floor, stage;  // no stage given: -1
        const char* pool;
    };
    const Deal deals[] = {{0, 0, "opening"}, {0, 1, "0"}, {0, -1, "0"}, {3, 0, "3"}, {2, -1, "2"}, {1, 4, "1"}};
    for (const Deal& deal : deals) ExpectDealtFrom(deal.floor, deal.stage, deal.pool);
    EXPECT_EQ(Value(level.Call(v<"SetEnemies">, 0, 0)).Call(v<"Length">).AsInt32(), 0);
}

// The bosses: a fresh one each call (the lag slime with 64 hit points), none past the fourth
// floor; the events: an id of the floor's row drawn evenly, the rows left as they are.
TEST_F(LabLevel, BossesAreMadeFreshAndEventsDrawnFromTheFloorsRow) {
    Build(2);
    const Value level = Level();
    const char* bosses[] = {"EnemyDeathBot9000", "EnemyWallOfGuns", "EnemySlimeLag", "EnemyOmegamuculous", ""};
    for (int32_t f = 0; f < 5; ++f) {
        const Value first = level.Call(v<"SetBoss">, f);
        EXPECT_EQ(Constructors(first), bosses[f]) << f;
        if (f < 4) {
            EXPECT_FALSE(first.Call(v<"Find">, 0) == level.Call(v<"SetBoss">, f).Call(v<"Find">, 0));
        }
    }
    EXPECT_EQ(Mismatch({level.Call(v<"SetBoss">, 2).Call(v<"Find">, 0)}, {{"EnemySlimeLag hp=64"}}), "");
    EXPECT_EQ(Shown(level[v<"events_array">]), kEvents);
    EXPECT_EQ(Value(Value(level[v<"events_array">])[3])[2].Kind(), uint32_t(VALUE_INT64));
    const char* drawn[] = {"70 71 73 77", "71 74 75", "61 76 77 78", "74 76 78"};
    for (int32_t f = 0; f < 4; ++f) EXPECT_EQ(EventsDrawn(f, 200), drawn[f]);
    EXPECT_EQ(Shown(level[v<"events_array">]), kEvents);
}

TEST_F(LabLevel, TheWalkBringsEachStagesEnemiesIntoTheFight) {
    Build(4);
    ExpectWalk();
}

}  // namespace lab_level_test
}  // namespace game_test

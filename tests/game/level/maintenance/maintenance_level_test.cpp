// The maintenance level as the level builder makes it from the meta catalogue's entry: two floors
// of ten stages, its art and music, its shuffled pools dealt to the fights, its bosses and the
// events each floor offers.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {
namespace maintenance_level_test {

using namespace zvs;

const PoolLevel::Table kOpening = {
    {"EnemyCommonBox hp=10 at_time=2 attack=3"},
    {"EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3", "EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3"},
};
const PoolLevel::Table kFirstFloor = {
    {"EnemyKotleta hp=20 at_time=3 attack=3"},
    {"EnemyMaintenanceGuy hp=30 at_time=3 attack=2", "EnemyCommonBox hp=10 at_time=3 attack=5"},
    {"EnemyArmedShotgun hp=12 at_time=2 attack=3"},
    {"EnemyScientist hp=30 at_time=2.5 attack=4"},
    {"EnemyDarkness2 hp=25 at_time=2 attack=6", "EnemyCommonBox hp=5 at_time=3 attack=10"},
    {"EnemyCommonBox hp=10 at_time=1.5~2.5 attack=5..7", "EnemyCommonBox hp=10 at_time=1.5~2.5 attack=5..7"},
    {"EnemySheep hp=5 at_time=1~3 attack=1", "EnemySheep hp=5 at_time=1~3 attack=1", "EnemySheep hp=5 at_time=1~3 attack=1",
     "EnemyMaintenanceGuy hp=20 at_time=3 attack=2"},
    {"EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3", "EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3",
     "EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3", "EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3"},
    {"EnemyMutatedCapsule hp=15 at_time=2 attack=5 lvl=1"},
};
const PoolLevel::Table kSecondFloor = {
    {"EnemyKotleta hp=25 at_time=2.5~3.5 attack=3", "EnemyKotleta hp=25 at_time=2.5~3.5 attack=3"},
    {"EnemyArmedShotgun hp=20 at_time=2 attack=2", "EnemyCoffeeMachine hp=25 at_time=1 spd_up=1"},
    {"EnemyDarkness2 hp=40 at_time=1.5 attack=4", "EnemyArmedShotgun hp=25 at_time=2 attack=3"},
    {"EnemyArmedShotgun hp=30 at_time=2 attack=3", "EnemyDarkness3 hp=30 at_time=1 attack=3"},
    {"EnemyDarkness3 hp=40 at_time=2 attack=4", "EnemyCoffeeMachine hp=25 at_time=1 spd_up=1.5"},
    {"EnemyMaintenanceGuy hp=35 at_time=1.5 attack=3", "EnemyArmedShotgun hp=25 at_time=2 attack=3"},
    {"EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3", "EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3",
     "EnemyPoisonSlime hp=1 at_time=1.5~2.5 attack=1..3", "EnemySheep hp=5 at_time=1~3 attack=1", "EnemySheep hp=5 at_time=1~3 attack=1",
     "EnemySheep hp=5 at_time=1~3 attack=1"},
    {"EnemyMutatedCapsule hp=20 at_time=2 attack=5 lvl=1", "EnemyMutatedCapsule hp=20 at_time=2 attack=5 lvl=1"},
    {"EnemyMutatedCapsule hp=40 at_time=2 attack=6 lvl=2"},
    {"EnemyArmedShotgun hp=35 at_time=2 attack=4"},
    {"EnemyMaintenanceGuy hp=45 at_time=1.5 attack=4"},
};

class MaintenanceLevel : public PoolLevel {
protected:
    void SetUp() override {
        PoolLevel::SetUp();
        if (HasFatalFailure()) return;
        Choose("Maintenance");
    }
};

// The catalogue's entry makes the level; its name, layout, art and music are its own, its reward
// weights the template's.
TEST_F(MaintenanceLevel, TheCataloguesEntryMakesTheLevelWithItsLayoutArtAndMusic) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelMaintenance">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == level);
    EXPECT_EQ(Text(level.String()), "Maintenance");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Shown(level[v<"StageTypes">]), "[[0,0,0,1,0,0,1,0,0,2],[0,0,0,1,0,0,1,0,0,2]]");
    EXPECT_EQ(Shown(level[v<"Music">]), "[10,236,[6,186],[97,19]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 20 0 -5 -3 0");
    ExpectRoomArt(0, {"1", "428", "313", "313", "290", "771"});
    ExpectRoomArt(1, {"588", "226", "65", "65", "606", "771"});
    ExpectRoomArt(4, {"588", "226", "65", "65", "606", "771"});
}

// Every stage is made with the level: the fights of a floor take different encounters of its
// pool (the first fight of the run one of the opening pool's), so what was fought and what is
// left of the pools are the tables whole; the neutral stages hold events of the floor's row, the
// boss stages the floor's mimic.
TEST_F(MaintenanceLevel, TheStagesDealEachFloorsPoolWithoutRepeatsAndItsEventsAndBoss) {
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        std::vector<Value> first = Fought(0);
        ASSERT_EQ(first.size(), 7u);
        std::vector<Value> opening = Entries(Opening());
        opening.push_back(first[0]);
        EXPECT_EQ(Mismatch(opening, kOpening), "");
        std::vector<Value> floor0 = Entries(Pool(0));
        floor0.insert(floor0.end(), first.begin() + 1, first.end());
        EXPECT_EQ(Mismatch(floor0, kFirstFloor), "");
        EXPECT_EQ(Pool(0).Length(), 3);
        std::vector<Value> floor1 = Entries(Pool(1));
        const std::vector<Value> second = Fought(1);
        ASSERT_EQ(second.size(), 7u);
        floor1.insert(floor1.end(), second.begin(), second.end());
        EXPECT_EQ(Mismatch(floor1, kSecondFloor), "");
        EXPECT_EQ(Pool(1).Length(), 4);

        const std::set<int32_t> rows[] = {{67, 68, 64}, {64, 65, 69}};
        const char* bosses[] = {"EnemyBoxMimic", "EnemyThePackageMimic"};
        for (int32_t f = 0; f < 2; ++f) {
            for (int32_t s : {3, 6}) {
                const Value page = Stage(f, s)[v<"Neutral">];
                ASSERT_TRUE(page.IsStruct());
                EXPECT_EQ(rows[f].count(Value(page[v<"Id">]).AsInt32()), 1u) << "floor " << f << " stage " << s;
            }
            EXPECT_EQ(Constructors(Stage(f, 9)[v<"Enemies">]), bosses[f]);
        }
    }
}

// The pools after Create: each the table whole (a second Create builds every enemy anew), in an
// order the seed draws.
TEST_F(MaintenanceLevel, CreateBuildsThePoolsAnewInAShuffledOrder) {
    Build(5);
    const Value level = Level();
    std::set<std::string> orders;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        orders.insert(CreatedAgain(seed, 1));
        EXPECT_EQ(Mismatch(Entries(Opening()), kOpening), "");
        EXPECT_EQ(Mismatch(Entries(Pool(0)), kFirstFloor), "");
        EXPECT_EQ(Mismatch(Entries(Pool(1)), kSecondFloor), "");
        EXPECT_EQ(Value(level[v<"enemies_array">]).Length(), 2);
    }
    EXPECT_GT(orders.size(), 1u) << "the pool's order does not follow the seed";
}

// SetEnemies takes the last entry of the pool it names and removes it (a group comes as its enemies
// in order, one enemy as a List of one); an emptied pool gives a fight without enemies.
TEST_F(MaintenanceLevel, SetEnemiesTakesTheLastEncounterOfTheNamedPool) {
    Build(9);
    const Value level = Level();
    level.Call(v<"Create">);
    struct Deal {
        int32_t floor, stage;  // no stage given: -1
        const char* pool;
    };
    const Deal deals[] = {{0, 0, "opening"}, {0, 3, "0"}, {0, -1, "0"}, {1, 0, "1"}, {1, -1, "1"}, {0, 0, "opening"}};
    for (const Deal& deal : deals) ExpectDealtFrom(deal.floor, deal.stage, deal.pool);
    while (Pool(1).Length() > 0) level.Call(v<"SetEnemies">, 1);
    EXPECT_EQ(Value(level.Call(v<"SetEnemies">, 1)).Call(v<"Length">).AsInt32(), 0);
}

// The bosses: a fresh one each call, none past the second floor; the events: an id of the floor's
// row drawn evenly, the row left as it is, the stage not consulted.
TEST_F(MaintenanceLevel, BossesAreMadeFreshAndEventsDrawnFromTheFloorsRow) {
    Build(2);
    const Value level = Level();
    const char* bosses[] = {"EnemyBoxMimic", "EnemyThePackageMimic", ""};
    for (int32_t f = 0; f < 3; ++f) {
        const Value first = level.Call(v<"SetBoss">, f);
        EXPECT_EQ(Constructors(first), bosses[f]) << f;
        if (f < 2) {
            EXPECT_FALSE(first.Call(v<"Find">, 0) == level.Call(v<"SetBoss">, f).Call(v<"Find">, 0));
        }
    }
    EXPECT_EQ(Shown(level[v<"events_array">]), "[[67,68,64],[64,65,69]]");
    EXPECT_EQ(Value(Value(level[v<"events_array">])[1])[0].Kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ(EventsDrawn(0, 150), "64 67 68");
    EXPECT_EQ(EventsDrawn(1, 150), "64 65 69");
    EXPECT_EQ(Shown(level[v<"events_array">]), "[[67,68,64],[64,65,69]]");
}

TEST_F(MaintenanceLevel, TheWalkBringsEachStagesEnemiesIntoTheFight) {
    Build(4);
    ExpectWalk();
}

}  // namespace maintenance_level_test
}  // namespace game_test

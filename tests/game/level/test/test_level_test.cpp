// The test level as the level builder makes it when handed the constructor: two short floors with
// the hero change and the path choice between them, its art and music, its one-encounter pools
// dealt to the fights (four satyr pokers, then a chest), the first floor's chest boss, the second
// floor's boss stage left for the path, and the one event of each floor.
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {
namespace test_level_test {

using namespace zvs;

const char* const kPoker = "EnemySatyrPoker hp=50 at_time=5 attack=1";
const PoolLevel::Table kOpening = {{kPoker, kPoker, kPoker, kPoker}};
const PoolLevel::Table kFirstFloor = {{"EnemyBulldog hp=10 at_time=10 attack=10", "EnemyAttackTotemGood hp=25"}};
const PoolLevel::Table kSecondFloor = {{"EnemyTutorialChest hp=5"}};

class TestLevelDeal : public PoolLevel {
protected:
    // The builder handed the level's constructor, as a run that names the level does.
    void BuildTest(uint32_t seed) {
        NewBuild();
        Random_SetSeed(seed);
        Builder().Call(v<"Init">, top->Method(script<"LevelTest">, Obj()));
    }
    static int32_t IdOf(const Value& page) { return Value(page[v<"Id">]).AsInt32(); }
};

TEST_F(TestLevelDeal, TheBuilderMakesTheLevelWithItsLayoutArtMusicAndChoices) {
    BuildTest(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTest">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == level);
    EXPECT_EQ(Text(level.String()), "Test");
    EXPECT_EQ(Shown(level[v<"StageTypes">]), "[[0,2],[0,1,2]]");
    EXPECT_EQ(Shown(level[v<"Music">]), "[20,114,[113,5],[113,5]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    EXPECT_TRUE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_TRUE(Value(level[v<"ChangePath">]).AsBool());
    // The path screen names the paths onto floor 1 from row 0.
    EXPECT_EQ(Shown(level[v<"pathText">]), "[[TestPathGun,TestPathEyes]]");
    ExpectRoomArt(0, {"1001", "236", "919", "955", "216", "771"});
    ExpectRoomArt(1, {"1001", "236", "955", "955", "930", "771"});
    ExpectRoomArt(3, {"1001", "236", "955", "955", "930", "771"});
}

// The stages as the level is built: the opening fight the four pokers, each its own; the first
// floor's boss a chest of 5 HP; the second floor's fight the chest of its pool, its event
// Memories, its boss stage empty until the path is chosen. What the stages leave: the bulldog's
// pair in the first floor's pool, for a fight added there.
TEST_F(TestLevelDeal, TheStagesTakeThePokersTheChestsAndTheSecondFloorsEvent) {
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        BuildTest(seed);
        const std::vector<Value> first = Fought(0);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(Mismatch(first, kOpening), "");
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t j = i + 1; j < 4; ++j) EXPECT_FALSE(Value(first[0][i]) == Value(first[0][j])) << "one poker in two places";
        EXPECT_EQ(Value(Stage(0, 1)[v<"Type">]).AsInt32(), 2);
        EXPECT_EQ(Mismatch({Value(Stage(0, 1)[v<"Enemies">]).Call(v<"Find">, 0)}, kSecondFloor), "");
        EXPECT_EQ(Value(Stage(0, 1)[v<"Enemies">]).Call(v<"Length">).AsInt32(), 1);
        EXPECT_EQ(Mismatch(Fought(1), kSecondFloor), "");
        EXPECT_EQ(IdOf(Stage(1, 1)[v<"Neutral">]), 72);
        EXPECT_EQ(Value(Stage(1, 2)[v<"Type">]).AsInt32(), 2);
        EXPECT_EQ(Value(Stage(1, 2)[v<"Enemies">]).Call(v<"Length">).AsInt32(), 0);
        EXPECT_EQ(Opening().Length(), 0);
        EXPECT_EQ(Mismatch(Entries(Pool(0)), kFirstFloor), "");
        EXPECT_EQ(Pool(1).Length(), 0);
        EXPECT_EQ(Shown(Level()[v<"events_array">]), "[[116],[72]]");
    }
}

// Create again: each pool one encounter anew (no enemy of the former ones), the events' rows
// back, of the runtime's integer kind.
TEST_F(TestLevelDeal, CreateFillsEachPoolWithItsOneEncounter) {
    BuildTest(5);
    const Value level = Level();
    const Value pair = Pool(0)[0];
    level.Call(v<"Create">);
    EXPECT_EQ(Mismatch(Entries(Opening()), kOpening), "");
    EXPECT_EQ(Mismatch(Entries(Pool(0)), kFirstFloor), "");
    EXPECT_EQ(Mismatch(Entries(Pool(1)), kSecondFloor), "");
    EXPECT_FALSE(Value(Pool(0)[0]) == pair);
    EXPECT_EQ(Value(level[v<"enemies_array">]).Length(), 2);
    EXPECT_EQ(Shown(level[v<"events_array">]), "[[116],[72]]");
    EXPECT_EQ(Value(Value(level[v<"events_array">])[1])[0].Kind(), uint32_t(VALUE_INT64));
}

// SetEnemies: the first fight of the first floor from the opening pool, a fight added to the
// first floor (with or without a stage) from its pool, the bulldog before its totem; once a
// pool is taken, a fight without enemies.
TEST_F(TestLevelDeal, SetEnemiesDealsEachPoolOnceThenNothing) {
    BuildTest(9);
    const Value level = Level();
    level.Call(v<"Create">);
    ExpectDealtFrom(0, 0, "opening");
    ExpectDealtFrom(0, 1, "0");
    ExpectDealtFrom(1, 0, "1");
    struct Deal {
        int32_t floor, stage;  // no stage given: -1
    };
    for (const Deal& deal : {Deal{0, 0}, Deal{0, 1}, Deal{0, -1}, Deal{1, 0}, Deal{1, -1}, Deal{2, 0}}) {
        const Value got = deal.stage < 0 ? level.Call(v<"SetEnemies">, deal.floor) : level.Call(v<"SetEnemies">, deal.floor, deal.stage);
        ASSERT_TRUE(got.IsInstanceof(script<"List">));
        EXPECT_EQ(got.Call(v<"Length">).AsInt32(), 0) << deal.floor << " " << deal.stage;
    }
}

// The bosses: a new chest on every call for the first floor, none for the others; the events:
// each floor its one, whatever the stage, and the rows keep them.
TEST_F(TestLevelDeal, TheFirstFloorsBossIsANewChestAndEachFloorHasItsEvent) {
    BuildTest(2);
    const Value level = Level();
    const Value chest = level.Call(v<"SetBoss">, 0);
    ASSERT_EQ(chest.Call(v<"Length">).AsInt32(), 1);
    EXPECT_EQ(Mismatch({chest.Call(v<"Find">, 0)}, kSecondFloor), "");
    EXPECT_FALSE(Value(level.Call(v<"SetBoss">, 0).Call(v<"Find">, 0)) == Value(chest.Call(v<"Find">, 0)));
    for (int32_t floor : {1, 2}) EXPECT_EQ(level.Call(v<"SetBoss">, floor).Call(v<"Length">).AsInt32(), 0) << floor;
    for (int32_t floor : {0, 1}) {
        const int32_t id = floor == 0 ? 116 : 72;
        EXPECT_EQ(IdOf(level.Call(v<"SetNeutral">, floor)), id);
        for (int32_t stage : {0, 1, 4}) EXPECT_EQ(IdOf(level.Call(v<"SetNeutral">, floor, stage)), id) << floor << " " << stage;
    }
    EXPECT_EQ(Shown(level[v<"events_array">]), "[[116],[72]]");
}

}  // namespace test_level_test
}  // namespace game_test

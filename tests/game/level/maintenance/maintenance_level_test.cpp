// The maintenance level as the level builder makes it from the meta catalogue's entry: two floors
// of ten stages, its art and music, its shuffled pools dealt to the fights, its bosses and the
// events each floor offers.
#include <map>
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
    // The encounters of a floor's fight stages, in stage order.
    std::vector<Value> Fought(int32_t floor) {
        std::vector<Value> out;
        const Value row = Value(Level()[v<"StageTypes">])[floor];
        for (int32_t s = 0; s < row.Length(); ++s) {
            if (Value(row[s]) != 0) continue;
            const Value enemies = Value(Stage(floor, s)[v<"Enemies">]).Call(v<"GetArray">);
            out.push_back(enemies.Length() == 1 ? Value(enemies[0]) : enemies);
        }
        return out;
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
    struct Row {
        int32_t drawFloor;
        const char *wall, *floor, *bottom, *backDoor, *door, *light;
    };
    const Row rows[] = {{0, "1", "428", "313", "313", "290", "771"}, {1, "588", "226", "65", "65", "606", "771"},
                        {4, "588", "226", "65", "65", "606", "771"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drawFloor);
        level[v<"DrawFloor">] = row.drawFloor;
        level.Call(v<"SetDrawStat">);
        EXPECT_EQ(Text(level[v<"cur_spr_wall">]), row.wall);
        EXPECT_EQ(Text(level[v<"cur_spr_floor">]), row.floor);
        EXPECT_EQ(Text(level[v<"cur_spr_bottom">]), row.bottom);
        EXPECT_EQ(Text(level[v<"cur_spr_back_door">]), row.backDoor);
        EXPECT_EQ(Text(level[v<"cur_spr_door">]), row.door);
        EXPECT_EQ(Text(level[v<"cur_spr_light">]), row.light);
    }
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
        const std::vector<Value> before = Entries(Pool(1));
        Random_SetSeed(seed);
        level.Call(v<"Create">);
        EXPECT_EQ(Mismatch(Entries(Opening()), kOpening), "");
        EXPECT_EQ(Mismatch(Entries(Pool(0)), kFirstFloor), "");
        EXPECT_EQ(Mismatch(Entries(Pool(1)), kSecondFloor), "");
        EXPECT_EQ(Value(level[v<"enemies_array">]).Length(), 2);
        for (const Value& old : before)
            for (Value now : Pool(1).Elements()) EXPECT_FALSE(now == old) << "an encounter of the earlier Create";
        std::string order;
        for (Value e : Pool(1).Elements()) order += Constructors(e) + "; ";
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 1u) << "the pool's order does not follow the seed";
}

// SetEnemies takes the last entry of the pool it names and removes it; a group comes as its
// enemies in order, one enemy as a List of one; an emptied pool gives a fight without enemies.
TEST_F(MaintenanceLevel, SetEnemiesTakesTheLastEncounterOfTheNamedPool) {
    Build(9);
    const Value level = Level();
    level.Call(v<"Create">);
    struct Deal {
        int32_t floor;
        bool withStage;
        int32_t stage;
        const char* pool;  // "opening", "0" or "1"
    };
    const Deal calls[] = {{0, true, 0, "opening"}, {0, true, 3, "0"}, {0, false, 0, "0"}, {1, true, 0, "1"}, {1, false, 0, "1"}};
    for (const Deal& call : calls) {
        SCOPED_TRACE(std::to_string(call.floor) + " " + (call.withStage ? std::to_string(call.stage) : "-"));
        const Value pool = std::string(call.pool) == "opening" ? Opening() : Pool(std::atoi(call.pool));
        const int32_t length = pool.Length();
        const Value last = pool[length - 1];
        const std::map<std::string, int32_t> lengths = {{"opening", Opening().Length()}, {"0", Pool(0).Length()}, {"1", Pool(1).Length()}};
        const Value enemies = call.withStage ? level.Call(v<"SetEnemies">, call.floor, call.stage) : level.Call(v<"SetEnemies">, call.floor);
        const Value got = enemies.Call(v<"GetArray">);
        if (last.Kind() == VALUE_ARRAY) {
            ASSERT_EQ(got.Length(), last.Length());
            for (int32_t i = 0; i < got.Length(); ++i) EXPECT_TRUE(Value(got[i]) == Value(last[i]));
        } else {
            ASSERT_EQ(got.Length(), 1);
            EXPECT_TRUE(Value(got[0]) == last);
        }
        for (const auto& [name, before] : lengths) {
            const int32_t now = name == "opening" ? Opening().Length() : Pool(std::atoi(name.c_str())).Length();
            EXPECT_EQ(now, before - (name == call.pool ? 1 : 0)) << name;
        }
    }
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
        if (f < 2) EXPECT_FALSE(first.Call(v<"Find">, 0) == level.Call(v<"SetBoss">, f).Call(v<"Find">, 0));
    }
    EXPECT_EQ(Shown(level[v<"events_array">]), "[[67,68,64],[64,65,69]]");
    EXPECT_EQ(Value(Value(level[v<"events_array">])[1])[0].Kind(), uint32_t(VALUE_INT64));
    for (int32_t f = 0; f < 2; ++f) {
        std::map<int32_t, int32_t> seen;
        for (int32_t i = 0; i < 150; ++i) {
            const Value page = i % 2 ? level.Call(v<"SetNeutral">, f, 7) : level.Call(v<"SetNeutral">, f);
            ++seen[Value(page[v<"Id">]).AsInt32()];
        }
        std::string ids;
        for (const auto& [id, count] : seen) {
            ids += std::to_string(id) + " ";
            EXPECT_GT(count, 25) << id;
        }
        EXPECT_EQ(ids, f == 0 ? "64 67 68 " : "64 65 69 ");
    }
    EXPECT_EQ(Shown(level[v<"events_array">]), "[[67,68,64],[64,65,69]]");
}

// Walked by the builder, each stage's enemies are the ones made with the level, and the second
// floor follows the first.
TEST_F(MaintenanceLevel, TheWalkBringsEachStagesEnemiesIntoTheFight) {
    Build(4);
    for (int32_t f = 0; f < 2; ++f) {
        if (f == 1) Level().Call(v<"FloorUp">);
        for (int32_t s = 0; s < 10; ++s) {
            SCOPED_TRACE(std::to_string(f) + "/" + std::to_string(s));
            Builder().Call(v<"NextStage">);
            const Value stage = Builder()[v<"CurrentEvent">];
            EXPECT_TRUE(stage == Stage(f, s));
            if (Value(stage[v<"Type">]) == 1) continue;
            EXPECT_EQ(Constructors(Value(2)[v<"Enemies">]), Constructors(stage[v<"Enemies">]));
        }
    }
    EXPECT_TRUE(Builder().Call(v<"CheckEnd">).AsBool());
}

}  // namespace maintenance_level_test
}  // namespace game_test

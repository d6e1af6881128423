// The nursery as the level builder makes it from the catalogue's entry: its layout opening on the
// free pet with one drawn neutral stage a floor, its art and music, its pools against their
// tables, its bosses, the events of each floor and the deal from the pools.
#include <set>

#include "tests/game/level/dungeon/deal_world.h"

namespace game_test {
namespace nursery_level_test {

using namespace zvs;

const std::vector<std::string> kOpeners = {"Cat 15 2 3 0.5", "Parrot 20 2 1", "Snake 15 2 1 1"};
const std::vector<std::string> kFloor0 = {"Cat 25 2 4 1", "Parrot 35 2 1", "Snake 25 2 4 1", "Scientist 30 3 4",
                                          "Flower 25 3 2 5", "Capsule 15 2 5 1"};
const std::vector<std::string> kFloor1 = {"Cat 50 3 6 2", "Parrot 60 2 2", "Snake 45 1 7 2", "Server 200 1 5 10", "Scientist 60 3 7",
                                          "Flower 35 2.5 5 3 + Flower 35 2.5 5 3", "Capsule 20 2 5 1 + Capsule 20 2 5 1",
                                          "Capsule 40 2 6 2"};

class NurseryLevel : public DealWorld {
protected:
    void SetUp() override {
        DealWorld::SetUp();
        if (HasFatalFailure()) return;
        Choose("Nursery");
    }
    Value Pool(const Value& level, int32_t floor) { return Value(level[v<"enemies_array">])[floor]; }
    using DealWorld::Pool;
};

// Two floors of eight stages: the free pet first, one more neutral stage at the fourth or fifth
// (both places drawn over the seeds), the boss last; its own art by floor and its music.
TEST_F(NurseryLevel, TheLayoutOpensOnAnEventAndDrawsOneMoreAFloor) {
    std::set<int32_t> seen[2];
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value layout = Level()[v<"StageTypes">];
        ASSERT_EQ(layout.Length(), 2);
        for (int32_t floor = 0; floor < 2; ++floor) {
            const Value row = layout[floor];
            ASSERT_EQ(row.Length(), 8);
            const int32_t at = Value(row[3]).AsInt32() == 1 ? 3 : 4;
            seen[floor].insert(at);
            std::string expected = floor == 0 ? "[1,0,0,0,0,0,0,2]" : "[0,0,0,0,0,0,0,2]";
            expected[1 + 2 * at] = '1';
            EXPECT_EQ(Shown(row), expected);
        }
    }
    EXPECT_EQ(seen[0].size(), 2u);
    EXPECT_EQ(seen[1].size(), 2u);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelNursery">));
    EXPECT_EQ(Text(level.String()), "Nursery");
    EXPECT_EQ(Shown(level[v<"Music">]), "[108,183,[131,31],[112,247]]");
    struct Row {
        int32_t drawFloor;
        const char* art;  // wall, floor, bottom, back door, door, light
    };
    const Row rows[] = {{0, "788 11 1139 1139 1062 771"}, {1, "827 710 38 38 161 771"}, {2, "827 710 38 38 161 771"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drawFloor);
        level[v<"DrawFloor">] = row.drawFloor;
        level.Call(v<"SetDrawStat">);
        const std::string art = Text(level[v<"cur_spr_wall">]) + " " + Text(level[v<"cur_spr_floor">]) + " " +
                                Text(level[v<"cur_spr_bottom">]) + " " + Text(level[v<"cur_spr_back_door">]) + " " +
                                Text(level[v<"cur_spr_door">]) + " " + Text(level[v<"cur_spr_light">]);
        EXPECT_EQ(art, row.art);
    }
}

// Create fills the three pools with their tables (the pairs of flowers and of small capsules
// whole, the large capsule alone) and gives each floor its events.
TEST_F(NurseryLevel, CreateFillsEachPoolWithItsTable) {
    for (uint32_t seed : {1u, 9u}) {
        SCOPED_TRACE(seed);
        const Value level = Filled(script<"LevelNursery">, seed);
        EXPECT_EQ(Pool(level[v<"newbie_array">]), Sorted(kOpeners));
        ASSERT_EQ(Value(level[v<"enemies_array">]).Length(), 2);
        EXPECT_EQ(Pool(Pool(level, 0)), Sorted(kFloor0));
        EXPECT_EQ(Pool(Pool(level, 1)), Sorted(kFloor1));
        EXPECT_EQ(Shown(level[v<"events_array">]), "[[51,52,53,54],[53,54,55]]");
    }
}

// SetEnemies takes the last encounter of its pool: the openers at floor 0 stage 0 only.
TEST_F(NurseryLevel, SetEnemiesTakesFromTheEndOfItsPool) {
    struct Row {
        Value floor, stage;
        int32_t pool;  // -1 the openers, else the floor's
    };
    const Row rows[] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 1}, {0, Value(), 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(Text(row.floor) + " " + Text(row.stage));
        const Value level = Filled(script<"LevelNursery">, 3);
        const Value pool = row.pool < 0 ? Value(level[v<"newbie_array">]) : Pool(level, row.pool);
        const int32_t before = pool.Length();
        const std::string last = Encounter(pool[before - 1]);
        EXPECT_EQ(Fighters(level.Call(v<"SetEnemies">, row.floor, row.stage)), last);
        EXPECT_EQ((row.pool < 0 ? Value(level[v<"newbie_array">]) : Pool(level, row.pool)).Length(), before - 1);
    }
}

// SetBoss: the ogre cage, then four sacrifices, each call new ones; none past the second floor.
TEST_F(NurseryLevel, SetBossMakesTheFloorsBosses) {
    struct Row {
        int32_t floor;
        const char* bosses;
    };
    const Row rows[] = {{0, "OgreCage 150 2.5 12"},
                        {1, "Sacrifice 200 * 5 + Sacrifice 200 * 5 + Sacrifice 200 * 5 + Sacrifice 200 * 5"},
                        {2, ""}};
    const Value level = Filled(script<"LevelNursery">, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.floor);
        const Value first = level.Call(v<"SetBoss">, row.floor), second = level.Call(v<"SetBoss">, row.floor);
        EXPECT_EQ(Fighters(first), row.bosses);
        if (first.Call(v<"Length">).AsInt32() > 0) { EXPECT_FALSE(first.Call(v<"Find">, 0) == second.Call(v<"Find">, 0)); }
    }
    const Value sacrifices = level.Call(v<"SetBoss">, 1);
    EXPECT_FALSE(sacrifices.Call(v<"Find">, 0) == sacrifices.Call(v<"Find">, 1));
}

// SetNeutral: stage 0 is always the free pet; any other stage, or none, draws the floor's list.
TEST_F(NurseryLevel, SetNeutralDrawsFromTheFloorsEvents) {
    struct Row {
        int32_t floor;
        Value stage;
        std::set<int32_t> ids;
    };
    const Row rows[] = {{0, 0, {50}}, {0, Value(), {51, 52, 53, 54}}, {0, 3, {51, 52, 53, 54}}, {1, 4, {53, 54, 55}}, {1, 0, {50}}};
    const Value level = Filled(script<"LevelNursery">, 4);
    const Value pages = Builder()[v<"EventFactory">][v<"AllArray">];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.floor);
        std::set<int32_t> drawn;
        for (int32_t i = 0; i < 100; ++i) {
            const Value page = level.Call(v<"SetNeutral">, row.floor, row.stage);
            const int32_t id = Value(page[v<"Id">]).AsInt32();
            EXPECT_TRUE(page == Value(pages[id]));
            drawn.insert(id);
        }
        EXPECT_EQ(drawn, row.ids);
    }
}

// The builder's walk: the free pet first, the drawn events from their floor's list, every fight
// and boss stage with enemies; the openers stay untouched, one and two floor encounters are left.
TEST_F(NurseryLevel, TheWalkDealsEveryStageFromItsPool) {
    const char* const bosses[] = {"OgreCage", "Sacrifice Sacrifice Sacrifice Sacrifice"};
    const std::set<int32_t> events[] = {{51, 52, 53, 54}, {53, 54, 55}};
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value level = Level();
        EXPECT_EQ(Value(Stage(level, 0, 0)[v<"Neutral">][v<"Id">]).AsInt32(), 50);
        for (int32_t floor = 0; floor < 2; ++floor)
            for (int32_t s = 0; s < 8; ++s) {
                if (floor == 0 && s == 0) continue;
                const Value stage = Stage(level, floor, s);
                const int32_t type = Value(stage[v<"Type">]).AsInt32();
                if (type == 1) { EXPECT_EQ(events[floor].count(Value(stage[v<"Neutral">][v<"Id">]).AsInt32()), 1u); }
                else EXPECT_GT(stage[v<"Enemies">].Call(v<"Length">).AsInt32(), 0) << floor << " " << s;
                if (type == 2) { EXPECT_EQ(Names(stage[v<"Enemies">]), bosses[floor]); }
            }
        EXPECT_EQ(Value(level[v<"newbie_array">]).Length(), 3);
        EXPECT_EQ(Pool(level, 0).Length(), 1);
        EXPECT_EQ(Pool(level, 1).Length(), 2);
    }
}

}  // namespace nursery_level_test
}  // namespace game_test

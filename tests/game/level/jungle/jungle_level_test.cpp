// The jungle as the level builder makes it from the meta catalogue's entry: two floors of fight,
// fight, neutral, fight, boss; one weak enemy of three opens the level, the other fights draw
// their floor's shuffled pool without repeats, each floor's event comes from its own list, and
// the box and the package end the floors.
#include <set>
#include <string>

#include "tests/game/level/dark_tutorial/stock_level_world.h"

namespace game_test {
namespace jungle_level_test {

using namespace zvs;

const char* const kStart[] = {"EnemyFire 20 6 1", "EnemyCone 15 2 1", "EnemyBananaMonkey 20 2 2 AttackUp 1"};
const char* const kFirstFloor[] = {"EnemyFire 30 6 3", "EnemyBomb 30 9999 30", "EnemyGobbo2 25 5 8 ArmorBuff 15",
                                   "EnemyGobbo 25 1 1 AttackMaxRange 5", "EnemyBananaMonkey 30 1.5 3 AttackUp 1"};
const char* const kSecondFloor[] = {"EnemyFire 50 6 5",
                                    "EnemyBomb 45 9999 30",
                                    "EnemyBananaMonkey 50 1 4 AttackUp 2",
                                    "EnemyGobbo 40 1 3 AttackMaxRange 7",
                                    "EnemyGobbo2 40 5 10 ArmorBuff 15",
                                    "EnemyBigMonkey 50 3 8",
                                    "EnemyFlower 35 2.5 5 AttackUp 5",
                                    "EnemyBulldog 50 2 3"};

class JungleLevel : public StockLevelWorld {
protected:
    void SetUp() override {
        StockLevelWorld::SetUp();
        if (HasFatalFailure()) return;
        Choose("Jungle");
    }
    int32_t PoolLeft(int32_t floor) { return Value(Value(Level()[v<"enemies_array">])[floor]).Length(); }
};

TEST_F(JungleLevel, TheCataloguesEntryMakesTheJungle) {
    Build(7);
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelJungle">));
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Text(level.String()), "Jungle");
    const struct {
        const VarName& member;
        const char* shown;
    } rows[] = {{v<"StageTypes">, "[[0,0,1,0,2],[0,0,1,0,2]]"},
                {v<"spr_wall">, "[87,1164]"},
                {v<"spr_floor">, "[884,320]"},
                {v<"spr_bottom">, "[266,1044]"},
                {v<"spr_back_door">, "[280,350]"},
                {v<"spr_door">, "[216,930]"},
                {v<"spr_light">, "[771,771]"},
                {v<"Music">, "[162,91,[27,89],[76,123]]"},
                {v<"CardChances">, "[50,20,0,-5,-3,0]"},
                {v<"GearChances">, "[50,20,0,-5,-3,0]"}};
    for (const auto& row : rows) EXPECT_EQ(Shown(level[row.member]), row.shown) << row.member.link.name;
    EXPECT_FALSE(Value(level[v<"ChangeHero">]).AsBool());
    EXPECT_FALSE(Value(level[v<"ChangePath">]).AsBool());
    EXPECT_EQ(Value(level[v<"ArrayEvents">]).Length(), 2);
}

// Each seed: the first fight one start candidate (which stays a candidate), two different
// enemies of the first floor's pool and three of the second's, each event from its floor's
// list, the two bosses. Across the seeds every candidate, pool entry and event turns up.
TEST_F(JungleLevel, TheFightsDrawTheirFloorsPoolsWithoutRepeats) {
    std::set<int32_t> starts, events[2];
    std::set<std::string> seen[2];
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        const int32_t start = Which(kStart, Met(0, 0));
        EXPECT_GE(start, 0) << Met(0, 0);
        starts.insert(start);
        EXPECT_TRUE(Value(Level()[v<"enemies_start">])[0] == Stage(0, 0)[v<"Enemies">].Call(v<"Find">, 0));
        EXPECT_EQ(Value(Level()[v<"enemies_start">]).Length(), 3);
        std::set<std::string> floor0 = {Met(0, 1), Met(0, 3)};
        std::set<std::string> floor1 = {Met(1, 0), Met(1, 1), Met(1, 3)};
        EXPECT_EQ(floor0.size(), 2u);
        EXPECT_EQ(floor1.size(), 3u);
        for (const std::string& met : floor0) EXPECT_GE(Which(kFirstFloor, met), 0) << met;
        for (const std::string& met : floor1) EXPECT_GE(Which(kSecondFloor, met), 0) << met;
        seen[0].insert(floor0.begin(), floor0.end());
        seen[1].insert(floor1.begin(), floor1.end());
        EXPECT_EQ(PoolLeft(0), 3);
        EXPECT_EQ(PoolLeft(1), 5);
        events[0].insert(EventId(Stage(0, 2)[v<"Neutral">]));
        events[1].insert(EventId(Stage(1, 2)[v<"Neutral">]));
        EXPECT_EQ(Met(0, 4), "EnemyBox 60 4 12");
        EXPECT_EQ(Met(1, 4), "EnemyThePackage 120 4 25");
    }
    EXPECT_EQ(starts, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(seen[0].size(), 5u);
    EXPECT_EQ(seen[1].size(), 8u);
    EXPECT_EQ(events[0], (std::set<int32_t>{3, 4, 5}));
    EXPECT_EQ(events[1], (std::set<int32_t>{5, 2, 6}));
}

// Called again during the run: the first place gives the same start enemy, a floor alone takes
// the next of its pool, a dry pool gives an empty fight, and every boss call makes its own boss;
// a third floor has no boss.
TEST_F(JungleLevel, LaterCallsTakeFromThePoolsAndMakeNewBosses) {
    Build(3);
    const Value level = Level();
    const Value start = Stage(0, 0)[v<"Enemies">].Call(v<"Find">, 0);
    EXPECT_TRUE(level.Call(v<"SetEnemies">, 0, 0).Call(v<"Find">, 0) == start);
    const Value next = Value(Value(level[v<"enemies_array">])[0])[2];
    EXPECT_TRUE(level.Call(v<"SetEnemies">, 0).Call(v<"Find">, 0) == next) << "a missing stage is no first stage";
    EXPECT_EQ(PoolLeft(0), 2);
    level.Call(v<"SetEnemies">, 0, 1);
    level.Call(v<"SetEnemies">, 0, 3);
    EXPECT_EQ(PoolLeft(0), 0);
    EXPECT_EQ(level.Call(v<"SetEnemies">, 0, 1).Call(v<"Length">).AsInt32(), 0);
    const Value box = level.Call(v<"SetBoss">, 0);
    EXPECT_EQ(Sketches(box), "EnemyBox 60 4 12");
    EXPECT_FALSE(box.Call(v<"Find">, 0) == Stage(0, 4)[v<"Enemies">].Call(v<"Find">, 0));
    EXPECT_EQ(level.Call(v<"SetBoss">, 2).Call(v<"Length">).AsInt32(), 0);
}

// The level's whole deal comes from the seed.
TEST_F(JungleLevel, TheSameSeedDealsTheSameLevel) {
    auto deal = [&](uint32_t seed) {
        Build(seed);
        std::string out;
        for (int32_t f = 0; f < 2; ++f)
            for (int32_t s = 0; s < 5; ++s)
                out += s == 2 ? std::to_string(EventId(Stage(f, s)[v<"Neutral">])) + "; " : Met(f, s) + "; ";
        return out;
    };
    const std::string first = deal(21);
    EXPECT_EQ(deal(21), first);
    EXPECT_NE(deal(22), first);
}

}  // namespace jungle_level_test
}  // namespace game_test

// The meat pit's six floor pools as the level builder makes them: each floor's fights and what is
// left of its pool are the floor's table whole, every enemy with what its parameter struct set
// (drawn values within their ranges), the two lone enemies standing in the pool by themselves; a
// new Create builds every enemy anew in an order of its own; SetEnemies deals from the end.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/level/meat_pit/meat_pit_world.h"

namespace game_test {
namespace meat_pit_pools_test {

using namespace zvs;

// A group: so many of each enemy, in order.
PoolLevel::Encounter Group(std::initializer_list<std::pair<int, const char*>> counts) {
    PoolLevel::Encounter group;
    for (const auto& [count, enemy] : counts) group.insert(group.end(), size_t(count), enemy);
    return group;
}

// The card giver and the summoner box keep stats of their own, whatever they are made from.
const char* const kGiver = "EnemyCardGiver hp=5 at_time=9999 attack=0";
const char* const kBox = "EnemySummonerBox hp=1 at_time=9999 attack=0";
const char* const kBigFractal = "EnemyBigFractal hp=10000 at_time=15 attack=100";

const PoolLevel::Table kFloors[] = {
    {
        {"EnemyBabyFractal hp=50 at_time=3.5 attack=20 armor=50"},
        Group({{3, "EnemyGigaPlagueDoctor hp=20 at_time=1~2 attack=1"}}),
        Group({{3, "EnemyCursedPlagueDoctor hp=20 at_time=2~3 attack=1 ef_power=1"}}),
        {"EnemyCultist hp=30 at_time=2.5 attack=3", "EnemyScientist hp=30 at_time=1 attack=3", kGiver},
        Group({{2, "EnemyGhost hp=30 at_time=2~3 attack=3 time_reborn=180"}}),
        {"EnemyWitch hp=30 at_time=1 attack=5", "EnemyCultist hp=30 at_time=2.5 attack=3"},
    },
    {
        {"EnemyWitch hp=150 at_time=1 attack=5", "EnemyCultist hp=150 at_time=5 attack=15", "EnemyCultist hp=150 at_time=3 attack=10"},
        {"EnemyBabyFractal hp=100 at_time=3 attack=25 armor=500", "EnemyBandit hp=20 at_time=2.5 attack=200"},
        Group({{3, "EnemyCursedPlagueDoctor hp=80 at_time=1~3 attack=2 ef_power=2"}}),
        // Made with nothing: the ghost's own parameters.
        Group({{3, "EnemyGhost hp=60 at_time=2~3 attack=2..4 time_reborn=180"}}),
        {"EnemyCursedGobbo hp=150 at_time=1 attack=1 attack_up_max=50"},
    },
    {
        Group({{3, "EnemyGigaPlagueDoctor hp=500 at_time=1 attack=5"}, {3, kBox}}),
        Group({{1, "EnemyBabyFractal hp=100 at_time=3 attack=50 armor=2000"}, {4, "EnemyFlesh hp=50..100 at_time=1~2 attack=50..100"},
               {2, kGiver}}),
        {"EnemyCultist hp=200 at_time=5 attack=20", "EnemyCultist hp=200 at_time=3 attack=10",
         "EnemyCursedGobbo hp=300 at_time=1 attack=1 attack_up_max=50", kGiver},
        {"EnemyScientist hp=300 at_time=1 attack=10", "EnemyScientist hp=500 at_time=3 attack=20"},
        Group({{4, "EnemyGhost hp=100 at_time=1~2 attack=5 time_reborn=100"}}),
        Group({{3, "EnemyCursedPlagueDoctor hp=200 at_time=1~2 attack=3 ef_power=3"}}),
    },
    {
        {"EnemyCultist hp=2000 at_time=5 attack=100", "EnemyCultist hp=1000 at_time=3 attack=60", "EnemyScientist hp=1000 at_time=1 attack=20",
         "EnemyScientist hp=2000 at_time=5 attack=50", kGiver},
        Group({{3, "EnemyGhost hp=1000 at_time=1~2 attack=10 time_reborn=60"}}),
        Group({{3, "EnemyCursedPlagueDoctor hp=1000 at_time=1~2 attack=5 ef_power=4"}}),
        Group({{1, "EnemyBabyFractal hp=1000 at_time=3 attack=100 armor=500000"},
               {4, "EnemyFlesh hp=100..1000 at_time=1~2 attack=1000..5000"}, {1, kGiver}}),
        Group({{2, kBigFractal}}),
    },
    {
        {"EnemyCultist hp=5000 at_time=5 attack=10", "EnemyCultist hp=5000 at_time=3 attack=6", "EnemyCultist hp=5000 at_time=7 attack=10",
         "EnemyScientist hp=5000 at_time=1 attack=5", "EnemyScientist hp=5000 at_time=5 attack=25", "EnemyScientist hp=200 at_time=2 attack=10",
         kGiver},
        Group({{4, "EnemyGhost hp=5000 at_time=1~2 attack=10 time_reborn=60"}}),
        Group({{3, "EnemyGigaPlagueDoctor hp=10000 at_time=1 attack=10"}, {1, "EnemyCursedGobbo hp=2000 at_time=0.5 attack=1 attack_up_max=500"}}),
        Group({{3, "EnemyCursedPlagueDoctor hp=10000 at_time=1~2 attack=10 ef_power=5"}}),
        Group({{4, kBigFractal}}),
    },
    {
        {"EnemyCultist hp=15000 at_time=5 attack=50", "EnemyCultist hp=15000 at_time=3 attack=20", "EnemyCultist hp=15000 at_time=7 attack=40",
         "EnemyScientist hp=15000 at_time=1 attack=50", "EnemyScientist hp=15000 at_time=5 attack=50", "EnemyScientist hp=5000 at_time=2 attack=25",
         kGiver},
        Group({{3, "EnemyGigaPlagueDoctor hp=10000 at_time=1 attack=50"}, {2, "EnemyCursedGobbo hp=5000 at_time=0.25 attack=1 attack_up_max=500"}}),
        Group({{3, "EnemyCursedPlagueDoctor hp=25000 at_time=0.5~2 attack=25 ef_power=5"}}),
        Group({{4, "EnemyGhost hp=10000 at_time=1~2 attack=25 time_reborn=10"}}),
        Group({{8, kBigFractal}}),
    },
};
constexpr int32_t kFloorCount = 6;

class MeatPitPools : public MeatPitWorld {};

// Every fight stage of a floor takes an encounter of its pool, never one twice; what was fought
// and what is left are the floor's table whole: two fights on the first floor, three on the others.
TEST_F(MeatPitPools, EachFloorsFightsAndWhatIsLeftAreItsTableWhole) {
    const size_t fights[] = {2, 3, 3, 3, 3, 3};
    const int32_t left[] = {4, 2, 3, 2, 2, 2};
    for (bool completed : {true, false}) {
        for (uint32_t seed : {3u, 17u}) {
            SCOPED_TRACE(std::to_string(seed) + (completed ? " completed" : " not completed"));
            Completed(completed);
            Build(seed);
            EXPECT_EQ(Opening().Length(), 0);
            ASSERT_EQ(Value(Level()[v<"enemies_array">]).Length(), kFloorCount);
            for (int32_t f = 0; f < kFloorCount; ++f) {
                SCOPED_TRACE(f);
                std::vector<Value> fought = Fought(f);
                // The toilet Zevivu's opening fight is no encounter of the pool.
                if (!completed && f == 0) {
                    ASSERT_FALSE(fought.empty());
                    EXPECT_EQ(Constructors(fought.front()), "ZadedOdavidToilet");
                    fought.erase(fought.begin());
                }
                ASSERT_EQ(fought.size(), fights[f]);
                std::vector<Value> pool = Entries(Pool(f));
                EXPECT_EQ(int32_t(pool.size()), left[f]);
                pool.insert(pool.end(), fought.begin(), fought.end());
                EXPECT_EQ(Mismatch(pool, kFloors[f]), "");
            }
        }
    }
}

// Create builds every enemy anew, each pool the table whole in an order the seed draws: the lone
// fractal and the lone gobbo may stand anywhere in theirs.
TEST_F(MeatPitPools, CreateBuildsEveryPoolAnewInAShuffledOrder) {
    Build(5);
    std::set<std::string> orders;
    std::set<int32_t> lonePlaces;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        orders.insert(CreatedAgain(seed, 2));
        EXPECT_EQ(Opening().Length(), 0);
        const int32_t sizes[] = {6, 5, 6, 5, 5, 5};
        for (int32_t f = 0; f < kFloorCount; ++f) {
            EXPECT_EQ(Pool(f).Length(), sizes[f]) << f;
            EXPECT_EQ(Mismatch(Entries(Pool(f)), kFloors[f]), "") << f;
        }
        for (int32_t at = 0; at < Pool(0).Length(); ++at)
            if (Value(Pool(0)[at]).Kind() != VALUE_ARRAY) lonePlaces.insert(at);
    }
    EXPECT_GT(orders.size(), 1u) << "the pool's order does not follow the seed";
    EXPECT_GT(lonePlaces.size(), 1u) << "the lone fractal always stands at one place";
}

// SetEnemies takes the last entry of its floor's pool and removes it, the floor alone too (the
// first floor's included: the empty opening pool is not asked); an emptied pool gives a fight
// without enemies.
TEST_F(MeatPitPools, SetEnemiesDealsFromTheEndOfTheFloorsPool) {
    Build(9);
    const Value level = Level();
    struct Deal {
        int32_t floor, stage;  // no stage given: -1
        const char* pool;
    };
    for (const Deal& deal : {Deal{0, -1, "0"}, Deal{0, 2, "0"}, Deal{3, 1, "3"}, Deal{5, -1, "5"}, Deal{1, -1, "1"}})
        ExpectDealtFrom(deal.floor, deal.stage, deal.pool);
    while (Pool(4).Length() > 0) level.Call(v<"SetEnemies">, 4);
    EXPECT_EQ(Value(level.Call(v<"SetEnemies">, 4)).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(Value(level.Call(v<"SetEnemies">, 0, 0)).Call(v<"Length">).AsInt32(), 0) << "the opening pool is empty";
}

}  // namespace meat_pit_pools_test
}  // namespace game_test

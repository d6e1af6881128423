// The swamp's first-floor pool as Create builds it, before the shuffle: its nine encounters in
// order with every enemy's parameters, the gifts' own countdowns, and the summoner box of the
// weakest trio holding one of its gifts.
#include <map>
#include <string>

#include "tests/game/level/swamp/swamp_world.h"

namespace game_test {
namespace swamp_floor_one_test {

using namespace zvs;

const char* const kCoffeeGift = "EnemyGift hp=10 time=2~3 summon=(EnemyCoffeeMachine hp=15 at_time=1.5 spd_up=5 side=Evil)";
const std::vector<SwampWorld::Row> kFirstFloor = {
    {"EnemyZombie hp=80 attack=4 at_time=3"},
    {"EnemyBigBomb hp=50 time=100", kCoffeeGift, kCoffeeGift},
    {"EnemyMushroomAxe hp=25 at_time=2 attack=1 attack_up=2", "EnemyMushroomHammer hp=25 at_time=2.5 attack=3 poison=2",
     "EnemyMushroomGun hp=15 at_time=1 attack=1", "EnemySummonerBox side=Noone summon=(EnemyAttackTotemGood hp=10 side=Good)"},
    {"EnemyMushroomAxe hp=40 at_time=2 attack=1 attack_up=3", "EnemyMushroomHammer hp=40 at_time=2.5 attack=4 poison=3",
     "EnemyMushroomGun hp=35 at_time=1 attack=1", "EnemyDynamiteTotem hp=20 attack=0"},
    {"EnemyMushroomAxe hp=25 at_time=2.5 attack=1 attack_up=2", "EnemyMushroomHammer hp=25 at_time=2.5 attack=3 poison=1",
     "EnemyMushroomGun hp=20 at_time=1.5 attack=1", "EnemyBabyFractal hp=10 at_time=4 attack=5 armor=50"},
    {"EnemyMushroomAxe hp=20 at_time=2.5 attack=1 attack_up=2", "EnemyMushroomHammer hp=20 at_time=3 attack=3 poison=2",
     "EnemyMushroomGun hp=15 at_time=1 attack=1",
     "EnemySummonerBox summon=(EnemyGift hp=10 time=2~3 side=Evil summon=(EnemyDynamiteTotem hp=5 attack=0|"
     "EnemyBabyFractal hp=10 at_time=4 attack=1 armor=100)|EnemyGiftGood hp=10 time=2 side=Good summon=(EnemyAttackTotemGood hp=10 side=Good))"},
    {"EnemyWitch hp=40 at_time=1 attack=1"},
    {"EnemyDarkness4 hp=60 at_time=4 attack=4 spd_up=10", "EnemyDynamiteTotem hp=60 attack=0"},
    {"EnemyMushroomAxe hp=40 at_time=15 attack=1 attack_up=10", "EnemyCastTotem hp=40 at_time=2 attack=0"},
};

using SwampFloorOne = SwampWorld;

// The pool in table order, seed after seed; the two coffee gifts draw their countdowns apart.
TEST_F(SwampFloorOne, ThePoolIsTheTableInOrderWithItsOwnDraws) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const Value pool = Built(Made(seed), level::m::LevelSwamp::FirstFloorPool);
        EXPECT_EQ(DiffersInOrder(pool, kFirstFloor), "");
        const Value gifts = pool[1];
        EXPECT_FALSE(Value(Value(gifts[1])[v<"Time">]) == Value(Value(gifts[2])[v<"Time">]));
        EXPECT_FALSE(Value(Value(gifts[1])[v<"Summon">]) == Value(Value(gifts[2])[v<"Summon">])) << "each gift its own machine";
    }
}

// The box's gift over many builds: the allied gift about half the time, the enemy gift's fighter
// the totem or the fractal about equally often.
TEST_F(SwampFloorOne, TheBoxHoldsTheAlliedGiftHalfTheTime) {
    std::map<std::string, int32_t> seen;
    const int32_t builds = 64;
    for (int32_t i = 0; i < builds; ++i) {
        const Value pool = Built(Made(100 + i), level::m::LevelSwamp::FirstFloorPool);
        ++seen[Chain(Value(pool[5])[3])];
        if (i % 16 == 15) RunFrames(1);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen["EnemySummonerBox>EnemyGiftGood>EnemyAttackTotemGood"], builds / 2, builds / 6);
    EXPECT_NEAR(seen["EnemySummonerBox>EnemyGift>EnemyDynamiteTotem"], builds / 4, builds / 8);
    EXPECT_NEAR(seen["EnemySummonerBox>EnemyGift>EnemyBabyFractal"], builds / 4, builds / 8);
}

}  // namespace swamp_floor_one_test
}  // namespace game_test

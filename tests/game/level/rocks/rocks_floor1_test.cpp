// The rock level's first floor pool against its table: eight groups, every one an array, every
// value fixed; six of them dealt to the floor's fights after the newbie's, two left.
#include <set>

#include "tests/game/level/rocks/rocks_pool_check.h"

namespace game_test {
namespace rocks_floor1_test {

using namespace zvs;

const RocksLevelWorld::Groups kFirstFloor = {
    {{"EnemyFlower hp=70 at_time=4 attack=4 attack_up=10", "EnemyDynamiteTotem hp=30"}},
    {{"EnemyGigaPlagueDoctor hp=15 at_time=2.3 attack=1", "EnemyGigaPlagueDoctor hp=15 at_time=1.5 attack=1",
      "EnemyGigaPlagueDoctor hp=15 at_time=3 attack=2"}},
    {{"EnemyGobbo hp=10 at_time=1 attack=1 attack_max_range=5", "EnemyGobboAxe hp=15 at_time=3 attack=3", "EnemyDynamiteConfusion confusion=3",
      "EnemyGobboPickaxe hp=20 at_time=2 attack=2 stun=1", "EnemyRebornBomb hp=30 time=7"}},
    {{"EnemyTombstone hp=5 attack=2", "EnemyTombstone hp=10 attack=2", "EnemyTombstone hp=15 attack=2"}},
    {{"EnemyGobboHealer hp=20 at_time=2 heal=5", "EnemyDynamiteConfusion confusion=5", "EnemyDemon1 hp=40 at_time=2 attack=2 speed_up=0.3",
      "EnemyDemon1 hp=40 at_time=2 attack=2 speed_up=0.3"}},
    {{"EnemyBomb hp=20", "EnemyBomb hp=20", "EnemyDetonatorBomb hp=15 attack=10"}},
    {{"EnemyDemon1 hp=50 at_time=2 attack=3 speed_up=0.5", "EnemyDemon2 hp=10 at_time=2 attack=2", "EnemyDemon3 hp=12 at_time=3 attack=4",
      "EnemyDynamiteStun stun=6"}},
    {{"EnemySatyrArtifact hp=25 at_time=2.5 attack=1", "EnemyGobboHealer hp=5 at_time=1 heal=5", "EnemyGobboHealer hp=5 at_time=1 heal=5",
      "EnemyGobboHealer hp=5 at_time=1 heal=5", "EnemyGobboAxe hp=15 at_time=1 attack=5"}},
};

using RocksFirstFloor = RocksLevelWorld;

// Create builds the table whole, in an order of its own; the floor's six fights after the first
// take six different groups in their inner order and two stay in the pool.
TEST_F(RocksFirstFloor, ThePoolIsTheTableAndItsFightsTakeSixGroups) {
    for (uint32_t seed : {2u, 13u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        ExpectFloorDealt(0, kFirstFloor, 7, 2);
        Level().Call(v<"Create">);
        EXPECT_EQ(RocksMismatch(Entries(Pool(0)), kFirstFloor), "");
        // The same enemy never serves two groups, nor two records one enemy.
        std::set<const void*> enemies;
        int32_t count = 0;
        for (Value group : Pool(0).Elements())
            for (Value enemy : group.Elements()) {
                enemies.insert(enemy.Object().ptr);
                ++count;
            }
        EXPECT_EQ(enemies.size(), size_t(count));
    }
}

}  // namespace rocks_floor1_test
}  // namespace game_test

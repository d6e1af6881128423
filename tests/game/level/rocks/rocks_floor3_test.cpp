// The rock level's third floor pool against its table: ten groups, the demon necromancer alone,
// the flesh, witches and satyrs drawn, and a Mr Huggles of the hero's side among the witches.
#include <set>

#include "runner/platform/random.h"
#include "tests/game/level/rocks/rocks_pool_check.h"

namespace game_test {
namespace rocks_floor3_test {

using namespace zvs;

const char* const kFlesh = "EnemyFlesh hp=25..50 at_time=1~2 attack=2..5";
const RocksLevelWorld::Groups kThirdFloor = {
    {{"EnemySatyrPoker hp=100 at_time=1 attack=5", "EnemySatyrPoker hp=100 at_time=1 attack=5", "EnemyWitch hp=200 at_time=1 attack=5"}},
    {{"EnemyGobbo hp=150 at_time=0.25 attack=1 attack_max_range=100", "EnemyGobboAxe hp=170 at_time=2 attack=10",
      "EnemyMrHuggles hp=100 at_time=2 conced=false", "EnemyDynamiteConfusion confusion=5"}},
    {{"EnemyMrHuggles hp=100 at_time=2 conced=false", "EnemyCoffeeMachine hp=35 at_time=1 spd_up=2"}},
    {{"EnemyGigaPlagueDoctor hp=200 at_time=1 attack=4", "EnemyGigaPlagueDoctor hp=200 at_time=1 attack=4", "EnemyDynamiteConfusion confusion=4"}},
    {{kFlesh, kFlesh, kFlesh, kFlesh, "EnemyBulletTotem hp=100 at_time=1"}},
    {{"EnemyDemon2 hp=150 at_time=1 attack=8", kFlesh, kFlesh, kFlesh}},
    {{"EnemyDemonNecromancer hp=400 at_time=1 lvl=2 num=10"}, true},
    {{"EnemyWitch hp=250 at_time=1~3 attack=5", "EnemyWitch hp=250 at_time=1~3 attack=5", "EnemyWitch hp=250 at_time=1~3 attack=5",
      "EnemyMrHugglesGood hp=100 at_time=2 conced=false"}},
    {{"EnemySatyrPoker hp=50 at_time=1~2 attack=1", "EnemySatyrPoker hp=50 at_time=1~2 attack=1", "EnemySatyrPoker hp=50 at_time=1~2 attack=1",
      "EnemySatyrPoker hp=50 at_time=1~2 attack=1", "EnemySatyrPoker hp=50 at_time=1~2 attack=1"}},
    {{"EnemySatyrPoker hp=100..150 at_time=1~2 attack=0..10", "EnemySatyrEquip hp=100..150 at_time=1~2 attack=0..10",
      "EnemySatyrArtifact hp=100..150 at_time=1~2 attack=0..10"}},
};

using RocksThirdFloor = RocksLevelWorld;

// The pool is the table; seven fights take seven groups and three stay. The Mr Huggles among the
// witches is on the hero's side, the other two on the enemies'.
TEST_F(RocksThirdFloor, ThePoolIsTheTableAndItsFightsTakeSevenGroups) {
    for (uint32_t seed : {6u, 30u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        ExpectFloorDealt(2, kThirdFloor, 7, 3);
        Level().Call(v<"Create">);
        EXPECT_EQ(RocksMismatch(Entries(Pool(2)), kThirdFloor), "");
        std::multiset<std::string> sides;
        for (Value group : Pool(2).Elements())
            if (group.Kind() == VALUE_ARRAY)
                for (Value enemy : group.Elements())
                    if (Text(enemy[v<"Name">]) == "MrHuggles") sides.insert(ConstructorOf(enemy) + " " + Text(enemy[v<"Side">]));
        EXPECT_EQ(sides, (std::multiset<std::string>{"EnemyMrHuggles Evil", "EnemyMrHuggles Evil", "EnemyMrHugglesGood Good"}));
    }
}

// The drawn whole numbers reach both ends over the seeds: the flesh's attack 2 and 5, the last
// group's attack 0 and 10, neither end left out of the draw.
TEST_F(RocksThirdFloor, TheDrawnAttacksReachBothEnds) {
    std::set<double> flesh, satyrs;
    Build(1);
    for (uint32_t seed = 1; seed <= 14; ++seed) {
        NewBuild();
        Random_SetSeed(seed);
        Level().Call(v<"Create">);
        for (Value group : Pool(2).Elements()) {
            if (group.Kind() != VALUE_ARRAY) continue;
            const bool last = Constructors(group) == "EnemySatyrPoker EnemySatyrEquip EnemySatyrArtifact";
            for (Value enemy : group.Elements()) {
                const double attack = Number(Value(enemy[v<"Stat">][v<"Attack">]).Call(v<"Get">));
                if (ConstructorOf(enemy) == "EnemyFlesh") flesh.insert(attack);
                if (last) satyrs.insert(attack);
            }
        }
    }
    ASSERT_FALSE(flesh.empty());
    ASSERT_FALSE(satyrs.empty());
    EXPECT_EQ(*flesh.begin(), 2);
    EXPECT_EQ(*flesh.rbegin(), 5);
    EXPECT_EQ(*satyrs.begin(), 0);
    EXPECT_EQ(*satyrs.rbegin(), 10);
}

}  // namespace rocks_floor3_test
}  // namespace game_test

// The rock level's second floor pool against its table: nine groups, Mr Huggles and the demon
// necromancer each alone; the satyr pokers' and healers' values drawn for each record.
#include <set>

#include "runner/platform/random.h"
#include "tests/game/level/rocks/rocks_pool_check.h"

namespace game_test {
namespace rocks_floor2_test {

using namespace zvs;

const RocksLevelWorld::Groups kSecondFloor = {
    {{"EnemyGobbo hp=15 at_time=0.5 attack=1 attack_max_range=15", "EnemyGobboAxe hp=125 at_time=3 attack=6", "EnemyRebornBomb hp=30 time=6"}},
    {{"EnemyMrHuggles hp=50 at_time=2 conced=false"}, true},
    {{"EnemyTombstone hp=75 attack=5", "EnemyTombstone hp=15 attack=10", "EnemyTombstone hp=25 attack=10", "EnemyTombstone hp=45 attack=7",
      "EnemyTombstone hp=35 attack=7", "EnemyDynamiteConfusion confusion=5"}},
    {{"EnemySatyrPoker hp=30..50 at_time=2~3 attack=4", "EnemySatyrPoker hp=30..50 at_time=2~3 attack=4",
      "EnemyDynamiteConfusion confusion=5"}},
    {{"EnemyGigaPlagueDoctor hp=50 at_time=2 attack=4", "EnemyGigaPlagueDoctor hp=30 at_time=1.5 attack=4",
      "EnemyGigaPlagueDoctor hp=40 at_time=3 attack=4", "EnemyGobboHealer hp=25 at_time=1~3 heal=5", "EnemyGobboHealer hp=25 at_time=1~3 heal=5"}},
    {{"EnemyRebornBomb hp=35 time=12", "EnemyBomb hp=50", "EnemyBomb hp=50", "EnemyDetonatorBomb hp=30 attack=20"}},
    {{"EnemyDemon1 hp=40 at_time=2 attack=3 speed_up=2", "EnemySatyrPoker hp=40 at_time=3 attack=2"}},
    {{"EnemyDemonNecromancer hp=150 at_time=3 lvl=2 num=5"}, true},
    {{"EnemySatyrEquip hp=25 at_time=2.5 attack=3", "EnemySatyrEquip hp=25 at_time=2.5 attack=3", "EnemySatyrEquip hp=25 at_time=2.5 attack=3"}},
};

using RocksSecondFloor = RocksLevelWorld;

// The pool is the table, the two lone enemies not wrapped in arrays; seven fights take seven
// groups (a lone one as a fight of that one enemy) and two stay.
TEST_F(RocksSecondFloor, ThePoolIsTheTableAndItsFightsTakeSevenGroups) {
    for (uint32_t seed : {4u, 21u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        ExpectFloorDealt(1, kSecondFloor, 7, 2);
        Level().Call(v<"Create">);
        EXPECT_EQ(RocksMismatch(Entries(Pool(1)), kSecondFloor), "");
    }
}

// Each drawn record draws for itself: the two pokers of a group, and the two healers, do not
// share their values.
TEST_F(RocksSecondFloor, EachRecordDrawsItsOwnValues) {
    bool pokersDiffer = false, healersDiffer = false;
    Build(1);
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        NewBuild();
        Random_SetSeed(seed);
        Level().Call(v<"Create">);
        for (Value group : Pool(1).Elements()) {
            if (group.Kind() != VALUE_ARRAY) continue;
            const std::string made = Constructors(group);
            auto stat = [&](int32_t at, const char* name) {
                return Number(Value(top->Call(fn<"variable_struct_get">, Value(group[at])[v<"Stat">], name)).Call(v<"Get">));
            };
            if (made == "EnemySatyrPoker EnemySatyrPoker EnemyDynamiteConfusion")
                pokersDiffer |= stat(0, "AttackTime") != stat(1, "AttackTime") && stat(0, "Hp") + stat(0, "AttackTime") != stat(1, "Hp") + stat(1, "AttackTime");
            if (made.find("EnemyGobboHealer EnemyGobboHealer") != std::string::npos)
                healersDiffer |= stat(3, "AttackTime") != stat(4, "AttackTime");
        }
    }
    EXPECT_TRUE(pokersDiffer);
    EXPECT_TRUE(healersDiffer);
}

}  // namespace rocks_floor2_test
}  // namespace game_test

// The rock level's encounter builder: the newbie pool and its first draws, the four floor pools'
// sizes and their shuffle, the event ids, and the same level from the same seed.
#include <set>
#include <string>

#include "runner/platform/random.h"
#include "tests/game/level/rocks/rocks_pool_check.h"

namespace game_test {
namespace rocks_encounters_test {

using namespace zvs;

class RocksEncounters : public RocksLevelWorld {
protected:
    // Every pool's encounters in pool order, each enemy with its constructor and its stats.
    std::string Described(const Value& level) {
        std::string out;
        auto enemy = [&](const Value& e) {
            const Value stat = e[v<"Stat">];
            return ConstructorOf(e) + " " + Text(Value(stat[v<"Hp">]).Call(v<"Get">)) + " " +
                   Text(Value(stat[v<"AttackTime">]).Call(v<"Get">)) + " " + Text(Value(stat[v<"Attack">]).Call(v<"Get">));
        };
        for (Value pool : Value(level[v<"enemies_array">]).Elements()) {
            for (Value encounter : pool.Elements()) {
                if (encounter.Kind() != VALUE_ARRAY) out += enemy(encounter);
                else
                    for (Value e : encounter.Elements()) out += enemy(e) + " + ";
                out += "; ";
            }
            out += "\n";
        }
        return out;
    }
    // The rock level made by its constructor and filled by its Create, from the seed.
    Value Created(uint32_t seed) {
        NewBuild();
        Random_SetSeed(seed);
        const Value level = New(script<"LevelRocks">);
        level.Call(v<"Create">);
        return level;
    }
};

// Create fills the newbie pool with one group of one flesh, unshuffled, which the first fight of
// the first floor always meets; four floor pools of 8, 9, 10 and 9 groups; and the eight event
// ids in ascending order, as whole numbers.
TEST_F(RocksEncounters, CreateFillsTheNewbiePoolTheFloorPoolsAndTheEvents) {
    {
        // Nothing of this level is held across the builds below, which free it.
        const Value level = Created(5);
        const Value newbie = level[v<"newbie_array">];
        ASSERT_EQ(newbie.Length(), 1);
        ASSERT_EQ(Value(newbie[0]).Kind(), uint32_t(VALUE_ARRAY));
        ASSERT_EQ(Value(newbie[0]).Length(), 1);
        EXPECT_TRUE(RocksFits(Value(newbie[0])[0], "EnemyFlesh hp=6..10 attack=1 at_time=2~3"));
        const Value pools = level[v<"enemies_array">];
        ASSERT_EQ(pools.Length(), 4);
        const int32_t sizes[] = {8, 9, 10, 9};
        for (int32_t f = 0; f < 4; ++f) EXPECT_EQ(Value(pools[f]).Length(), sizes[f]) << "floor " << f;
        const Value ids = Value(level[v<"events_list">]).Call(v<"GetArray">);
        EXPECT_EQ(Shown(ids), "[97,98,99,100,101,102,103,104]");
        for (Value id : ids.Elements()) EXPECT_EQ(id.Kind(), uint32_t(VALUE_INT64));
    }

    for (uint32_t seed : {1u, 9u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value flesh = Value(Stage(0, 0)[v<"Enemies">]).Call(v<"GetArray">);
        ASSERT_EQ(flesh.Length(), 1);
        EXPECT_TRUE(RocksFits(flesh[0], "EnemyFlesh hp=6..10 attack=1 at_time=2~3"));
        EXPECT_EQ(Opening().Length(), 0);
    }
}

// Every value the records draw is taken from the generator in the order of building: the
// newbie's hit points and attack time first of all, then floor by floor and group by group in
// table order, each group's records one after the other before any of its enemies is made (so a
// group's draws follow each other with none between), a lone enemy's record in its turn, and a
// boss gift's hit points and time after its seven candidates.
TEST_F(RocksEncounters, EveryDrawnValueIsTakenInTheOrderOfBuilding) {
    using D = DrawCall;
    for (uint32_t seed : {3u, 8u}) {
        SCOPED_TRACE(seed);
        RandomState before;
        const Value level = CreatedFrom(seed, &before);
        const Value pools = level[v<"enemies_array">];
        const Value second = pools[1], third = pools[2], fourth = pools[3];
        struct Step {
            const char* what;
            std::vector<Draw> draws;
        };
        std::vector<Step> steps;
        steps.push_back({"the newbie", StatDraws(Value(level[v<"newbie_array">])[0], 0, 1, 6, 10, 2, 3, 1, 1)});
        steps.push_back({"floor 2, the pokers", StatDraws(GroupIn(second, "EnemySatyrPoker EnemySatyrPoker EnemyDynamiteConfusion"), 0, 2,
                                                          30, 50, 2, 3, 4, 4)});
        const Value doctors = GroupIn(second, "EnemyGigaPlagueDoctor EnemyGigaPlagueDoctor EnemyGigaPlagueDoctor EnemyGobboHealer EnemyGobboHealer");
        steps.push_back({"floor 2, the healers", StatDraws(doctors, 3, 2, 25, 25, 1, 3, 0, 0)});
        steps.push_back({"floor 3, the flesh and totem",
                         StatDraws(GroupIn(third, "EnemyFlesh EnemyFlesh EnemyFlesh EnemyFlesh EnemyBulletTotem"), 0, 4, 25, 50, 1, 2, 2, 5)});
        steps.push_back({"floor 3, the demon's flesh",
                         StatDraws(GroupIn(third, "EnemyDemon2 EnemyFlesh EnemyFlesh EnemyFlesh"), 1, 3, 25, 50, 1, 2, 2, 5)});
        steps.push_back({"floor 3, the witches",
                         StatDraws(GroupIn(third, "EnemyWitch EnemyWitch EnemyWitch EnemyMrHugglesGood"), 0, 3, 250, 250, 1, 3, 5, 5)});
        steps.push_back({"floor 3, the five pokers",
                         StatDraws(GroupIn(third, "EnemySatyrPoker EnemySatyrPoker EnemySatyrPoker EnemySatyrPoker EnemySatyrPoker"), 0, 5, 50,
                                   50, 1, 2, 1, 1)});
        steps.push_back({"floor 3, the three satyrs",
                         StatDraws(GroupIn(third, "EnemySatyrPoker EnemySatyrEquip EnemySatyrArtifact"), 0, 3, 100, 150, 1, 2, 0, 10)});
        const Value tombstones = GroupIn(fourth, "EnemyTombstone EnemyGift EnemyGift");
        for (int32_t k : {1, 2})
            steps.push_back({"floor 4, a tombstone gift's time", {{D::kRealRange, 2, 3, Number(Value(tombstones[k])[v<"Time">])}}});
        const Value gifts = GroupIn(fourth, "EnemyGift EnemyGift EnemyGift");
        for (int32_t k = 0; k < 3; ++k) {
            std::vector<Draw> gift = StatDraws(gifts, k, 1, 200, 300, 0, 0, 0, 0);
            gift.push_back({D::kRealRange, 1, 2, Number(Value(gifts[k])[v<"Time">])});
            steps.push_back({"floor 4, a boss gift", gift});
        }
        steps.push_back({"floor 4, the four satyrs",
                         StatDraws(GroupIn(fourth, "EnemySatyrArtifact EnemySatyrArtifact EnemySatyrArtifact EnemySatyrArtifact"), 0, 4, 100,
                                   250, 1, 2, 0, 15)});
        steps.push_back({"floor 4, the nine satyrs",
                         StatDraws(GroupIn(fourth, "EnemySatyrPoker EnemySatyrPoker EnemySatyrPoker EnemySatyrPoker EnemySatyrEquip "
                                                   "EnemySatyrEquip EnemySatyrEquip EnemySatyrArtifact EnemySatyrArtifact"),
                                   0, 9, 50, 100, 1, 2, 0, 5)});
        int32_t last = -1;
        size_t lastLength = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            ASSERT_FALSE(step.draws.empty());
            const int32_t at = DrawnAt(before, step.draws);
            ASSERT_GE(at, 0) << "the draws do not follow each other";
            if (last < 0) EXPECT_EQ(at, 0) << "the newbie's record does not take the first draws";
            else EXPECT_GE(at, last + int32_t(lastLength)) << "drawn before the step above";
            last = at;
            lastLength = step.draws.size();
        }
    }
}

// The same seed makes the same level, every group in the same place with the same values; other
// seeds meet the groups in other orders. A second Create builds new pools and appends the event
// ids again.
TEST_F(RocksEncounters, TheSeedDecidesTheWholeLevel) {
    const std::string first = Described(Created(12));
    EXPECT_EQ(Described(Created(12)), first);
    std::set<std::string> levels = {first};
    for (uint32_t seed : {13u, 14u, 15u}) levels.insert(Described(Created(seed)));
    EXPECT_EQ(levels.size(), 4u);

    Build(3);
    const Value events = Level()[v<"events_list">];
    for (int32_t floor = 0; floor < 4; ++floor) {
        const int32_t ids = events.Call(v<"Length">).AsInt32();
        CreatedAgain(20 + floor, floor);
        EXPECT_EQ(events.Call(v<"Length">).AsInt32(), ids + 8);
    }
}

}  // namespace rocks_encounters_test
}  // namespace game_test

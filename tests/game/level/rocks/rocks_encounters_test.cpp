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

    for (uint32_t seed : {1u, 9u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        const Value flesh = Value(Stage(0, 0)[v<"Enemies">]).Call(v<"GetArray">);
        ASSERT_EQ(flesh.Length(), 1);
        EXPECT_TRUE(RocksFits(flesh[0], "EnemyFlesh hp=6..10 attack=1 at_time=2~3"));
        EXPECT_EQ(Opening().Length(), 0);
    }
}

// The newbie's record takes the first two draws of Create: its hit points, then its attack time.
TEST_F(RocksEncounters, TheNewbiesRecordTakesCreatesFirstDraws) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Random_SetSeed(seed);
        const Value level = New(script<"LevelRocks">);
        RandomState before;
        Random_GetState(&before);
        level.Call(v<"Create">);
        const Value stat = Value(Value(level[v<"newbie_array">])[0])[0][v<"Stat">];
        Random_SetState(before);
        const double hp = top->Call(fn<"irandom_range">, 6, 10).AsReal();
        const double atTime = top->Call(fn<"random_range">, 2, 3).AsReal();
        EXPECT_EQ(Number(Value(stat[v<"Hp">]).Call(v<"Get">)), hp);
        EXPECT_EQ(Number(Value(stat[v<"AttackTime">]).Call(v<"Get">)), atTime);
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

// The swamp's second-floor pool as Create builds it, before the shuffle: its ten encounters in
// order with every enemy's parameters and random ranges, each gift's heavy fighter picked on its
// own from five, and enemies of one kind in a group drawing apart.
#include <map>
#include <set>
#include <string>

#include "tests/game/level/swamp/swamp_world.h"

namespace game_test {
namespace swamp_floor_two_test {

using namespace zvs;

#define SWAMP_HEAVY "(EnemyBox hp=60 at_time=4 attack=12|EnemyGargoyleBoss hp=80 at_time=3 attack=10|EnemyNukeBomb hp=75 at_time=1|" \
                    "EnemyMiniganGobbo hp=100 at_time=3 attack=3|EnemyCorpse hp=120 at_time=6 attack=1)"
const char* const kHeavyGift = "EnemyGift hp=15..25 time=1~2 side=Evil summon=" SWAMP_HEAVY;
const char* const kAlliedHeavyGift = "EnemySummonerBox summon=(EnemyGiftGood hp=15..25 time=1~2 side=Good summon=" SWAMP_HEAVY ")";
#undef SWAMP_HEAVY
const char* const kSlowAxe = "EnemyMushroomAxe hp=50..70 at_time=9~12 attack=1 attack_up=10";
const char* const kFlesh = "EnemyFlesh hp=10..20 at_time=1.5~2.5 attack=2..5";
const char* const kSheep = "EnemySheep hp=10 at_time=1~3 attack=1";
const std::vector<SwampWorld::Row> kSecondFloor = {
    {kHeavyGift, kHeavyGift, kHeavyGift, kAlliedHeavyGift, kAlliedHeavyGift},
    {"EnemyBigBomb hp=150 time=100", "EnemyCoffeeMachine hp=40 at_time=1.5 spd_up=5", "EnemyCoffeeMachine hp=40 at_time=2 spd_up=8"},
    {"EnemyToxic hp=200 at_time=2 poison=2", "EnemyCoffeeMachine hp=40 at_time=1.5 spd_up=5",
     "EnemySummonerBox summon=(EnemyCoffeeMachineGood hp=40 at_time=1.5 spd_up=5 side=Good)"},
    {"EnemyMushroomAxe hp=100 at_time=3 attack=1 attack_up=10", "EnemyMushroomHammer hp=80 at_time=4 attack=4 poison=10",
     "EnemyMushroomGun hp=70 at_time=3 attack=5", "EnemyDynamiteTotem hp=100 attack=0"},
    {kSlowAxe, kSlowAxe, kSlowAxe, "EnemyGift hp=30 time=2~3 summon=(EnemyCastTotem hp=70 at_time=2 attack=0)"},
    {"EnemyBabyFractal hp=20 at_time=4 attack=20 armor=100", kFlesh, kFlesh, kFlesh, kFlesh, kFlesh},
    {"EnemyGobbo hp=60 at_time=1 attack=3 attack_max_range=50", "EnemyGobboAxe hp=70 at_time=2.5 attack=10",
     "EnemyGobboPickaxe hp=65 at_time=2 attack=6 stun=2", "EnemyCastTotem hp=100 at_time=2 attack=1",
     "EnemySummonerBox summon=(EnemyGobboAxeGood hp=50 at_time=2.5 attack=6 side=Good)",
     "EnemySummonerBox summon=(EnemyGobboPickaxeGood hp=40 at_time=2 attack=4 stun=1 side=Good)"},
    {"EnemyCorpse hp=120 at_time=6 attack=1", kSheep, kSheep, kSheep},
    {"EnemyDarkness4 hp=100 at_time=3 attack=4 spd_up=20", "EnemyDynamiteTotem hp=100 attack=0"},
    {"EnemyZombie hp=160 attack=8"},
};

using SwampFloorTwo = SwampWorld;

// The pool in table order, seed after seed; the slow axes, the fleshes and the sheep of a group
// are not copies of one draw.
TEST_F(SwampFloorTwo, ThePoolIsTheTableInOrderEachEnemyDrawingItsOwn) {
    auto stat = [](const Value& enemy, const VarName& name) { return Value(Value(enemy[v<"Stat">])[name]).Call(v<"Get">).AsReal(); };
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const Value pool = Built(Made(seed), level::m::LevelSwamp::SecondFloorPool);
        EXPECT_EQ(DiffersInOrder(pool, kSecondFloor), "");
        struct Group {
            int32_t encounter, first, last;
            const VarName* stat;
        };
        for (const Group& g : {Group{4, 0, 2, &v<"AttackTime">}, Group{5, 1, 5, &v<"AttackTime">}, Group{7, 1, 3, &v<"AttackTime">}}) {
            std::set<double> drawn;
            for (int32_t i = g.first; i <= g.last; ++i) drawn.insert(stat(Value(pool[g.encounter])[i], *g.stat));
            EXPECT_EQ(drawn.size(), size_t(g.last - g.first + 1)) << "encounter " << g.encounter;
        }
    }
}

// Every gift of the first encounter carries each of the five fighters about one time in five,
// the five gifts of a build picking apart.
TEST_F(SwampFloorTwo, EachGiftPicksItsHeavyFighterOnItsOwn) {
    std::map<std::string, int32_t> seen;
    int32_t mixed = 0;
    const int32_t builds = 40;
    for (int32_t i = 0; i < builds; ++i) {
        const Value gifts = Value(Built(Made(200 + i), level::m::LevelSwamp::SecondFloorPool))[0];
        std::set<std::string> kinds;
        for (Value gift : gifts.Elements()) {
            const std::string chain = Chain(gift);
            const std::string held = chain.substr(chain.rfind('>') + 1);
            ++seen[held];
            kinds.insert(held);
        }
        if (kinds.size() > 1) ++mixed;
        if (i % 20 == 19) RunFrames(1);
    }
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& [held, count] : seen) EXPECT_NEAR(count, builds, builds / 2) << held;
    EXPECT_GT(mixed, builds / 2);
}

}  // namespace swamp_floor_two_test
}  // namespace game_test

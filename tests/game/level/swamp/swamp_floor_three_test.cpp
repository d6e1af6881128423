// The swamp's third-floor pool as Create builds it, before the shuffle: its seven encounters in
// order with every enemy's parameters and random ranges, and the gifts' bosses: seven candidates
// for an enemy gift, the same six without the slime for an allied one.
#include <map>
#include <set>
#include <string>

#include "tests/game/level/swamp/swamp_world.h"

namespace game_test {
namespace swamp_floor_three_test {

using namespace zvs;

#define SWAMP_BOSSES "EnemyBoxMimic hp=50|EnemyDeadWolf hp=120|EnemyShotgunGuy hp=100|EnemySacrifice hp=200|" \
                     "EnemyGhost hp=60 at_time=2~3 attack=2..4|EnemyStoneGolem2 hp=50 attack=4"
const char* const kBossGift = "EnemyGift hp=100..200 time=1~2 side=Evil summon=(" SWAMP_BOSSES "|EnemySlimeX64 phase=0)";
const char* const kAlliedBossGift = "EnemySummonerBox summon=(EnemyGiftGood hp=50..100 time=1~2 side=Good summon=(" SWAMP_BOSSES "))";
#undef SWAMP_BOSSES
const char* const kCorpse = "EnemyCorpse hp=120 at_time=6 attack=1";
const char* const kFlesh = "EnemyFlesh hp=25..50 at_time=1~2 attack=20..50";
const char* const kMirror = "EnemyMirror2 hp=50 at_time=2~3 attack=5";
const char* const kMirrorKing = "EnemyMirrorKing hp=100 at_time=2.5";
const std::vector<SwampWorld::Row> kThirdFloor = {
    {"EnemyZombie hp=200 attack=10", "EnemyZombie hp=200 attack=10", "EnemyCursorTotem hp=50"},
    {"EnemyTentacleThing1 hp=400 at_time=2.5 attack=10 lvl=5"},
    {kCorpse, kCorpse, kCorpse, kCorpse, kCorpse},
    {"EnemyGobbo hp=140 at_time=0.5 attack=1 attack_max_range=100", "EnemyGobboAxe hp=200 at_time=2 attack=10",
     "EnemyGobboPickaxe hp=150 at_time=2 attack=7 stun=3", "EnemyGobboHex hp=70 at_time=1 hex=0.5", "EnemyGobboReborn hp=60 at_time=3",
     "EnemyCastTotem hp=150 at_time=3 attack=0", "EnemyCastTotem hp=100 at_time=2 attack=0",
     "EnemySummonerBox summon=(EnemyGobboAxeGood hp=50 at_time=2.5 attack=6 side=Good)",
     "EnemySummonerBox summon=(EnemyGobboPickaxeGood hp=40 at_time=2 attack=4 stun=1 side=Good)",
     "EnemySummonerBox summon=(EnemyGobboHealerGood hp=30 at_time=1 heal=10 side=Good)"},
    {"EnemyBabyFractal hp=250 at_time=4 attack=100 armor=1000", kFlesh, kFlesh, kFlesh, kFlesh, kFlesh, kFlesh, kFlesh},
    {kBossGift, kBossGift, kBossGift, kAlliedBossGift, kAlliedBossGift},
    {kMirror, kMirrorKing, kMirror, kMirrorKing, kMirror},
};

using SwampFloorThree = SwampWorld;

// The pool in table order, seed after seed; the seven fleshes draw apart.
TEST_F(SwampFloorThree, ThePoolIsTheTableInOrderEachEnemyDrawingItsOwn) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const Value pool = Built(Made(seed), level::m::LevelSwamp::ThirdFloorPool);
        EXPECT_EQ(DiffersInOrder(pool, kThirdFloor), "");
        std::set<std::string> fleshes;
        for (int32_t i = 1; i <= 7; ++i) {
            const Value stat = Value(Value(pool[4])[i])[v<"Stat">];
            fleshes.insert(Text(Value(stat[v<"Hp">]).Call(v<"Get">)) + "/" + Text(Value(stat[v<"AttackTime">]).Call(v<"Get">)));
        }
        EXPECT_EQ(fleshes.size(), 7u);
    }
}

// Over many builds an enemy gift holds each of its seven bosses about one time in seven, an
// allied gift each of its six about one time in six and never the slime.
TEST_F(SwampFloorThree, TheGiftsDrawTheirBossesFromTheirOwnLists) {
    std::map<std::string, int32_t> enemyHeld, alliedHeld;
    const int32_t builds = 35;
    for (int32_t i = 0; i < builds; ++i) {
        const Value gifts = Value(Built(Made(300 + i), level::m::LevelSwamp::ThirdFloorPool))[5];
        for (int32_t g = 0; g < 5; ++g) {
            const std::string chain = Chain(gifts[g]);
            ++(g < 3 ? enemyHeld : alliedHeld)[chain.substr(chain.rfind('>') + 1)];
        }
        if (i % 10 == 9) RunFrames(1);
    }
    EXPECT_EQ(enemyHeld.size(), 7u);
    for (const auto& [held, count] : enemyHeld) EXPECT_NEAR(count, 3 * builds / 7, 3 * builds / 14) << held;
    EXPECT_EQ(alliedHeld.size(), 6u);
    EXPECT_EQ(alliedHeld.count("EnemySlimeX64"), 0u);
    for (const auto& [held, count] : alliedHeld) EXPECT_NEAR(count, 2 * builds / 6, 2 * builds / 12 + 2) << held;
}

}  // namespace swamp_floor_three_test
}  // namespace game_test

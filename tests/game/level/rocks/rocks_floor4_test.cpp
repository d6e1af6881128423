// The rock level's fourth floor pool against its table: nine groups, the giant flesh and the
// demon necromancer alone; summoner boxes holding allies of the hero's side, gifts holding a
// tombstone or one of seven bosses, and drawn satyrs.
#include <map>
#include <set>

#include "runner/platform/random.h"
#include "tests/game/level/rocks/rocks_pool_check.h"

namespace game_test {
namespace rocks_floor4_test {

using namespace zvs;

const char* const kBossGift = "EnemyGift hp=200..300 time=1~2 summon=boss";
const char* const kTombstoneGift = "EnemyGift hp=200 time=2~3 summon=EnemyTombstone(hp=300,attack=15)";
const char* const kDoctorBox = "EnemySummonerBox holds=EnemyGigaPlagueDoctorGood(hp=300,at_time=1,attack=3)";
const char* const kDoctor = "EnemyGigaPlagueDoctor hp=500 at_time=1 attack=3";
const char* const kBigSatyr = "EnemySatyrArtifact hp=100..250 at_time=1~2 attack=0..15";
const RocksLevelWorld::Groups kFourthFloor = {
    {{"EnemyInvulnerable", "EnemyInvulnerableTotem", "EnemyInvulnerableTotem"}},
    {{"EnemyFlesh hp=5000 at_time=10 attack=50"}, true},
    {{"EnemyBigFractal", "EnemySummonerBox holds=EnemyMrHugglesGood(hp=100,at_time=3,conced=false)"}},
    {{"EnemyTombstone hp=300 attack=15", kTombstoneGift, kTombstoneGift}},
    {{kBossGift, kBossGift, kBossGift}},
    {{"EnemyDemonNecromancer hp=1000 at_time=0.5 lvl=3 num=20"}, true},
    {{kDoctor, kDoctor, kDoctor, kDoctorBox, kDoctorBox, kDoctorBox}},
    {{kBigSatyr, kBigSatyr, kBigSatyr, kBigSatyr}},
    {{"EnemySatyrPoker hp=50..100 at_time=1~2 attack=0..5", "EnemySatyrPoker hp=50..100 at_time=1~2 attack=0..5",
      "EnemySatyrPoker hp=50..100 at_time=1~2 attack=0..5", "EnemySatyrPoker hp=50..100 at_time=1~2 attack=0..5",
      "EnemySatyrEquip hp=50..100 at_time=1~2 attack=0..5", "EnemySatyrEquip hp=50..100 at_time=1~2 attack=0..5",
      "EnemySatyrEquip hp=50..100 at_time=1~2 attack=0..5", "EnemySatyrArtifact hp=50..100 at_time=1~2 attack=0..5",
      "EnemySatyrArtifact hp=50..100 at_time=1~2 attack=0..5"}},
};

class RocksFourthFloor : public RocksLevelWorld {
protected:
    // The pool's group whose constructors read so.
    Value GroupOf(const std::string& constructors) {
        for (Value group : Pool(3).Elements())
            if (Constructors(group) == constructors) return group;
        ADD_FAILURE() << "no group " << constructors;
        return Value();
    }
};

// The pool is the table; five fights take five groups and four stay.
TEST_F(RocksFourthFloor, ThePoolIsTheTableAndItsFightsTakeFiveGroups) {
    for (uint32_t seed : {8u, 17u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        ExpectFloorDealt(3, kFourthFloor, 5, 4);
        Level().Call(v<"Create">);
        EXPECT_EQ(RocksMismatch(Entries(Pool(3)), kFourthFloor), "");
    }
}

// What a box or a gift holds is no member of the group: the boxes' allies fight on the hero's
// side, and every held enemy is a struct of its own.
TEST_F(RocksFourthFloor, HeldEnemiesAreTheirOwnAndOutsideTheirGroups) {
    Build(3);
    Level().Call(v<"Create">);
    const char* const held[] = {"EnemyBigFractal EnemySummonerBox", "EnemyTombstone EnemyGift EnemyGift", "EnemyGift EnemyGift EnemyGift",
                                "EnemyGigaPlagueDoctor EnemyGigaPlagueDoctor EnemyGigaPlagueDoctor EnemySummonerBox EnemySummonerBox "
                                "EnemySummonerBox"};
    std::set<const void*> all;
    int32_t count = 0;
    for (const char* constructors : held) {
        SCOPED_TRACE(constructors);
        const Value group = GroupOf(constructors);
        if (group.IsUndefined()) continue;
        for (Value enemy : group.Elements()) {
            all.insert(enemy.Object().ptr);
            ++count;
            const Value summon = top->Call(fn<"variable_struct_get">, enemy, "Summon");
            const std::string made = ConstructorOf(enemy);
            if (made != "EnemySummonerBox" && made != "EnemyGift") continue;
            ASSERT_TRUE(summon.IsStruct()) << made;
            for (Value member : group.Elements()) EXPECT_FALSE(member == summon);
            all.insert(summon.Object().ptr);
            ++count;
            if (made == "EnemySummonerBox") {
                EXPECT_EQ(Text(summon[v<"Side">]), "Good");
            }
        }
    }
    EXPECT_EQ(all.size(), size_t(count));
}

// The gifts of the fifth group each hold a boss of the seven, every one picked over the seeds; the
// slime always starts at phase 0 and the ghost, made without a record, has its own default one.
TEST_F(RocksFourthFloor, TheBossGiftsHoldEachOfTheSevenBosses) {
    std::map<std::string, int32_t> picked;
    Build(1);
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        NewBuild();
        Random_SetSeed(seed);
        Level().Call(v<"Create">);
        const Value gifts = GroupOf("EnemyGift EnemyGift EnemyGift");
        if (gifts.IsUndefined()) return;
        for (Value gift : gifts.Elements()) {
            const Value boss = gift[v<"Summon">];
            const std::string made = ConstructorOf(boss);
            ++picked[made];
            if (made == "EnemySlimeX64") {
                EXPECT_TRUE(RocksFits(boss, "EnemySlimeX64 phase=0"));
            }
            if (made == "EnemyGhost") {
                EXPECT_TRUE(RocksFits(boss, "EnemyGhost hp=60 at_time=2~3 attack=2..4 time_reborn=180"));
            }
        }
    }
    ASSERT_EQ(picked.size(), 7u);
    for (const auto& [made, times] : picked) EXPECT_GE(times, 2) << made;
}

}  // namespace rocks_floor4_test
}  // namespace game_test

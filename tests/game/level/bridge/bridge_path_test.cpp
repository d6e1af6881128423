// The bridge's path choice in a fight: a bridge level with its pools made by Create and a second
// floor that is a small fixture (fight, neutral, fight, fight, boss), the choice made as the path
// screen makes it, and what it changes: the boss stage's hand, the fights dealt from the gun
// path's pool, the artifacts given, and the flesh left by every death under the eyes.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/enemy/enemy_world.h"

namespace game_test {
namespace bridge_path_test {

using namespace zvs;

class BridgePath : public EnemyWorld {
protected:
    static constexpr int32_t kBackground = 11;
    static constexpr int32_t kFloors = 2;
    static constexpr int32_t kStageTypes[] = {0, 1, 0, 0, 2};
    static constexpr int32_t kStages = int32_t(sizeof kStageTypes / sizeof kStageTypes[0]);

    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        Object(kBackground, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_LevelBackground_Create_0"}});
        ASSERT_TRUE(Object_Link());
        Object_BuildEventLists();
        top->Call(fn<"instance_create_depth">, 0, 0, 0, kBackground);
        MakeLevel();
    }
    // A new level, its pools made; every floor's fights hold "Foe<floor><stage>", its boss "Boss".
    void MakeLevel() {
        Random_SetSeed(11);
        level = New(script<"LevelBridge">);
        level.Get().Call(v<"Create">);
        Value floors = top->Call(fn<"array_create">, 0);
        for (int32_t floor = 0; floor < kFloors; ++floor) {
            const Value stages = New(script<"List">);
            for (int32_t s = 0; s < kStages; ++s) {
                const Value stage = top->Struct({{v<"Type">, kStageTypes[s]}});
                if (kStageTypes[s] != 1) {
                    const Value enemies = New(script<"List">);
                    const std::string name = kStageTypes[s] == 2 ? "Boss" : "Foe" + std::to_string(floor) + std::to_string(s);
                    enemies.Call(v<"Add">, Fighter(name.c_str(), 20, 2, kIdle, "Evil"));
                    stage[v<"Enemies">] = enemies;
                } else {
                    stage[v<"Neutral">] = top->Struct({{v<"Id">, 79}});
                }
                stages.Call(v<"Add">, stage);
            }
            floors.Push(stages);
        }
        level.Get()[v<"ArrayEvents">] = floors;
    }
    Value StageOf(int32_t floor, int32_t stage) {
        return Value(Value(level.Get()[v<"ArrayEvents">])[floor]).Call(v<"Find">, stage);
    }
    Value Enemies(int32_t floor, int32_t stage) { return StageOf(floor, stage)[v<"Enemies">]; }
    Value Alternative() { return level.Get()[v<"enemies_alt1">]; }
    void Choose(int32_t floor, const Value& path) {
        level.Get()[v<"Floor">] = floor;
        level.Get().Call(v<"ChangePathFunc">, path);
    }
    // The run's artifact pool: that many bare artifacts.
    void ArtifactPool(int32_t entries) {
        const Value artifacts = New(script<"List">);
        for (int32_t k = 0; k < entries; ++k) {
            const std::string name = "Bare" + std::to_string(k);
            artifacts.Call(v<"Add">, top->Struct({{v<"Artifact">, top->Method(script<"StructArtifact">, Obj())},
                                                  {v<"Name">, name.c_str()}, {v<"Sprite">, 0}, {v<"Index">, 0},
                                                  {v<"Id">, k}, {v<"Curse">, false}, {v<"Available">, 3}}));
        }
        Value pool = Pool();
        pool[v<"Artifacts">] = artifacts;
    }
    static int32_t HeroArtifacts(const Value& hero) { return Length(hero[v<"ListArtifacts">]); }
    static int32_t FightList(const VarName& list) { return Length(Value(2)[list]); }
    static int32_t Named(const char* name) {
        int32_t count = 0;
        for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
            if (Text(f[v<"Name">]) == name) ++count;
        return count;
    }

    Rooted level;
};

// Off the second floor neither path changes anything: the boss, the fights, the gun path's pool,
// the hero's artifacts and the fight's lists stay as they were.
TEST_F(BridgePath, OffTheSecondFloorNeitherPathChangesAnything) {
    ArtifactPool(3);
    struct Row {
        int32_t floor, path;
    };
    for (const Row& row : {Row{0, 1}, Row{0, 2}, Row{2, 1}, Row{2, 2}}) {
        SCOPED_TRACE(std::to_string(row.floor) + " " + std::to_string(row.path));
        MakeLevel();
        const int32_t artifacts = HeroArtifacts(hero.Get()), listeners = FightList(v<"ListBuffDeadInBattle">);
        Choose(row.floor, row.path);
        for (int32_t floor = 0; floor < kFloors; ++floor) {
            EXPECT_EQ(Names(Enemies(floor, 4)), "Boss");
            for (int32_t s : {0, 2, 3}) EXPECT_EQ(Names(Enemies(floor, s)), "Foe" + std::to_string(floor) + std::to_string(s));
        }
        EXPECT_EQ(Alternative().Length(), 9);
        EXPECT_EQ(HeroArtifacts(hero.Get()), artifacts);
        EXPECT_EQ(FightList(v<"ListBuffDeadInBattle">), listeners);
    }
}

// The gun: the boss stage holds only the armed hand; each fight stage of the floor, in stage
// order, holds the members of the next encounter from the end of the gun path's pool; the
// neutral stage and the first floor are left; two artifacts of the pool (possibly one twice) are
// equipped at once; no effect is installed.
TEST_F(BridgePath, TheGunArmsTheHandDealsTheFightsAnewAndGivesTwoArtifacts) {
    std::set<std::string> given;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        ArtifactPool(3);
        MakeLevel();
        std::vector<Value> before;
        for (Value encounter : Alternative().Elements()) before.push_back(encounter);
        const Value neutral = StageOf(1, 1);
        const int32_t artifacts = HeroArtifacts(hero.Get()), listeners = FightList(v<"ListBuffDeadInBattle">);
        Random_SetSeed(seed);
        Choose(1, 1);
        const Value boss = Enemies(1, 4);
        ASSERT_EQ(Length(boss), 1);
        EXPECT_TRUE(Value(boss.Call(v<"Find">, 0)).IsInstanceof(script<"EnemyGiantHandGun">));
        size_t taken = before.size();
        for (int32_t s : {0, 2, 3}) {
            SCOPED_TRACE(s);
            const Value encounter = before[--taken];
            const Value enemies = Value(Enemies(1, s)).Call(v<"GetArray">);
            ASSERT_EQ(enemies.Length(), encounter.Length());
            for (int32_t k = 0; k < enemies.Length(); ++k) EXPECT_TRUE(Value(enemies[k]) == Value(encounter[k]));
        }
        EXPECT_EQ(Alternative().Length(), 6);
        EXPECT_TRUE(StageOf(1, 1) == neutral);
        EXPECT_EQ(Text(StageOf(1, 1)[v<"Neutral">][v<"Id">]), "79");
        EXPECT_EQ(Names(Enemies(0, 0)), "Foe00");
        EXPECT_EQ(Names(Enemies(0, 4)), "Boss");
        ASSERT_EQ(HeroArtifacts(hero.Get()), artifacts + 2);
        const Value held = Value(hero.Get()[v<"ListArtifacts">]).Call(v<"GetArray">);
        for (int32_t k = artifacts; k < held.Length(); ++k) {
            EXPECT_TRUE(Value(held[k]).IsInstanceof(script<"StructArtifact">));
            given.insert(Text(Value(held[k])[v<"Name">]));
        }
        EXPECT_EQ(Length(Pool()[v<"Artifacts">]), 3) << "the pool keeps what it gives";
        EXPECT_EQ(FightList(v<"ListBuffDeadInBattle">), listeners);
        hero.Get()[v<"ListArtifacts">] = New(script<"List">);
    }
    EXPECT_EQ(given.size(), 3u) << "the artifacts are not drawn from the whole pool";
}

// With the run's artifact pool empty the gun gives nothing and still arms the hand and deals the
// fights.
TEST_F(BridgePath, TheGunWithAnEmptyArtifactPoolGivesNothing) {
    ArtifactPool(0);
    const int32_t artifacts = HeroArtifacts(hero.Get());
    Choose(1, 1);
    EXPECT_EQ(HeroArtifacts(hero.Get()), artifacts);
    EXPECT_TRUE(Value(Enemies(1, 4).Call(v<"Find">, 0)).IsInstanceof(script<"EnemyGiantHandGun">));
    EXPECT_EQ(Alternative().Length(), 6);
}

// The eyes: the boss stage holds only the watching hand; the fights keep their enemies and the
// gun path's pool stays whole; one effect, made by the level, waits on the dead-in-battle list.
TEST_F(BridgePath, TheEyesGiveTheHandItsEyesAndInstallTheFleshEffect) {
    ArtifactPool(3);
    const int32_t artifacts = HeroArtifacts(hero.Get());
    const int32_t listeners = FightList(v<"ListBuffDeadInBattle">), active = FightList(v<"ListActiveEvent">);
    Choose(1, 2);
    const Value boss = Enemies(1, 4);
    ASSERT_EQ(Length(boss), 1);
    EXPECT_TRUE(Value(boss.Call(v<"Find">, 0)).IsInstanceof(script<"EnemyGiantHandEyes">));
    for (int32_t s : {0, 2, 3}) EXPECT_EQ(Names(Enemies(1, s)), "Foe1" + std::to_string(s));
    EXPECT_EQ(Alternative().Length(), 9);
    EXPECT_EQ(HeroArtifacts(hero.Get()), artifacts);
    ASSERT_EQ(FightList(v<"ListBuffDeadInBattle">), listeners + 1);
    ASSERT_EQ(FightList(v<"ListActiveEvent">), active + 1);
    const Value buff = Value(Value(2)[v<"ListBuffDeadInBattle">]).Call(v<"Find">, listeners);
    EXPECT_TRUE(Value(buff[v<"Creator">]) == level.Get());
    EXPECT_TRUE(Value(buff[v<"Owner">]) == level.Get());
}

// Under the eyes, each death in the fight of another than a flesh leaves one new flesh on the
// side of the dead (an even 10 to 20 HP, 2, 4 or 6 attack, an attack time in [1.5, 2.5)) and
// draws one card; the death of that flesh leaves nothing and draws nothing.
TEST_F(BridgePath, UnderTheEyesEveryDeathButAFleshsLeavesAFleshAndDrawsACard) {
    Choose(1, 2);
    std::set<double> hps;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Random_SetSeed(seed);
        const Value rat = Joined(Fighter("rat", 5, 0, kIdle, "Evil"));
        const int32_t held = Length(HandCards());
        rat.Call(v<"GetDamage">, 100, hero.Get());
        Frames(2);
        ASSERT_TRUE(Dead(rat));
        ASSERT_EQ(Named("Flesh"), 1);
        EXPECT_EQ(Length(HandCards()), held + 1);
        Value flesh;
        for (Value f : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements())
            if (Text(f[v<"Name">]) == "Flesh") flesh = f;
        EXPECT_TRUE(flesh.IsInstanceof(script<"EnemyFlesh">));
        EXPECT_TRUE(Value(flesh[v<"Creator">]) == rat);
        EXPECT_EQ(Text(flesh[v<"Side">]), "Evil");
        const double hp = Value(flesh[v<"Stat">][v<"Hp">]).Call(v<"Get">).AsReal();
        const double attack = Value(flesh[v<"Stat">][v<"Attack">]).Call(v<"Get">).AsReal();
        const double time = Value(flesh[v<"Stat">][v<"AttackTime">]).Call(v<"Get">).AsReal();
        EXPECT_TRUE(hp >= 10 && hp <= 20 && int64_t(hp) % 2 == 0 && hp == double(int64_t(hp))) << hp;
        EXPECT_TRUE(attack == 2 || attack == 4 || attack == 6) << attack;
        EXPECT_TRUE(time >= 1.5 && time < 2.5) << time;
        hps.insert(hp);

        const int32_t before = Length(HandCards());
        flesh.Call(v<"GetDamage">, 1000, hero.Get());
        Frames(2);
        ASSERT_TRUE(Dead(flesh));
        EXPECT_EQ(Named("Flesh"), 0);
        EXPECT_EQ(Length(HandCards()), before);
    }
    EXPECT_GT(hps.size(), 1u);
}

}  // namespace bridge_path_test
}  // namespace game_test

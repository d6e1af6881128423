// The test level's two paths onto its second floor, in a fight: the level's floors a small
// fixture (floor 0: a fight and a boss; floor 1: a fight, a neutral event and the boss stage), the
// path taken as the path screen takes it, and what it does: the hand of the path at the floor's
// end, two artifacts of the run's pool on the hero, or the flesh each enemy leaves behind.
#include <set>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/enemy/enemy_world.h"

namespace game_test {
namespace test_level_path_test {

using namespace zvs;

class TestLevelPath : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        Value meta = Meta();
        meta[v<"Heroes">] = top->Struct({});
        meta[v<"Levels">] = top->Struct({});
        meta[v<"Artifacts">] = New(script<"MetaArtifactStock">);
        Pool()[v<"Artifacts">] = New(script<"List">);
        MakeLevel();
    }
    // A new test level whose floors are the fixture's; the boss stage of floor 1 holds "Boss1" so
    // that a change of it shows.
    void MakeLevel() {
        level = New(script<"LevelTest">);
        Value floors = top->Call(fn<"array_create">, 0);
        const std::vector<std::vector<int32_t>> layout = {{0, 2}, {0, 1, 2}};
        for (size_t floor = 0; floor < layout.size(); ++floor) {
            const Value stages = New(script<"List">);
            for (size_t s = 0; s < layout[floor].size(); ++s) {
                const int32_t type = layout[floor][s];
                const Value stage = top->Struct({{v<"Type">, type}});
                if (type != 1) {
                    const Value enemies = New(script<"List">);
                    const std::string name = (type == 2 ? "Boss" : "Foe") + std::to_string(floor);
                    enemies.Call(v<"Add">, Fighter(name.c_str(), 20, 2, kIdle, "Evil"));
                    stage[v<"Enemies">] = enemies;
                }
                stages.Call(v<"Add">, stage);
            }
            floors.Push(stages);
        }
        level.Get()[v<"ArrayEvents">] = floors;
    }
    Value Enemies(int32_t floor, int32_t stage) {
        return Value(Value(Value(level.Get()[v<"ArrayEvents">])[floor]).Call(v<"Find">, stage))[v<"Enemies">];
    }
    void Take(int32_t floor, const Value& path) {
        level.Get()[v<"Floor">] = floor;
        level.Get().Call(v<"ChangePathFunc">, path);
    }
    void Offer(std::initializer_list<const char*> entries) {
        for (const char* entry : entries)
            Pool()[v<"Artifacts">].Call(v<"Add">, top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], entry));
    }
    static Value FightList(const VarName& list) { return Value(2)[list]; }
    int32_t Carried() { return Length(hero.Get()[v<"ListArtifacts">]); }
    // The fight starts: every buff waiting on it told.
    static void FightStarts() {
        for (Value buff : FightList(v<"ListBuffFightStart">).Call(v<"GetArray">).Elements()) buff.Call(v<"EventFightStart">);
    }
    static double StatNow(const Value& fighter, const VarName& name) {
        return Value(Value(fighter[v<"Stat">])[name]).Call(v<"Get">).AsReal();
    }
    // The Flesh fighters among the fight's enemies that are not in the list.
    static std::vector<Value> Fleshes(const std::vector<Value>& known = {}) {
        std::vector<Value> out;
        for (Value enemy : Value(Fight()[v<"Enemies">]).Call(v<"GetArray">).Elements()) {
            bool seen = false;
            for (const Value& k : known) seen = seen || k == enemy;
            if (!seen && Text(enemy[v<"Name">]) == "Flesh") out.push_back(enemy);
        }
        return out;
    }

    Rooted level;
};

// Taken on reaching the second floor, each path puts its hand alone in the floor's boss stage
// (any other path leaves it empty); the first gives two artifacts, the second waits on every
// fight's start with the level as its maker; the floor's fight stays as dealt. On the first floor
// nothing changes.
TEST_F(TestLevelPath, EachPathPutsItsHandAtTheSecondFloorsEnd) {
    Offer({"NeutralDrawMore"});
    struct Row {
        int32_t floor;
        Value path;
        const ScriptName* hand;  // null: the stage left empty (or, with untouched, as it was)
        bool untouched;
        int32_t artifacts, fightStarts;
    };
    const Row rows[] = {{1, 1, &script<"EnemyGiantHandGun">, false, 2, 0},
                        {1, 2, &script<"EnemyGiantHandEyes">, false, 0, 1},
                        {1, 3, nullptr, false, 0, 0},
                        {0, 1, nullptr, true, 0, 0},
                        {0, 2, nullptr, true, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(Text(row.floor) + " " + Text(row.path));
        MakeLevel();
        const int32_t carried = Carried();
        const int32_t starts = Length(FightList(v<"ListBuffFightStart">));
        const int32_t active = Length(FightList(v<"ListActiveEvent">));
        Take(row.floor, row.path);
        const Value boss = Enemies(1, 2);
        if (row.untouched) {
            EXPECT_EQ(Names(boss), "Boss1");
        } else if (!row.hand) {
            EXPECT_EQ(Length(boss), 0);
        } else {
            ASSERT_EQ(Length(boss), 1);
            EXPECT_TRUE(Value(boss.Call(v<"Find">, 0)).IsInstanceof(*row.hand));
        }
        EXPECT_EQ(Carried() - carried, row.artifacts);
        EXPECT_EQ(Length(FightList(v<"ListBuffFightStart">)) - starts, row.fightStarts);
        EXPECT_EQ(Length(FightList(v<"ListActiveEvent">)) - active, row.fightStarts);
        if (row.fightStarts == 1) {
            const Value buff = FightList(v<"ListActiveEvent">).Call(v<"Find">, active);
            EXPECT_TRUE(Value(buff[v<"Creator">]) == level.Get());
            EXPECT_TRUE(Value(buff[v<"Owner">]) == level.Get());
        }
        EXPECT_EQ(Names(Enemies(1, 0)), "Foe1");
        EXPECT_EQ(Names(Enemies(0, 1)), "Boss0");
    }
}

// The first path's artifacts: two draws from the run's pool, each made for the hero and worn
// (one entry in the pool: both of its kind, two artifacts); an empty pool gives none.
TEST_F(TestLevelPath, TheGunPathEquipsTwoArtifactsOfTheRunsPool) {
    Take(1, 1);
    EXPECT_EQ(Carried(), 0);
    Offer({"NeutralDrawMore"});
    MakeLevel();
    Take(1, 1);
    const Value worn = hero.Get()[v<"ListArtifacts">].Call(v<"GetArray">);
    ASSERT_EQ(worn.Length(), 2);
    EXPECT_FALSE(Value(worn[0]) == Value(worn[1]));
    for (Value artifact : worn.Elements()) {
        EXPECT_TRUE(Value(artifact[v<"MetaArtifact">]) == top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], "NeutralDrawMore"));
        EXPECT_TRUE(Value(artifact[v<"Hero">]) == hero.Get());
    }
}

// The eyes path: as each fight starts, every enemy then in it is marked; when a marked enemy dies
// a flesh enemy (even HP from 10 to 20, attack time from 1.5 to 2.5, attack 2, 4 or 6) joins its
// side and a card goes into the hand. The flesh, come after the start, leaves nothing. Each later
// fight marks the enemies it starts with.
TEST_F(TestLevelPath, TheEyesPathLeavesAFleshAndACardForEachEnemyThatDies) {
    Take(1, 2);
    std::set<double> attacks;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Random_SetSeed(seed);
        const std::vector<Value> before = Fleshes();
        const Value rat = Joined(Fighter("rat", 20, 1, kIdle, "Evil"));
        const Value bat = Joined(Fighter("bat", 20, 1, kIdle, "Evil"));
        FightStarts();
        const int32_t held = Length(HandCards());
        rat.Call(v<"Died">);
        const std::vector<Value> fleshes = Fleshes(before);
        ASSERT_EQ(fleshes.size(), 1u);
        const Value flesh = fleshes[0];
        EXPECT_EQ(Text(flesh[v<"Side">]), "Evil");
        const double hp = StatNow(flesh, v<"Hp">), time = StatNow(flesh, v<"AttackTime">), attack = StatNow(flesh, v<"Attack">);
        EXPECT_TRUE(hp >= 10 && hp <= 20 && int64_t(hp) % 2 == 0 && hp == double(int64_t(hp))) << hp;
        EXPECT_TRUE(time >= 1.5 && time < 2.5) << time;
        EXPECT_TRUE(attack == 2 || attack == 4 || attack == 6) << attack;
        attacks.insert(attack);
        EXPECT_EQ(Length(HandCards()) - held, 1);
        flesh.Call(v<"Died">);
        EXPECT_EQ(Fleshes(before).size(), 1u) << "the flesh left a flesh";
        EXPECT_EQ(Length(HandCards()) - held, 1);
        bat.Call(v<"Died">);
        EXPECT_EQ(Fleshes(before).size(), 2u);
        EXPECT_EQ(Length(HandCards()) - held, 2);
    }
    EXPECT_EQ(attacks.size(), 3u);
}

}  // namespace test_level_path_test
}  // namespace game_test

// The big cages' path choices in a fight: a big cages level whose floors are a small fixture
// (fight, neutral, fight, boss each), the choice made as the path screen makes it, and what it
// changes: the boss stage's form, the run-wide buffs of the first choice at work, the hero's
// cards and card reward, and the fights of the last floor.
#include <set>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/enemy/enemy_world.h"

namespace game_test {
namespace big_cages_path_test {

using namespace zvs;

class BigCagesPath : public EnemyWorld {
protected:
    static constexpr int32_t kBackground = 11;

    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        Object(kBackground, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_LevelBackground_Create_0"}});
        ASSERT_TRUE(Object_Link());
        Object_BuildEventLists();
        top->Call(fn<"instance_create_depth">, 0, 0, 0, kBackground);
        MakeLevel();
    }
    // A new level whose every floor is fight ("Foe<floor><stage>"), neutral, fight, boss ("Boss").
    void MakeLevel() {
        level = New(script<"LevelBigCages">);
        Value floors = top->Call(fn<"array_create">, 0);
        for (int32_t floor = 0; floor < 3; ++floor) {
            const Value stages = New(script<"List">);
            const int32_t types[] = {0, 1, 0, 2};
            for (int32_t s = 0; s < 4; ++s) {
                const Value stage = top->Struct({{v<"Type">, types[s]}});
                if (types[s] != 1) {
                    const Value enemies = New(script<"List">);
                    const std::string name = types[s] == 2 ? "Boss" : "Foe" + std::to_string(floor) + std::to_string(s);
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
    void Choose(int32_t floor, const Value& choice) {
        level.Get()[v<"Floor">] = floor;
        level.Get().Call(v<"ChangePathFunc">, choice);
    }
    static Value FightList(const VarName& list) { return Value(2)[list]; }
    static double StatNow(const Value& fighter, const VarName& name) {
        return Value(Value(fighter[v<"Stat">])[name]).Call(v<"Get">).AsReal();
    }

    Rooted level;
};

// The first choice: the floor's boss stage holds only the slime of the path, and the path's buff
// waits on the fight's lists with the level as its maker; a choice that is neither path empties
// the boss stage and makes no buff; on another floor only chose changes.
TEST_F(BigCagesPath, TheFirstChoicePutsItsSlimeAndItsBuff) {
    struct Row {
        int32_t floor;
        Value choice;
        const ScriptName* boss;  // the one boss of floor 1 made by it, null: the stage left empty
        bool untouched;
        int32_t updates, fightStarts;
    };
    const Row rows[] = {{1, 1, &script<"EnemyMeatSlime1">, false, 1, 0},
                        {1, 2, &script<"EnemyMeatSlime2">, false, 0, 1},
                        {1, 3, nullptr, false, 0, 0},
                        {0, 1, nullptr, true, 0, 0},
                        {3, 2, nullptr, true, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(Text(row.floor) + " " + Text(row.choice));
        MakeLevel();
        const int32_t updates = FightList(v<"ListBuffUpdate">).Call(v<"Length">).AsInt32();
        const int32_t starts = FightList(v<"ListBuffFightStart">).Call(v<"Length">).AsInt32();
        const int32_t active = FightList(v<"ListActiveEvent">).Call(v<"Length">).AsInt32();
        Choose(row.floor, row.choice);
        EXPECT_EQ(Text(level.Get()[v<"chose">]), Text(row.choice));
        const Value boss = Enemies(1, 3);
        if (row.untouched) { EXPECT_EQ(Names(boss), "Boss"); }
        else if (!row.boss) EXPECT_EQ(boss.Call(v<"Length">).AsInt32(), 0);
        else {
            ASSERT_EQ(boss.Call(v<"Length">).AsInt32(), 1);
            EXPECT_TRUE(Value(boss.Call(v<"Find">, 0)).IsInstanceof(*row.boss));
        }
        EXPECT_EQ(FightList(v<"ListBuffUpdate">).Call(v<"Length">).AsInt32() - updates, row.updates);
        EXPECT_EQ(FightList(v<"ListBuffFightStart">).Call(v<"Length">).AsInt32() - starts, row.fightStarts);
        EXPECT_EQ(FightList(v<"ListActiveEvent">).Call(v<"Length">).AsInt32() - active, row.updates + row.fightStarts);
        if (row.updates + row.fightStarts == 1) {
            const Value buff = FightList(v<"ListActiveEvent">).Call(v<"Find">, active);
            EXPECT_TRUE(Value(buff[v<"Creator">]) == level.Get());
            EXPECT_TRUE(Value(buff[v<"Owner">]) == level.Get());
        }
        EXPECT_EQ(Names(Enemies(1, 0)), "Foe10");
    }
}

// The damage path: every fighter of both sides hits 2 harder on every update, never more.
TEST_F(BigCagesPath, TheDamagePathAddsTwoAttackToEveryFighter) {
    const Value rat = Joined(Fighter("rat", 60, 4, kIdle, "Evil"));
    Choose(1, 1);
    for (int32_t frames : {1, 5, 30}) {
        SCOPED_TRACE(frames);
        Frames(frames);
        EXPECT_EQ(StatNow(hero.Get(), v<"Attack">), 2);
        EXPECT_EQ(StatNow(rat, v<"Attack">), 6);
    }
}

// The armour path: as a fight starts every fighter gains a fifth of its maximum HP as armour,
// rounded half to even.
TEST_F(BigCagesPath, TheArmourPathGivesAFifthOfMaxHpAsAFightStarts) {
    struct Row {
        const char* name;
        double maxHp, armour;
    };
    const Row rows[] = {{"thirty", 30, 6}, {"twelve and a half", 12.5, 2}, {"none", 0, 0}, {"seventeen and a half", 17.5, 4}};
    std::vector<Value> fighters;
    for (const Row& row : rows) {
        const Value fighter = Joined(Fighter(row.name, 10, 0, kIdle, "Evil"));
        fighter[v<"Stat">][v<"MaxHp">].Call(v<"Set">, row.maxHp);
        fighters.push_back(fighter);
    }
    Choose(1, 2);
    const Value starts = FightList(v<"ListBuffFightStart">).Call(v<"GetArray">);
    for (Value buff : starts.Elements()) buff.Call(v<"EventFightStart">);
    for (size_t i = 0; i < fighters.size(); ++i) { EXPECT_EQ(StatNow(fighters[i], v<"Armor">), rows[i].armour) << rows[i].name; }
    EXPECT_EQ(StatNow(hero.Get(), v<"Armor">), 100);
}

// The second choice's boss: the first pick counts once, the second twice; with no first pick the
// first path leaves the boss stage empty and the second gives the armour-and-damage form.
TEST_F(BigCagesPath, TheSecondChoiceFormsTheBossFromBothPicks) {
    struct Row {
        int32_t first, second;
        const ScriptName* boss;
    };
    const Row rows[] = {{1, 1, &script<"EnemyMeatSlime1_1">}, {2, 1, &script<"EnemyMeatSlime2_1">},
                        {1, 2, &script<"EnemyMeatSlime1_2">}, {2, 2, &script<"EnemyMeatSlime2_2">},
                        {0, 1, nullptr},                      {0, 2, &script<"EnemyMeatSlime2_1">}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.first) + " " + std::to_string(row.second));
        MakeLevel();
        level.Get()[v<"chose">] = row.first;
        Choose(2, row.second);
        const Value boss = Enemies(2, 3);
        ASSERT_EQ(boss.Call(v<"Length">).AsInt32(), row.boss ? 1 : 0);
        if (row.boss) { EXPECT_TRUE(Value(boss.Call(v<"Find">, 0)).IsInstanceof(*row.boss)); }
        EXPECT_EQ(Text(level.Get()[v<"chose">]), std::to_string(row.second));
    }
}

// Many cards: ten cards into the hand, and each fight stage of the floor one more darkness at its
// end (30 HP, 3 s, 5 attack; the fourth with speed-up 5), of every kind over the draws.
TEST_F(BigCagesPath, ManyCardsDrawsTenAndAddsADarknessToEachFight) {
    std::set<std::string> kinds;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        MakeLevel();
        level.Get()[v<"chose">] = 1;
        const int32_t held = HandCards().Call(v<"Length">).AsInt32();
        Random_SetSeed(seed);
        Choose(2, 1);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32() - held, 10);
        for (int32_t s : {0, 2}) {
            const Value enemies = Enemies(2, s);
            ASSERT_EQ(enemies.Call(v<"Length">).AsInt32(), 2);
            EXPECT_EQ(Text(Value(enemies.Call(v<"Find">, 0))[v<"Name">]), "Foe2" + std::to_string(s));
            const Value added = enemies.Call(v<"Find">, 1);
            const std::string name = Text(added[v<"Name">]);
            kinds.insert(name);
            EXPECT_EQ(std::to_string(int(StatNow(added, v<"Hp">))) + " " + Text(Value(StatNow(added, v<"AttackTime">))) + " " +
                          std::to_string(int(StatNow(added, v<"Attack">))),
                      "30 3 5");
            if (name == "Darkness4") { EXPECT_EQ(Text(added[v<"AttackSpeedUp">]), "5"); }
        }
        EXPECT_EQ(Names(Enemies(2, 3)), "MeatSlime");
        EXPECT_TRUE(Value(Enemies(2, 3).Call(v<"Find">, 0)).IsInstanceof(script<"EnemyMeatSlime1_1">));
        EXPECT_EQ(Names(Enemies(1, 0)), "Foe10");
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Darkness1", "Darkness2", "Darkness3", "Darkness4"}));
}

// Many enemies: the floor's first stage becomes a new list of the four darknesses in order, with
// drawn numbers in their ranges; the other fight keeps its enemy; one more card from each reward.
TEST_F(BigCagesPath, ManyEnemiesPutsFourDarknessesFirstAndOneMoreCardToTake) {
    for (uint32_t seed : {3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        MakeLevel();
        level.Get()[v<"chose">] = 2;
        const Value before = Enemies(2, 0);
        const double take = StatNow(hero.Get(), v<"CardTake">);
        Random_SetSeed(seed);
        Choose(2, 2);
        const Value first = Enemies(2, 0);
        EXPECT_FALSE(first == before);
        EXPECT_EQ(Names(first), "Darkness1,Darkness2,Darkness3,Darkness4");
        for (Value enemy : first.Call(v<"GetArray">).Elements()) {
            const double hp = StatNow(enemy, v<"Hp">), attack = StatNow(enemy, v<"Attack">), time = StatNow(enemy, v<"AttackTime">);
            EXPECT_TRUE(hp >= 70 && hp <= 100 && hp == double(int64_t(hp))) << hp;
            EXPECT_TRUE(attack >= 5 && attack <= 7 && attack == double(int64_t(attack))) << attack;
            EXPECT_TRUE(time >= 1.5 && time < 2.5) << time;
        }
        EXPECT_EQ(Text(Value(first.Call(v<"Find">, 3))[v<"AttackSpeedUp">]), "10");
        EXPECT_EQ(Names(Enemies(2, 2)), "Foe22");
        EXPECT_EQ(StatNow(hero.Get(), v<"CardTake">), take + 1);
        EXPECT_TRUE(Value(Enemies(2, 3).Call(v<"Find">, 0)).IsInstanceof(script<"EnemyMeatSlime2_2">));
    }
}

}  // namespace big_cages_path_test
}  // namespace game_test

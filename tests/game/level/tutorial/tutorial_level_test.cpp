// The tutorial level as the level builder makes it from the meta catalogue's entry: one floor of
// three training fights and Mr Huggles, its art and music, its stages walked into the fight, and
// its builders called on their own.
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/level_world.h"

namespace game_test {
namespace tutorial_level_test {

using namespace zvs;

class TutorialLevel : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        if (HasFatalFailure()) return;
        // The meta catalogue's own entry: the level catalogue counts the heroes it is made with.
        MetaObject()[v<"Heroes">] = top->Struct({{v<"All">, New(script<"List">)}});
        entry = Value(New(script<"MetaLevelsStock">)[v<"Tutorial">]);
        MetaObject()[v<"LevelStructChosen">] = entry.Get();
    }
    // The builder makes the chosen level again, from the seed.
    void Build(uint32_t seed = 7) {
        NewBuild();
        Random_SetSeed(seed);
        Builder().Call(v<"Init">);
    }
    Value Stage(int32_t stage) { return Value(Level()[v<"Events">]).Call(v<"Find">, stage); }
    static std::string Shown(const Value& array) {
        std::string out = "[";
        for (int32_t i = 0; i < array.Length(); ++i)
            out += (i ? "," : "") + (Value(array[i]).Kind() == VALUE_ARRAY ? Shown(array[i]) : Text(array[i]));
        return out + "]";
    }
    static double StatNow(const Value& fighter, const VarName& name) {
        return Value(Value(fighter[v<"Stat">])[name]).Call(v<"Get">).AsReal();
    }

    Rooted entry;
};

// The catalogue's entry makes the level; its name is the entry's; one floor of fight, fight,
// fight, boss; the room art and the music are its own, the rest the template's.
TEST_F(TutorialLevel, TheCataloguesEntryMakesTheTutorial) {
    EXPECT_TRUE(Value(entry.Get()[v<"Level">]).IsMethod());
    Build();
    const Value level = Level();
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTutorial">));
    EXPECT_TRUE(level.IsInstanceof(script<"LevelTemplate">));
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == level);
    EXPECT_EQ(Text(level.String()), "Tutorial");
    EXPECT_EQ(Text(level.String()), Text(entry.Get()[v<"Name">]));
    EXPECT_EQ(Shown(level[v<"StageTypes">]), "[[0,0,0,2]]");
    EXPECT_EQ(Shown(level[v<"spr_wall">]), "[364]");
    EXPECT_EQ(Shown(level[v<"spr_floor">]), "[55]");
    EXPECT_EQ(Shown(level[v<"spr_bottom">]), "[811]");
    EXPECT_EQ(Shown(level[v<"spr_back_door">]), "[490]");
    EXPECT_EQ(Shown(level[v<"spr_door">]), "[39]");
    EXPECT_EQ(Shown(level[v<"spr_light">]), "[71]");
    EXPECT_EQ(Shown(level[v<"Music">]), "[187,198,[62,230]]");
    EXPECT_EQ(Numbers(level[v<"CardChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Numbers(level[v<"GearChances">]), "50 20 0 -5 -3 0");
    EXPECT_EQ(Value(level[v<"ArrayEvents">]).Length(), 1);
}

// Every stage made with the level: the three fights one training enemy each, in order, and the
// boss Mr Huggles with his give-up rule; walked by the builder, each stage puts the very enemy
// made then into the fight, and the weights shift once a stage.
TEST_F(TutorialLevel, EachStageHoldsItsEnemyAndTheWalkPutsItIntoTheFight) {
    struct Row {
        int32_t type;
        const char* name;
        double hp, attackTime, attack;
        const char* cards;
    };
    const Row rows[] = {
        {0, "CursedDeck", 15, 2.5, 1, "49 20 2 -4 -3 0"},
        {0, "ArmorRack", 30, 9999, 0, "48 20 4 -3 -3 0"},
        {0, "Cone", 20, 2, 5, "47 20 6 -2 -3 0"},
        {2, "MrHuggles", 50, 9999, 4, "46 20 8 -1 -3 0"},
    };
    Build();
    std::vector<Value> made;
    for (int32_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const Value stage = Stage(s);
        EXPECT_EQ(Value(stage[v<"Type">]).AsInt32(), rows[s].type);
        const Value enemies = stage[v<"Enemies">];
        ASSERT_EQ(enemies.Call(v<"Length">).AsInt32(), 1);
        made.push_back(enemies.Call(v<"Find">, 0));
    }
    const Value boss = made[3];
    EXPECT_TRUE(Value(boss[v<"Canced">]).AsBool());
    EXPECT_EQ(Text(boss[v<"Type">]), "Fighter");
    for (int32_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(rows[s].name);
        Builder().Call(v<"NextStage">);
        EXPECT_EQ(Text(Level()[v<"Stage">]), std::to_string(s));
        const Value fighting = Value(2)[v<"Enemies">];
        ASSERT_EQ(fighting.Call(v<"Length">).AsInt32(), 1);
        const Value enemy = fighting.Call(v<"Find">, 0);
        EXPECT_TRUE(enemy == made[s]) << "the object made with the level";
        EXPECT_EQ(Text(enemy[v<"Name">]), rows[s].name);
        EXPECT_EQ(StatNow(enemy, v<"Hp">), rows[s].hp);
        EXPECT_EQ(StatNow(enemy, v<"AttackTime">), rows[s].attackTime);
        EXPECT_EQ(StatNow(enemy, v<"Attack">), rows[s].attack);
        EXPECT_EQ(Numbers(Level()[v<"CardChances">]), rows[s].cards);
        EXPECT_EQ(Builder().Call(v<"CheckEnd">).AsBool(), s == 3);
    }
}

// The builders on their own: the floor is not consulted, a stage past the fights is empty, and
// every boss call makes a boss of its own.
TEST_F(TutorialLevel, TheBuildersMakeNewEnemiesWhateverTheFloor) {
    Build();
    const Value level = Level();
    EXPECT_EQ(Names(level.Call(v<"SetEnemies">, 0, 3)), "");
    EXPECT_EQ(Names(level.Call(v<"SetEnemies">, 5, 1)), "ArmorRack");
    EXPECT_EQ(Names(level.Call(v<"SetEnemies">, 0, 2)), "Cone");
    const Value first = level.Call(v<"SetBoss">, 0);
    const Value second = level.Call(v<"SetBoss">, 4);
    EXPECT_EQ(Names(first), "MrHuggles");
    EXPECT_EQ(Names(second), "MrHuggles");
    EXPECT_FALSE(first.Call(v<"Find">, 0) == second.Call(v<"Find">, 0));
    EXPECT_FALSE(first.Call(v<"Find">, 0) == Stage(3)[v<"Enemies">].Call(v<"Find">, 0));
}

// The level's random draws (the enemies' heights in the row) come from the seed.
TEST_F(TutorialLevel, TheSameSeedBuildsTheSameLevel) {
    auto heights = [&](uint32_t seed) {
        Build(seed);
        std::string out;
        for (int32_t s = 0; s < 4; ++s)
            out += Text(Value(Stage(s)[v<"Enemies">].Call(v<"Find">, 0))[v<"y">]) + " ";
        return out;
    };
    const std::string first = heights(3);
    EXPECT_EQ(heights(3), first);
    EXPECT_NE(heights(4) + heights(5), first + first);
}

}  // namespace tutorial_level_test
}  // namespace game_test

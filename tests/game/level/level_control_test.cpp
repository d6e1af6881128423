// The level builder: the chosen level made and walked stage by stage, its encounters put into
// the fight, the end tests, stages inserted by events, and New Game Plus.
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/level_world.h"

namespace level_control_test {

using namespace zvs;

// function LevelFixturePlus() : LevelTemplate() constructor: one floor [fight, neutral, neutral]
// whose fight holds the enemies New Game Plus treats apart, and whose first event is the gun
// hero's (id 26).
ZVS_CONSTRUCTOR(LevelFixturePlus) {
    Inherit(script<"LevelTemplate">);
    Value row = Call(fn<"array_create">, 0);
    for (int32_t t : {0, 1, 1}) row.Push(t);
    Value layout = Call(fn<"array_create">, 0);
    layout.Push(row);
    self[v<"StageTypes">] = layout;
}
// The three enemies go into enemies_list as one group, so the level's single fight stage takes
// them together and in this order, which the expected stats of the New Game Plus test follow. Each
// begins with 10 hit points and 2 attack, so 9870/1974 there reads as a growth of 987.
ZVS_METHOD(LevelFixturePlus, Create) {
    Value group = Call(fn<"array_create">, 0);
    for (const char* name : {"Barricade", "Torvik", "Rat"})
        group.Push(New(script<"EnemyFixture">,
                       Struct({{v<"name">, name}, {v<"hp">, 10}, {v<"attack">, 2}, {v<"at_time">, 1}})));
    self[v<"enemies_list">].Call(v<"Add">, group);
}
ZVS_METHOD(LevelFixturePlus, SetNeutral) {
    // Arg(1) is the stage. The layout's neutral stages are 1 and 2: stage 2 gets the plain NoEvent
    // page, stage 1 falls through to the page built below. With both on one floor, a test can see
    // that swapping one event leaves the other alone.
    if (Value(Arg(1)) == 2) {
        const Value pages = Value(33)[v<"EventFactory">][v<"NoEvent">];
        return pages[0];
    }
    const Value page = New(script<"StructEvent">);
    page[v<"Id">] = 26;
    page[v<"Text">] = "GunGuy0";
    return page;
}

}  // namespace level_control_test

namespace game_test {

using namespace zvs;

class LevelControlTest : public LevelWorld {
protected:
    Value Current() { return Builder()[v<"CurrentEvent">]; }
    bool Ask(const VarName& test) { return Builder().Call(test).AsBool(); }
    // The list of the running fight, separate from the lists held by the stages: it is still empty
    // after Init and is filled when a stage with enemies becomes current.
    Value FightEnemies() { return Value(2)[v<"Enemies">]; }
    // Every enemy of the level, floor by floor, stage by stage.
    std::vector<Value> AllEnemies() {
        std::vector<Value> all;
        for (Value floor : Value(Level()[v<"ArrayEvents">]).Elements())
            for (int32_t j = 0; j < floor.Call(v<"Length">).AsInt32(); ++j) {
                const Value stage = floor.Call(v<"Find">, j);
                // A neutral stage has a Neutral member in place of Enemies, so it must be passed
                // over before the enemies are read.
                if (Value(stage[v<"Type">]) == 1) continue;
                for (Value e : Value(stage[v<"Enemies">]).Call(v<"GetArray">).Elements()) all.push_back(e);
            }
        return all;
    }
};

TEST_F(LevelControlTest, TheChosenLevelIsBuiltWithItsFirstStageCurrentBeforeAnyIsPlayed) {
    EXPECT_EQ(Text(Level().String()), "LevelFixtureTwoFloors");
    EXPECT_TRUE(Value(Obj{GlobalStruct_Get()}[v<"ThisLevel">]) == Level());
    EXPECT_EQ(Text(Level()[v<"Stage">]), "-1");
    const Value first = Value(Level()[v<"Events">]).Call(v<"Find">, 0);
    // Init already makes stage 0's event current while Stage is still -1. The first NextStage
    // therefore raises the number to 0 and fills the fight, but leaves the same event current.
    EXPECT_TRUE(Current() == first);
    EXPECT_EQ(Names(FightEnemies()), "");
    Builder().Call(v<"NextStage">);
    EXPECT_EQ(Text(Level()[v<"Stage">]), "0");
    EXPECT_TRUE(Current() == first);
    EXPECT_EQ(Names(FightEnemies()), "Tutorial Chest");
}

// The fixture level walked to its end: each stage's type and fight, the weights the run's rewards
// draw with there, and the builder's end tests.
TEST_F(LevelControlTest, AWalkThroughTheLevelGivesEachStagesFightWeightsAndEndTests) {
    struct Row {
        int32_t floor, stage, type;
        const char* enemies;  // in the fight once the stage is current
        const char* cards;
        const char* gear;
        bool endStages, endFloor;
    };
    // Each NextStage moves the first four card weights by -1, 0, +2 and +1, so 50 20 0 -5 becomes
    // 49 20 2 -4 on the first row. Gear moves by -5, -1, +2 and +1 and stops at 0, as floor 1's
    // first weight shows. A neutral row (type 1) repeats the enemies of the row before it, because
    // such a stage puts nothing into the fight.
    const Row rows[] = {
        {0, 0, 0, "Tutorial Chest", "49 20 2 -4 -3 0", "45 19 2 -4 -3 0", false, false},
        {0, 1, 1, "Tutorial Chest", "48 20 4 -3 -3 0", "40 18 4 -3 -3 0", false, false},
        {0, 2, 0, "Rat Bat", "47 20 6 -2 -3 0", "35 17 6 -2 -3 0", false, false},
        {0, 3, 2, "Boss0", "46 20 8 -1 -3 0", "30 16 8 -1 -3 0", true, false},
        {1, 0, 0, "Slime", "35 25 20 10 2 1", "0 9 42 11 0 1", false, true},
        {1, 1, 0, "Wolf", "34 25 22 11 2 1", "0 8 44 12 0 1", false, true},
        {1, 2, 1, "Wolf", "33 25 24 12 2 1", "0 7 46 13 0 1", false, true},
        {1, 3, 2, "Boss1", "32 25 26 13 2 1", "0 6 48 14 0 1", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.floor) + "." + std::to_string(row.stage));
        if (row.floor == 1 && row.stage == 0) {
            // FloorUp has to come before NextStage here: it puts Stage back to -1, so the next
            // stage is 0 of the new floor. The card weights carry on from the boss stage, 46 20 8
            // -1 -3 0 changing by -10, +5, +10, +10, +5 and +1. The gear weights are replaced by
            // floor 1's own row, whatever the stages had made of them.
            Level().Call(v<"FloorUp">);
            EXPECT_EQ(Numbers(Level()[v<"CardChances">]), "36 25 18 9 2 1");
            EXPECT_EQ(Numbers(Level()[v<"GearChances">]), "0 10 40 10 0 1");
        }
        Builder().Call(v<"NextStage">);
        EXPECT_EQ(Text(Level()[v<"Floor">]) + "." + Text(Level()[v<"Stage">]),
                  std::to_string(row.floor) + "." + std::to_string(row.stage));
        EXPECT_EQ(Text(Current()[v<"Type">]), std::to_string(row.type));
        EXPECT_EQ(Names(FightEnemies()), row.enemies);
        EXPECT_EQ(Numbers(Level()[v<"CardChances">]), row.cards);
        EXPECT_EQ(Numbers(Level()[v<"GearChances">]), row.gear);
        EXPECT_EQ(Ask(v<"CheckEndStages">), row.endStages);
        EXPECT_EQ(Ask(v<"CheckEndFloor">), row.endFloor);
        // CheckEndFloor holds from the last floor's first stage on, and CheckEndStages at the last
        // stage of either floor. The level is over when both hold, so Boss0 does not end it.
        EXPECT_EQ(Ask(v<"CheckEnd">), row.endStages && row.endFloor);
        if (row.type != 1) {
            for (Value enemy : FightEnemies().Call(v<"GetArray">).Elements())
                EXPECT_EQ(Value(enemy[v<"Draw">][v<"XOffset">]).AsReal(), 455 * 1.2);
        } else {
            EXPECT_EQ(Text(Current()[v<"Neutral">][v<"Text">]), "NoEvent0");
        }
    }
}

// The level's random draws (the enemies' heights, the room's column frames) come from the seed.
TEST_F(LevelControlTest, TheSameSeedBuildsTheSameLevel) {
    auto build = [&]() {
        NewBuild();
        // The seed is set after NewBuild and right before Init, so draws made while the world is
        // set up cannot shift the sequence the level is built from.
        Random_SetSeed(99);
        Builder().Call(v<"Init">);
        std::vector<double> drawn;
        for (const Value& enemy : AllEnemies()) {
            const double y = Value(enemy[v<"y">]).AsReal();
            EXPECT_GE(y, 160);
            EXPECT_LE(y, 176);
            drawn.push_back(y);
        }
        for (Value frame : Value(Level()[v<"random_index">]).Elements()) drawn.push_back(frame.AsReal());
        return drawn;
    };
    const std::vector<double> first = build();
    // Seven enemies stand in the fixture level (the chest, Rat, Bat, Boss0, Slime, Wolf and
    // Boss1), followed by the ten column frames.
    EXPECT_EQ(first.size(), 7u + 10u);
    EXPECT_EQ(build(), first);
}

TEST_F(LevelControlTest, InsertedStagesLandInsideTheLevelAndKeepTheLayoutInStep) {
    struct Case {
        const char* name;
        double floor, stage;
        int32_t type;
        int32_t atFloor, atStage;
    };
    // Both floors have stages 0 to 3 with the boss at 3, so stage 4 is one past the end. On floor
    // 0 that place becomes stage 0 of floor 1; on floor 1 there is no floor to go on to, and the
    // new stage takes place 3, pushing the boss to 4.
    const Case cases[] = {
        {"inside a floor", 0, 2, 0, 0, 2},
        {"one past a floor's end: the next floor's first", 0, 4, 1, 1, 0},
        {"one past the last floor's end: before its boss", 1, 4, 0, 1, 3},
        {"a negative stage: the first", 0, -3, 1, 0, 0},
        {"a floor past the last: the last", 5, 1, 0, 1, 1},
        {"a negative floor: the first", -1, 2, 1, 0, 2},
        {"a boss stage carries its enemies", 0, 1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Init builds the level anew for each case; otherwise the stage inserted by the previous
        // case would shift the places expected here.
        Builder().Call(v<"Init">);
        const Value content = c.type == 1 ? Value(New(script<"StructEvent">)) : New(script<"List">);
        Builder().Call(v<"AddEncounterToLevel">, c.floor, c.stage, c.type, content);
        const Value layout = Level()[v<"StageTypes">];
        for (int32_t f = 0; f < 2; ++f) {
            const Value row = layout[f];
            const Value list = Value(Level()[v<"ArrayEvents">])[f];
            EXPECT_EQ(row.Length(), f == c.atFloor ? 5 : 4);
            ASSERT_EQ(list.Call(v<"Length">).AsInt32(), row.Length());
            // StageTypes and ArrayEvents describe the same stages in parallel, so an insertion
            // must go into both at the same place. Comparing each type catches an entry put at a
            // different index in one of them.
            for (int32_t s = 0; s < row.Length(); ++s) EXPECT_TRUE(Value(list.Call(v<"Find">, s)[v<"Type">]) == Value(row[s]));
        }
        const Value entry = Value(Value(Level()[v<"ArrayEvents">])[c.atFloor]).Call(v<"Find">, c.atStage);
        EXPECT_EQ(Text(entry[v<"Type">]), std::to_string(c.type));
        // The level keeps the very object it was given, under Neutral for type 1 and under Enemies
        // for the other types.
        EXPECT_TRUE(Value(entry[c.type == 1 ? static_cast<const VarName&>(v<"Neutral">) : v<"Enemies">]) == content);
        EXPECT_EQ(Text(Level()[v<"Stage">]), "-1");
    }
}

TEST_F(LevelControlTest, AFightAddedAfterTheCurrentStageIsTheNextAndMovesTheFloorsEnd) {
    for (int32_t i = 0; i < 3; ++i) Builder().Call(v<"NextStage">);  // stage 2
    const Value added = New(script<"List">);
    added.Call(v<"Add">, New(script<"EnemyTutorialChest">, 2));
    // The first argument counts from the current stage: 2 + 1 puts the fight at place 3 and moves
    // the boss from 3 to 4. CheckEndStages must follow the longer floor, so it stays false on the
    // added fight and turns true at the boss.
    Builder().Call(v<"AddBattleToFloor">, 1, added);
    EXPECT_EQ(Numbers(Value(Level()[v<"StageTypes">])[0]), "0 1 0 0 2");
    EXPECT_FALSE(Ask(v<"CheckEndStages">));
    Builder().Call(v<"NextStage">);
    EXPECT_TRUE(Value(Current()[v<"Enemies">]) == added);
    EXPECT_FALSE(Ask(v<"CheckEndStages">));
    Builder().Call(v<"NextStage">);
    EXPECT_EQ(Names(FightEnemies()), "Boss0");
    EXPECT_TRUE(Ask(v<"CheckEndStages">));
}

TEST_F(LevelControlTest, AStageInsertedAtTheCurrentPlaceBringsTheCurrentStageBackNext) {
    Builder().Call(v<"NextStage">);
    Builder().Call(v<"NextStage">);  // stage 1, the neutral one
    const Value current = Current();
    const Value page = New(script<"StructEvent">);
    // With a distance of 0 the page takes place 1 and the neutral stage standing there moves to 2.
    // Stage itself stays 1, so the next step to 2 meets the old current stage again and not the
    // new page.
    Builder().Call(v<"AddEventToFloor">, 0, page);
    EXPECT_EQ(Text(Level()[v<"Stage">]), "1");
    Builder().Call(v<"NextStage">);
    EXPECT_TRUE(Current() == current);
}

TEST_F(LevelControlTest, AStageWithoutEnemiesLeavesTheFightEmpty) {
    Builder().Call(v<"NextStage">);
    EXPECT_EQ(Names(FightEnemies()), "Tutorial Chest");
    // The current event is replaced by a fight with an empty list and NextEnemy is called
    // directly, to show that the chest left from stage 0 is cleared and not kept.
    Builder()[v<"CurrentEvent">] = top->Struct({{v<"Enemies">, New(script<"List">)}, {v<"Type">, 0}});
    Builder().Call(v<"NextEnemy">);
    EXPECT_EQ(Names(FightEnemies()), "");
}

// New Game Plus: the enemies grow by the level's growth number, a few by their own rule, and the
// gun hero's event becomes GetBuff's.
TEST_F(LevelControlTest, NewGamePlusScalesTheEnemiesAndSwapsOneEvent) {
    struct Case {
        int32_t levelChosen;
        const char* hpAttack;  // Barricade, Torvik, Rat
    };
    const Value getBuff = New(script<"StructEvent">);
    Value pages = top->Call(fn<"array_create">, 0);
    pages.Push(getBuff);
    Builder()[v<"EventFactory">][v<"GetBuff">] = pages;
    MetaObject()[v<"PlusMode">] = true;
    // At level 1 the growth is 1, at level 15 it is 987: Rat's 10/2 becomes 9870/1974. Barricade's
    // attack and Torvik's hit points go by the chosen level minus one instead: at level 15, 2 * 14
    // = 28 and 10 * 14 = 140, and at level 1 both are 0.
    for (const Case& c : {Case{1, "10/0 0/2 10/2"}, Case{15, "9870/28 140/1974 9870/1974"}}) {
        SCOPED_TRACE(c.levelChosen);
        MetaObject()[v<"LevelChosen">] = c.levelChosen;
        // PlusMode and LevelChosen must be set before this call, since the stats are read straight
        // after Init with no stage walked. The constructor passed in is the level that gets built.
        Builder().Call(v<"Init">, top->Method(script<"LevelFixturePlus">, Obj()));
        std::string stats;
        for (const Value& enemy : AllEnemies()) {
            const Value stat = enemy[v<"Stat">];
            stats += (stats.empty() ? "" : " ") + Text(stat[v<"Hp">].Call(v<"Get">)) + "/" + Text(stat[v<"Attack">].Call(v<"Get">));
        }
        EXPECT_EQ(stats, c.hpAttack);
        const Value floor = Level()[v<"Events">];
        EXPECT_TRUE(Value(floor.Call(v<"Find">, 1)[v<"Neutral">]) == getBuff);
        EXPECT_EQ(Text(floor.Call(v<"Find">, 2)[v<"Neutral">][v<"Text">]), "NoEvent0");
    }
}

}  // namespace game_test

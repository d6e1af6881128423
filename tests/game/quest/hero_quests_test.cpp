// The hero unlock quests on the game's catalogue: when each shows, what its run hook and its hub
// update count, and its award (the hero entry opened, the banner queued, the award undone when
// the hero is locked again).
#include <functional>
#include <string>

#include "tests/game/quest/quest_world.h"

namespace game_test {
namespace {

using namespace zvs;

using HeroQuestTest = QuestWorld;

// Takes each quest from hidden to shown in one shared world. A level row must stay hidden while
// the level is closed and after Open with 2, then show after a plain Open. A ticket row is tried
// one below its threshold and then on it: PetGuy is hidden at 9 and shows at 10. A row with
// neither must show at once.
TEST_F(HeroQuestTest, EachQuestShowsOnceItsLevelIsOpenOrItsTicketsAreCounted) {
    struct Case {
        const char* quest;
        const char* level;  // null: by tickets (or always, with no threshold)
        int tickets;
    };
    const Case cases[] = {
        {"HungryGuy", nullptr, 0},  {"VidezariViv", "Dungeon", 0}, {"GunGuy", "BigCages", 0},  {"ExhaustGuy", "Church", 0},
        {"PetGuy", nullptr, 10},    {"MageGuy", "Nursery", 0},     {"SummonerGuy", nullptr, 5}, {"EngineerGuy", nullptr, 20},
        {"NegativeGuy", nullptr, 0}, {"BombGuy", nullptr, 0},      {"StanceGuy", "Tower", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        const Value quest = Quest(c.quest);
        if (c.level) {
            EXPECT_FALSE(quest.Call(v<"ShowFunc">).AsBool());
            Open("Levels", c.level, 2);
            EXPECT_FALSE(quest.Call(v<"ShowFunc">).AsBool());
            Open("Levels", c.level);
        } else if (c.tickets > 0) {
            MetaObject()[v<"Tickets">] = c.tickets - 1;
            EXPECT_FALSE(quest.Call(v<"ShowFunc">).AsBool());
            MetaObject()[v<"Tickets">] = c.tickets;
        }
        EXPECT_TRUE(quest.Call(v<"ShowFunc">).AsBool());
        // This loop does not rebuild the world, so the tickets are cleared by hand. Levels stay
        // open, which affects no later row because no two rows name the same level.
        MetaObject()[v<"Tickets">] = 0;
    }
    // The gunner's hook is armed only in town runs.
    EXPECT_FALSE(Quest("GunGuy").Call(v<"ActivateCheckFunc">).AsBool());
    Choose("Town");
    EXPECT_TRUE(Quest("GunGuy").Call(v<"ActivateCheckFunc">).AsBool());
}

// Progress arrives by two routes here: rows wrapped in armed go through the run hook, the others
// prepare the saved state and go through Hub. Rows that should count nothing are compared as
// strictly as those that should.
TEST_F(HeroQuestTest, RunHooksAndHubUpdatesCountTowardsTheGoal) {
    struct Case {
        const char* label;
        const char* quest;
        double before;
        std::function<void()> play;
        double progress;
        bool completed;
    };
    // Returns a closure instead of acting at once, since the table is built before the row's world
    // is set up. quest and then are captured by value because the parameters are gone once armed
    // returns; the pointer stays good because the rows pass string literals.
    const auto armed = [this](const char* quest, std::function<void()> then) {
        return [this, quest, then] {
            Arm(quest);
            then();
        };
    };
    // Several rows fix a rule by their numbers. Completing the graveyard lifts HungryGuy from 2
    // straight to its goal of 5. PetGuy keeps the higher figure, so 7 tickets leave a 9 alone.
    // EngineerGuy counts nothing at 19, one under the 20 that show it, and stops at 30 when there
    // are 45. For ExhaustGuy a boss fight of 30 frames counts and one of 100 does not, and the
    // clock starts afresh: 100 frames, then 10 in the next fight, still gives 1.
    const Case cases[] = {
        {"a boss dies", "HungryGuy", 0, armed("HungryGuy", [this] { Dies("Boss0", "Boss"); }), 1, false},
        {"a fighter dies", "HungryGuy", 0, armed("HungryGuy", [this] { Dies("Rat"); }), 0, false},
        {"the fifth boss", "HungryGuy", 4, armed("HungryGuy", [this] { Dies("Boss0", "Boss"); }), 5, true},
        {"graveyard completed", "HungryGuy", 2, [this] { Complete("Graveyard"); Hub("HungryGuy"); }, 5, true},
        {"the fractal dies", "VidezariViv", 0, armed("VidezariViv", [this] { Dies("BigFractal", "Boss"); }), 1, true},
        {"another boss dies", "VidezariViv", 0, armed("VidezariViv", [this] { Dies("Fractal", "Boss"); }), 0, false},
        {"dungeon completed", "VidezariViv", 0, [this] { Open("Levels", "Dungeon"); Complete("Dungeon"); Hub("VidezariViv"); }, 1, true},
        {"dark town won", "GunGuy", 0, armed("GunGuy", [this] { Level("DarkTown"); LevelWin(); }), 1, true},
        {"town won", "GunGuy", 0, armed("GunGuy", [this] { Level("Town"); LevelWin(); }), 0, false},
        {"boss won in time", "ExhaustGuy", 0,
         armed("ExhaustGuy", [this] { Stage(2); FightStart(); Frames(30); EndFight(); }), 1, true},
        {"boss won late", "ExhaustGuy", 0,
         armed("ExhaustGuy", [this] { Stage(2); FightStart(); Frames(100); EndFight(); }), 0, false},
        {"boss fight lost", "ExhaustGuy", 0,
         armed("ExhaustGuy", [this] { Join("Boss0", 50, 1, 999, "Evil"); Stage(2); FightStart(); Frames(10); EndFight(); }), 0, false},
        {"fight won in time", "ExhaustGuy", 0,
         armed("ExhaustGuy", [this] { Stage(0); FightStart(); Frames(10); EndFight(); }), 0, false},
        {"a later boss in time", "ExhaustGuy", 0,
         armed("ExhaustGuy", [this] { Stage(2); FightStart(); Frames(100); EndFight(); FightStart(); Frames(10); EndFight(); }), 1,
         true},
        {"pet tickets at a win", "PetGuy", 0, armed("PetGuy", [this] { MetaObject()[v<"Tickets">] = 7; LevelWin(); }), 7, false},
        {"fewer tickets", "PetGuy", 9, armed("PetGuy", [this] { MetaObject()[v<"Tickets">] = 7; LevelWin(); }), 9, false},
        {"summoner tickets in the hub", "SummonerGuy", 0, [this] { MetaObject()[v<"Tickets">] = 7; Hub("SummonerGuy"); }, 7, false},
        {"tenth ticket at a win", "SummonerGuy", 7,
         armed("SummonerGuy", [this] { MetaObject()[v<"Tickets">] = 10; LevelWin(); }), 10, true},
        {"19 tickets in the hub", "EngineerGuy", 0, [this] { MetaObject()[v<"Tickets">] = 19; Hub("EngineerGuy"); }, 0, false},
        {"45 tickets in the hub", "EngineerGuy", 0, [this] { MetaObject()[v<"Tickets">] = 45; Hub("EngineerGuy"); }, 30, true},
        {"30th ticket at a win", "EngineerGuy", 29,
         armed("EngineerGuy", [this] { MetaObject()[v<"Tickets">] = 30; LevelWin(); }), 30, true},
        {"the frog dies", "StanceGuy", 0, armed("StanceGuy", [this] { Dies("Frog", "Boss"); }), 1, true},
        {"a rat dies", "StanceGuy", 0, armed("StanceGuy", [this] { Dies("Rat"); }), 0, false},
        {"tower completed", "StanceGuy", 0, [this] { Open("Levels", "Tower"); Complete("Tower"); Hub("StanceGuy"); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + ": " + c.label);
        // GoogleTest has run SetUp once before the body and runs TearDown once after it, so
        // tearing down first keeps the pairs matched. Without the rebuild, progress and hooks
        // would carry into the next row. The closures hold this, not pieces of the world, so they
        // act on the new one.
        TearDown();
        SetUp();
        Quest(c.quest)[v<"NumCurrent">] = c.before;
        c.play();
        EXPECT_EQ(Progress(c.quest), c.progress);
        EXPECT_EQ(Completed(c.quest), c.completed);
    }
}

// The largest single landed hit on an enemy present at the fight's start.
TEST_F(HeroQuestTest, TheMageQuestKeepsTheLargestHitOnEnemiesPresentAtTheStart) {
    const Value rat = Join("Rat", 1000, 1, 999, "Evil");
    Arm("MageGuy");
    FightStart();
    const Value late = Join("Bat", 1000, 1, 999, "Evil");
    // Stands for a landed hit. The damage is stored on the enemy first, because TriggerGetDamage
    // is passed no amount and its listeners need to find it there.
    const auto hit = [](const Value& enemy, double damage) {
        enemy[v<"sourceGetDamage">] = damage;
        Value(enemy[v<"Buffs">]).Call(v<"TriggerGetDamage">);
    };
    // 300 is above the goal of 250, so if the late bat counted, the quest would be finished here
    // instead of standing at 0.
    hit(late, 300);
    EXPECT_EQ(Progress("MageGuy"), 0);
    // The smaller hit comes second to tell the largest apart from the last (100) and from the sum
    // (349).
    const double hits[] = {249, 100};
    for (double damage : hits) hit(rat, damage);
    EXPECT_EQ(Progress("MageGuy"), 249);
    EXPECT_FALSE(Completed("MageGuy"));
    hit(rat, 250);
    EXPECT_TRUE(Completed("MageGuy"));
}

// The cage quest shows once the jungle is won; a fight start that wins its roll offers the key
// at the next card reward, puts the cage into the level's last stage and ends the hook.
TEST_F(HeroQuestTest, TheCageQuestPlacesOneKeyAndOneCageARunWhenItsRollSucceeds) {
    EXPECT_FALSE(Quest("BowGuy").Call(v<"ShowFunc">).AsBool());
    Open("Levels", "Jungle");
    EXPECT_FALSE(Quest("BowGuy").Call(v<"ShowFunc">).AsBool());
    Complete("Jungle");
    EXPECT_TRUE(Quest("BowGuy").Call(v<"ShowFunc">).AsBool());
    struct Case {
        const char* label;
        // With 0 the chance is 0/20 and with 20 it is 20/20, so no row depends on luck.
        int levelChosen;  // the chance is a twentieth per place in the catalogue
        bool bossHasList;
        int fightStarts;
        int keys, cages;
    };
    // Forty starts at a chance of zero must yield nothing; three starts at certainty show that the
    // later two add no second key or cage. The last row still expects its key, since the missing
    // enemy list stops just the cage.
    const Case cases[] = {
        {"the first level never rolls", 0, true, 40, 0, 0},
        {"a certain roll", 20, true, 3, 1, 1},
        {"a last stage without an enemy list", 20, false, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        const Value offered = Value(12)[v<"Cards">];
        MetaObject()[v<"LevelChosen">] = c.levelChosen;
        const auto stage = [this](bool withList) {
            // A boss stage of a level that keeps no boss list holds nothing as its enemies.
            return top->Struct({{v<"Type">, 2}, {v<"Enemies">, withList ? New(script<"List">) : Value()}});
        };
        // One stage in the first list and two in the last let the checks tell the level's final
        // stage, index 1 of last, from the opening one.
        const Value first = New(script<"List">), last = New(script<"List">);
        first.Call(v<"Add">, stage(true));
        last.Call(v<"Add">, stage(true));
        last.Call(v<"Add">, stage(c.bossHasList));
        Value floors = top->Call(fn<"array_create">, 0);
        floors.Push(first);
        floors.Push(last);
        const Obj global(GlobalStruct_Get());
        global[v<"ThisLevel">][v<"ArrayEvents">] = floors;
        const Value quest = Arm("BowGuy");
        for (int i = 0; i < c.fightStarts; ++i) {
            FightStart();
            ClearPass();
        }
        // ASSERT instead of EXPECT, since the next line reads element 0; a wrong count ends the
        // whole test here, later rows included.
        ASSERT_EQ(offered.Call(v<"Length">).AsInt32(), c.keys);
        if (c.keys) { EXPECT_EQ(Text(offered.Call(v<"Find">, 0)[v<"Name">]), "Key"); }
        const Value boss = last.Call(v<"Find">, 1);
        const int cages = c.bossHasList ? Value(boss[v<"Enemies">]).Call(v<"Length">).AsInt32() : 0;
        EXPECT_EQ(cages, c.cages);
        if (cages) { EXPECT_TRUE(Value(boss[v<"Enemies">]).Call(v<"Find">, 0).IsInstanceof(script<"EnemyCellBowGuy">)); }
        EXPECT_EQ(Value(first.Call(v<"Find">, 0)[v<"Enemies">]).Call(v<"Length">).AsInt32(), 0);
        // Placing the cage counts nothing: the key card's play does.
        EXPECT_EQ(Progress("BowGuy"), 0);
        // One entry is the hook still waiting for its roll, none means it has ended. It ends once
        // the key is offered, even where no cage could be placed.
        EXPECT_EQ(Value(Fight()[v<"ListBuffFightStart">]).Call(v<"Length">).AsInt32(), c.keys ? 0 : 1);
    }
}

// The rows share one world, so banners pile up and the newest is read from the end of the list.
// Completed is set by hand, which tests the award apart from the counting.
TEST_F(HeroQuestTest, AnAwardOpensTheHeroQueuesItsBannerAndIsGivenAgainWhenTheHeroIsLocked) {
    struct Case {
        const char* quest;
        int banner;
    };
    const Case cases[] = {{"HungryGuy", 1}, {"BowGuy", 2}, {"VidezariViv", 3}, {"GunGuy", 4},      {"ExhaustGuy", 5},  {"PetGuy", 6},    {"MageGuy", 7},
                          {"SummonerGuy", 8}, {"EngineerGuy", 9}, {"NegativeGuy", 10}, {"BombGuy", 11}, {"StanceGuy", 12}};
    const Value unlocks = Value(45)[v<"Unlocks">];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        const Value quest = Quest(c.quest);
        const Value hero = top->Call(fn<"variable_struct_get">, MetaObject()[v<"Heroes">], c.quest);
        quest[v<"Completed">] = true;
        quest.Call(v<"Award">);
        EXPECT_TRUE(Value(hero[v<"Available">]) == 3);
        EXPECT_TRUE(quest.Call(v<"IsAwarded">).AsBool());
        const Value banner = unlocks.Call(v<"Find">, unlocks.Call(v<"Length">) - 1);
        EXPECT_EQ(Text(banner[v<"Title">]), "HeroUnlock");
        EXPECT_EQ(Text(banner[v<"Name">]), c.quest);
        EXPECT_EQ(Value(banner[v<"Index">]).AsInt32(), c.banner);
        // IsAwarded has to read the hero's entry and not remember that Award ran: with Available
        // back at 0 it turns false although Completed is still true.
        hero[v<"Available">] = top->Call(fn<"int64">, 0);
        EXPECT_FALSE(quest.Call(v<"IsAwarded">).AsBool());
    }
}

}  // namespace
}  // namespace game_test

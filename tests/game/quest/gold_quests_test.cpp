// The mode quest and the gold quests on the game's catalogue: when each shows and is armed, what
// its run hook counts (a run's best for the challenges, a sum over runs for the counters), and
// its award (the mode opened, or the gold paid once).
#include <functional>
#include <string>

#include "tests/game/quest/quest_world.h"

namespace game_test {
namespace {

using namespace zvs;

using GoldQuestTest = QuestWorld;

// The rows share one world, with no renewal between them, so each must leave its level or hero
// closed for the next: GoldWinChurchForTime and GoldEatCandy both begin by expecting Church
// closed.
TEST_F(GoldQuestTest, EachQuestShowsOnceItsLevelOrHeroIsOpenAndIsArmedOnItsLevel) {
    struct Case {
        const char* quest;
        const char* catalogue;  // null: always shown
        const char* entry;
        const char* armedOn;  // the level of the runs that arm it (null: every run)
        bool byName;          // the run's level told by its name rather than by the chosen entry
    };
    const Case cases[] = {
        {"NewGamePlus", "Levels", "MeatPit", nullptr, false},
        {"GoldForEnemies", nullptr, nullptr, nullptr, false},
        {"GoldForGoblins", "Levels", "Jungle", nullptr, false},
        {"GoldMetaDamage", "Levels", "Graveyard", nullptr, false},
        {"GoldWinChurchForTime", "Levels", "Church", "Church", false},
        {"GoldForWinTownByGunGuy", "Heroes", "GunGuy", "Town", true},
        {"GoldForSaveDeckExhaustGuy", "Heroes", "ExhaustGuy", nullptr, false},
        {"GoldEatCandy", "Levels", "Church", "Church", true},
        {"GoldDungeonNoDamage", "Levels", "Dungeon", "Dungeon", true},
        {"GoldManyArtifacts", "Levels", "Graveyard", nullptr, false},
        {"GoldHungryBigHp", "Heroes", "HungryGuy", nullptr, false},
        {"CompleteEvents", "Levels", "BigCages", nullptr, false},
        {"DrawCardEvents", "Levels", "BigCages", nullptr, false},
        {"Radiation", "Levels", "Sewers", "Sewers", false},
        {"Casino", "Levels", "Town", "Town", false},
        {"SomeoneElseDeck", "Levels", "Nursery", nullptr, false},
        {"Bloodsucker3000", "Levels", "Nursery", nullptr, false},
        {"ChangeBody", "Levels", "BigCages", nullptr, false},
        {"BreakingLegs", "Levels", "Lab", nullptr, false},
        {"CursePlay", "Levels", "Lab", nullptr, false},
        {"KillParasite", "Levels", "Lab", nullptr, false},
        {"KillFlesh", "Levels", "Bridge", nullptr, false},
        {"ChooseReroll", "Levels", "Tower", nullptr, false},
        {"SpeedrunTower", "Levels", "Tower", "Tower", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        const Value quest = Quest(c.quest);
        if (c.catalogue) {
            EXPECT_FALSE(quest.Call(v<"ShowFunc">).AsBool());
            // Availability 2 must still hide the quest, so a ShowFunc that merely tested for a
            // nonzero value would fail here.
            Open(c.catalogue, c.entry, 2);
            EXPECT_FALSE(quest.Call(v<"ShowFunc">).AsBool());
            Open(c.catalogue, c.entry);
        }
        EXPECT_TRUE(quest.Call(v<"ShowFunc">).AsBool());
        // Closed again for the later rows that use the same entry. It also means the arming checks
        // below run with the entry at 0, so being armed does not depend on the quest still being
        // shown.
        if (c.catalogue) Open(c.catalogue, c.entry, 0);
        // Both the chosen entry and the level's name go back to Jungle, undoing what the previous
        // row set. No row has Jungle as its arming level, so here only the quests armed on every
        // run may answer true.
        Choose("Jungle");
        Level("Jungle");
        EXPECT_EQ(quest.Call(v<"ActivateCheckFunc">).AsBool(), c.armedOn == nullptr);
        if (!c.armedOn) continue;
        // Only one of the two is changed and the other stays on Jungle, so a quest that looked at
        // the wrong one would not be armed.
        if (c.byName) Level(c.armedOn);
        else Choose(c.armedOn);
        EXPECT_TRUE(quest.Call(v<"ActivateCheckFunc">).AsBool());
    }
}

// Rows near a goal show that progress stops there: 4900 plus 250 damage gives 5000, not 5150. Rows
// in pairs change one condition, such as the hero or the win, to show that the hook depends on it.
TEST_F(GoldQuestTest, RunHooksCountTowardsTheGoal) {
    struct Case {
        const char* label;
        const char* quest;
        double before;
        std::function<void()> play;
        double progress;
        bool completed;
    };
    // Delays Arm until the row is played. The table is built once, before the loop replaces the
    // world, so arming here would be lost with the old one.
    const auto armed = [this](const char* quest, std::function<void()> then) {
        return [this, quest, then] {
            Arm(quest);
            then();
        };
    };
    const auto pages = [this](std::initializer_list<const char*> keys) {
        for (const char* key : keys) EventChoice(key);
    };
    // The first cards carry Curse true and the rest false: play(8, 3) plays eleven cards, of which
    // eight are curses. Eight is below the earlier best of 10, so that row's count stays at 10.
    const auto play = [this](int curses, int others) {
        for (int i = 0; i < curses + others; ++i)
            Walk("ListBuffCardPlay", v<"CardPlay">, top->Struct({{v<"Curse">, i < curses}}));
    };
    // The time limit is exclusive for the church: 14399 updates before the win count, 14400 do
    // not. For Radiation, 30 then 20 stacks give 30 and leave the quest open, where a sum would
    // reach the goal of 50. The "meat pit completed" row is the one that does not arm its quest:
    // it goes through Complete and Hub, and still gets its 1.
    const Case cases[] = {
        {"meat pit won", "NewGamePlus", 0, armed("NewGamePlus", [this] { Choose("MeatPit"); LevelWin(); }), 1, true},
        {"another level won", "NewGamePlus", 0, armed("NewGamePlus", [this] { Choose("Jungle"); LevelWin(); }), 0, false},
        {"meat pit completed", "NewGamePlus", 0, [this] { Open("Levels", "MeatPit"); Complete("MeatPit"); Hub("NewGamePlus"); }, 1, true},
        {"three deaths at 99", "GoldForEnemies", 99,
         armed("GoldForEnemies", [this] { Join("Rat", 9, 1, 999, "Evil").Call(v<"Died">); Join("Bat", 9, 1, 999, "Evil").Call(v<"Died">);
                                          // The first two die through the fighter's own Died, the
                                          // third through the Dies helper, and both ways must be
                                          // counted. 99 + 3 would be 102, but the count stops at
                                          // the goal of 100.
                                          Dies("Cat"); }), 100, true},
        {"a goblin dies", "GoldForGoblins", 0, armed("GoldForGoblins", [this] { Dies("Gob", "Fighter", "Gobbo"); }), 1, false},
        {"a rat dies", "GoldForGoblins", 0, armed("GoldForGoblins", [this] { Dies("Rat", "Fighter", "Rat"); }), 0, false},
        {"damage at a win", "GoldMetaDamage", 4900,
         armed("GoldMetaDamage", [this] { hero.Get()[v<"Stat">][v<"Attack">][v<"damageDealt">] = 250; LevelWin(); }), 5000, true},
        {"church won in time", "GoldWinChurchForTime", 0, armed("GoldWinChurchForTime", [this] { Updates(14399); LevelWin(); }), 1, true},
        {"church won late", "GoldWinChurchForTime", 0, armed("GoldWinChurchForTime", [this] { Updates(14400); LevelWin(); }), 0, false},
        {"town won by the gunner", "GoldForWinTownByGunGuy", 0,
         armed("GoldForWinTownByGunGuy", [this] { MetaObject()[v<"HeroChosen">] = 4; LevelWin(); }), 1, true},
        {"town won by another", "GoldForWinTownByGunGuy", 0,
         armed("GoldForWinTownByGunGuy", [this] { MetaObject()[v<"HeroChosen">] = 3; LevelWin(); }), 0, false},
        {"nothing exhausted", "GoldForSaveDeckExhaustGuy", 0,
         armed("GoldForSaveDeckExhaustGuy", [this] { MetaObject()[v<"HeroChosen">] = 5; LevelWin(); }), 1, true},
        {"one card exhausted", "GoldForSaveDeckExhaustGuy", 0, armed("GoldForSaveDeckExhaustGuy", [this] {
             // The same hero as in the row before, so the exhausted card is the one difference
             // between the two.
             MetaObject()[v<"HeroChosen">] = 5;
             // A bare number stands for the card: the pile only has to be no longer empty when the
             // level is won.
             Value(Obj(GlobalStruct_Get())[v<"StaffControl">][v<"Exhausted">]).Call(v<"Add">, 1);
             LevelWin();
         }), 0, false},
        {"candy page 6", "GoldEatCandy", 0, armed("GoldEatCandy", [pages] { pages({"CandyTrap6"}); }), 1, true},
        {"candy pages 0 and 3", "GoldEatCandy", 0, armed("GoldEatCandy", [pages] { pages({"CandyTrap0", "CandyTrap3"}); }), 0, false},
        {"dungeon won unhurt", "GoldDungeonNoDamage", 0, armed("GoldDungeonNoDamage", [this] { LevelWin(); }), 1, true},
        {"dungeon won hurt", "GoldDungeonNoDamage", 0,
         armed("GoldDungeonNoDamage", [this] { hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Reduce">, 1); LevelWin(); }), 0, false},
        {"five artifacts", "GoldManyArtifacts", 0, armed("GoldManyArtifacts", [this] { Artifacts(5); }), 1, true},
        {"four artifacts", "GoldManyArtifacts", 0, armed("GoldManyArtifacts", [this] { Artifacts(4); }), 0, false},
        {"hungry hero's 400 hit points", "GoldHungryBigHp", 0,
         armed("GoldHungryBigHp", [this] { MetaObject()[v<"HeroChosen">] = 1; Updates(1); }), 200, true},
        {"another hero's hit points", "GoldHungryBigHp", 0,
         armed("GoldHungryBigHp", [this] { MetaObject()[v<"HeroChosen">] = 0; Updates(1); }), 0, false},
        {"a neutral event left", "CompleteEvents", 49, armed("CompleteEvents", [this] { StateEnd(RunState("Neutral")); }), 50, true},
        {"a fight left", "CompleteEvents", 3, armed("CompleteEvents", [this] { StateEnd(RunState("Fighting")); }), 3, false},
        {"a card in an event", "DrawCardEvents", 7, armed("DrawCardEvents", [this] { Draw(true); }), 8, false},
        {"a card elsewhere", "DrawCardEvents", 7, armed("DrawCardEvents", [this] { Draw(false); }), 7, false},
        {"30 then 20 stacks", "Radiation", 0, armed("Radiation", [this] { Radiate(30); FightStart(); Radiate(20); FightStart(); }), 30,
         false},
        {"no radiation", "Radiation", 0, armed("Radiation", [this] { FightStart(); }), 0, false},
        {"60 stacks", "Radiation", 0, armed("Radiation", [this] { Radiate(60); FightStart(); }), 50, true},
        {"other heroes' cards", "SomeoneElseDeck", 4, armed("SomeoneElseDeck", [this] { Pool({0, 2, 3, 0, 5}); LevelWin(); }), 4, false},
        {"twelve of them", "SomeoneElseDeck", 4,
         armed("SomeoneElseDeck", [this] { Pool({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); LevelWin(); }), 12, true},
        {"the bloodsucker's page", "Bloodsucker3000", 0, armed("Bloodsucker3000", [pages] { pages({"Bloodsucker30007"}); }), 1, true},
        {"page then win", "ChangeBody", 0, armed("ChangeBody", [this, pages] { pages({"BigCage3"}); LevelWin(); }), 1, true},
        {"win without the page", "ChangeBody", 0, armed("ChangeBody", [this, pages] { pages({"BigCage2"}); LevelWin(); }), 0, false},
        {"page without a win", "BreakingLegs", 0, armed("BreakingLegs", [pages] { pages({"NoDoors4"}); }), 0, false},
        {"legs broken then win", "BreakingLegs", 0, armed("BreakingLegs", [this, pages] { pages({"NoDoors4"}); LevelWin(); }), 1, true},
        {"eight curses after ten", "CursePlay", 10, armed("CursePlay", [play] { play(8, 3); }), 10, false},
        {"fifteen curses", "CursePlay", 10, armed("CursePlay", [play] { play(15, 0); }), 15, true},
        {"flesh killed, level won", "KillFlesh", 0, armed("KillFlesh", [this] { Dies("Flesh"); Dies("Flesh"); Dies("Rat"); LevelWin(); }), 2,
         false},
        {"flesh killed, no win", "KillFlesh", 0, armed("KillFlesh", [this] { Dies("Flesh"); }), 0, false},
        {"reroll pages", "ChooseReroll", 0,
         armed("ChooseReroll", [pages] { pages({"TowerTwo2", "TowerTwo2", "TowerOne1", "TowerSeven1"}); }), 3, false},
        {"tower won in time", "SpeedrunTower", 0, armed("SpeedrunTower", [this] { Updates(100); LevelWin(); }), 1, true},
        {"tower won late", "SpeedrunTower", 0, armed("SpeedrunTower", [this] { Updates(14400); LevelWin(); }), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + ": " + c.label);
        // Hooks armed by one row would go on counting in the next, and gathered cards, damage and
        // updates would carry over, so the world is built anew before each row.
        TearDown();
        SetUp();
        // Written after SetUp, which makes a new catalogue state, and before play, so that the
        // hook starts from this count.
        Quest(c.quest)[v<"NumCurrent">] = c.before;
        c.play();
        EXPECT_EQ(Progress(c.quest), c.progress);
        EXPECT_EQ(Completed(c.quest), c.completed);
    }
}

// A parasite card played counts; any other card leaves the count.
TEST_F(GoldQuestTest, OnlyParasiteCardsCountForTheParasiteQuest) {
    // One world serves both plays, so the second figure includes whatever the first card added: 1
    // at the end means the curse gave nothing.
    Arm("KillParasite");
    // Marked as a curse on purpose: the Curse flag that CursePlay counts must not be enough here.
    Walk("ListBuffCardPlay", v<"CardPlay">, top->Struct({{v<"Curse">, true}}));
    EXPECT_EQ(Progress("KillParasite"), 0);
    Walk("ListBuffCardPlay", v<"CardPlay">, New(script<"CardParasite">));
    EXPECT_EQ(Progress("KillParasite"), 1);
}

// NewGamePlus has no row in the table, because its award opens a mode instead of paying gold; it
// is checked after the loop.
TEST_F(GoldQuestTest, AGoldAwardPaysItsRewardNumberOnceAndTheModeAwardOpensTheMode) {
    struct Case {
        const char* quest;
        double gold;
    };
    const Case cases[] = {
        {"GoldForEnemies", 150},      {"GoldForGoblins", 100},  {"GoldMetaDamage", 400},  {"GoldWinChurchForTime", 800},
        {"GoldForWinTownByGunGuy", 200}, {"GoldForSaveDeckExhaustGuy", 400}, {"GoldEatCandy", 50}, {"GoldDungeonNoDamage", 400},
        {"GoldManyArtifacts", 400},   {"GoldHungryBigHp", 200}, {"CompleteEvents", 200}, {"DrawCardEvents", 150},
        {"Radiation", 100},           {"Casino", 10},           {"SomeoneElseDeck", 300}, {"Bloodsucker3000", 50},
        {"ChangeBody", 100},          {"BreakingLegs", 1500},   {"CursePlay", 200},      {"KillParasite", 150},
        {"KillFlesh", 200},           {"ChooseReroll", 700},    {"SpeedrunTower", 2000},
    };
    // Taken once and read after every award, which works because the awards add their banners to
    // this same list.
    const Value unlocks = Value(45)[v<"Unlocks">];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        const Value quest = Quest(c.quest);
        // Read again for every row, since the gold of the earlier rows is still there; the check
        // is on the difference.
        const double before = Gold();
        // Set by hand to stand for a reached goal, so the award is tested without playing the run
        // that leads to it.
        quest[v<"Completed">] = true;
        quest.Call(v<"Award">);
        EXPECT_EQ(Gold() - before, c.gold);
        EXPECT_TRUE(quest.Call(v<"IsAwarded">).AsBool());
        // The newest banner is the last in the list, at Length - 1. The index is worked out anew
        // for each row as the list grows.
        const Value banner = unlocks.Call(v<"Find">, unlocks.Call(v<"Length">) - 1);
        EXPECT_EQ(Text(banner[v<"Title">]), "Reward");
        EXPECT_EQ(Text(banner[v<"Name">]), "Gold");
    }
    // The mode: opened, its toggle left alone; closed again, the award is undone.
    MetaObject()[v<"PlusMode">] = false;
    const Value mode = Quest("NewGamePlus");
    mode[v<"Completed">] = true;
    mode.Call(v<"Award">);
    EXPECT_TRUE(Value(MetaObject()[v<"PlusOpen">]).AsBool());
    EXPECT_FALSE(Value(MetaObject()[v<"PlusMode">]).AsBool());
    MetaObject()[v<"PlusOpen">] = false;
    // Completed is still true at this point, so IsAwarded must be reading PlusOpen itself.
    EXPECT_FALSE(mode.Call(v<"IsAwarded">).AsBool());
}

// The number shown is the goal and not the pay: GoldForEnemies shows 100 while its award is 150
// gold. The 4 of the church and the 240 of the tower both match 14400 updates at 60 a second, once
// in minutes and once in seconds.
TEST_F(GoldQuestTest, TextsTakeTheNumbersTheirQuestsShow) {
    struct Case {
        const char* quest;
        double shown;  // -1: no number
    };
    const Case cases[] = {{"GoldForEnemies", 100}, {"GoldWinChurchForTime", 4}, {"GoldManyArtifacts", 5}, {"SpeedrunTower", 240},
                          {"KillFlesh", 200},      {"NewGamePlus", -1},         {"Casino", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        const Value shown = Quest(c.quest).Call(v<"GetNum">);
        // A quest without a number gives a value of length 0, so it is tested by length and never
        // read as a real. The -1 can serve as the mark because no row expects a negative number.
        // The else belongs to this if: EXPECT_EQ is written to stand as a single statement there.
        if (c.shown < 0) EXPECT_EQ(shown.Length(), 0);
        else EXPECT_EQ(shown.AsReal(), c.shown);
    }
}

}  // namespace
}  // namespace game_test

// The potion quests on the game's catalogue: the chain by which each shows once the step before
// it is awarded, what each run hook counts, and what each award unlocks or raises.
#include <functional>
#include <string>

#include "tests/game/quest/quest_world.h"

namespace game_test {
namespace {

using namespace zvs;

using PotionQuestTest = QuestWorld;

// The steps run in one world and their order matters: an award is what lets the next ShowFunc turn
// true, so a step moved or dropped breaks the checks after it.
TEST_F(PotionQuestTest, EachAwardShowsTheNextStepOfTheChain) {
    const auto potion = [this](const char* name) { return Value(top->Call(fn<"variable_struct_get">, MetaObject()[v<"Potions">], name)); };
    // Skips the counting by setting Completed directly, then hands out the award.
    const auto award = [this](const char* quest) {
        Quest(quest)[v<"Completed">] = true;
        Quest(quest).Call(v<"Award">);
    };
    const auto shown = [this](const char* quest) { return Quest(quest).Call(v<"ShowFunc">).AsBool(); };
    EXPECT_FALSE(shown("CardPotion"));
    Open("Levels", "Town");
    EXPECT_TRUE(shown("CardPotion"));
    EXPECT_FALSE(shown("CardPotionUpgrade"));
    EXPECT_FALSE(shown("RebornPotion"));
    award("CardPotion");
    EXPECT_TRUE(Value(MetaObject()[v<"Potion">]).AsBool());
    EXPECT_TRUE(Value(potion("CardPotion")[v<"Available">]) == 1);
    EXPECT_EQ(Value(potion("CardPotion")[v<"Lvl">]).AsReal(), 1);
    EXPECT_EQ(Value(potion("CardPotion")[v<"SelectedLvl">]).AsReal(), 1);
    // One award opens two branches, the upgrade and RebornPotion, and does not hide CardPotion
    // itself.
    EXPECT_TRUE(shown("CardPotion") && shown("CardPotionUpgrade") && shown("RebornPotion"));
    EXPECT_FALSE(shown("CardPotionSecondUpgrade"));
    award("CardPotionUpgrade");
    EXPECT_EQ(Value(potion("CardPotion")[v<"Lvl">]).AsReal(), 2);
    EXPECT_TRUE(shown("CardPotionSecondUpgrade"));
    award("CardPotionSecondUpgrade");
    EXPECT_EQ(Value(potion("CardPotion")[v<"Lvl">]).AsReal(), 3);
    // Unlike CardPotion, this quest hides again once its own award has taken the potion from level
    // 2 to 3.
    EXPECT_FALSE(shown("CardPotionSecondUpgrade"));
    EXPECT_FALSE(shown("RebornPotionUpgrade"));
    award("RebornPotion");
    EXPECT_TRUE(Value(potion("RebornPotion")[v<"Available">]) == 1);
    EXPECT_TRUE(shown("RebornPotionUpgrade"));
    award("RebornPotionUpgrade");
    EXPECT_EQ(Value(potion("RebornPotion")[v<"Lvl">]).AsReal(), 2);
    // Armed by the run's level where the quest asks for one.
    Level("Jungle");
    EXPECT_FALSE(Quest("CardPotion").Call(v<"ActivateCheckFunc">).AsBool());
    EXPECT_FALSE(Quest("CardPotionSecondUpgrade").Call(v<"ActivateCheckFunc">).AsBool());
    Level("Town");
    EXPECT_TRUE(Quest("CardPotion").Call(v<"ActivateCheckFunc">).AsBool());
    Level("DarkTutorial");
    EXPECT_TRUE(Quest("CardPotionSecondUpgrade").Call(v<"ActivateCheckFunc">).AsBool());
}

TEST_F(PotionQuestTest, RunHooksCountTowardsTheGoal) {
    struct Case {
        const char* label;
        const char* quest;
        double before;
        std::function<void()> play;
        double progress;
        bool completed;
    };
    const auto armed = [this](const char* quest, std::function<void()> then) {
        return [this, quest, then] {
            Arm(quest);
            then();
        };
    };
    // A CardHitSelf instance is a self hit and the empty struct is some other card, so a row can
    // mix plays that should count with plays that should not.
    const auto plays = [this](int n, bool hitSelf) {
        for (int i = 0; i < n; ++i)
            Walk("ListBuffCardPlay", v<"CardPlay">, hitSelf ? New(script<"CardHitSelf">) : top->Struct({}));
    };
    // Fires just the hero's death trigger, so several deaths can precede one win. hero is read
    // inside the lambda because the world is rebuilt for each row.
    const auto deaths = [this](int n) {
        for (int i = 0; i < n; ++i) Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerDie">);
    };
    // The quests count in different ways. CardPotionUpgrade keeps the best single fight, so 19
    // plays and then 19 more stay 19, not 38. CardPotionSecondUpgrade adds up over fights: 2 and 1
    // self hits make 3, and the 4 other plays add none. The reborn quests bank deaths at the win:
    // a death without a win gives 0, and a won run with 1 death after a best of 2 stays 2, not 3.
    const Case cases[] = {
        {"a boss dies", "CardPotion", 0, armed("CardPotion", [this] { Dies("Boss0", "Boss"); }), 1, true},
        {"a fighter dies", "CardPotion", 0, armed("CardPotion", [this] { Dies("Rat"); }), 0, false},
        {"town completed", "CardPotion", 0, [this] { Open("Levels", "Town"); Complete("Town"); Hub("CardPotion"); }, 1, true},
        {"19 plays in two fights", "CardPotionUpgrade", 0,
         armed("CardPotionUpgrade", [this, plays] { plays(19, false); EndFight(); plays(19, false); }), 19, false},
        {"20 plays in a fight", "CardPotionUpgrade", 0, armed("CardPotionUpgrade", [plays] { plays(20, false); }), 20, true},
        {"self hits over two fights", "CardPotionSecondUpgrade", 0,
         armed("CardPotionSecondUpgrade", [this, plays] { plays(2, true); EndFight(); plays(1, true); plays(4, false); }), 3, false},
        {"a win without a death", "RebornPotion", 0, armed("RebornPotion", [this] { LevelWin(); }), 0, false},
        {"a death then a win", "RebornPotion", 0, armed("RebornPotion", [this, deaths] { deaths(1); LevelWin(); }), 1, true},
        {"a death in a lost run", "RebornPotion", 0, armed("RebornPotion", [deaths] { deaths(1); }), 0, false},
        {"two deaths then a win", "RebornPotionUpgrade", 0, armed("RebornPotionUpgrade", [this, deaths] { deaths(2); LevelWin(); }), 2,
         false},
        {"one death after two", "RebornPotionUpgrade", 2, armed("RebornPotionUpgrade", [this, deaths] { deaths(1); LevelWin(); }), 2,
         false},
        {"three deaths then a win", "RebornPotionUpgrade", 2, armed("RebornPotionUpgrade", [this, deaths] { deaths(3); LevelWin(); }), 3,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + ": " + c.label);
        // A new world per row; the starting progress is written after the rebuild, or it would go
        // into the world being thrown away.
        TearDown();
        SetUp();
        Quest(c.quest)[v<"NumCurrent">] = c.before;
        c.play();
        EXPECT_EQ(Progress(c.quest), c.progress);
        EXPECT_EQ(Completed(c.quest), c.completed);
    }
}

}  // namespace
}  // namespace game_test

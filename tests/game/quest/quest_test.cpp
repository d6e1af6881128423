// The quest record's rules (progress that only rises and stops at the goal, completion saved
// each time it is asked, the award and its banner, the award undone when its reward is gone,
// the lock at load) and the catalogue against its tables.
#include <set>
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace game_test {
namespace quest_test {

using namespace zvs;

// Shared by the file's tests and zeroed in SetUp, so a test can check either the running total or
// the rise since a moment it noted.
int g_saves = 0;
// A meta object that counts its saves, and an unlock banner object with its queue.
ZVS_FUNCTION_OF(QuestTestMeta, CountSave) { ++g_saves; }
// The Create events are tied to their objects by name: the strings given to Object() in SetUp
// spell the object and event declared here, so renaming one side means renaming the other.
ZVS_EVENT(QuestTestMeta, Create, 0) { self[v<"SaveData">] = Method(m::QuestTestMeta::CountSave); }
ZVS_EVENT(QuestTestUnlocks, Create, 0) { self[v<"Unlocks">] = New(script<"List">); }

class QuestTest : public TestWorld {
protected:
    // Objects and rooms are registered before Start(), and the factory fields are written after
    // it. A quest takes its Index and Sprite from the calling struct, so the factory needs
    // QuestIndex and QuestSprite before the first call to Quest().
    void SetUp() override {
        TestWorld::SetUp();
        g_saves = 0;
        // Both live through every room, as the game's meta object does.
        Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_QuestTestMeta_Create_0"}})->flags |= OBJECT_PERSISTENT;
        Object(45, "oUnlocks", {{EVENT_CREATE, 0, "zvs_Object_QuestTestUnlocks_Create_0"}})->flags |= OBJECT_PERSISTENT;
        // The first room holds both objects; they persist, so the tests that change room still
        // find the save counter and the banner queue.
        Room(0, "rHub", {32, 45});
        Room(1, "rMenu", {});
        Room(2, "rRun", {});
        Start();
        Obj factory = caller;
        factory[v<"All">] = New(script<"List">);
        // The next quest takes 4 as its Index and moves the counter to 5, which the defaults test
        // checks.
        factory[v<"QuestIndex">] = 4;
        factory[v<"QuestSprite">] = 81;
    }
    // A quest at progress `at` of goal `goal`.
    Value Quest(double at, double goal) {
        // NumCurrent is written straight into the field after construction, so no completion check
        // runs here: Quest(1, 1) stands at its goal yet stays open until a method asks.
        const Value quest = New(script<"StructMetaQuest">, "Probe", goal);
        quest[v<"NumCurrent">] = at;
        return quest;
    }
    // The length of the queue on the first instance of object 45. Nothing in these tests takes
    // banners out, so the number is the total queued since SetUp.
    static int Banners() { return Value(Obj(First(45))[v<"Unlocks">]).Call(v<"Length">).AsInt32(); }
};

// Each row starts from a fresh quest at 5 of 10. Add and Set are held to the goal (5 + 100 and Set
// 12 both end at 10) and a lower value is ignored (Add -3 and Set 3 leave 5). CheckAward takes its
// argument as the progress without that cap: 11 stays 11, while 4 is dropped for being below 5.
TEST_F(QuestTest, ProgressOnlyRisesStopsAtTheGoalAndCompletesThere) {
    struct Case {
        const char* call;
        double argument;
        double progress;
        bool completed;
    };
    const Case cases[] = {
        {"Add", -3, 5, false}, {"Add", 100, 10, true}, {"Add", 2, 7, false},
        {"Set", 3, 5, false},  {"Set", 12, 10, true},  {"Set", 10, 10, true},
        {"CheckAward", 4, 5, false}, {"CheckAward", 11, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.argument));
        const Value quest = Quest(5, 10);
        // Noted after the quest is made, so the difference below counts only the saves of the one
        // call under test.
        const int saves = g_saves;
        const std::string call = c.call;
        if (call == "Add") quest.Call(v<"Add">, c.argument);
        else if (call == "Set") quest.Call(v<"Set">, c.argument);
        else quest.Call(v<"CheckAward">, c.argument);
        EXPECT_EQ(Value(quest[v<"NumCurrent">]).AsReal(), c.progress);
        EXPECT_EQ(Value(quest[v<"Completed">]).AsBool(), c.completed);
        EXPECT_EQ(g_saves - saves, c.completed ? 1 : 0);
    }
    // Completion is asked again, and saved again, each time; no argument takes the progress.
    const Value done = Quest(1, 1);
    // Without an argument CheckAward judges the progress as it stands, 1 of 1, and completes the
    // quest.
    done.Call(v<"CheckAward">);
    done.Call(v<"Set">, 1);
    EXPECT_TRUE(Value(done[v<"Completed">]).AsBool());
    // Four rows of the table complete (Add 100, Set 12, Set 10, CheckAward 11) and save once each;
    // the two calls on the finished quest add two more, so a completed quest does not skip its
    // save.
    EXPECT_EQ(g_saves, 4 + 2);
    // A value that is no number leaves the progress.
    const Value probe = Quest(2, 10);
    probe.Call(v<"CheckAward">, "lots");
    EXPECT_EQ(Value(probe[v<"NumCurrent">]).AsReal(), 2);
    // A flag counts as the number it stands for: a level not won 0, a level won 1.
    const Value flagged = Quest(0, 1);
    flagged.Call(v<"Set">, false);
    EXPECT_EQ(Value(flagged[v<"NumCurrent">]).AsReal(), 0);
    // With a goal of 1, true both raises the progress to 1 and completes the quest in the same
    // call.
    flagged.Call(v<"Set">, true);
    EXPECT_EQ(Value(flagged[v<"NumCurrent">]).AsReal(), 1);
    EXPECT_TRUE(Value(flagged[v<"Completed">]).AsBool());
}

TEST_F(QuestTest, AnAwardGrantsQueuesItsBannerAndIsUndoneWhenItsRewardIsGone) {
    // Static because the callbacks below are lambdas without captures, as a plain function pointer
    // needs, and such a lambda can still reach static locals. The counter is set back by hand
    // since it outlives the test body.
    static int granted = 0;
    static bool rewardInPlace = true;
    granted = 0;
    const Value quest = Quest(1, 1);
    quest[v<"unlockTitle">] = "HeroUnlock";
    quest[v<"unlockName">] = "BombGuy";
    quest[v<"unlockUndex">] = 11;
    // A native callback becomes a script method in three steps: registered under a name, looked up
    // for its index, then wrapped with Method_NewFromIndex. The quest can then call it like a
    // script function.
    Function_Add("quest_test_grant", [](RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { ++granted; }, 0, false);
    Function_Add("quest_test_in_place", [](RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { r.InitBool(rewardInPlace); }, 0, false);
    int32_t grant = 0, inPlace = 0;
    // ASSERT rather than EXPECT: a failed lookup would leave index 0, and the methods below would
    // wrap some other function.
    ASSERT_TRUE(Function_Find("quest_test_grant", &grant));
    ASSERT_TRUE(Function_Find("quest_test_in_place", &inPlace));
    Value grantMethod, inPlaceMethod;
    Method_NewFromIndex(&grantMethod.Raw(), grant);
    Method_NewFromIndex(&inPlaceMethod.Raw(), inPlace);
    quest[v<"AwardFunc">] = grantMethod;
    quest[v<"ConditionAward">] = inPlaceMethod;

    // The reward condition already answers true here, yet the quest is not awarded: the condition
    // alone is not enough, Award has to have run.
    EXPECT_FALSE(quest.Call(v<"IsAwarded">).AsBool());
    quest.Call(v<"Award">);
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(quest.Call(v<"IsAwarded">).AsBool());
    // Award saves on its own account; no Set or CheckAward has been called on this quest.
    EXPECT_EQ(g_saves, 1);
    ASSERT_EQ(Banners(), 1);
    const Value banner = Value(Obj(First(45))[v<"Unlocks">]).Call(v<"Find">, 0);
    EXPECT_EQ(Text(banner[v<"Title">]), "HeroUnlock");
    EXPECT_EQ(Text(banner[v<"Name">]), "BombGuy");
    EXPECT_EQ(Value(banner[v<"Index">]).AsInt32(), 11);
    // The test sets the banner's title, name and frame but no sprite, so 240 is what a quest gets
    // when it names none.
    EXPECT_EQ(Value(banner[v<"Sprite">]).AsInt32(), 240);
    // The reward taken away: no longer awarded, and awarded again with a second banner.
    rewardInPlace = false;
    // Nothing but the condition's answer has changed since the award, so IsAwarded has to ask it
    // again on each call and not rely on the earlier award.
    EXPECT_FALSE(quest.Call(v<"IsAwarded">).AsBool());
    rewardInPlace = true;
    // The second award runs the grant again (1 to 2), and its banner joins the first, which is
    // still queued.
    quest.Call(v<"Award">);
    EXPECT_EQ(granted, 2);
    EXPECT_EQ(Banners(), 2);
}

// A quest reaching its goal in the run room ends its run hook, each time; in the hub the hook is
// left alone. IsAwarded asks whether the reward is in place only of an awarded quest.
TEST_F(QuestTest, CompletionEndsTheRunHookOnlyInTheRunRoom) {
    static int ends = 0, asked = 0;
    ends = 0;
    asked = 0;
    Function_Add("quest_test_end", [](RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { ++ends; }, 0, false);
    Function_Add("quest_test_asked", [](RValue& r, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { ++asked; r.InitBool(true); },
                 0, false);
    // EXPECT, not ASSERT, because ASSERT returns without a value and so cannot stand in a lambda
    // that returns one.
    auto method = [](const char* name) {
        int32_t index = 0;
        EXPECT_TRUE(Function_Find(name, &index));
        Value value;
        Method_NewFromIndex(&value.Raw(), index);
        return value;
    };
    const Value quest = Quest(0, 1);
    // A bare struct with just an End method replaces the quest's default Buff, so the counter
    // shows exactly when the quest ends its hook.
    Value hook = top->Struct({});
    hook[v<"End">] = method("quest_test_end");
    quest[v<"CompleteBuff">] = hook;
    quest[v<"ConditionAward">] = method("quest_test_asked");
    // Still in room 0: the quest reaches 1 of 1 and completes, but the hook's End is not called.
    quest.Call(v<"Set">, 1);
    EXPECT_EQ(ends, 0);
    // Assigning the room only requests the change; the frame run next carries it out, so the calls
    // below happen in the run room.
    g<"room"> = 2;
    RunFrames(1);
    // The progress is already 1, so neither call raises it. Each asks for completion again all the
    // same, and each ends the hook: two calls, two ends.
    quest.Call(v<"Set">, 1);
    quest.Call(v<"CheckAward">);
    EXPECT_EQ(ends, 2);
    // Completed is not awarded: IsAwarded answers false before reaching the condition, so the
    // count of questions stays 0.
    EXPECT_FALSE(quest.Call(v<"IsAwarded">).AsBool());
    EXPECT_EQ(asked, 0);
    // The flag is set directly instead of through Award, so the single question counted below can
    // come only from IsAwarded.
    quest[v<"Awarded">] = true;
    EXPECT_TRUE(quest.Call(v<"IsAwarded">).AsBool());
    EXPECT_EQ(asked, 1);
}

// A quest made with only a name and a goal must already answer each of its overridable functions,
// since catalogue entries may replace some and leave the rest.
TEST_F(QuestTest, TheDefaultsShowAQuestThatGrantsNothingAndTextTakesItsNumbers) {
    const Value quest = Quest(0, 3);
    EXPECT_TRUE(quest.Call(v<"ShowFunc">).AsBool());
    EXPECT_TRUE(quest.Call(v<"ActivateCheckFunc">).AsBool());
    EXPECT_TRUE(quest.Call(v<"ConditionAward">).AsBool());
    EXPECT_EQ(quest.Call(v<"GetNum">).Length(), 0);
    // Index and Sprite come from the factory fields of SetUp, and the factory's counter has moved
    // on by one.
    EXPECT_EQ(Value(quest[v<"Index">]).AsInt32(), 4);
    EXPECT_EQ(Value(quest[v<"Sprite">]).AsInt32(), 81);
    EXPECT_EQ(Value(Obj{caller}[v<"QuestIndex">]).AsInt32(), 5);
    EXPECT_TRUE(Value(quest[v<"CompleteBuff">]).IsInstanceof(script<"Buff">));
    Obj global(GlobalStruct_Get());
    // The text lookup needs its table and language in place before Text is called. The table is
    // empty, so both sides of the comparison below go through the same missing entry.
    global[v<"GameText">] = top->Call(fn<"ds_map_create">);
    global[v<"TargetLanguage">] = "EN";
    const std::string plain = Text(quest.Call(v<"Text">));
    EXPECT_EQ(plain, Text(Call(script<"GetTextQuest">, "Probe")));
    // Locked() runs SetLock only while the quest is open.
    static int locks = 0;
    Function_Add("quest_test_lock", [](RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { ++locks; }, 0, false);
    int32_t lock = 0;
    ASSERT_TRUE(Function_Find("quest_test_lock", &lock));
    Value lockMethod;
    Method_NewFromIndex(&lockMethod.Raw(), lock);
    quest[v<"SetLock">] = lockMethod;
    // Called once while open and once when completed; a single run of SetLock shows that the
    // second call skipped it.
    quest.Call(v<"Locked">);
    quest[v<"Completed">] = true;
    quest.Call(v<"Locked">);
    EXPECT_EQ(locks, 1);
}

TEST_F(QuestTest, TheCatalogueHoldsSixtyNineQuestsInFamilies) {
    const Value quests = New(script<"MetaQuestsStock">);
    const Value all = Value(quests[v<"All">]).Call(v<"GetArray">);
    // ASSERT, since the loops below index up to 68.
    ASSERT_EQ(all.Length(), 69);
    // The counter restarts for each family. The last one fills positions 46 to 68 with indexes 0
    // to 22, which leaves 23 as the next.
    EXPECT_EQ(Value(quests[v<"QuestIndex">]).AsInt32(), 23);
    struct Row {
        const char* member;
        int position;
        const char* name;
        double goal;
        int index, sprite, banner, bannerFrame;
        const char* title;
        int showNum;
    };
    // The rows take the first and last quest of the larger families, where a shifted position or a
    // counter not restarted would show. Member and Name are listed apart because they can differ,
    // as KnightArtifact is named ArtifactKnight. The hero family counts from 1, the others from 0,
    // and BombArtifact has a banner sheet of its own.
    const Row rows[] = {
        {"HungryGuy", 0, "HungryGuy", 5, 1, 81, 240, 1, "HeroUnlock", -4},
        {"StanceGuy", 11, "StanceGuy", 1, 12, 81, 240, 12, "HeroUnlock", -4},
        {"KnightArtifact", 12, "ArtifactKnight", 10000, 0, 275, 168, 5, "ArtifactUnlock", -4},
        {"BombArtifact", 21, "ArtifactBomb", 1, 9, 275, 405, 2, "ArtifactUnlock", -4},
        {"CardPotion", 22, "CardPotion", 1, 0, 241, 1180, 0, "PotionUnlock", -4},
        {"ChangeHeroPotion", 44, "ChangeHeroPotion", 75, 22, 241, 1180, 0, "PotionUnlock", -4},
        {"NewGamePlus", 45, "NewGamePlus", 1, 0, 94, 994, 0, "ModeUnlock", -4},
        {"GoldForEnemies", 46, "GoldForEnemies", 100, 0, 94, 994, 0, "Reward", 150},
        {"GoldForSaveDeckExhaustGuy", 51, "GoldForSaveDechExhaustGuy", 1, 5, 94, 994, 0, "Reward", 400},
        {"SpeedrunTower", 68, "SpeedrunTower", 1, 22, 94, 994, 0, "Reward", 2000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        const Value quest = top->Call(fn<"variable_struct_get">, quests, r.member);
        // The same record must be reached by member name and by position, not just one with equal
        // fields.
        EXPECT_TRUE(all[r.position] == quest);
        EXPECT_EQ(Text(quest[v<"Name">]), r.name);
        EXPECT_EQ(Value(quest[v<"NumGoal">]).AsReal(), r.goal);
        EXPECT_EQ(Value(quest[v<"Index">]).AsInt32(), r.index);
        EXPECT_EQ(Value(quest[v<"Sprite">]).AsInt32(), r.sprite);
        EXPECT_EQ(Value(quest[v<"unlockSprite">]).AsInt32(), r.banner);
        EXPECT_EQ(Value(quest[v<"unlockUndex">]).AsInt32(), r.bannerFrame);
        EXPECT_EQ(Text(quest[v<"unlockTitle">]), r.title);
        EXPECT_EQ(Value(quest[v<"ShowNum">]).AsInt32(), r.showNum);
    }
    std::set<std::string> names, hidden;
    int bySheet[4] = {};
    for (int32_t i = 0; i < 69; ++i) {
        const Value quest = all[i];
        names.insert(Text(quest[v<"Name">]));
        if (Value(quest[v<"Hidden">]).AsBool()) hidden.insert(Text(quest[v<"Name">]));
        const int sheet = Value(quest[v<"Sprite">]).AsInt32();
        // Any sheet other than the three named falls into the last slot, so the four counts add up
        // to 69: 12 + 10 + 23 + 24, the last being NewGamePlus and the 23 quests after it.
        ++bySheet[sheet == 81 ? 0 : sheet == 275 ? 1 : sheet == 241 ? 2 : 3];
    }
    // The set drops duplicates, so 69 names left means no two quests share one.
    EXPECT_EQ(names.size(), 69u);
    EXPECT_EQ(hidden, (std::set<std::string>{"BowGuy", "NegativeGuy", "BombGuy", "ArtifactBomb", "RebornPotionSecondUpgrade",
                                             "ZevivuPotion"}));
    EXPECT_EQ(std::vector<int>(bySheet, bySheet + 4), (std::vector<int>{12, 10, 23, 24}));
    // The quests with no run hook of their own: their progress comes from elsewhere.
    const Value unbound = top->Call(fn<"method_get_index">, Quest(0, 1)[v<"CompleteFunc">]);
    std::set<std::string> hookless;
    for (int32_t i = 0; i < 69; ++i)
        if (top->Call(fn<"method_get_index">, all[i][v<"CompleteFunc">]) == unbound) hookless.insert(Text(all[i][v<"Name">]));
    EXPECT_EQ(hookless, (std::set<std::string>{"NegativeGuy", "BombGuy", "ArtifactBomb", "RebornPotionSecondUpgrade", "DamagePotionUpgrade",
                                               "EarnPotion", "ArtifactsPullPotion", "Casino"}));
    // Limits kept as fields on single quests, outside the set that the table above checks.
    EXPECT_EQ(Value(top->Call(fn<"variable_struct_get">, quests, "GoldWinChurchForTime")[v<"Time">]).AsInt32(), 240);
    EXPECT_EQ(Value(top->Call(fn<"variable_struct_get">, quests, "GoldManyArtifacts")[v<"NeedArtifact">]).AsInt32(), 5);
}

}  // namespace quest_test
}  // namespace game_test

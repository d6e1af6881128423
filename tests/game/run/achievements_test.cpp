// The store achievements through the stand-in: the game-open unlock after ten steps, the polled
// conditions by room, and the run's watcher buff on the level won and a fighter's death.
#include <initializer_list>
#include <string>

#include "runner/host/misc_host.h"
#include "runner/host/store_standin.h"
#include "tests/game/files_world.h"

namespace achievements_test {

using namespace zvs;

ZVS_EVENT(AchMeta, Create, 0) {
    const Value save = New(script<"List">);
    for (int32_t i = 0; i < 15; ++i) save.Call(v<"Add">, Struct({{v<"Available">, i < 13 ? 3 : 0}}));
    self[v<"Heroes">] = Struct({{v<"BowGuy">, Struct({{v<"Available">, 0}})}, {v<"GunGuy">, Struct({{v<"Available">, 3}})},
                                {v<"Save">, save}});
    const Value dark = Struct({{v<"Completed">, false}});
    self[v<"Levels">] = Struct({{v<"DarkTutorial">, dark}, {v<"MeatPit">, Struct({})}});
    self[v<"LevelStructChosen">] = dark;
    self[v<"HeroChosen">] = 3;
    self[v<"PlusMode">] = false;
    self[v<"PlayCardsByNum">] = false;
    self[v<"Communism">] = true;
    self[v<"Tickets">] = 195;
}
ZVS_FUNCTION_OF(AchFight, One) { return Value(1); }
ZVS_FUNCTION_OF(AchFight, Zero) { return Value(0); }
ZVS_EVENT(AchHand, Create, 0) { self[v<"GetLen">] = Method(m::AchFight::Zero); }
ZVS_EVENT(AchFight, Create, 0) {
    for (const VarName* list : std::initializer_list<const VarName*>{&v<"ListActiveEvent">, &v<"ListBuffDeadInBattle">, &v<"ListBuffCardPlay">, &v<"ListBuffLevelWin">,
                                &v<"Buddies">})
        self[*list] = New(script<"List">);
    const Value one = Struct({});
    one[v<"Get">] = Method(m::AchFight::One, one.Object());
    self[v<"Hero">] = Struct({{v<"Stat">, Struct({{v<"Hp">, one}, {v<"AttackTime">, one}})}});
}

}  // namespace achievements_test

namespace game_test {

using namespace zvs;

class AchievementsTest : public FilesWorld {
protected:
    void SetUp() override {
        FilesWorld::SetUp();
        if (HasFatalFailure()) return;
        // The instances' alarms, as the runner's start-up gives them to the alarm built-ins.
        MiscHost_Install();
        Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_AchMeta_Create_0"}});
        Object(2, "Fight", {{EVENT_CREATE, 0, "zvs_Object_AchFight_Create_0"}});
        Object(5, "oAchivment",
               {{EVENT_CREATE, 0, "zvs_Object_oAchivment_Create_0"},
                {EVENT_ALARM, 0, "zvs_Object_oAchivment_Alarm_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oAchivment_Step_0"},
                {EVENT_OTHER, 4, "zvs_Object_oAchivment_Other_4"}});
        Object(4, "oHand", {{EVENT_CREATE, 0, "zvs_Object_AchHand_Create_0"}});
        if (Room() == 1) this->TestWorld::Room(1, "RoomMenu", {32, 2, 5});
        else this->TestWorld::Room(2, "RoomRun", {32, 2, 4, 5});
        Start();
    }
    virtual int Room() const { return 1; }
    std::string Store() { return Read(save + "store.txt"); }
};

class RunAchievementsTest : public AchievementsTest {
protected:
    int Room() const override { return 2; }
};

TEST_F(AchievementsTest, TheMenuRoomPollsItsConditionsAndTheGameOpensAfterTenSteps) {
    RunFrames(1);
    // The gun hero open, thirteen heroes open, communism bought, 195 tickets; the bow hero locked.
    EXPECT_EQ(Store(), "achievement ALL_HERO\nachievement COMMUNISM\nachievement DUNMARCH_GOD\nachievement OPEN_GUNGUY\n");
    RunFrames(8);
    EXPECT_EQ(Store().find("GAME_OPEN"), std::string::npos);
    RunFrames(2);
    EXPECT_NE(Store().find("achievement GAME_OPEN\n"), std::string::npos);
    EXPECT_EQ(Store().find("BOWGUY"), std::string::npos);
}

// The watcher buff: the level won with no card played, as the dark tutorial's hero; a boss
// named after the toxic hero dying while the hero has 1 hit point.
TEST_F(RunAchievementsTest, TheRunsWatcherUnlocksOnTheLevelWonAndOnDeaths) {
    const Value buff = Value(5)[v<"EventBuff">];
    EXPECT_TRUE(Value(Value(2)[v<"ListBuffLevelWin">]).Call(v<"Find">, buff) == Value(0));
    EXPECT_TRUE(Value(Value(2)[v<"ListBuffCardPlay">]).Call(v<"Find">, buff) == Value(0));
    buff.Call(v<"LevelWin">);
    EXPECT_NE(Store().find("achievement NO_CARDS\n"), std::string::npos);
    EXPECT_NE(Store().find("achievement KILL_TRUE_TUTORIAL\n"), std::string::npos);
    EXPECT_EQ(Store().find("BOMBGUY_COMPLETE"), std::string::npos);
    buff.Call(v<"DeadInBattle">, top->Struct({{v<"Type">, "Fighter"}, {v<"Name">, "Frog"}}));
    EXPECT_NE(Store().find("achievement FROG\n"), std::string::npos);
    EXPECT_EQ(Store().find("1HP_KILL"), std::string::npos);
    buff.Call(v<"DeadInBattle">, top->Struct({{v<"Type">, "Boss"}, {v<"Name">, "NegativeGuy"}}));
    EXPECT_NE(Store().find("achievement 1HP_KILL\n"), std::string::npos);
    EXPECT_NE(Store().find("achievement KILL_TOXICGUY\n"), std::string::npos);
    // The run room's polls: a hero attacking once a second is no drill.
    RunFrames(1);
    EXPECT_EQ(Store().find("DRILL"), std::string::npos);
}

}  // namespace game_test

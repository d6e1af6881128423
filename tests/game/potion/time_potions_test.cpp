// The potions on the game's flow: bullet time that stops the game, the speed on the mouse wheel,
// and the lag potion's dialogue, quest step and achievement.
#include <string>

#include "game/objects.h"
#include "tests/game/potion/potion_world.h"

namespace time_potions_test {

using namespace zvs;

// The wheel as the test turns it (test_wheel: 1 up, -1 down, 0 still), the achievements as the
// store holds them (test_unlocked) and the unlock calls made (test_unlocks).
void FakeWheelUp(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitBool(Value(Obj(GlobalStruct_Get())[v<"test_wheel">]).AsReal() > 0);
}
void FakeWheelDown(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitBool(Value(Obj(GlobalStruct_Get())[v<"test_wheel">]).AsReal() < 0);
}
void FakeGetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitBool(Value(Obj(GlobalStruct_Get())[v<"test_unlocked">]).AsBool());
}
void FakeSetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Obj global(GlobalStruct_Get());
    global[v<"test_unlocked">] = true;
    global[v<"test_unlocks">] = Value(global[v<"test_unlocks">]) + Value(argc > 0 ? RValue_StringText(args[0]) : "") + Value(";");
    result.InitUndefined();
}

// The quest's Set, noted: "Set(1);".
ZVS_FUNCTION_OF(PotionTestQuest, Set) { self[v<"noted">] = Value(self[v<"noted">]) + Value("Set(") + Arg(0).String() + Value(");"); }

}  // namespace time_potions_test

namespace game_test {
namespace time_potions_test {

using namespace zvs;
using namespace objects;
namespace t = ::time_potions_test;

class TimePotions : public PotionWorld {
protected:
    bool RealTime() const override { return true; }
    static Value TimeObject() { return Value(29); }
    static double Scale() { return Value(Obj(GlobalStruct_Get())[v<"TimeCoefficient">]).AsReal(); }
    // The fight's steps that call the timeless buffs, with the wheel turned (1 up, -1 down).
    void Steps(int32_t n, int32_t wheel) {
        Obj{GlobalStruct_Get()}[v<"test_wheel">] = wheel;
        for (int32_t i = 0; i < n; ++i)
            for (Value buff : Value(Fight()[v<"ListBuffTimelessUpdate">]).Call(v<"GetArray">).Elements()) buff.Call(v<"TimelessUpdate">);
    }
};

// Bullet time slows the game to 0.3 without the potion, and stops it with it.
TEST_F(TimePotions, TheBulletTimePotionStopsTheGameInBulletTime) {
    TimeObject().Call(v<"TimeSlowdown">);
    EXPECT_NEAR(Scale(), 0.3, 1e-9);
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
    Drink("BulletTimePotion", 1);
    EXPECT_EQ(Number(TimeObject()[v<"bullet_time">]), 0);
    TimeObject().Call(v<"TimeSlowdown">);
    EXPECT_EQ(Scale(), 0);
}

// The wheel moves the speed a tenth a step, kept between 1 and 3, and the game runs at it.
TEST_F(TimePotions, TheSpeedPotionSetsTheGameSpeedOnTheWheel) {
    Function_Replace("mouse_wheel_up", t::FakeWheelUp);
    Function_Replace("mouse_wheel_down", t::FakeWheelDown);
    const Value potion = Drink("TimeSpeedPotion", 1);
    const Value buff = potion[v<"ArtifactBuff">];
    EXPECT_EQ(Number(buff[v<"Coeff">]), 1);
    struct Case {
        int32_t steps, wheel;
        double speed;
    };
    for (const Case& c : {Case{10, 1, 2}, Case{30, 1, 3}, Case{1, 0, 3}, Case{5, -1, 2.5}, Case{40, -1, 1}}) {
        SCOPED_TRACE(std::to_string(c.steps) + " x " + std::to_string(c.wheel));
        Steps(c.steps, c.wheel);
        EXPECT_NEAR(Number(buff[v<"Coeff">]), c.speed, 1e-9);
        EXPECT_NEAR(Scale(), c.speed, 1e-9);
    }
    // Once the fight's step no longer calls it (the fight won), the time object brings the speed
    // back to 1 by a tenth a frame.
    Steps(20, 1);
    Frames(19);
    EXPECT_NEAR(Scale(), 1.1, 1e-9);
    Frames(1);
    EXPECT_NEAR(Scale(), 1, 1e-9);
}

// The dialogue's lag scene, a quest step of 1, and the achievement unlocked the first time only.
TEST_F(TimePotions, TheLagPotionStartsItsSceneStepsTheQuestAndUnlocksOnce) {
    Function_Replace("steam_get_achievement", t::FakeGetAchievement);
    Function_Replace("steam_set_achievement", t::FakeSetAchievement);
    Obj global(GlobalStruct_Get());
    global[v<"test_unlocked">] = false;
    global[v<"test_unlocks">] = "";
    Object(oDialogue.Index(), "oDialogue", {});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, oDialogue.Index());
    Value quest = top->Struct({{v<"noted">, ""}});
    quest[v<"Set">] = top->Method(t::m::PotionTestQuest::Set, quest.Object());
    Meta()[v<"Quests">] = top->Struct({{v<"BombArtifact">, quest}});
    Drink("LagPotion", 1);
    Drink("LagPotion", 1);
    EXPECT_EQ(Text(Instance(oDialogue.Index())[v<"Type">]), "LagPotion");
    EXPECT_EQ(Text(quest[v<"noted">]), "Set(1);Set(1);");
    EXPECT_EQ(Text(global[v<"test_unlocks">]), "LAG_POTION;");
}

}  // namespace time_potions_test
}  // namespace game_test

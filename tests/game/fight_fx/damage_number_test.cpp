// StructDrawDamage against a foreground-object stand-in: its scatter, the lists it joins and
// leaves, and its rise and shrink at game speeds.
#include <cmath>

#include "runner/instance/event_lists.h"
#include "runner/platform/random.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace damage_number_test {

using namespace zvs;

constexpr int32_t kForegroundObject = 7;

ZVS_EVENT(DamageTestForeground, Create, 0) {
    self[v<"ListDrawGui">] = New(script<"List">);
    self[v<"ListUpdate">] = New(script<"List">);
}

class DamageNumberTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        if (HasFatalFailure()) return;
        Object(kForegroundObject, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_DamageTestForeground_Create_0"}});
        Room(0, "rFight", {kForegroundObject});
        Start();
        top->Global()[v<"TimeCoefficient">] = 1;
        top->Global()[v<"FontDigital">] = 3;
    }
    int32_t Listed(const VarName& list) { return Value(Value(kForegroundObject)[list]).Call(v<"Length">).AsInt32(); }
};

TEST_F(DamageNumberTest, ScattersAroundThePointAndJoinsBothLists) {
    Random_SetSeed(7);
    const Value number = New(script<"StructDrawDamage">, 100, 200, 12, 255, 0);
    Random_SetSeed(7);
    const Value dx = Call(script<"DamageTest_Irandom">);
    const Value dy = Call(script<"DamageTest_Irandom">);
    EXPECT_EQ(Value(number[v<"X">]), Value(100) + dx);
    EXPECT_EQ(Value(number[v<"Y">]), Value(200) + dy);
    EXPECT_LE(std::abs(dx.AsReal()), 16);
    EXPECT_EQ(Value(number[v<"Font">]), Value(3));
    EXPECT_EQ(Value(number[v<"Text">]), Value(12));
    EXPECT_EQ(Listed(v<"ListDrawGui">), 1);
    EXPECT_EQ(Listed(v<"ListUpdate">), 1);
}

// Time reaches 3 (within the comparison epsilon) on the 30th update, and "above 3" is first true
// on the 31st.
TEST_F(DamageNumberTest, RisesShrinksAndLeavesOnceItsTimeIsAboveThree) {
    const Value number = New(script<"StructDrawDamage">, 0, 0, "Miss", 16777215, 0);
    const double y0 = Value(number[v<"Y">]).AsReal();
    struct Step {
        int32_t update;
        double scale;
        bool listed;
    };
    const Step steps[] = {{5, 2, true}, {6, 1.9, true}, {10, 1.5, true}, {11, 1.43, true}, {29, 0.17, true}, {30, 0.1, true}, {31, 0.03, false}};
    int32_t done = 0;
    for (const Step& s : steps) {
        for (; done < s.update; ++done) number.Call(v<"Update">);
        SCOPED_TRACE(s.update);
        EXPECT_NEAR(Value(number[v<"Scale">]).AsReal(), s.scale, 1e-9);
        EXPECT_EQ(Listed(v<"ListUpdate">) == 1, s.listed);
        EXPECT_EQ(Listed(v<"ListDrawGui">) == 1, s.listed);
    }
    EXPECT_NEAR(y0 - Value(number[v<"Y">]).AsReal(), 73, 1e-9);
}

TEST_F(DamageNumberTest, FrozenTimeRisesButNeverAges) {
    top->Global()[v<"TimeCoefficient">] = 0;
    const Value number = New(script<"StructDrawDamage">, 0, 0, 5, 0, 0);
    const double y0 = Value(number[v<"Y">]).AsReal();
    for (int32_t i = 0; i < 100; ++i) number.Call(v<"Update">);
    EXPECT_NEAR(y0 - Value(number[v<"Y">]).AsReal(), 100, 1e-9);
    EXPECT_EQ(Value(number[v<"Scale">]), Value(2));
    EXPECT_EQ(Listed(v<"ListUpdate">), 1);
}

ZVS_SCRIPT(DamageTest_Irandom) { return Call(fn<"irandom_range">, -16, 16); }

}  // namespace damage_number_test
}  // namespace game_test

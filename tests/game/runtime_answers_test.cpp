// Answers of the runtime the game's code leans on: reading a member of noone gives undefined
// without an error (calling what it gives is the error); choose() with nothing to choose from
// gives the number 0, not undefined: game code that may pass no candidates checks first; and a
// built-in variable written through an object type or an instance id moves the instances.
#include "tests/game/test_world.h"

namespace game_test {
namespace runtime_answers_test {

using namespace zvs;

using RuntimeAnswers = TestWorld;

TEST_F(RuntimeAnswers, AMemberOfNooneReadsUndefinedAndCallingItFails) {
    const Value nothing = noone;
    Value read = 7;
    EXPECT_EQ(ErrorOf([&] { read = nothing[v<"Tag">]; }), "");
    EXPECT_TRUE(read.IsUndefined());
    EXPECT_NE(ErrorOf([&] { nothing.Call(v<"Start">); }), "");
}

TEST_F(RuntimeAnswers, ChooseWithNoArgumentsIsZero) {
    Value picked = 7;
    EXPECT_EQ(ErrorOf([&] { picked = top->Call(fn<"choose">); }), "");
    EXPECT_TRUE(picked.IsNumber());
    EXPECT_EQ(picked.AsReal(), 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(top->Call(fn<"choose">, 5).AsReal(), 5);
}

TEST_F(RuntimeAnswers, ABuiltInVariableWrittenThroughAnObjectTypeOrAnIdReachesItsSetter) {
    constexpr int32_t kTarget = 900;
    const ObjectType target{kTarget};
    Object(kTarget, "oAnswersTarget", {});
    Room(0, "rAnswers", {kTarget, kTarget});
    Start();
    std::vector<CInstance*> instances;
    for (CInstance* instance : Room_Current()->active)
        if (instance->objectIndex == kTarget) instances.push_back(instance);
    ASSERT_EQ(instances.size(), 2u);

    target[v<"y">] = 17;
    target[v<"depth">] = -40;
    target[v<"Tag">] = 3;  // a variable of the game's own keeps its own-cell write
    for (CInstance* instance : instances) {
        EXPECT_EQ(instance->y, 17);
        EXPECT_EQ(instance->depth, -40);
        EXPECT_EQ(Value(Obj(instance)[v<"Tag">]).AsReal(), 3);
    }
    Value second = Value(double(instances[1]->id));
    second[v<"x">] = 5;
    EXPECT_EQ(instances[1]->x, 5);
    EXPECT_EQ(instances[0]->x, 0);
    EXPECT_EQ(Value(target[v<"y">]).AsReal(), 17) << "read back through the object type";
}

}  // namespace runtime_answers_test
}  // namespace game_test

// Two answers of the runtime the game's code leans on: reading a member of noone gives undefined
// without an error (calling what it gives is the error), and choose() with nothing to choose
// from gives the number 0, not undefined: game code that may pass no candidates checks first.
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

}  // namespace runtime_answers_test
}  // namespace game_test

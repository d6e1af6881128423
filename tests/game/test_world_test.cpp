// The world itself: frames run the step and draw events of the room's instances in order, the
// clock moves a frame per frame, and the random generator starts from the same seed every test.
#include <string>
#include <vector>

#include "runner/script/game_api/data_file_codes.h"
#include "tests/game/test_world.h"

namespace test_world_test {

using namespace zvs;

// oCounter: Step adds to steps; Draw records the steps it sees (drawing shows the state the
// step left).
ZVS_EVENT(oCounter, Step, 0) { self[v<"steps">] += 1; }
ZVS_EVENT(oCounter, Draw, 0) {
    self[v<"drawn">] += 1;
    self[v<"shownSteps">] = self[v<"steps">];
    // A built-in variable, read and never written here: no misspelling.
    self[v<"shownX">] = self[v<"x">];
}
ZVS_EVENT(oCounter, Create, 0) {
    self[v<"steps">] = 0;
    self[v<"drawn">] = 0;
}

}  // namespace test_world_test

namespace game_test {
namespace test_world_test {

class TestWorldFrames : public TestWorld {};

TEST_F(TestWorldFrames, EachFrameRunsStepsThenDrawEvents) {
    Object(0, "oCounter",
           {{EVENT_CREATE, 0, "zvs_Object_oCounter_Create_0"},
            {EVENT_STEP, STEP_NORMAL, "zvs_Object_oCounter_Step_0"},
            {EVENT_DRAW, 0, "zvs_Object_oCounter_Draw_0"}});
    Room(0, "rTest", {0});
    Start();
    CInstance* counter = First(0);
    ASSERT_NE(counter, nullptr);
    const int64_t before = Timing_Time();

    RunFrames(3);
    Obj self(counter);
    EXPECT_EQ(self[v<"steps">].AsReal(), 3);
    EXPECT_EQ(self[v<"drawn">].AsReal(), 3);
    EXPECT_EQ(self[v<"shownSteps">].AsReal(), 3);
    EXPECT_EQ(Timing_Time() - before, 3 * kFrameMicroseconds);
}

TEST_F(TestWorldFrames, RandomDrawsRepeatFromTestToTest) {
    // The same seed each time: the first draws are always these.
    EXPECT_EQ(Random_CurrentSeed(), kSeed);
    std::vector<uint32_t> first;
    for (int i = 0; i < 4; ++i) first.push_back(Random_Next());
    Random_SetSeed(kSeed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Random_Next(), first[size_t(i)]);
}

}  // namespace test_world_test
}  // namespace game_test

// The event types a data-file writer takes from the game-code layer are the instance layer's.
static_assert(zvs::kEventCreate == EVENT_CREATE && zvs::kEventDestroy == EVENT_DESTROY &&
              zvs::kEventAlarm == EVENT_ALARM && zvs::kEventStep == EVENT_STEP && zvs::kEventDraw == EVENT_DRAW);

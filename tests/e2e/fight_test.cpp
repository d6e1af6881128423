// The fight fixture in the real runner: the hero against three enemies from an input recording,
// start to a winner, the same frames every run; the player's click retargets the hero; and a
// reward no spell can earn stops the game with a clear error, not a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "tests/e2e/game_harness.h"

namespace fight_test {

using namespace game_harness;

// The third enemy's body (room pixels 387, 160: enemies stand rightwards from the centre, their
// feet on the fixture's ground at 200) in the window pixels of the runner without a display.
constexpr int32_t kSlimeX = 545, kSlimeY = 300;

std::vector<InputFrame> Then(std::vector<InputFrame> a, const std::vector<InputFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FightEndToEnd : public ::testing::Test {
protected:
    GameHarness harness;
};

TEST_F(FightEndToEnd, TheHeroBeatsThreeEnemiesAndEveryRunDrawsTheSameFrames) {
    const std::string clicked = harness.Record(
        "clicked.rec", Then(Then(Idle(90, kSlimeX, kSlimeY), Click(kSlimeX, kSlimeY)), Idle(10, kSlimeX, kSlimeY)));

    const std::string idleRecording = harness.Record("idle.rec", Idle(100));
    // The runs pace their frames in real time: side by side they take the time of one.
    auto firstRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, clicked); });
    auto secondRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, clicked); });
    auto idleRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, idleRecording); });
    const GameRun first = firstRun.get();
    const GameRun second = secondRun.get();
    const GameRun idle = idleRun.get();

    for (const GameRun* run : {&first, &second}) {
        EXPECT_EQ(run->exitCode, 0) << run->output;
        EXPECT_FALSE(run->signalled);
        EXPECT_TRUE(run->Says("frame 92: the hero aims at Slime")) << run->output;
        EXPECT_TRUE(run->Says(": the hero won")) << run->output;
    }
    ASSERT_GT(first.frameHashes.size(), 300u) << first.output;
    EXPECT_EQ(first.frameHashes, second.frameHashes);
    // The frames move: a fight is not one picture held.
    EXPECT_GT(std::count_if(first.frameHashes.begin() + 1, first.frameHashes.end(),
                            [&, i = size_t(0)](uint64_t h) mutable { return h != first.frameHashes[i++]; }),
              200);

    // Without the click the hero keeps its first target: another fight, other frames.
    EXPECT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_FALSE(idle.Says("frame 92: the hero aims at Slime")) << idle.output;
    EXPECT_TRUE(idle.Says(": the hero won")) << idle.output;
    EXPECT_NE(idle.frameHashes, first.frameHashes);
}

TEST_F(FightEndToEnd, ARewardWrittenAsTextStopsTheFirstKillWithAClearError) {
    const GameRun run = harness.Run(FIGHT_DATA_FILE, harness.Record("idle.rec", Idle(10)), {"-fight-fault"});

    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.Says("invalid type for *")) << run.output;
    EXPECT_TRUE(run.Says("SpellEarn")) << run.output;
    EXPECT_TRUE(run.Says("DeathStep")) << run.output;
    EXPECT_FALSE(run.Says(" won")) << run.output;
}

}  // namespace fight_test

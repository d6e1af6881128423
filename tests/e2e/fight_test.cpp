// The fight fixture in the real runner: a run of two stages played by the game's fight controller
// and hand from an input recording: the hero's break-in, the run, each stage's approach and fight,
// the pause after it, the next stage and the level won (or, with a second stage too strong, the
// death sequence), the same frames every run; the player's click retargets the hero; and a reward
// no spell can earn stops the game with a clear error, not a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "tests/e2e/game_harness.h"

namespace fight_test {

using namespace game_harness;

// The first stage's second enemy (room pixels 353, 180: enemies stand rightwards from the centre,
// their feet on the fixture's ground at 200) in the window pixels of the runner without a display.
constexpr int32_t kBatX = 477, kBatY = 340;

std::vector<InputFrame> Then(std::vector<InputFrame> a, const std::vector<InputFrame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FightEndToEnd : public ::testing::Test {
protected:
    GameHarness harness;
};

TEST_F(FightEndToEnd, TheHeroWinsTwoStagesAndEveryRunDrawsTheSameFrames) {
    const std::string clicked = harness.Record(
        "clicked.rec", Then(Then(Idle(260, kBatX, kBatY), Click(kBatX, kBatY)), Idle(10, kBatX, kBatY)));
    const std::string idleRecording = harness.Record("idle.rec", Idle(100));
    auto firstRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, clicked); });
    auto secondRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, clicked); });
    auto idleRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, idleRecording); });
    auto lostRun = std::async(std::launch::async, [&] { return harness.Run(FIGHT_DATA_FILE, idleRecording, {"-fight-lose"}); });
    const GameRun first = firstRun.get();
    const GameRun second = secondRun.get();
    const GameRun idle = idleRun.get();
    const GameRun lost = lostRun.get();

    for (const GameRun* run : {&first, &second}) {
        EXPECT_EQ(run->exitCode, 0) << run->output;
        EXPECT_FALSE(run->signalled);
        EXPECT_TRUE(run->Says("frame 118: fight 1 begins")) << run->output;
        EXPECT_TRUE(run->Says("frame 262: the hero aims at Bat")) << run->output;
        EXPECT_TRUE(run->Says(": fight 2 begins")) << run->output;
        EXPECT_TRUE(run->Says(": the hero won")) << run->output;
        EXPECT_FALSE(run->Says("the enemies won")) << run->output;
    }
    ASSERT_GT(first.frameHashes.size(), 600u) << first.output;
    EXPECT_EQ(first.frameHashes, second.frameHashes);
    // The frames move: a fight is not one picture held.
    EXPECT_GT(std::count_if(first.frameHashes.begin() + 1, first.frameHashes.end(),
                            [&, i = size_t(0)](uint64_t h) mutable { return h != first.frameHashes[i++]; }),
              400);

    // Without the click the hero keeps its first target until it falls: another fight, other
    // frames, the same ending.
    EXPECT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_FALSE(idle.Says("frame 262: the hero aims at Bat")) << idle.output;
    EXPECT_TRUE(idle.Says(": the hero won")) << idle.output;
    EXPECT_NE(idle.frameHashes, first.frameHashes);

    // Too strong an enemy: the run is lost once and the death sequence plays to its end.
    EXPECT_EQ(lost.exitCode, 0) << lost.output;
    EXPECT_TRUE(lost.Says(": fight 2 begins")) << lost.output;
    EXPECT_TRUE(lost.Says(": the enemies won")) << lost.output;
    EXPECT_FALSE(lost.Says("the hero won")) << lost.output;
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

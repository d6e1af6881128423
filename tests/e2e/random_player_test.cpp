// The random player (random_player.h) in the real runner on the game's own data file, windowed at
// 641 x 480 to start with: each seed's session of clicks, drags, wheel turns, keys and window
// changes plays to its last frame with no script error. Seeds 0, 4, 6, 20 and 23 switch shaders
// on while the lighting's surfaces are lost to a window change, which once raised an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "tests/e2e/game_harness.h"
#include "tests/e2e/random_player.h"

namespace random_player_test {

using namespace game_harness;

// Four and a half minutes of play at 60 frames a second; without a display the runner plays some
// 2500 frames a second of processor time, so a seed takes about 7 s of it, starts again included.
constexpr int32_t kFrames = 16000;
constexpr int32_t kWidth = 641, kHeight = 480;

// What a run said beside its frame hashes.
std::string Said(const GameRun& run) {
    std::istringstream lines(run.output);
    std::string said;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("frame ", 0) != 0) said += line + "\n";
    return said;
}

class RandomPlayerEndToEnd : public ::testing::TestWithParam<uint32_t> {};

// The whole session, the game started again where the player quit it (the main menu's Exit) on
// the save area the last start left, as a player who comes back does.
TEST_P(RandomPlayerEndToEnd, PlaysToItsEndWithoutAScriptError) {
    GameHarness harness;
    harness.WindowSettings(kWidth, kHeight);
    const RandomSession session = RandomPlayer(GetParam(), kFrames, kWidth, kHeight);
    const std::string recording = harness.Folder() + "/random.rec";
    std::string story;
    for (int32_t played = 0, starts = 1; played < kFrames; ++starts) {
        ASSERT_TRUE(WriteRandomSession(RestOf(session, played), recording));
        const std::string end = "frame " + std::to_string(kFrames - played - 1) + " hash";
        const GameRun run = harness.Run(GAME_DATA_FILE, recording, {"-windowplayback", recording + ".window"}, 120, end);
        story += "start " + std::to_string(starts) + " at frame " + std::to_string(played) + ", " +
                 std::to_string(run.frameHashes.size()) + " frames drawn:\n" + Said(run);
        // To replay a seed by hand: random_player <seed> 16000 rec.bin, then the runner as
        // random_player_main.cpp says (a start after a quit plays on from its frame).
        ASSERT_FALSE(run.signalled) << story;
        ASSERT_FALSE(run.Says("ERROR")) << story;
        if (run.Says(end)) break;
        ASSERT_TRUE(run.Says("###game_end###0")) << "the game stopped before the session's end without being quit\n" << story;
        // The frame that quit drew nothing: the next start begins with it.
        played += std::max<int32_t>(1, int32_t(run.frameHashes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayerEndToEnd, ::testing::Values(18u, 0u, 4u, 6u, 20u, 23u),
                         [](const ::testing::TestParamInfo<uint32_t>& seed) { return "Seed" + std::to_string(seed.param); });

}  // namespace random_player_test
